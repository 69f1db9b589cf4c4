// Quick-set alerts from the remote data, and the search of a set's name by their patterns.
// Input: the set's name as the first line, then the alert text.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = Fuzz::text(data, size);
    const QString setName = input.section(QLatin1Char('\n'), 0, 0);
    const ServerTexts::QuickSetAlerts alerts =
        ServerTexts::parseQuickSetAlerts(input.section(QLatin1Char('\n'), 1));
    for (auto it = alerts.cbegin(); it != alerts.cend(); ++it) {
        Fuzz::require(!it.key().isEmpty() && !it.key().contains(QLatin1Char('=')) &&
                          !it.key().contains(QLatin1Char('\n')) && !it.key().contains(QLatin1Char('\r')),
                      "a pattern is one non-empty piece of one line", input);
        for (const QString &entry : it.value()) {
            Fuzz::require(!entry.isEmpty() && !entry.contains(QStringLiteral("||")),
                          "entries are split at ||", input);
            ServerTexts::parseQuickSetEntry(entry);
        }
    }
    // A hostile pattern must end its search, not hang the window.
    ServerTexts::quickSetEntriesFor(alerts, setName);
    return 0;
}
