#include "ui/statisticsreaders.h"

namespace {
QStringList lfLines(QString text)
{
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

QMap<QString, int> readStatisticLabelTypes(const QString &text)
{
    QMap<QString, int> types;
    for (const QString &line : lfLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() != 2)
            continue;
        bool ok = false;
        const int type = fields.at(1).trimmed().toInt(&ok, 10);
        types.insert(fields.at(0), ok ? type : 0);
    }
    return types;
}

QMap<QString, QString> readSuperData(const QString &text)
{
    QMap<QString, QString> values;
    for (const QString &line : lfLines(text.trimmed())) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || equals == line.size() - 1)
            continue;
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

QMap<QString, QString> readStatisticsOverride(const QString &text)
{
    QMap<QString, QString> values;
    for (const QString &line : lfLines(text))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1, 1));
    return values;
}

QList<QStringList> statisticsTableRows(const QString &acctInfos)
{
    QList<QStringList> rows;
    for (const QString &row : acctInfos.split(QLatin1Char('|')))
        rows.append(row.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return rows;
}
