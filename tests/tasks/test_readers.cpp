// The readers of the work cycle against the game: troop information, the killing activity and the
// account's timers.
#include "cyclefixture.h"

#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"

#include <QJsonArray>

// The troop information in both layouts: the rank text as shown, the march slots after "/" raising
// the stored total only, soldiers and wounded in the city; a rank text that is not two whole
// numbers around "/" reads as 5/5 with a line.
TEST_F(CycleTest, TheTroopInformationIsReadInBothLayouts)
{
    const struct
    {
        const char *layout;
        const char *rank;
        int storedTotal;
        const char *rankText;
        int total;
        bool misread;
    } cases[] = {
        {"A", "3/5", 4, "3/5", 5, false},      {"B", "3/5", 6, "3/5", 6, false},
        {"A", "12/15", 0, "12/15", 15, false}, {"B", "35", 0, "5/5", 5, true},
        {"A", "3/", 0, "5/5", 5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.rank);
        start(oneAccount(
            {{"troopInfo", QJsonObject{{"layout", c.layout}, {"rank", c.rank}, {"count", "4321"}}}}));
        acct()->setRankTotal(c.storedTotal);

        EXPECT_EQ(mode().checkRanksAndKilling(), 1);

        EXPECT_EQ(acct()->rankText(), QLatin1String(c.rankText));
        EXPECT_EQ(acct()->rankTotal(), c.total);
        EXPECT_EQ(acct()->countValue(), 4321);
        EXPECT_EQ(logged(QStringLiteral("error recognize rank num")), c.misread);
        EXPECT_TRUE(logged(QStringLiteral("ranks num %1").arg(QLatin1String(c.rankText))));
        EXPECT_EQ(state().screen, QStringLiteral("city")); // the panel was closed again
        TearDown();
        SetUp();
    }
}

TEST_F(CycleTest, SoldiersAndWoundedInTheCityAreRead)
{
    const struct
    {
        const char *layout;
        int soldiers;
        bool wounded;
    } cases[] = {{"A", 0, true}, {"B", 0, false}, {"A", 300, false}, {"B", 300, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.soldiers << " " << c.wounded);
        start(oneAccount({{"soldiers", c.soldiers},
                          {"troopInfo", QJsonObject{{"layout", c.layout}, {"wounded", c.wounded}}}}));

        mode().checkRanksAndKilling();

        EXPECT_EQ(acct()->runtimeInt(QStringLiteral("CitySoldierNum")), c.soldiers ? 1 : 0);
        EXPECT_EQ(logged(QStringLiteral("city has no soldier")), c.soldiers == 0);
        EXPECT_EQ(acct()->runtimeInt(QStringLiteral("WoundedSoliderdNum")), c.wounded ? 1 : 0);
        EXPECT_EQ(logged(QStringLiteral("city has no wounded soldier")), !c.wounded);
        TearDown();
        SetUp();
    }
}

// The killing activity is looked at in the activity centre: seen, it marks the account; gone, the
// mark is cleared, so troops may gather anywhere again.
TEST_F(CycleTest, TheKillingMarkFollowsTheActivityCentre)
{
    for (const bool killing : {true, false}) {
        SCOPED_TRACE(killing);
        start(oneAccount({{"killing", killing}}));
        set("SetOnlyCollectLeagueFieldWhenKilling", true);
        acct()->setRankNum(killing ? 0 : 1);

        EXPECT_EQ(mode().checkRanksAndKilling(), 1);

        EXPECT_EQ(acct()->rankNum(), killing ? 1 : 0);
        EXPECT_EQ(logged(QStringLiteral("killing activity status is active")), killing);
        EXPECT_EQ(state().screen, QStringLiteral("city"));
        TearDown();
        SetUp();
    }
}

TEST_F(CycleTest, ExpiredTroopTimersAreFreed)
{
    start();
    const int soon = int(now() + 50);
    acct()->thirdListSlot(0)->setEndTime(100);
    acct()->thirdListSlot(1)->setEndTime(-1);
    acct()->thirdListSlot(2)->setEndTime(soon);

    EXPECT_EQ(mode().clearExpiredTrainingTimers(), 1);

    EXPECT_EQ(acct()->thirdListSlot(0)->endTime(), -1);
    EXPECT_EQ(acct()->thirdListSlot(1)->endTime(), -1);
    EXPECT_EQ(acct()->thirdListSlot(2)->endTime(), soon);
}
