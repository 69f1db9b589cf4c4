#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class GameLayout;

// Reads the values of a world file's game part, checking each: the first fault found is kept as
// the reason, naming where it is, and every read after it answers false.
class SetupReader
{
public:
    static constexpr int kMaxTextLength = 64;
    static constexpr int kMapSize = 100000;

    explicit SetupReader(QString *error) : m_error(error) {}

    bool fail(const QString &reason);
    bool ok() const { return m_error->isEmpty(); }

    // Refuses keys that are not known: a misspelt key would be passed over silently.
    bool keysOf(const QJsonObject &object, const QSet<QString> &known, const QString &where);
    // A key that is left out keeps what out holds; text is also refused empty or too long.
    bool text(const QJsonObject &object, const char *key, QString *out, const QString &where, bool required);
    bool flag(const QJsonObject &object, const char *key, bool *out, const QString &where);
    bool number(const QJsonObject &object, const char *key, double low, double high, double *out,
                const QString &where);
    bool whole(const QJsonObject &object, const char *key, int low, int high, int *out, const QString &where);
    // One of the texts given.
    bool choice(const QJsonObject &object, const char *key, const QStringList &choices, QString *out,
                const QString &where);
    bool object(const QJsonObject &parent, const char *key, QJsonObject *out, const QString &where);
    // A place on the world map: [x, y], each 0 to kMapSize.
    bool point(const QJsonValue &value, QPoint *out, const QString &where);
    // [x, y] under a key, x from 0 to maxX and y from 0 to maxY.
    bool pair(const QJsonObject &object, const char *key, int maxX, int maxY, QPoint *out,
              const QString &where);
    // A text that the layout's element draws, fitting its rectangle.
    bool drawable(const GameLayout &layout, const char *screen, const char *element, const QString &text,
                  const QString &where);

private:
    QString *m_error;
};
