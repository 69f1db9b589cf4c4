// A start alert's key, which limits how often the alert shows.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString key = Fuzz::text(data, size);
    const ServerTexts::StartAlertKey parsed = ServerTexts::parseStartAlertKey(key);
    if (parsed.limited)
        Fuzz::require(!parsed.name.isEmpty() && key.startsWith(parsed.name + QLatin1Char('_')) &&
                          key.count(QLatin1Char('_')) == 1,
                      "a limited key is one name and one count", key);
    else
        Fuzz::require(parsed.name.isEmpty() && parsed.times == 0, "an unlimited key names no counter", key);
    return 0;
}
