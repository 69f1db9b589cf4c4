// The league tasks against the simulated alliance window: treasure, donation and help.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"

namespace {
QJsonObject league(const QJsonObject &state)
{
    return QJsonObject{{"panels", QJsonObject{{"league", state}}}};
}
} // namespace

class LeagueTasks : public ChorePlay
{
protected:
    // Where the donation went: the rows' bars, the dialog's buttons.
    int donations() { return state().city.donations; }
};

TEST_F(LeagueTasks, TreasuresAreOpenedUpToTheCapAndTheWindowLeft)
{
    start(league({{"treasures", 12}}));
    setBox("AutoLeagueTreasure", true);
    goTo({1, 0});
    EXPECT_EQ(mode->autoLeagueTreasure(), 0);
    EXPECT_TRUE(presses().isEmpty());
    goTo({0, 0});
    EXPECT_EQ(mode->autoLeagueTreasure(), 1);
    EXPECT_FALSE(state().city.freeOpen);
    EXPECT_EQ(input.count(QStringLiteral("down left 401,396")), 10);
    EXPECT_EQ(state().city.treasures, 2);
    EXPECT_EQ(top(), QStringLiteral("city"));
}

TEST_F(LeagueTasks, WithoutALeagueOrItsWindowTheTasksStop)
{
    start({{"league", false}});
    setBox("AutoLeagueTreasure", true);
    goTo({0, 0});
    EXPECT_EQ(mode->autoLeagueTreasure(), 0);
    EXPECT_EQ(lines, QStringList{"has_no_league"});
    EXPECT_EQ(top(), QStringLiteral("city"));

    // No alliance, and a join screen without its search: one back.
    TearDown();
    SetUp();
    start(league({{"searchless", true}}));
    setBox("AutoLeagueTreasure", true);
    goTo({0, 0});
    EXPECT_EQ(mode->autoLeagueTreasure(), 0);
    EXPECT_EQ(lines, QStringList{"has_no_league_search_but"});
    EXPECT_EQ(presses(), (QStringList{"455,605", "27,28"}));
    EXPECT_EQ(top(), QStringLiteral("city"));

    // A window that never opens aborts the cycle.
    TearDown();
    SetUp();
    start({{"hangs", QJsonArray{"league"}}});
    setBox("AutoLeagueTreasure", true);
    setBox("WaitGameResponseTimeout", 3);
    goTo({0, 0});
    EXPECT_EQ(mode->autoLeagueTreasure(), 0);
    EXPECT_TRUE(content().isAborted());
    // In a work cycle: it ends with the game to restart.
    content().clearAborted();
    EXPECT_EQ(mode->doWork(), 2);
}

TEST_F(LeagueTasks, DonationsGoToTheLongestBarOfTheChosenTab)
{
    const struct
    {
        int type;
        QJsonArray rows;
        QStringList tabClicks;
        const char *row; // where the donation dialog was opened
    } cases[] = {
        // Type 1: the first tab as it opens; two equal bars: the upper.
        {1, QJsonArray{QJsonArray{0, 80, 80}, QJsonArray{0, 0, 0}, QJsonArray{0, 0, 0}}, {}, "147,395"},
        // Type 3: the third tab through the tab list.
        {3,
         QJsonArray{QJsonArray{200, 0, 0}, QJsonArray{0, 0, 0}, QJsonArray{10, 50, 0}},
         {"470,133", "478,295"},
         "148,541"},
    };
    for (const auto &c : cases) {
        start(league({{"donateRows", c.rows}, {"donateLimit", 2}}));
        setAcct("DonateType", c.type);
        goTo({0, 0});
        EXPECT_EQ(mode->donate(), 1);
        const QStringList p = presses();
        const int research = p.indexOf(QStringLiteral("46,339"));
        ASSERT_GE(research, 0) << p.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(p.mid(research + 1, c.tabClicks.size() + 1),
                  c.tabClicks + QStringList{QLatin1String(c.row)});
        EXPECT_EQ(donations(), 2) << "two donations, then the cool-down";
        EXPECT_EQ(lines.filter(QStringLiteral("cold")), QStringList{"1 donate cold"});
        EXPECT_EQ(top(), QStringLiteral("city"));
        TearDown();
        SetUp();
    }
}

// Either cool-down ends the donation with its own line; both show together with both lines.
TEST_F(LeagueTasks, TheDonationCoolDownsEachSayTheirLine)
{
    const struct
    {
        int donateLimit; // 0: the donation cools down
        bool noResources;
        QStringList lines;
    } cases[] = {
        {0, false, {"1 donate cold"}},
        {5, true, {"1 res is not enough cold"}},
        {0, true, {"1 donate cold", "1 res is not enough cold"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('+')).toStdString());
        start(league(
            {{"donateRows", QJsonArray{QJsonArray{80, 0, 0}, QJsonArray{0, 0, 0}, QJsonArray{0, 0, 0}}},
             {"donateLimit", c.donateLimit},
             {"noResources", c.noResources}}));
        setAcct("DonateType", 1);
        goTo({0, 0});
        EXPECT_EQ(mode->donate(), 1);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(donations(), 0);
        EXPECT_EQ(presses().mid(presses().size() - 3), (QStringList{"27,28", "27,28", "27,28"}));
        EXPECT_EQ(top(), QStringLiteral("city"));
        TearDown();
        SetUp();
    }
}

TEST_F(LeagueTasks, TheGoldButtonIsUsedOnlyWhenAllowed)
{
    for (const bool allowed : {false, true}) {
        start(league({{"donateGold", "A"}, {"donateLimit", 1}}), {});
        game().changeCity([](CitySetup &, int &gold) { gold = 100; });
        setAcct("DonateType", 1);
        setAcct("DonateAllowUseGold", allowed);
        goTo({0, 0});
        EXPECT_EQ(mode->donate(), 1);
        EXPECT_EQ(pressesAt(291, 520), allowed ? 1 : 0);
        EXPECT_EQ(pressesAt(70, 520), allowed ? 0 : 1);
        EXPECT_EQ(state().gold, allowed ? 80 : 100);
        TearDown();
        SetUp();
    }
}

TEST_F(LeagueTasks, LeagueHelpRunsOnceACycleWhenTheBadgeShows)
{
    const struct
    {
        int badge; // pixels of the league button's badge
        bool helped;
    } cases[] = {{4, false}, {5, true}};
    for (const auto &c : cases) {
        start(league({{"helps", 2}}),
              {{"overrides", QJsonObject{{"cityChores.leagueBadge", QJsonObject{{"count", c.badge}}}}}});
        setBox("AutoLeagueHelp", true);
        goTo({1, 0});
        EXPECT_EQ(mode->autoLeagueHelp(), 1);
        EXPECT_EQ(pressesAt(254, 598), c.helped ? 1 : 0) << c.badge;
        EXPECT_EQ(state().city.leagueHelps, c.helped ? 0 : 2);
        EXPECT_EQ(top(), QStringLiteral("city"));
        // Once a cycle, also when the first try found no badge.
        game().changeCity([](CitySetup &city, int &) { city.leagueHelps = 2; });
        input.clear();
        EXPECT_EQ(mode->autoLeagueHelp(), 1);
        EXPECT_TRUE(presses().isEmpty());
        mode->resetAcctFlags();
        EXPECT_EQ(mode->autoLeagueHelp(), 1);
        EXPECT_EQ(pressesAt(254, 598), c.helped ? 1 : 0);
        TearDown();
        SetUp();
    }
}

// Once a cycle, also when the first run found no badge: requests that come in later in the cycle
// wait for the next one.
TEST_F(LeagueTasks, LeagueHelpWithoutABadgeStillCountsForTheCycle)
{
    start(league({{"helps", 0}}));
    setBox("AutoLeagueHelp", true);
    goTo({1, 0});
    EXPECT_EQ(mode->autoLeagueHelp(), 1);
    EXPECT_TRUE(presses().isEmpty());
    game().changeCity([](CitySetup &city, int &) { city.leagueHelps = 2; });
    goTo({2, 0});
    EXPECT_EQ(mode->autoLeagueHelp(), 1);
    EXPECT_TRUE(presses().isEmpty());
    EXPECT_EQ(state().city.leagueHelps, 2);

    mode->resetAcctFlags(); // the next cycle
    EXPECT_EQ(mode->autoLeagueHelp(), 1);
    EXPECT_EQ(pressesAt(254, 598), 1);
    EXPECT_EQ(state().city.leagueHelps, 0);
}
