#include "world/game/setupreader.h"

#include "world/game/gamelayout.h"

#include <QJsonArray>
#include <cmath>

bool SetupReader::fail(const QString &reason)
{
    if (m_error->isEmpty())
        *m_error = reason;
    return false;
}

bool SetupReader::keysOf(const QJsonObject &object, const QSet<QString> &known, const QString &where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            return fail(QStringLiteral("%1: unknown key \"%2\"").arg(where, it.key()));
    return true;
}

bool SetupReader::text(const QJsonObject &object, const char *key, QString *out, const QString &where,
                       bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return !required || fail(QStringLiteral("%1: \"%2\" is missing").arg(where, QLatin1String(key)));
    if (!value.isString() || value.toString().isEmpty() || value.toString().size() > kMaxTextLength)
        return fail(QStringLiteral("%1: \"%2\" must be a text of 1 to %3 characters")
                        .arg(where, QLatin1String(key))
                        .arg(kMaxTextLength));
    *out = value.toString();
    return true;
}

bool SetupReader::flag(const QJsonObject &object, const char *key, bool *out, const QString &where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return fail(QStringLiteral("%1: \"%2\" must be true or false").arg(where, QLatin1String(key)));
    *out = value.toBool();
    return true;
}

bool SetupReader::number(const QJsonObject &object, const char *key, double low, double high, double *out,
                         const QString &where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    const double d = value.toDouble(std::nan(""));
    if (!value.isDouble() || !(d >= low && d <= high))
        return fail(QStringLiteral("%1: \"%2\" must be a number from %3 to %4")
                        .arg(where, QLatin1String(key))
                        .arg(low)
                        .arg(high));
    *out = d;
    return true;
}

bool SetupReader::whole(const QJsonObject &object, const char *key, int low, int high, int *out,
                        const QString &where)
{
    double d = *out;
    if (!number(object, key, low, high, &d, where))
        return false;
    if (d != std::floor(d))
        return fail(QStringLiteral("%1: \"%2\" must be a whole number").arg(where, QLatin1String(key)));
    *out = int(d);
    return true;
}

bool SetupReader::choice(const QJsonObject &object, const char *key, const QStringList &choices, QString *out,
                         const QString &where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isString() || !choices.contains(value.toString()))
        return fail(QStringLiteral("%1: \"%2\" must be one of %3")
                        .arg(where, QLatin1String(key), choices.join(QLatin1String(", "))));
    *out = value.toString();
    return true;
}

bool SetupReader::object(const QJsonObject &parent, const char *key, QJsonObject *out, const QString &where)
{
    const QJsonValue value = parent.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isObject())
        return fail(QStringLiteral("%1: \"%2\" must be an object").arg(where, QLatin1String(key)));
    *out = value.toObject();
    return true;
}

bool SetupReader::point(const QJsonValue &value, QPoint *out, const QString &where)
{
    const QJsonArray pair = value.toArray();
    const auto coordinate = [](const QJsonValue &v) {
        const double d = v.toDouble(-1);
        return v.isDouble() && d >= 0 && d <= kMapSize && d == std::floor(d);
    };
    if (pair.size() != 2 || !coordinate(pair.at(0)) || !coordinate(pair.at(1)))
        return fail(QStringLiteral("%1: a place must be [x, y], each 0 to %2").arg(where).arg(kMapSize));
    *out = QPoint(pair.at(0).toInt(), pair.at(1).toInt());
    return true;
}

bool SetupReader::pair(const QJsonObject &object, const char *key, int maxX, int maxY, QPoint *out,
                       const QString &where)
{
    const QJsonArray two = object.value(QLatin1String(key)).toArray();
    const auto fits = [](const QJsonValue &v, int max) {
        const double d = v.toDouble(-1);
        return v.isDouble() && d >= 0 && d <= max && d == std::floor(d);
    };
    if (two.size() != 2 || !fits(two.at(0), maxX) || !fits(two.at(1), maxY))
        return fail(QStringLiteral("%1: \"%2\" must be [x, y] within %3 x %4")
                        .arg(where, QLatin1String(key))
                        .arg(maxX)
                        .arg(maxY));
    *out = QPoint(two.at(0).toInt(), two.at(1).toInt());
    return true;
}

bool SetupReader::drawable(const GameLayout &layout, const char *screen, const char *element,
                           const QString &text, const QString &where)
{
    const GameLayout::Screen *owner = layout.screen(QLatin1String(screen));
    const QString name = QLatin1String(element);
    for (const GameLayout::Element &e : owner ? owner->elements : QVector<GameLayout::Element>()) {
        if (e.name != name)
            continue;
        int width = 0;
        int height = 0;
        if (!GameLayout::textWidth(e.kind, e.source, text, &width, &height))
            return fail(QStringLiteral("%1: \"%2\" cannot be drawn").arg(where, text));
        const int room = e.rect.isValid() ? e.rect.right() + 1 - e.at.x() : width;
        if (width > room)
            return fail(QStringLiteral("%1: \"%2\" does not fit its place").arg(where, text));
        return true;
    }
    return true;
}
