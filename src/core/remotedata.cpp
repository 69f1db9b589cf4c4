#include "core/remotedata.h"

#include "core/jsontool.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

QStringList remoteLines(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int remoteCode(const QJsonObject &object)
{
    const QJsonValue code = object.value(QLatin1String("code"));
    if (!code.isDouble())
        return 0;
    const double value = code.toDouble();
    if (!std::isfinite(value) || std::trunc(value) != value)
        return 0;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

QString remoteText(const QJsonObject &object, const QString &path)
{
    const QJsonValue value = jsonValueByPath(object, path);
    return value.isString() ? value.toString() : QString();
}

QList<GameNotice> parseRemoteMessages(const QString &text)
{
    QList<GameNotice> notices;
    for (const QString &line : remoteLines(text)) {
        const QStringList fields = line.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        if (fields.size() != 6)
            continue;
        bool ok = false;
        int type = fields.at(0).toInt(&ok, 10);
        if (!ok)
            type = 0;
        notices << GameNotice(fields.at(4), fields.at(5), fields.at(1), type, fields.at(2));
    }
    return notices;
}

QMap<QString, QString> parseWidgetActionAlerts(const QString &text)
{
    QMap<QString, QString> alerts;
    for (const QString &line : remoteLines(text)) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            alerts.insert(line, QString());
        else
            alerts.insert(line.left(equals), line.mid(equals + 1));
    }
    return alerts;
}

QMap<int, GameClient> parseGameClients(const QString &text, bool *hasLines)
{
    QMap<int, GameClient> clients;
    const QStringList lines = remoteLines(text);
    if (hasLines)
        *hasLines = !lines.isEmpty();
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (fields.size() < 5)
            continue;
        GameClient client;
        client.index = i;
        client.name = fields.at(1);
        bool ok = false;
        client.flag = fields.at(2).toInt(&ok, 10);
        if (!ok)
            client.flag = 0;
        client.package = fields.at(3);
        client.activity = fields.at(4);
        clients.insert(i, client);
    }
    return clients;
}
