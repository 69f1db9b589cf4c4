#include "core/androidnames.h"

#include <QRegularExpression>

bool isValidPackageName(const QString &package)
{
    static const QRegularExpression rule(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$"));
    return rule.match(package).hasMatch();
}

bool isValidActivity(const QString &activity)
{
    static const QRegularExpression rule(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+/"
                       "\\.?[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return rule.match(activity).hasMatch();
}

bool runAppTarget(const GameClient &client, RunAppTarget *target)
{
    if (!isValidPackageName(client.package) || !isValidActivity(client.activity))
        return false;
    target->package = client.package;
    target->activityClass = client.activity.section(QLatin1Char('/'), 1, 1);
    return true;
}
