// The box content's navigation, world-map marches, shield and readings played against the
// simulated game: what the game then shows and holds is the check.
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "core/systemtools.h"
#include "device/bluestacks_926.h"
#include "device/qdmsoft.h"
#include "gamefixture.h"
#include "platform/desktop.h"
#include "platform/desktopwindow.h"
#include "runtime/dragstarts.h"
#include "runtime/gameboxcontent.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <memory>
#include <ostream>

// Readable texts in the failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {
const QPoint kMiddle(255, 320);
// The world map shows the own city, (2000, 2000) unless a test says otherwise, in the middle.
const QPoint kHome = QPoint(2000, 2000) - kMiddle;
// A world-map slide of the searches carries the map this far.
const QPoint kColumn(300, 0);
const QPoint kRow(0, 280);

QJsonObject field(const char *kind, const QPoint &at)
{
    return QJsonObject{{"kind", kind}, {"at", QJsonArray{at.x(), at.y()}}};
}

// A place on the world map that shows at a screen point in a view of the searches' spiral.
QPoint placeInView(int column, int row, const QPoint &onScreen)
{
    return kHome + kColumn * column + kRow * row + onScreen;
}
} // namespace

class ContentPlay : public GameFixture
{
protected:
    void TearDown() override
    {
        engine.reset();
        GameFixture::TearDown();
    }

    // Boots the game, starts its client into the city and lets the box type through its engine,
    // as the box does, with its account slots built.
    void start(const QJsonValue &setup = QJsonValue(QJsonValue::Undefined))
    {
        boot(setup);
        startClient();
        ASSERT_EQ(state().screen, QStringLiteral("city"));
        engine = std::make_unique<BlueStacks_926>(BlueStacks_926::installedDir(),
                                                  BlueStacks_926::installedVersion());
        engine->setContent(&content());
        ASSERT_TRUE(engine->find());
        QObject::connect(&content(), &GameBoxContent::inputText,
                         [this](const QString &text) { return engine->inputText(text); });
        content().properties()->buildGameAccts();
        QObject::connect(content().logger(), &Logger::active_logger_updated,
                         [this](const Line &line) { lines << line.text().section(QLatin1Char(' '), 2); });
        content().logger()->activate();
        // The render window's input, recorded on its way to the game.
        SimulatedGame *shown = &game();
        Desktop::instance()
            .window(renderWindow())
            ->setInputSink([this, shown](const WindowInputEvent &event) {
                input << event.describe();
                shown->input(event);
            });
    }
    GameAcct *acct() { return content().currentAcct(); }
    void toWorldMap()
    {
        ASSERT_EQ(content().enterWorldMap(), 1);
        ASSERT_EQ(state().screen, QStringLiteral("worldMap"));
        input.clear();
    }
    int presses(const char *at) const
    {
        return input.count(QStringLiteral("down left ") + QLatin1String(at));
    }
    QPoint onScreen(const GameSetup::Field &f) { return f.at - state().mapOrigin; }

    std::unique_ptr<BlueStacks_926> engine;
    QStringList input;
    QStringList lines;
};

TEST_F(ContentPlay, SlidesMoveTheGamesViewAsTheirTableSays)
{
    start(QJsonObject{
        {"accounts", QJsonArray{QJsonObject{
                         {"name", "alpha"},
                         {"password", "pw"},
                         {"marches", QJsonArray{QJsonObject{{"state", "采集"}, {"time", "00:10:00"}}}}}}}});
    GameBoxContent &box = content();
    QSignalSpy operations(&box, &GameBoxContent::operation);

    // The city, a screen a slide.
    box.slideRight(1);
    box.slideRight(2);
    box.slideDown(1);
    EXPECT_EQ(state().cityView, QPoint(2, 1));
    EXPECT_EQ(box.viewPos(), QPoint(2, 1));
    box.setStopRequested();
    box.slideLeft(1);
    EXPECT_EQ(state().cityView, QPoint(2, 1));
    EXPECT_EQ(box.viewPos(), QPoint(2, 1));
    box.setRunning();
    // Back to the corner: a look before the slides and one after each slide left.
    EXPECT_TRUE(box.slideLeftTop(2));
    EXPECT_EQ(state().cityView, QPoint(0, 0));
    EXPECT_EQ(box.viewPos(), QPoint(0, 0));
    EXPECT_EQ(operations.size(), 3);
    for (const QList<QVariant> &emitted : operations)
        EXPECT_EQ(emitted.at(2).toInt(), 58);

    // The world map from the city: the button, the march list read.
    QSignalSpy fixes(&box, &GameBoxContent::fixWorldMapChildScene);
    input.clear();
    EXPECT_EQ(box.enterWorldMap(), 1);
    EXPECT_EQ(state().screen, QStringLiteral("worldMap"));
    EXPECT_EQ(presses("34,588"), 1);
    EXPECT_EQ(fixes.size(), 1);
    EXPECT_EQ(acct()->rankUsed(), 1);
    // On the map already: no click, no reload of the child scenes, the rows read all the same.
    acct()->setRankUsed(0);
    input.clear();
    EXPECT_EQ(box.enterWorldMap(), 1);
    EXPECT_TRUE(input.isEmpty());
    EXPECT_EQ(fixes.size(), 1);
    EXPECT_EQ(acct()->rankUsed(), 1);

    // Each slide carries the map by its table's length.
    using Slide = void (GameBoxContent::*)(int);
    const struct
    {
        Slide slide;
        int mode;
        QPoint moved; // of the map's place at the screen's top-left
    } slides[] = {
        {&GameBoxContent::slideLeft, 1, {-370, 0}}, {&GameBoxContent::slideLeft, 2, {-300, 0}},
        {&GameBoxContent::slideRight, 1, {370, 0}}, {&GameBoxContent::slideRight, 2, {300, 0}},
        {&GameBoxContent::slideTop, 1, {0, -300}},  {&GameBoxContent::slideTop, 2, {0, -280}},
        {&GameBoxContent::slideDown, 1, {0, 300}},  {&GameBoxContent::slideDown, 2, {0, 280}},
    };
    for (const auto &s : slides) {
        const QPoint before = state().mapOrigin;
        (box.*s.slide)(s.mode);
        EXPECT_EQ(state().mapOrigin - before, s.moved) << s.mode;
    }

    // A field dragged to the middle, and back.
    const QPoint before = state().mapOrigin;
    const GameSetup::Field wood = state().fields.first();
    const QPoint p = onScreen(wood);
    ASSERT_TRUE(QRect(0, 0, 517, 642).contains(p));
    box.centreOn(p);
    EXPECT_EQ(onScreen(wood), kMiddle);
    box.centreOn(QPoint(510, 640) - p);
    EXPECT_EQ(state().mapOrigin, before);
}

TEST_F(ContentPlay, TypedWorldCoordinatesBringThatPlaceToTheMiddle)
{
    start();
    toWorldMap();
    const QPoint home = state().mapOrigin;
    EXPECT_EQ(content().jumpToWorldPosition(QPoint(0, 456)), 0);
    EXPECT_TRUE(input.isEmpty());
    EXPECT_EQ(content().jumpToWorldPosition(QPoint(123, 456)), 1);
    EXPECT_EQ(state().mapOrigin, QPoint(123, 456) - kMiddle);
    EXPECT_EQ(state().screen, QStringLiteral("worldMap"));
    EXPECT_NE(state().mapOrigin, home);
}

TEST_F(ContentPlay, GatheringMarchesToEachFieldOnceWithOnePressAndShortReturns)
{
    const QPoint wood = placeInView(-1, 0, QPoint(200, 300));
    const QPoint food = placeInView(1, -1, QPoint(300, 250));
    start(QJsonObject{
        {"accounts", QJsonArray{QJsonObject{{"name", "alpha"}, {"password", "pw"}, {"marchSlots", 2}}}},
        {"fields", QJsonArray{field("wood", wood), field("food", food)}}});
    toWorldMap();
    acct()->setRankTotal(2);
    EXPECT_TRUE(content().worldCollect(2));

    // A field shows where the box finds it a pixel up and left of its middle (an even template).
    const QString left = QStringLiteral("100,343"), up = QStringLiteral("441,71"),
                  right = QStringLiteral("500,330");
    EXPECT_EQ(dragStarts(input), QStringList({left, "199,299", left, up, right, right, "299,249"}));
    EXPECT_EQ(presses("377,592"), 2);
    EXPECT_EQ(acct()->runtimeValue(QStringLiteral("LocatedFileds")).toString(),
              QStringLiteral("-1_0_199_299|1_-1_299_249"));
    // The food field's warning came once; the account keeps that it saw it.
    EXPECT_EQ(input.count(QStringLiteral("key esc")), 1);
    EXPECT_TRUE(acct()->settingBool(QStringLiteral("CheckedFoodFieldAlert")));
    bool queued = false;
    for (const SettingItem &item : content().properties()->pendingItems())
        queued = queued || (item.key() == QStringLiteral("CheckedFoodFieldAlert") && item.value().toBool());
    EXPECT_TRUE(queued);

    ASSERT_EQ(state().marches.size(), 2);
    clock.advance(30'000);
    for (const GameSetup::Field &f : state().fields)
        EXPECT_TRUE(f.busy) << f.kind.toStdString();
}

TEST_F(ContentPlay, AnAttackDuringGatheringRaisesAShieldAndTheSearchGoesOnFromItsView)
{
    start(QJsonObject{{"accounts", QJsonArray{QJsonObject{{"name", "alpha"},
                                                          {"password", "pw"},
                                                          {"marchSlots", 1},
                                                          {"attacked", true},
                                                          {"shieldItems", QJsonArray{1, 0, 0, 0}}}}},
                      {"fields", QJsonArray{field("wood", placeInView(-1, 0, QPoint(200, 300)))}}});
    setSetting("AutoOpenCoverWhenBeAttacked", 1);
    toWorldMap();
    acct()->setRankTotal(1);
    EXPECT_TRUE(content().worldCollect(1));
    EXPECT_EQ(lines, QStringList({QStringLiteral("is being attack,try open cover"),
                                  QStringLiteral("continue to collect")}));
    EXPECT_GT(state().shieldEndMs, clock.msecsSinceEpoch());
    // Back from the city in the search's own slides: the field where the view shows it.
    EXPECT_EQ(acct()->runtimeValue(QStringLiteral("LocatedFileds")).toString(),
              QStringLiteral("-1_0_199_299"));
    EXPECT_EQ(state().marches.size(), 1);
}

TEST_F(ContentPlay, TwoFieldsOfOneViewInTheSecondRingGetOneMarchEach)
{
    // Both show only in the view two slides left; the third only two slides right.
    const QPoint a = placeInView(-2, 0, QPoint(100, 300));
    const QPoint b = placeInView(-2, 0, QPoint(250, 300));
    const QPoint c = placeInView(2, 0, QPoint(350, 300));
    start(QJsonObject{
        {"accounts", QJsonArray{QJsonObject{{"name", "alpha"}, {"password", "pw"}, {"marchSlots", 3}}}},
        {"fields", QJsonArray{field("wood", a), field("wood", b), field("wood", c)}}});
    toWorldMap();
    acct()->setRankTotal(3);
    EXPECT_TRUE(content().worldCollect(3));
    EXPECT_EQ(presses("377,592"), 3);
    ASSERT_EQ(state().marches.size(), 3);
    clock.advance(30'000);
    for (const GameSetup::Field &f : state().fields)
        EXPECT_TRUE(f.busy) << f.at.x();
}

TEST_F(ContentPlay, CampingSendsTwoCampsAndMarksTheAccountHarvestable)
{
    const QPoint first = placeInView(-1, 0, QPoint(300, 320));
    const QPoint second = placeInView(-1, -1, QPoint(300, 320));
    start(QJsonObject{{"fields", QJsonArray{field("empty", first), field("empty", second)}}});
    toWorldMap();
    QSignalSpy operations(&content(), &GameBoxContent::operation);
    EXPECT_EQ(content().campOnEmptySpace(2), 1);
    ASSERT_EQ(state().marches.size(), 2);
    EXPECT_EQ(state().marches.at(0).state, QString::fromUtf8("扎营"));
    clock.advance(30'000);
    EXPECT_TRUE(state().fields.at(0).busy);
    EXPECT_TRUE(state().fields.at(1).busy);
    EXPECT_EQ(acct()->state(), int(GameAcct::Harvestable));
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations.at(0).at(2).toInt(), 11);
}

TEST_F(ContentPlay, ASpaceOutOfReachIsLeftWithTheViewWhereItWas)
{
    start(QJsonObject{{"fields", QJsonArray{field("empty", placeInView(1, 0, QPoint(450, 300)))}}});
    setSetting("CollectRoundNum", 1);
    toWorldMap();
    EXPECT_EQ(content().campOnEmptySpace(1), 1);
    EXPECT_EQ(dragStarts(input).count(QStringLiteral("449,299")), 1); // centred once, then dragged back
    EXPECT_TRUE(state().marches.isEmpty());
    // The ring ends where it started, one slide left of the own city.
    EXPECT_EQ(state().mapOrigin, kHome - kColumn);
}

TEST_F(ContentPlay, TheMarchListIsReadRowByRow)
{
    const auto march = [](const char *state, const char *time, bool league) {
        return QJsonObject{{"state", QString::fromUtf8(state)}, {"time", time}, {"league", league}};
    };
    start(QJsonObject{
        {"accounts", QJsonArray{QJsonObject{{"name", "alpha"},
                                            {"password", "pw"},
                                            {"marches", QJsonArray{march("采集", "00:10:00", false),
                                                                   march("返回", "00:02:05", true),
                                                                   march("扎营", "1d02:03:04", false)}}}}}});
    toWorldMap();
    const int now = int(QTool::currentSecs());
    const QList<RankSlot *> rows = content().readRankSlots();
    const int states[] = {3, 4, 2};
    const int ends[] = {now + 600, now + 125, now + 93784};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(rows.at(j)->status(), states[j]) << j;
        EXPECT_EQ(rows.at(j)->endTime(), ends[j]) << j;
        EXPECT_EQ(rows.at(j)->leagueFlag(), j == 1 ? 1 : 0) << j;
    }
    EXPECT_EQ(acct()->rankUsed(), 3);
    EXPECT_TRUE(acct()->runtimeBool(QStringLiteral("CollectingLeagueField")));
}

// The march list is drawn over the map: fields and their markers under every row leave its
// states and times as readable as on an empty map.
TEST_F(ContentPlay, TheMarchListReadsOverFieldsUnderEveryRow)
{
    const char *const times[] = {"00:42:10", "01:02:03", "00:00:59", "10:20:30", "1d00:00:09"};
    const int seconds[] = {2530, 3723, 59, 37230, 86409};
    QJsonArray marches;
    QJsonArray fields;
    for (int row = 0; row < 5; ++row) {
        marches.append(QJsonObject{{"state", QString::fromUtf8("采集")}, {"time", times[row]}});
        for (const QPoint &at : {QPoint(50, 120 + 48 * row), QPoint(100, 134 + 48 * row)}) {
            QJsonObject busy = field(row % 2 ? "food" : "wood", placeInView(0, 0, at));
            busy.insert(QStringLiteral("busy"), true);
            fields.append(busy);
        }
    }
    start(QJsonObject{
        {"accounts", QJsonArray{QJsonObject{{"name", "alpha"}, {"password", "pw"}, {"marches", marches}}}},
        {"fields", fields}});
    toWorldMap();
    const int now = int(QTool::currentSecs());
    const QList<RankSlot *> rows = content().readRankSlots();
    ASSERT_EQ(acct()->rankUsed(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(rows.at(row)->status(), 3) << row;
        EXPECT_EQ(rows.at(row)->endTime(), now + seconds[row]) << row;
    }
}

namespace {
QJsonObject shieldAccount(const QJsonObject &extra)
{
    QJsonObject account{{"name", "alpha"}, {"password", "pw"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        account.insert(it.key(), it.value());
    return QJsonObject{{"accounts", QJsonArray{account}}};
}
} // namespace

TEST_F(ContentPlay, AShieldUpIsReadFromItsBar)
{
    start(shieldAccount({{"shield", 14400}}));
    EXPECT_EQ(content().openCover(), 1);
    // The bar spans 282 pixels for 8 hours: the end read lies within a pixel's time of the true end.
    const qint64 trueEnd = state().shieldEndMs / 1000;
    EXPECT_GE(trueEnd - acct()->shieldEndTime(), 0);
    EXPECT_LE(trueEnd - acct()->shieldEndTime(), 28800 / 282 + 1);
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_EQ(acct()->runtimeInt(QStringLiteral("coverEndTime")), 0);
}

TEST_F(ContentPlay, AShieldIsRaisedByAnItemOrByGold)
{
    const struct
    {
        const char *name;
        QJsonObject account;
        int gold; // what the box read of the account's gold
        bool raised;
        int goldLeft;
    } cases[] = {
        {"an 8-hour item", {{"shieldItems", QJsonArray{1, 0, 0, 0}}}, 0, true, 0},
        {"gold 600", {{"gold", 600}}, 600, true, 100},
        {"gold 400", {{"gold", 400}}, 400, false, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(shieldAccount(c.account));
        setSetting("AutoOpenCoverAllowUseGold", 1);
        acct()->setGold(c.gold);
        EXPECT_EQ(content().openCover(), 1);
        const qint64 now = clock.msecsSinceEpoch();
        EXPECT_EQ(state().screen, QStringLiteral("city"));
        EXPECT_EQ(state().gold, c.goldLeft);
        if (c.raised) {
            EXPECT_NEAR(state().shieldEndMs - now, 8 * 3600 * 1000LL, 10'000);
            EXPECT_NEAR(acct()->runtimeInt(QStringLiteral("coverEndTime")), now / 1000 + 28800, 10);
        } else {
            EXPECT_EQ(state().shieldEndMs, 0);
            EXPECT_EQ(lines, QStringList({QStringLiteral("has no enough gold to open cover")}));
        }
        TearDown();
        SetUp();
        lines.clear();
    }
}

TEST_F(ContentPlay, AnAttackRaisesAShieldAndTheWatchLooksOnceInFiveSeconds)
{
    start(shieldAccount({{"attacked", true}, {"shieldItems", QJsonArray{1, 0, 0, 0}}}));
    setSetting("AutoOpenCoverWhenBeAttacked", 1);
    EXPECT_EQ(content().checkBeAttacked(), 1);
    EXPECT_EQ(lines, QStringList({QStringLiteral("is being attack,try open cover")}));
    EXPECT_GT(state().shieldEndMs, clock.msecsSinceEpoch());
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_EQ(colourCount(508, 281, 517, 303, "c61a08-5f3f3f"), 0); // the attack ended

    // Within five seconds the watch does not look again.
    acct()->setShieldEndTime(0);
    input.clear();
    clock.advance(2000);
    EXPECT_EQ(content().checkBeAttacked(), 0);
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(ContentPlay, TheTopBarAndTheResourcePanelAreReadIntoTheAccount)
{
    start(shieldAccount(
        {{"resources", QJsonArray{"12.5K", "88K", "1.2M"}}, {"protected", QJsonArray{"1K", "2.5K", "30K"}}}));
    setSetting("CountNormalResource", 1);
    content().countResources();
    EXPECT_EQ(acct()->amountText1(), QStringLiteral("12.5K"));
    EXPECT_EQ(acct()->amountText2(), QStringLiteral("88K"));
    EXPECT_EQ(acct()->amountText3(), QStringLiteral("1.2M"));
    EXPECT_EQ(acct()->amountText4(), QStringLiteral("0")); // no fourth kind
    EXPECT_EQ(acct()->protectedAmount1(), QStringLiteral("1K"));
    EXPECT_EQ(acct()->protectedAmount2(), QStringLiteral("2.5K"));
    EXPECT_EQ(acct()->protectedAmount3(), QStringLiteral("30K"));
    EXPECT_EQ(acct()->protectedAmount4(), QStringLiteral("0"));
    EXPECT_EQ(state().screen, QStringLiteral("city"));
}

// A switch of BlueStacks' data disks to the second account's copy: the emulator quits, waits out
// the account's login delay, boots the copy and the game comes up as that account.
TEST_F(ContentPlay, AMirrorSwitchBootsTheGameAsTheNextAccount)
{
    const QString sina = QStringLiteral("com.hcg.cok.cn1");
    start(QJsonObject{{"accounts", QJsonArray{QJsonObject{{"name", "a"}, {"password", "1"}},
                                              QJsonObject{{"name", "b"}, {"password", "2"}}}}});
    ASSERT_EQ(state().account, QStringLiteral("a"));
    const QString machine = QStringLiteral("HKEY_LOCAL_MACHINE");
    const QString dataDir =
        readRegistryValue(machine, QStringLiteral("SOFTWARE\\BlueStacks"), QStringLiteral("DataDir"));
    ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("/Android/Data2.sparsefs")));
    ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("/Android/SDCard2.sparsefs")));

    Properties &properties = *content().properties();
    properties.setValue(QStringLiteral("GameAccts"), QStringLiteral("a|1||b|2"), false);
    properties.setValue(QStringLiteral("TotalVliadAcctNum"), 2, false);
    properties.buildGameAccts();
    properties.setRunValue(QStringLiteral("FirstChangedAcct"), true);
    GameAcct *b = properties.gameAccts().at(1);
    ASSERT_TRUE(b->mirrorFlag());
    properties.gameAccts().at(0)->setMirrorFlag(false);
    b->setRankSlot(0, RankSlot(int(QTool::currentSecs()) + 90, 0, 0, 3));
    b->updateTimeMarkers();

    Engine::setGameClients(
        {{0, {0, QStringLiteral("sina"), 0, sina, sina + QStringLiteral("/org.cocos2dx.lib.MainActivity")}}});
    QList<int> codes;
    qint64 quitAt = 0;
    QObject::connect(&content(), &GameBoxContent::operation, [&](int, int, int code) {
        codes << code;
        if (code == 57) {
            engine->quitEmulator();
            quitAt = clock.msecsSinceEpoch();
        } else if (code == 55) {
            EXPECT_GE(clock.msecsSinceEpoch() - quitAt, 120'000);
            engine->restartWithGame();
            engine->lock();
        }
    });
    EXPECT_EQ(content().changeToNextMirror(), 1);
    Engine::setGameClients({});

    const QString disks = QDir::cleanPath(dataDir + QStringLiteral("/Android/%1"));
    EXPECT_EQ(readRegistryValue(machine,
                                QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1"),
                                QStringLiteral("Path")),
              disks.arg(QStringLiteral("Data2.sparsefs")));
    EXPECT_EQ(readRegistryValue(machine,
                                QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2"),
                                QStringLiteral("Path")),
              disks.arg(QStringLiteral("SDCard2.sparsefs")));
    EXPECT_EQ(codes, QList<int>({57, 55}));
    EXPECT_EQ(lines.mid(0, 2), QStringList({QStringLiteral("change next mirror 2"),
                                            QStringLiteral("wait 2 minutes then login")}));
    EXPECT_EQ(properties.currentAcctIndex(), 1);
    EXPECT_EQ(properties.changeAcctFlag(), ChangeAcctDone);
    clock.advance(10'000); // the game loads
    EXPECT_EQ(state().account, QStringLiteral("b"));
    EXPECT_EQ(state().screen, QStringLiteral("city"));
}
