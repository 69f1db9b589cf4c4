// The normal work cycle and the schedule of accounts logged in by hand, played against the game.
#include "cyclefixture.h"

#include "core/gameacct.h"
#include "core/line.h"
#include "core/logger.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"

#include <QJsonArray>

namespace {
const QString kGather = QString::fromUtf8("采集");

} // namespace

TEST_F(CycleTest, ACompletedCycleLeavesTheAccountWaitingWithWhatTheGameShows)
{
    start(oneAccount({{"gold", 4321}}));
    acct()->setState(GameAcct::Online);
    const qint64 begin = now();

    EXPECT_EQ(mode().doWork(), WorkMode::Done);

    EXPECT_EQ(acct()->state(), GameAcct::WaitingForLogin);
    EXPECT_EQ(acct()->cycleMark(), now());
    EXPECT_GT(now(), begin);
    EXPECT_EQ(acct()->gold(), 4321);
    EXPECT_EQ(acct()->rankText(), QStringLiteral("0/5")); // read on the first screen, before any march
    EXPECT_EQ(acct()->rankTotal(), 5);
    EXPECT_TRUE(operations.contains(58));
    ASSERT_FALSE(operations.isEmpty());
    EXPECT_EQ(operations.last(), 11);
    EXPECT_TRUE(acct()->settingBool(QStringLiteral("AutoLocatedFacilityOrd")));
    // Every march went out: one to the alliance's field, the others gathering.
    EXPECT_EQ(state().marches.size(), 5);
    EXPECT_TRUE(state().marches.first().league);
}

// An account logged in by hand that is not due yet: the cycle stops the game and waits out the
// delay, unless the box takes turns with other accounts; a stop ends the wait.
TEST_F(CycleTest, AManualLoginDelayIsWaitedOutWithTheGameStopped)
{
    const struct
    {
        int accounts;
        qint64 stopAfterMs; // 0: no stop
        int result;
        qint64 waitedMs;
    } cases[] = {
        {1, 0, WorkMode::Aborted, 90000}, {1, 30000, WorkMode::Aborted, 30000}, {2, 0, WorkMode::Done, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.accounts << " accounts, stop after " << c.stopAfterMs);
        start();
        set("TotalVliadAcctNum", c.accounts);
        acct()->thirdListSlot(0)->setEndTime(int(now() + 90));
        acct()->updateTimeMarkers();
        if (c.stopAfterMs)
            clock.callAt(clock.msecsSinceEpoch() + c.stopAfterMs, [this] { content().setStopRequested(); });
        const qint64 slept = clock.totalSleptMs();

        EXPECT_EQ(mode().doWork(), c.result);

        const bool waited = c.waitedMs >= 0;
        EXPECT_EQ(logged(QStringLiteral("hash open manual login,wait 1.5 minutes then login")), waited);
        if (waited) {
            EXPECT_EQ(clock.totalSleptMs() - slept, c.waitedMs);
            EXPECT_EQ(fixModes, QList<int>{7});
            EXPECT_EQ(state().screen, QStringLiteral("desktop"));
        } else {
            EXPECT_TRUE(fixModes.isEmpty());
        }
        TearDown();
        SetUp();
    }
}

// Troops are released before the walk only when the account has march slots and none is out.
TEST_F(CycleTest, TroopsGoOutBeforeTheWalkOnlyWithMarchSlots)
{
    for (const int marchSlots : {0, 5}) {
        SCOPED_TRACE(marchSlots);
        start();
        acct()->setRankTotal(marchSlots);
        mode().doWork();
        const QStringList clicks = takeClicks();
        ASSERT_FALSE(clicks.isEmpty());
        // The world map's button first, or the item bar of the walk's harvest spell.
        EXPECT_EQ(clicks.first(), marchSlots ? QStringLiteral("34,588") : QStringLiteral("463,469"));
        TearDown();
        SetUp();
    }
}

// A walk that aborts ends the cycle before the world map: the account stays online and keeps
// its cycle mark.
TEST_F(CycleTest, AnAbortInTheWalkEndsTheCycleBeforeTheWorldMap)
{
    const struct
    {
        const char *why;
        QJsonObject game;
        const char *line;
    } cases[] = {
        {"troop information never opens", QJsonObject{{"switches", QJsonObject{{"troopInfoHangs", true}}}},
         nullptr},
        {"the top-left screen is never found",
         QJsonObject{{"overrides", QJsonObject{{"city.topLeft", QJsonObject{{"at", QJsonArray{10, 300}}}}}}},
         "slide left top error,restart game"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        start(c.game);
        acct()->setState(GameAcct::Online);
        acct()->setCycleMark(1234);

        EXPECT_EQ(mode().doWork(), WorkMode::Aborted);

        EXPECT_EQ(acct()->state(), GameAcct::Online);
        EXPECT_EQ(acct()->cycleMark(), 1234);
        EXPECT_EQ(state().base, QStringLiteral("city"));
        EXPECT_FALSE(takeClicks().contains(QStringLiteral("34,588"))); // the world map was never entered
        if (c.line) {
            EXPECT_TRUE(logged(QLatin1String(c.line)));
        }
        TearDown();
        SetUp();
    }
}

// At the end of a cycle a march coming back within the limit is waited for and sent out again;
// one further away only gives the next login; the wait is made five times at most.
TEST_F(CycleTest, ReturningMarchesAreWaitedForWithinTheLimit)
{
    const struct
    {
        int seconds; // until the march out comes home
        int homeMs;  // a march sent comes home after this (0: it stays out)
        int waits;
        const char *next;
    } cases[] = {{60, 0, 1, "next login time,42.16m later!"},
                 {120, 0, 0, "next login time,2m later!"},
                 {30, 30000, 5, "next login time,"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        start(oneAccount({{"marchSlots", 1},
                          {"marches", QJsonArray{QJsonObject{{"state", kGather}, {"time", "01:00:00"}}}}},
                         {{"timings", QJsonObject{{"home", c.homeMs / 1000}}}}));
        acct()->setRankTotal(1); // as the walk reads it
        content().enterWorldMap();
        game().setMarchHome(0, c.seconds * 1000);

        EXPECT_EQ(mode().scheduleNextLogin(), WorkMode::Done);

        EXPECT_EQ(countLogged(QStringLiteral("runtime wait")), c.waits);
        if (c.waits) {
            EXPECT_TRUE(logged(QStringLiteral("runtime wait %1s for troop foot").arg(c.seconds)));
        }
        EXPECT_TRUE(logged(QLatin1String(c.next)));
        ASSERT_EQ(state().marches.size(), 1);
        // The march that came back went out again.
        EXPECT_EQ(state().marches.first().time == QStringLiteral("01:00:00"), c.waits == 0);
        TearDown();
        SetUp();
    }
}

// A device taken offline while the cycle waits for a returning march takes the game with it: the
// march list read off the screen that is left would say every march is home and make the account
// due at once, its other march out for an hour. That is no reading: the cycle ends aborted, for
// the game to be restarted, and the account keeps the marches last read.
TEST_F(CycleTest, AMarchListTheDeviceNeverShowedDoesNotMakeTheAccountDue)
{
    const QJsonObject out{{"state", kGather}, {"time", "01:00:00"}};
    start(oneAccount({{"marchSlots", 2}, {"marches", QJsonArray{out, out}}}));
    acct()->setState(GameAcct::Online);
    game().setMarchHome(0, 60000);
    QObject::connect(content().logger(), &Logger::active_logger_updated, [this](const Line &line) {
        if (!line.text().contains(QStringLiteral("runtime wait")))
            return;
        clock.callAt(clock.msecsSinceEpoch() + 20000, [this] { takeDeviceOffline(); });
    });

    EXPECT_EQ(mode().doWork(), WorkMode::Aborted);

    EXPECT_EQ(countLogged(QStringLiteral("runtime wait")), 1);
    EXPECT_FALSE(logged(QStringLiteral("next login time"))) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(acct()->state(), GameAcct::WaitingForLogin);
    EXPECT_EQ(acct()->rankUsed(), 2);
    EXPECT_GT(acct()->rankSlots().at(1)->endTime(), now() + 3000);
}

// The screen lost between the box's look at it and its reading of the march list: right after
// the world map was seen at the wait's first reading or at a later one, or right after the check
// of the main scene that comes before the recall of camping marches. The list read then is no
// reading: the wait ends aborted at once and the account keeps the marches last read, one of them
// out for an hour.
TEST_F(CycleTest, AMarchListLostBetweenTheLookAndTheReadingIsNoReading)
{
    const struct
    {
        const char *moment;
        bool afterAWait; // the captures are counted from the first wait's line, else from the start
        int captures;    // the captures of the game before it is gone
        bool releases;   // troops are released (camping marches recalled first) after a wait
    } cases[] = {
        {"the wait's first reading", false, 1, true},
        {"the recall after a wait", true, 2, true},
        {"the reading after a wait", true, 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moment);
        const QJsonObject out{{"state", kGather}, {"time", "01:00:00"}};
        start(oneAccount({{"marchSlots", 2}, {"marches", QJsonArray{out, out}}}));
        set("AutoReleaseSoldier", c.releases);
        game().setMarchHome(0, 60000);
        content().enterWorldMap();
        acct()->setRankTotal(2);
        if (c.afterAWait) {
            QObject::connect(content().logger(), &Logger::active_logger_updated,
                             [this, &c](const Line &line) {
                                 if (line.text().contains(QStringLiteral("runtime wait")))
                                     takeDeviceOfflineAfterCaptures(c.captures);
                             });
        } else {
            takeDeviceOfflineAfterCaptures(c.captures);
        }

        EXPECT_EQ(mode().scheduleNextLogin(), WorkMode::Aborted);

        EXPECT_TRUE(content().isAborted());
        EXPECT_EQ(countLogged(QStringLiteral("runtime wait")), c.afterAWait ? 1 : 0);
        EXPECT_FALSE(logged(QStringLiteral("next login time"))) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(acct()->rankUsed(), 2);
        int latest = 0;
        for (const RankSlot *slot : acct()->rankSlots())
            latest = qMax(latest, slot->endTime());
        EXPECT_GT(latest, now() + 3000);
        TearDown();
        SetUp();
    }
}

// A stop ends the wait for a returning march within a poll, and with it the cycle's end.
TEST_F(CycleTest, AStopEndsTheWaitForReturningMarchesWithinAPoll)
{
    start(oneAccount(
        {{"marchSlots", 1}, {"marches", QJsonArray{QJsonObject{{"state", kGather}, {"time", "01:00:00"}}}}}));
    acct()->setRankTotal(1);
    content().enterWorldMap();
    game().setMarchHome(0, 60000);
    const qint64 stopAt = clock.msecsSinceEpoch() + 20500;
    clock.callAt(stopAt, [this] { content().setStopRequested(); });

    EXPECT_EQ(mode().scheduleNextLogin(), WorkMode::Aborted);

    EXPECT_TRUE(logged(QStringLiteral("runtime wait 60s for troop foot")));
    EXPECT_LE(clock.msecsSinceEpoch() - stopAt, 1000);
}

// After the walk the transports to the ally go before the troops are released: both need free
// marches, and the troops would take them all.
TEST_F(CycleTest, TransportsGoBeforeTheTroopsAreReleased)
{
    start(oneAccount(
        {{"transportTarget", QJsonArray{123, 456}}, {"resources", QJsonArray{"50K", "88K", "20K", "930"}}}));
    set("TransportType", 1);
    set("TransportResourceNumBeforeCollect", 2);
    set("TransportResourceTragetPosX", 123);
    set("TransportResourceTragetPosY", 456);

    EXPECT_EQ(mode().doWork(), WorkMode::Done);

    EXPECT_EQ(state().chores.transports, 2);
    EXPECT_FALSE(logged(QStringLiteral("rank is full")));
    EXPECT_FALSE(state().marches.isEmpty()); // the troops went out after them
}

// The end of a cycle tells from the march list when the account is due. A time that cannot be
// read ("0:42:10" lacks a digit) holds the account back for ten minutes with a line, in place of
// making it due at once, so the box's accounts still take their turns; a time that reads again
// counts as read.
TEST_F(CycleTest, AnUnreadableMarchTimeHoldsItsAccountBackSoTheAccountsTakeTurns)
{
    startThreeAccounts("0:42:10");
    const QStringList turns = playTurns(6, 60000); // the rest of the account's cycle

    EXPECT_EQ(turns, (QStringList{"corvid_one", "corvid_two", "corvid_three", "corvid_one", "corvid_two",
                                  "corvid_three"}));
    EXPECT_EQ(countLogged(QStringLiteral("rank 1 time is unreadable,next login 10m later")), 6);
    EXPECT_EQ(countLogged(QStringLiteral("runtime wait")), 0);
    EXPECT_EQ(acct()->loginWaitSeconds(), 600 - 60);

    game().setMarchHome(0, 120000);
    EXPECT_EQ(mode().scheduleNextLogin(), WorkMode::Done);
    EXPECT_EQ(acct()->loginWaitSeconds(), 120);
    EXPECT_EQ(countLogged(QStringLiteral("time is unreadable")), 6);
}

// Accounts whose marches come home between their cycles are as due as an account that has not
// played yet: the turn decides, so every account plays, one after the other.
TEST_F(CycleTest, AccountsWhoseMarchesAreHomeTakeTurnsWithOnesNotPlayedYet)
{
    startThreeAccounts("00:05:00");
    // The march comes home within the next account's cycle.
    const QStringList turns = playTurns(6, 600000, [this] { game().setMarchHome(0, 300000); });

    EXPECT_EQ(turns, (QStringList{"corvid_one", "corvid_two", "corvid_three", "corvid_one", "corvid_two",
                                  "corvid_three"}));
    EXPECT_EQ(countLogged(QStringLiteral("next login time,5m later!")), 6);
}
