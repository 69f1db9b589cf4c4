#include "online/serviceaddress.h"

#include "core/configuration.h"

#include <QUrl>

QString ServiceAddress::build(const QString &base, const QString &pathAndQuery)
{
    QString trimmedBase = base.trimmed();
    while (trimmedBase.endsWith(QLatin1Char('/')))
        trimmedBase.chop(1);
    if (trimmedBase.isEmpty())
        return QString();
    const QUrl url(trimmedBase, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return QString();
    QString tail = pathAndQuery;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    return trimmedBase + QLatin1Char('/') + tail;
}

QString ServiceAddress::of(const Configuration &configuration, const QString &pathAndQuery)
{
    return build(configuration.readGlobalIniValue(QLatin1String(SettingKey)), pathAndQuery);
}
