// Server replies: JSON with text around it, member paths, and byte-swap rules.
// Input: a member path line, a rule line ("a=>b|c=>d"), then the reply text.
#include "core/jsontool.h"
#include "fuzzsupport.h"

CORVID_FUZZ_FULL_MALLOC_STACKS()

namespace {
bool isAsciiWithoutNul(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() == 0 || c.unicode() > 0x7f)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    const QString path = text.section(QLatin1Char('\n'), 0, 0);
    const QString ruleText = text.section(QLatin1Char('\n'), 1, 1);
    const QString reply = text.section(QLatin1Char('\n'), 2);

    jsonValueByPath(jsonObjectFromText(reply), path);

    const QStringList rules = ruleText.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const QString forward = JsonTool::swapByRules(reply, rules, true);
    if (isAsciiWithoutNul(reply))
        Fuzz::require(JsonTool::swapByRules(forward, rules, false) == reply,
                      "a backward pass undoes a forward pass", text);
    if (!ruleText.contains(QChar(0)))
        Fuzz::require(JsonTool::scrambleText(reply, JsonTool::reencodeText(ruleText), true) == forward,
                      "hex-encoded rules swap as the plain ones", text);
    return 0;
}
