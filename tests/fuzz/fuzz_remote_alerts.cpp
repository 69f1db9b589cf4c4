// Widget alert lines of the remote data ("data/WidgetActionAlert"): object name "=" alert text.
#include "core/remotedata.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    const QMap<QString, QString> alerts = parseWidgetActionAlerts(text);
    Fuzz::require(alerts.size() <= remoteLines(text).size(), "at most one alert a line", text);
    for (auto it = alerts.cbegin(); it != alerts.cend(); ++it) {
        Fuzz::require(!it.key().contains(QLatin1Char('=')), "a name never holds \"=\"", text);
        Fuzz::require(!(it.key() + it.value()).contains(QLatin1Char('\n')) &&
                          !(it.key() + it.value()).contains(QLatin1Char('\r')),
                      "an alert stays on its line", text);
    }
    return 0;
}
