// Amount texts as the game's top bar shows them and as they are read off the screen.
// Input: two amount texts on two lines.
#include "core/gameacct.h"
#include "fuzzsupport.h"

namespace {
// An amount's text reads back as an amount less than one of its units away ("1.2K": a thousand),
// and that amount's text reads back exactly.
void checkReadsBack(qint64 value)
{
    const QString text = GameAcct::formatAmount(value);
    const qint64 back = GameAcct::parseAmount(text);
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    const quint64 unit = magnitude > 1000000 ? 1000000 : 1000;
    const quint64 distance = back > value ? quint64(back) - quint64(value) : quint64(value) - quint64(back);
    const QString detail = QString::number(value) + QStringLiteral(" -> ") + text + QStringLiteral(" -> ") +
                           QString::number(back);
    Fuzz::require(distance < unit, "an amount text reads back within one unit", detail);
    Fuzz::require(GameAcct::parseAmount(GameAcct::formatAmount(back)) == back,
                  "a read amount's text reads back exactly", detail);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    const QString a = text.section(QLatin1Char('\n'), 0, 0);
    const QString b = text.section(QLatin1Char('\n'), 1);

    checkReadsBack(GameAcct::parseAmount(a));
    checkReadsBack(GameAcct::parseAmount(b));
    GameAcct::formatGrouped(a);
    const QString sum = addInt64Values(a, b);
    Fuzz::require(sum == addInt64Values(b, a), "a sum does not depend on the order", text);
    Fuzz::require(compareInt64Values(a, b) == -compareInt64Values(b, a), "comparing both ways agrees", text);
    return 0;
}
