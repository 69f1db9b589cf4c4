#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Readers of the texts that fill the run-time and statistics labels of the main window. Each
// skips what it cannot read; none reports an error.

// The statistic label types (":/cfg/on_timer_update_data.txt"): one line per key, key "|" type
// (0 integer, 1 text, other numbers: the label is left alone). Blank lines and lines that do not
// split into exactly two fields at "|" are skipped; the key is taken as written; a type that is
// not a number reads 0; a key given again keeps its last type.
QMap<QString, int> readStatisticLabelTypes(const QString &text);

// The fixed label texts of the file "superdata": the whole text trimmed, lines at LF (CR
// removed), name "=" value (the value keeps any further "="); lines with an empty name or value
// are skipped; a name given again keeps its last value.
QMap<QString, QString> readSuperData(const QString &text);

// The statistics override text ("___data___.ini"): lines at LF (CR removed), empty lines
// dropped; key before the first "=", value between the first and the second "=" (to the end of
// the line without a second one; empty without any "="); a key given again keeps its last value.
QMap<QString, QString> readStatisticsOverride(const QString &text);

// The rows of the override's "acctInfos" value: rows at "|" (empty rows kept), cells at blanks
// (empty cells dropped).
QList<QStringList> statisticsTableRows(const QString &acctInfos);
