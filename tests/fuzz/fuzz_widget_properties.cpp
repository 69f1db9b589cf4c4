// Widget properties from the remote data, and which of them a widget may take.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    for (const ServerTexts::WidgetPropertyLine &line : ServerTexts::parseWidgetProperties(text)) {
        Fuzz::require(!line.objectName.isEmpty() && !line.objectName.contains(QLatin1Char('|')),
                      "a line names one widget", text);
        Fuzz::require(!line.properties.isEmpty(), "a line sets at least one property", text);
        for (const ServerTexts::WidgetProperty &property : line.properties) {
            Fuzz::require(!property.name.isEmpty() && !property.value.isEmpty() &&
                              property.name == property.name.trimmed() &&
                              property.value == property.value.trimmed() &&
                              !property.value.contains(QLatin1Char(':')),
                          "a property is a trimmed name and value", text);
            for (const char *prefix : {"checkBox_", "spinBox_", "comboBox_"})
                Fuzz::require(!ServerTexts::isRemotePropertyAllowed(QLatin1String(prefix) + line.objectName,
                                                                    QStringLiteral("value")),
                              "a setting widget never takes a value", text);
        }
    }
    return 0;
}
