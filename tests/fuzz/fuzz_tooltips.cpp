// Tooltips as the carried file holds them: GBK bytes.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = ServerTexts::decodeGbk(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    Fuzz::require(!text.contains(QChar(0)), "the text ends at the first NUL");
    for (const ServerTexts::Tooltip &tooltip : ServerTexts::parseTooltips(text)) {
        Fuzz::require(!tooltip.objectName.isEmpty() && !tooltip.objectName.contains(QLatin1Char('=')) &&
                          !tooltip.text.isEmpty(),
                      "a tooltip is a name and a text", text);
        Fuzz::require(!tooltip.text.contains(QLatin1String("<BR>")), "every <BR> became a line break", text);
    }
    return 0;
}
