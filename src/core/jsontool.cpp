#include "core/jsontool.h"

#include "core/crijndael.h"
#include "core/randomsource.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>

namespace {

constexpr int CipherBytes = 16;

// Bytes this low at the end of a decrypted text are taken as padding, so both PKCS#7 (1..16) and
// zero padding come off without knowing which one the sender used.
constexpr uchar HighestPaddingByte = 16;

} // namespace

JsonTool::JsonTool(QObject *parent) : QObject(parent) {}

QString JsonTool::reencodeText(const QString &text)
{
    return QString::fromLatin1(text.toLocal8Bit().toHex());
}

QString JsonTool::scrambleText(const QString &text, const QString &ruleHex, bool forward)
{
    const QString ruleText = stringUntilNul(QByteArray::fromHex(ruleHex.toLocal8Bit()));
    return swapByRules(text, ruleText.split(QLatin1Char('|'), Qt::SkipEmptyParts), forward);
}

QString JsonTool::swapByRules(const QString &text, const QStringList &rules, bool forward)
{
    QByteArray bytes = text.toLatin1();
    const int count = bytes.size();
    const QString arrow = QStringLiteral("=>");

    for (int i = 0; i < rules.size(); ++i) {
        const QString &rule = rules.at(forward ? i : rules.size() - 1 - i);
        const int a = rule.section(arrow, 0, 0).toInt();
        const int b = rule.section(arrow, 1, 1).toInt();
        if (a < 0 || a >= count || b < 0 || b >= count)
            continue;
        const char swapped = bytes.at(a);
        bytes[a] = bytes.at(b);
        bytes[b] = swapped;
    }
    return stringUntilNul(bytes);
}

QString JsonTool::decryptText(const QString &base64Text, const QString &key)
{
    if (base64Text.isEmpty())
        return QString();
    const QByteArray keyBytes = key.toLocal8Bit();
    if (keyBytes.isEmpty())
        return QString();

    char cipherKey[CipherBytes];
    for (int i = 0; i < CipherBytes; ++i)
        cipherKey[i] = keyBytes.at(i % keyBytes.size());

    const QByteArray data = QByteArray::fromBase64(base64Text.toLocal8Bit());
    QByteArray plain(data.size(), '\0');
    try {
        CRijndael cipher;
        cipher.setKey(cipherKey, nullptr, CipherBytes, CipherBytes);
        cipher.decryptBuffer(data.constData(), plain.data(), size_t(data.size()), CRijndael::ECB);
    } catch (const CRijndael::Error &) {
        return QString();
    }

    int length = plain.size();
    while (length > 0 && uchar(plain.at(length - 1)) <= HighestPaddingByte)
        --length;
    return QString::fromLocal8Bit(plain.constData(), length);
}

QString JsonTool::stringUntilNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), nul < 0 ? bytes.size() : nul);
}

QJsonObject jsonObjectFromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimToJsonBraces(text).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    return document.object();
}

QString trimToJsonBraces(const QString &text)
{
    QString trimmed = text;
    const int first = trimmed.indexOf(QLatin1Char('{'));
    if (first >= 0)
        trimmed.remove(0, first);
    const int last = trimmed.lastIndexOf(QLatin1Char('}'));
    if (last >= 0)
        trimmed.truncate(last + 1);
    return trimmed;
}

QJsonValue jsonValueByPath(const QJsonObject &object, const QString &path)
{
    if (object.isEmpty() || path.isEmpty())
        return QJsonValue();

    const QJsonValue missing(QStringLiteral(""));
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return object.contains(path) ? object.value(path) : missing;

    const QJsonValue child = object.value(path.left(slash));
    if (!child.isObject())
        return missing;
    return jsonValueByPath(child.toObject(), path.mid(slash + 1));
}

QString randomString(int count)
{
    static const char alphabet[] = "1234567890"
                                   "abcdefghijklmnopqrstuvwxyz"
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr int alphabetSize = int(sizeof(alphabet)) - 1;

    QString result;
    if (count <= 0)
        return result;
    result.reserve(count);
    // The global generator is seeded once by the system and safe to share between threads.
    QRandomGenerator *generator = QRandomGenerator::global();
    for (int i = 0; i < count; ++i)
        result.append(QLatin1Char(alphabet[generator->bounded(alphabetSize)]));
    return result;
}

int randomBelow(int n)
{
    if (n <= 0)
        return n;
    return RandomSource::instance().below(n);
}

bool isNullOrEmptyString(const QString &text)
{
    return text.isEmpty();
}

QString localToQString(const char *text, int length)
{
    if (text == nullptr)
        return QString();
    return QString::fromLocal8Bit(text, length < 0 ? -1 : length);
}
