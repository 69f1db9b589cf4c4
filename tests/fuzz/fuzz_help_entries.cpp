// Help entries from the remote data and the text and address of each button.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    int previousRow = -1;
    for (const ServerTexts::HelpEntry &entry : ServerTexts::parseHelpEntries(text)) {
        Fuzz::require(entry.row > previousRow, "each entry keeps its own row, in order", text);
        Fuzz::require(!entry.title.isEmpty() && !entry.title.contains(QLatin1Char('=')),
                      "a title before the =", text);
        previousRow = entry.row;
        const ServerTexts::HelpAction action = ServerTexts::parseHelpAction(entry.content);
        Fuzz::require(action.url == action.url.trimmed() && !action.url.contains(QLatin1Char('|')),
                      "the address is one trimmed field", text);
        ServerTexts::isWebAddress(action.url);
    }
    return 0;
}
