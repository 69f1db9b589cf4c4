// World-map work against the game: releasing troops (the alliance's field first), recalls,
// collection spells and transports to an ally.
#include "cyclefixture.h"

#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {
const QString kCamp = QString::fromUtf8("扎营");
const QString kGather = QString::fromUtf8("采集");
const QString kReturning = QString::fromUtf8("返回");

QJsonObject march(const QString &state)
{
    return QJsonObject{{"state", state}, {"time", "01:00:00"}};
}

// The world map shows the own city, (2000, 2000), in the middle; a slide of the searches carries
// the map by a column or a row.
const QPoint kHomeCorner = QPoint(2000, 2000) - QPoint(255, 320);
const QPoint kColumn(300, 0);
const QPoint kRow(0, 280);

// A wood field that shows at the screen point in a view of the searches' spiral.
QJsonObject woodInView(int column, int row, const QPoint &onScreen)
{
    const QPoint at = kHomeCorner + kColumn * column + kRow * row + onScreen;
    return QJsonObject{{"kind", "wood"}, {"at", QJsonArray{at.x(), at.y()}}};
}

QList<int> statusesOf(const GameAcct *acct)
{
    QList<int> statuses;
    for (const RankSlot *slot : acct->rankSlots())
        statuses << slot->status();
    return statuses;
}

int leagueMarches(const QVector<GameSetup::March> &marches)
{
    return int(
        std::count_if(marches.begin(), marches.end(), [](const GameSetup::March &m) { return m.league; }));
}
} // namespace

class WorldMapTest : public CycleTest
{
protected:
    // Starts the game and goes to the world map, as the cycle does, with the march slots read.
    void startOnMap(const QJsonObject &game)
    {
        start(game);
        acct()->setRankTotal(5);
        content().enterWorldMap();
        takeClicks();
    }
};

TEST_F(WorldMapTest, CampsAreRecalledBeforeTroopsGoOut)
{
    startOnMap(oneAccount({{"marches", QJsonArray{march(kCamp), march(kGather), march(kCamp)}}}));

    mode().recallMarches();

    const QVector<GameSetup::March> marches = state().marches;
    ASSERT_EQ(marches.size(), 3);
    EXPECT_EQ(marches.at(0).state, kReturning);
    EXPECT_EQ(marches.at(1).state, kGather);
    EXPECT_EQ(marches.at(2).state, kReturning);
    EXPECT_EQ(takeClicks(), (QStringList{"161,120", "244,422", "161,218", "244,422"}));
}

// The recall reads the march list once, on the world map: a screen lost at any capture of it
// leaves the account with the marches it had out, whether that reading saw them or it was no
// reading and the last one stands. A list read off the lost screen would have them all home.
TEST_F(WorldMapTest, ARecallReadsTheMarchesOnlyOffTheWorldMap)
{
    const QJsonObject game =
        oneAccount({{"marches", QJsonArray{march(kCamp), march(kGather), march(kCamp)}}});
    int captures = 0;
    startOnMap(game);
    takeDeviceOfflineWhen([&captures] {
        ++captures;
        return false;
    });
    mode().recallMarches();
    ASSERT_EQ(state().marches.at(0).state, kReturning);
    TearDown();
    SetUp();
    for (int lostAfter = 0; lostAfter <= captures; ++lostAfter) {
        SCOPED_TRACE(lostAfter);
        startOnMap(game);
        const QList<int> read = statusesOf(acct());
        ASSERT_EQ(acct()->rankUsed(), 3);
        takeDeviceOfflineAfterCaptures(lostAfter);

        mode().recallMarches();

        EXPECT_EQ(acct()->rankUsed(), 3);
        EXPECT_EQ(statusesOf(acct()), read);
        EXPECT_GT(acct()->rankSlots().at(1)->endTime(), now() + 3000);
        // The account is not due while they are out.
        EXPECT_GT(acct()->marchEndTime(), now() + 3000);
        TearDown();
        SetUp();
    }
}

// The search reads the march list on the world map at its start and after each march it sends:
// the game lost then (closed right after a march went out) leaves the account with the marches
// read before, and the search ends aborted. A list read off the lost screen would have every
// march home and the account due with its marches out.
TEST_F(WorldMapTest, TheSearchKeepsTheMarchesReadBeforeTheGameWasLost)
{
    const struct
    {
        const char *moment;
        bool afterAMarch; // else at the first capture of the search
    } cases[] = {{"as the search begins", false}, {"right after a march went out", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moment);
        startOnMap(oneAccount({{"marches", QJsonArray{march(kGather)}}},
                              {{"fields", QJsonArray{woodInView(-1, 0, QPoint(250, 300))}}}));
        set("CollectRoundNum", 1);
        ASSERT_EQ(acct()->rankUsed(), 1);
        const int before = state().marches.size();
        bool lost = false;
        takeDeviceOfflineWhen([this, &c, before, &lost] {
            lost = !c.afterAMarch || state().marches.size() > before;
            return lost;
        });

        content().worldCollect(4);

        EXPECT_TRUE(lost);
        EXPECT_TRUE(content().isAborted());
        EXPECT_EQ(acct()->rankUsed(), 1);
        EXPECT_GT(acct()->rankSlots().at(0)->endTime(), now() + 3000);
        EXPECT_GT(acct()->marchEndTime(), now() + 3000);
        TearDown();
        SetUp();
    }
}

// The alliance's field gets the first march; while a march works there it is not served again.
TEST_F(WorldMapTest, TheAllianceFieldIsServedFirstAndOnce)
{
    startOnMap(oneAccount({}));

    EXPECT_EQ(mode().autoReleaseSoldier(), 2);
    EXPECT_EQ(leagueMarches(state().marches), 1);
    EXPECT_EQ(state().marches.size(), 5); // the others went gathering

    content().readRankSlots();
    acct()->setRankTotal(6); // one slot free again
    mode().autoReleaseSoldier();
    EXPECT_TRUE(logged(QStringLiteral("league field is working")));
    EXPECT_EQ(leagueMarches(state().marches), 1);
}

TEST_F(WorldMapTest, WithoutAnAllianceTroopsStillGather)
{
    startOnMap(oneAccount({{"league", false}}));

    EXPECT_EQ(mode().autoReleaseSoldier(), 2);

    EXPECT_TRUE(logged(QStringLiteral("has_no_league")));
    EXPECT_EQ(leagueMarches(state().marches), 0);
    EXPECT_EQ(state().marches.size(), 5);
    EXPECT_EQ(state().base, QStringLiteral("worldMap"));
}

TEST_F(WorldMapTest, NothingGoesOutWithoutAFreeMarch)
{
    startOnMap(oneAccount({{"marchSlots", 2}, {"marches", QJsonArray{march(kGather), march(kGather)}}}));
    acct()->setRankTotal(2);

    EXPECT_EQ(mode().autoReleaseSoldier(), 0);

    EXPECT_TRUE(logged(QStringLiteral("has no rank to world collect")));
    EXPECT_EQ(state().marches.size(), 2);
}

// While the killing activity runs only the alliance's field is served.
TEST_F(WorldMapTest, DuringTheKillingActivityOnlyTheAllianceFieldIsServed)
{
    startOnMap(oneAccount({}));
    set("SetOnlyCollectLeagueFieldWhenKilling", true);
    set("WorldCollectLeagueField", false);
    acct()->setRankNum(1);

    EXPECT_EQ(mode().autoReleaseSoldier(), 1);

    EXPECT_TRUE(logged(QStringLiteral("only collect league field when killing activity")));
    EXPECT_EQ(state().marches.size(), 1);
    EXPECT_EQ(leagueMarches(state().marches), 1);
}

// The harvest spell opens the walk and the crazy-collect spell ends the cycle; the crazy spell's
// two dialogs are closed only when more of them shows than their thresholds.
TEST_F(WorldMapTest, CollectSpellsAreCastFromTheItemBar)
{
    start();
    mode().doWork();
    const QStringList cycle = takeClicks();
    EXPECT_EQ(cycle.mid(0, 3), (QStringList{"463,469", "73,413", "256,227"}));
    EXPECT_EQ(cycle.mid(cycle.lastIndexOf(QStringLiteral("463,469")), 5),
              (QStringList{"463,469", "163,413", "256,227", "251,310", "382,308"}));
    EXPECT_EQ(state().chores.harvestSpells, 4);
    EXPECT_EQ(state().chores.crazySpells, 4);
    TearDown();
    SetUp();

    const struct
    {
        int warning;
        int reward;
        QStringList closes;
    } dialogs[] = {{11, 4001, {"251,310", "382,308"}}, {10, 4001, {}}, {11, 4000, {"251,310"}}};
    for (const auto &d : dialogs) {
        SCOPED_TRACE(testing::Message() << d.warning << " " << d.reward);
        startOnMap(QJsonObject{
            {"overrides", QJsonObject{{"crazyDialog1.warning", QJsonObject{{"count", d.warning}}},
                                      {"crazyDialog2.reward", QJsonObject{{"count", d.reward}}}}}});
        EXPECT_EQ(mode().useCollectSpells(true), 1);
        EXPECT_EQ(takeClicks().mid(3), d.closes);
        TearDown();
        SetUp();
    }

    start();
    set("AutoUseHarvestSpell", false);
    set("AutoUseCrazyCollectSpell", false);
    EXPECT_EQ(mode().useCollectSpells(false), 0);
    EXPECT_EQ(mode().useCollectSpells(true), 0);
    EXPECT_TRUE(takeClicks().isEmpty());
}

// The troops' search sends five marches from one view at most, however many fields it shows and
// however many marches are free (here each comes home at once): the rest go from the next views.
TEST_F(WorldMapTest, OneViewOfTheMapSendsFiveMarchesAtMost)
{
    QJsonArray fields;
    for (const QPoint &at : {QPoint(100, 150), QPoint(250, 150), QPoint(400, 150), QPoint(100, 300),
                             QPoint(250, 300), QPoint(400, 300), QPoint(100, 430)})
        fields << woodInView(-1, 0, at);
    startOnMap(oneAccount({}, {{"fields", fields}, {"timings", QJsonObject{{"home", 1}}}}));
    set("WorldCollectLeagueField", false);
    set("CollectRoundNum", 1);

    EXPECT_EQ(mode().autoReleaseSoldier(), 2);

    const QStringList targets = acct()->runtimeValue(QStringLiteral("LocatedFileds")).toString().split('|');
    EXPECT_EQ(targets.filter(QRegularExpression(QStringLiteral("^-1_0_"))).size(), 5)
        << targets.join(QLatin1Char(' ')).toStdString();
}

// The search lets the map catch up with its slides only after more of them than
// "LastMaxFindFieldNum": the nine slides of one ring make no loading wait with a limit of nine,
// and with eight the ninth does (the count of slides since then starts again).
TEST_F(WorldMapTest, TheMapIsWaitedForAfterMoreSlidesThanTheLimit)
{
    for (const auto &c : {std::make_pair(9, 9), std::make_pair(8, 0)}) {
        SCOPED_TRACE(c.first);
        startOnMap(oneAccount({}, {{"fields", QJsonArray{}}}));
        set("WorldCollectLeagueField", false);
        set("CollectRoundNum", 1);
        set("LastMaxFindFieldNum", c.first);

        EXPECT_EQ(mode().autoReleaseSoldier(), 2);

        EXPECT_EQ(acct()->runtimeInt(QStringLiteral("LastFindNum")), c.second);
        TearDown();
        SetUp();
    }
}

class TransportTest : public WorldMapTest
{
protected:
    void startTransport(const QJsonObject &account, int perDay = 2, int type = 1)
    {
        QJsonObject keys = account;
        keys.insert(QStringLiteral("transportTarget"), QJsonArray{123, 456});
        if (!keys.contains(QLatin1String("resources")))
            keys.insert(QStringLiteral("resources"), QJsonArray{"50K", "88K", "20K", "930"});
        startOnMap(oneAccount(keys));
        set("TransportType", type);
        set("TransportResourceNumBeforeCollect", perDay);
        set("TransportResourceTragetPosX", 123);
        set("TransportResourceTragetPosY", 456);
    }
};

// Resources go to the ally's city typed into the map, as often as the game day still allows and
// five times a cycle at most; the dispatch screen's second layout is tried again up to five times.
TEST_F(TransportTest, ResourcesAreSentToTheAllyAFewTimesAGameDay)
{
    const struct
    {
        const char *what;
        QJsonObject account;
        int perDay;
        int type;
        int result;
        int sent;
        int retries;
        const char *line;
    } cases[] = {
        {"two a day", {}, 2, 1, 1, 2, 0, nullptr},
        {"ten a day, five a cycle", {}, 10, 1, 1, 5, 0, nullptr},
        {"second layout thrice", {{"dispatchLayout2", 3}}, 1, 1, 1, 1, 3, nullptr},
        {"second layout five times", {{"dispatchLayout2", 5}}, 1, 1, 1, 0, 5, nullptr},
        {"marches full",
         {{"marchSlots", 1}, {"marches", QJsonArray{march(kGather)}}},
         2,
         1,
         3,
         0,
         0,
         "rank is full"},
        {"no food sent, only food left", {{"resources", QJsonArray{"0", "88K"}}}, 2, 2, 1, 0, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startTransport(c.account, c.perDay, c.type);

        EXPECT_EQ(mode().transport(), c.result);

        EXPECT_EQ(state().typed, (QStringList{"123", "456"}));
        EXPECT_EQ(state().chores.transports, c.sent);
        EXPECT_EQ(takeClicks().count(QStringLiteral("181,412")), c.retries);
        if (c.line) {
            EXPECT_TRUE(logged(QLatin1String(c.line)));
        }
        EXPECT_EQ(state().base, QStringLiteral("worldMap"));
        EXPECT_TRUE(state().overlays.isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(TransportTest, TheDayCountEndsTheSendsUntilTheNextGameDay)
{
    startTransport({{"resources", QJsonArray{"12.5K", "88K"}}});
    EXPECT_EQ(mode().transport(), 1);
    EXPECT_EQ(state().resources.first(), QStringLiteral("2.5K")); // less two loads of wood

    EXPECT_EQ(mode().transport(), 0);
    EXPECT_EQ(state().chores.transports, 2);
    EXPECT_EQ(state().typed.size(), 2); // no second jump
}

// Sends begun before 08:00 count for the game day they began in, also when they end after it.
TEST_F(TransportTest, SendsCountForTheGameDayTheyBeganIn)
{
    startTransport({{"resources", QJsonArray{"50K", "88K"}}});
    clock.setDateTime(QDateTime(QDate(2024, 3, 1), QTime(7, 59, 55)));

    EXPECT_EQ(mode().transport(), 1);
    EXPECT_GT(clock.currentDateTime().time(), QTime(8, 0));
    EXPECT_EQ(acct()->runtimeInt(QStringLiteral("2024_02_29_08_TransportedNum")), 2);

    clock.setDateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5)));
    EXPECT_EQ(mode().transport(), 1);
    EXPECT_EQ(acct()->runtimeInt(QStringLiteral("2024_03_01_08_TransportedNum")), 2);
    EXPECT_EQ(state().chores.transports, 4);
}

TEST_F(TransportTest, AnInvalidTargetIsRefusedWithoutAClick)
{
    startTransport({});
    set("TransportResourceTragetPosX", 0);
    set("TransportResourceTragetPosY", 500);

    EXPECT_EQ(mode().transport(), 0);

    EXPECT_TRUE(logged(QStringLiteral("transport target coordinate is invalid")));
    EXPECT_TRUE(takeClicks().isEmpty());
}
