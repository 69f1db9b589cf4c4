#include "online/sharedsetrules.h"

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/jsontool.h"

#include <QRegularExpression>

QString SharedSetRules::defaultRules()
{
    return QStringLiteral("0=>9|3=>14|5=>11|1=>12|7=>15|2=>8|4=>13|6=>10");
}

QString SharedSetRules::fromSetting(const QString &value)
{
    if (value.isEmpty())
        return defaultRules();
    static const QRegularExpression rule(QStringLiteral("^(\\d{1,2})=>(\\d{1,2})$"));
    const QStringList rules = value.split(QLatin1Char('|'));
    bool valid = rules.size() == RuleCount;
    for (int i = 0; valid && i < rules.size(); ++i) {
        const QRegularExpressionMatch match = rule.match(rules.at(i));
        valid = match.hasMatch() && match.captured(1).toInt() < KeyLength &&
                match.captured(2).toInt() < KeyLength;
    }
    if (valid)
        return value;
    debugLog(QStringLiteral("%1 is not a list of %2 swaps below %3: the built-in list is used")
                 .arg(QLatin1String(SettingKey))
                 .arg(RuleCount)
                 .arg(KeyLength));
    return defaultRules();
}

QString SharedSetRules::current(const Configuration &configuration)
{
    return fromSetting(configuration.readGlobalIniValue(QLatin1String(SettingKey)));
}

QString SharedSetRules::keyParameter(const QString &key, const QString &rules)
{
    return JsonTool::scrambleText(key, JsonTool::reencodeText(rules), true);
}
