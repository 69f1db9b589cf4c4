// The texts that put fixed values into the main window's labels: the statistic label types,
// "superdata" and the statistics override with its table rows.
#include "fuzzsupport.h"
#include "ui/statisticsreaders.h"

namespace {
bool onOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    const QMap<QString, int> types = readStatisticLabelTypes(text);
    for (auto it = types.constBegin(); it != types.constEnd(); ++it)
        Fuzz::require(!it.key().contains(QLatin1Char('|')) && onOneLine(it.key()),
                      "a key is one field of one line", text);

    const QMap<QString, QString> superData = readSuperData(text);
    for (auto it = superData.constBegin(); it != superData.constEnd(); ++it) {
        Fuzz::require(!it.key().isEmpty() && !it.value().isEmpty(), "name and value are both set", text);
        Fuzz::require(!it.key().contains(QLatin1Char('=')), "the name ends at the first \"=\"", text);
        Fuzz::require(onOneLine(it.key() + it.value()), "a value stays on its line", text);
    }

    const QMap<QString, QString> override = readStatisticsOverride(text);
    for (auto it = override.constBegin(); it != override.constEnd(); ++it) {
        Fuzz::require(!(it.key() + it.value()).contains(QLatin1Char('=')),
                      "key and value are fields between \"=\"", text);
        Fuzz::require(onOneLine(it.key() + it.value()), "a value stays on its line", text);
    }

    const QList<QStringList> rows = statisticsTableRows(text);
    Fuzz::require(rows.size() == text.count(QLatin1Char('|')) + 1, "one row per \"|\"-separated part", text);
    for (const QStringList &cells : rows) {
        for (const QString &cell : cells)
            Fuzz::require(!cell.isEmpty() && !cell.contains(QLatin1Char(' ')) &&
                              !cell.contains(QLatin1Char('|')),
                          "a cell is one word", text);
    }
    return 0;
}
