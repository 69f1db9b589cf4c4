#include "core/systemtools.h"
#include "ui/statisticsreaders.h"

#include <gtest/gtest.h>

namespace {
using Types = QMap<QString, int>;
using Texts = QMap<QString, QString>;
} // namespace

TEST(StatisticsReaders, LabelTypes)
{
    const Types carried =
        readStatisticLabelTypes(readTextFile(QStringLiteral(":/cfg/on_timer_update_data.txt")));
    EXPECT_EQ(carried.size(), 25);
    for (auto it = carried.constBegin(); it != carried.constEnd(); ++it)
        EXPECT_EQ(it.value(), 0) << qPrintable(it.key());
    EXPECT_TRUE(carried.contains(QStringLiteral("DeclineCupCount"))); // its type carries trailing blanks
    EXPECT_TRUE(carried.contains(QStringLiteral("TotalSearchCount")));

    const Types read =
        readStatisticLabelTypes(QStringLiteral("a|1\r\nb|x\nc|1|2\n  \nd\n e |1\na|2\nf|1   \ng||\nh|"));
    EXPECT_EQ(read, Types({{"a", 2}, {"b", 0}, {" e ", 1}, {"f", 1}, {"h", 0}}));
}

TEST(StatisticsReaders, SuperData)
{
    struct Row
    {
        const char *text;
        Texts expected;
    };
    const Row rows[] = {
        {"totalNormalWood=12345", {{"totalNormalWood", "12345"}}},
        {"=x\ny=\nnothing\na=b=c", {{"a", "b=c"}}},
        {"  \r\n StartTime=09:00\r\nStartTime=10:00 \r\n\n", {{"StartTime", "10:00"}}},
        {"", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(readSuperData(QString::fromUtf8(row.text)), row.expected) << row.text;
}

TEST(StatisticsReaders, StatisticsOverride)
{
    const Texts read = readStatisticsOverride(
        QStringLiteral("label_StartTime=1=2\r\nlabel_RunnedTime\n\nacctInfos=a b|c\nk=first\nk=second\n=v"));
    EXPECT_EQ(read, Texts({{"label_StartTime", "1"},
                           {"label_RunnedTime", ""},
                           {"acctInfos", "a b|c"},
                           {"k", "second"},
                           {"", "v"}}));
}

TEST(StatisticsReaders, TableRows)
{
    using Rows = QList<QStringList>;
    EXPECT_EQ(statisticsTableRows(QStringLiteral("a b|c")), Rows({{"a", "b"}, {"c"}}));
    EXPECT_EQ(statisticsTableRows(QString()), Rows({{}})); // one empty row
    EXPECT_EQ(statisticsTableRows(QStringLiteral("  a   b |")), Rows({{"a", "b"}, {}}));
}
