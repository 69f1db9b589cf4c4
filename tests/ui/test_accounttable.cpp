#include "core/gameacct.h"
#include "core/productionslot.h"
#include "platform/virtualclock.h"
#include "ui/accounttable.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Slots from a text, one character a slot: 'v' valid, 'm' mirror-marked, '-' neither.
class Slots
{
public:
    explicit Slots(const char *marks)
    {
        for (int i = 0; marks[i] != '\0'; ++i) {
            const bool valid = marks[i] == 'v';
            m_owned.push_back(std::make_unique<GameAcct>(0, i, valid ? "name" : "", valid ? "pass" : ""));
            m_owned.back()->setMirrorFlag(marks[i] == 'm');
            m_list.append(m_owned.back().get());
        }
    }
    const QList<GameAcct *> &list() const { return m_list; }

private:
    std::vector<std::unique_ptr<GameAcct>> m_owned;
    QList<GameAcct *> m_list;
};
} // namespace

TEST(AccountTable, RowsRunToTheLastPlayableAccountInUse)
{
    struct Row
    {
        const char *marks;
        int inUse;
        int rows;
    };
    const Row rows[] = {
        {"----", 3, 1}, // nothing playable: the first account all the same
        {"----", 0, 0},  {"v---", -1, 0}, {"--v-", 5, 3}, {"---m", 2, 2},
        {"-v--", 10, 2}, {"vvvv", 4, 4},  {"", 3, 0},
    };
    for (const Row &row : rows) {
        const Slots accts(row.marks);
        EXPECT_EQ(accountRowsShown(accts.list(), row.inUse), row.rows)
            << row.marks << " in use " << row.inUse;
    }
}

TEST(AccountTable, StateNames)
{
    VirtualClock clock(QDateTime(QDate(2024, 5, 12), QTime(9, 30)).toMSecsSinceEpoch());
    ScopedClock installed(clock);
    GameAcct acct(0, 0, "name", "pass");
    acct.thirdListSlot(0)->setEndTime(int(clock.secsSinceEpoch()) + 3600 + 25 * 60);
    acct.updateTimeMarkers();
    const struct
    {
        int state;
        bool manualLogin;
        const char *name;
    } rows[] = {{0, false, "尚未上号"}, {1, false, "非法账号"},   {2, true, "在线中"},
                {3, false, "等待上线"}, {3, true, "05-12 10:55"}, {4, false, "可收割"},
                {5, false, "被封号"},   {6, false, "异常"},       {-1, true, "异常"}};
    for (const auto &row : rows) {
        acct.setState(row.state);
        EXPECT_EQ(accountStateName(acct, row.manualLogin), QString::fromUtf8(row.name)) << row.state;
    }
}

TEST(AccountTable, TheEditorRefusesALineWithMoreThanOneBar)
{
    const struct
    {
        const char *text;
        int refused;
    } rows[] = {{"a|b\nc|d", -1}, {"a|b|c", 0}, {"a|b\n\nc|d||e", 2}, {"x|y\n|", -1}, {"name|p|", 0},
                {"||", 0},        {"", -1}};
    for (const auto &row : rows)
        EXPECT_EQ(refusedAccountLine(QString::fromUtf8(row.text)), row.refused) << row.text;
}

TEST(AccountTable, TheStoredListJoinsLinesWithoutTrailingBars)
{
    EXPECT_EQ(accountListText(QStringLiteral("a|b\nc|d")), QStringLiteral("a|b||c|d"));
    // "x|" would run into the "||" and cut the name off the next line.
    EXPECT_EQ(accountListText(QStringLiteral("x|\ny|z")), QStringLiteral("x||y|z"));
    EXPECT_EQ(accountListText(QString()), QString());
    // A line without an account keeps its slot; the lines after the last account are left out.
    EXPECT_EQ(accountListText(QStringLiteral("a|1\n|\nc|3")), QStringLiteral("a|1|| ||c|3"));
    EXPECT_EQ(accountListText(QStringLiteral("a|1\n\n  \nc|3\n|\n")), QStringLiteral("a|1|| || ||c|3"));
    EXPECT_EQ(accountEditorText(QStringLiteral("a|b||c|d")), QStringLiteral("a|b\nc|d"));
}
