#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

// Helpers for the texts exchanged with the server: JSON replies, scrambled and encrypted fields.
// Nothing here throws or logs; bad input gives an empty result.
class JsonTool : public QObject
{
    Q_OBJECT
public:
    explicit JsonTool(QObject *parent = nullptr);

    // The local 8-bit bytes of the text as lower-case hex, two digits a byte.
    static QString reencodeText(const QString &text);
    // Swaps bytes of the text by a hex-encoded rule list ("a=>b|c=>d" before encoding); forward
    // applies the rules in order, backward in reverse order and so undoes a forward pass.
    static QString scrambleText(const QString &text, const QString &ruleHex, bool forward);
    // Each rule "a=>b" swaps the Latin-1 bytes at positions a and b; rules naming a position
    // outside the text are skipped.
    static QString swapByRules(const QString &text, const QStringList &rules, bool forward);
    // Base64 of a Rijndael ECB text (16-byte blocks) to its local 8-bit plain text, padding
    // removed. The key's local 8-bit bytes are repeated to fill 16 bytes. Empty on any failure.
    static QString decryptText(const QString &base64Text, const QString &key);
    // The bytes up to the first NUL, as UTF-8.
    static QString stringUntilNul(const QByteArray &bytes);
};

// The JSON object in a reply that may carry text around it; empty when there is none.
QJsonObject jsonObjectFromText(const QString &text);
// The text from its first "{" to its last "}"; a side without a brace is kept.
QString trimToJsonBraces(const QString &text);
// The value at a "/"-separated member path. A null value for an empty object or path (or a path
// ending in "/"), an empty string value when a member is missing or is not an object on the way.
QJsonValue jsonValueByPath(const QJsonObject &object, const QString &path);
// count characters from digits and ASCII letters; empty for count <= 0.
QString randomString(int count);
// A random number in [0, n) for n > 0, from the installed RandomSource; n itself otherwise.
int randomBelow(int n);
bool isNullOrEmptyString(const QString &text);
// Local 8-bit text; length -1 reads up to the NUL. A null pointer gives an empty text.
QString localToQString(const char *text, int length = -1);
