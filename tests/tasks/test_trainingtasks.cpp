// Troop training at the tank factory and the stables against the simulated city.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "core/qtool.h"
#include "runtime/gameboxcontent.h"

namespace {
const QPoint kTank(150, 360);
const QPoint kStables(200, 300);

QJsonObject factories(const QJsonObject &tank = {}, const QJsonObject &stables = {})
{
    return QJsonObject{{"facilities", QJsonArray{facility("tankFactory", {1, 0}, kTank, tank),
                                                 facility("stables", {0, 1}, kStables, stables)}},
                       {"bubbles", QJsonArray{}}};
}

QJsonObject changed(const char *element, const char *field, const QJsonValue &value)
{
    return QJsonObject{{"overrides", QJsonObject{{element, QJsonObject{{field, value}}}}}};
}
} // namespace

class TrainingTasks : public ChorePlay
{
protected:
    void located()
    {
        setAcct("FacilityOrdTankFactory", QStringLiteral("1,0_150,360_0"));
        setAcct("FacilityOrdStables", QStringLiteral("0,1_200,300_0"));
    }
    // Drags of the troop list.
    int listDrags() const { return input.count(QStringLiteral("down left 219,333")); }
    int tankEnd() { return acct()->productionSlot(0)->endTime(); }
};

TEST_F(TrainingTasks, TheTroopTypeDecidesWhatIsTrainedAndWhetherTheListScrolls)
{
    const struct
    {
        int type;
        int troopType;
        int tankDrags;    // -1: nothing trained
        int stablesDrags; // the stables' tier 2 scrolls once, in two drags
    } cases[] = {{2, 0, 0, 0}, {1, 0, 4, 2}, {1, 1, 4, -1}};
    for (const auto &c : cases) {
        start(factories({{"tier", 5}}, {{"tier", 2}}));
        located();
        setAcct("ProductSoldierType", c.type);
        setAcct("ProductSoldierTypeTroopType", c.troopType);
        goTo({1, 0});
        EXPECT_EQ(mode->productSoldierTankFactory(), 1);
        EXPECT_EQ(listDrags(), c.tankDrags) << c.type;
        goTo({0, 1});
        EXPECT_EQ(mode->productSoldierStables(), c.stablesDrags < 0 ? 0 : 1);
        EXPECT_EQ(c.stablesDrags < 0 ? -1 : listDrags(), c.stablesDrags) << c.type;
        EXPECT_EQ(c.stablesDrags < 0, presses().isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(TrainingTasks, TheLevelBarPicksTheTierWithinAPixel)
{
    // 44 pixels lie between tiers 4 (41) and 5 (46): no tier, no scroll; 45 is tier 5.
    for (const auto &c : {std::make_pair(44, 0), std::make_pair(45, 4)}) {
        start(factories({{"tier", 5}}), changed("trainingPanel.level", "text", QString::number(c.first)));
        located();
        setAcct("ProductSoldierType", 1);
        goTo({1, 0});
        EXPECT_EQ(mode->productSoldierTankFactory(), 1);
        EXPECT_EQ(listDrags(), c.second) << c.first;
        TearDown();
        SetUp();
    }
}

TEST_F(TrainingTasks, TheTrainingTimeKeepsTheFactoryClosedUntilItEnds)
{
    start(factories({{"trainSeconds", 93784}}));
    located();
    setAcct("ProductSoldierType", 2);
    goTo({1, 0});
    EXPECT_EQ(mode->productSoldierTankFactory(), 1);
    // "1d02:03:04" read from the panel; the train button pressed after the reading.
    const int started = int(QTool::currentSecs()) - 2;
    EXPECT_NEAR(tankEnd(), started + 93784, 1);
    EXPECT_EQ(presses().last(), QStringLiteral("330,603"));
    EXPECT_EQ(acct()->productionSlot(0)->secondPoint(), kTank);
    EXPECT_EQ(acct()->productionSlot(0)->firstPoint(), QPoint(1, 0));

    // Not opened again before that time, even when the game says it is idle.
    game().changeCity([](CitySetup &c, int &) { c.facilities[0].state = QStringLiteral("idle"); });
    input.clear();
    EXPECT_EQ(mode->productSoldierTankFactory(), 0);
    EXPECT_TRUE(presses().isEmpty());
    clock.advance(93784LL * 1000);
    EXPECT_EQ(mode->productSoldierTankFactory(), 1);
    EXPECT_FALSE(presses().isEmpty());
}

// A factory is due again in the very second its training ends, not a second later.
TEST_F(TrainingTasks, AFactoryIsDueInTheSecondItsTrainingEnds)
{
    for (const int secondsLeft : {1, 0}) {
        SCOPED_TRACE(secondsLeft);
        start(factories());
        located();
        setAcct("ProductSoldierType", 2);
        goTo({1, 0});
        acct()->productionSlot(0)->setEndTime(int(QTool::currentSecs()) + secondsLeft);
        EXPECT_EQ(mode->productSoldierTankFactory(), secondsLeft ? 0 : 1);
        EXPECT_EQ(presses().isEmpty(), secondsLeft != 0);
        TearDown();
        SetUp();
    }
}

TEST_F(TrainingTasks, AnUnreadableTimeLeavesNoEndTime)
{
    start(factories(), changed("trainingPanel.duration", "colour", "102030"));
    located();
    setAcct("ProductSoldierType", 2);
    goTo({1, 0});
    EXPECT_EQ(mode->productSoldierTankFactory(), 1);
    EXPECT_EQ(presses().last(), QStringLiteral("330,603"));
    EXPECT_EQ(tankEnd(), -1);
}

TEST_F(TrainingTasks, ATrainPressThatTheAbortDroppedStartsNoTimer)
{
    start(factories());
    located();
    setAcct("ProductSoldierType", 2);
    goTo({1, 0});
    // The cycle is aborted once the panel opens: the train button is never pressed.
    onInput = [this](const QString &) {
        if (top() == QLatin1String("trainingPanel"))
            content().setAborted(true);
    };
    mode->productSoldierTankFactory();
    EXPECT_EQ(pressesAt(330, 603), 0);
    EXPECT_EQ(tankEnd(), -1);
    EXPECT_EQ(state().city.facilities.first().state, QStringLiteral("idle"));
}

TEST_F(TrainingTasks, BusyFactoriesTheTroopLimitAndShortResourcesStopTheTraining)
{
    const struct
    {
        const char *name;
        QJsonObject tank;
        QJsonObject game;
        int limit;
        int result;
        const char *line;
        const char *screen; // what shows afterwards
    } cases[] = {
        {"busy", {{"state", "working"}}, {}, 0, 0, "tank factory is working", "city"},
        // The tank factory's limit is looked at with its menu open.
        {"limit reached", {}, {}, 5000, 0, "troop num more than limit 5000", "facilityMenu"},
        {"99 pixels of paid costs",
         {},
         changed("trainingPanel.ready", "count", 99),
         0,
         1,
         "has no enough res to training",
         "city"},
        {"red costs", {{"trainResources", "short"}}, {}, 0, 1, "has no enough res to training", "city"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(factories(c.tank), c.game);
        located();
        setAcct("ProductSoldierType", 2);
        if (c.limit > 0) {
            setAcct("ControlMaxTroopType", 1);
            setAcct("ControlMaxTroopNum", c.limit);
            acct()->setCountText(QStringLiteral("5000"));
        }
        goTo({1, 0});
        EXPECT_EQ(mode->productSoldierTankFactory(), c.result);
        EXPECT_EQ(lines, QStringList{QLatin1String(c.line)});
        EXPECT_EQ(pressesAt(330, 603), 0);
        EXPECT_EQ(tankEnd(), -1);
        EXPECT_EQ(top(), QLatin1String(c.screen));
        TearDown();
        SetUp();
    }
}
