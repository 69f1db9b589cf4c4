// A widget alert's content from the remote data, and its value test.
// Input: the content; its first line also serves as a widget's object name.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString content = Fuzz::text(data, size);
    const ServerTexts::WidgetAlert alert = ServerTexts::parseWidgetAlert(content);
    Fuzz::require(!alert.values.contains(QLatin1Char('|')) && !alert.url.contains(QLatin1Char('|')),
                  "values and url are single fields", content);
    if (alert.opensUrl())
        Fuzz::require(alert.url.startsWith(QLatin1String("http://")) && ServerTexts::isWebAddress(alert.url),
                      "only http addresses are opened", content);
    const QString objectName = content.section(QLatin1Char('\n'), 0, 0);
    for (const int current : {-1, 0, 1, 2})
        ServerTexts::widgetAlertValueMatches(objectName, alert.values, current);
    return 0;
}
