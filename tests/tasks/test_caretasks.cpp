// City care: fire, bubbles, the wounded, the wall and the unload button against the simulated city.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "core/qtool.h"
#include "runtime/gameboxcontent.h"

namespace {
QJsonObject bubble(const char *kind, QPoint screen, QPoint at)
{
    return QJsonObject{
        {"kind", kind}, {"screen", QJsonArray{screen.x(), screen.y()}}, {"at", QJsonArray{at.x(), at.y()}}};
}
} // namespace

class CareTasks : public ChorePlay
{
};

TEST_F(CareTasks, AFireIsPutOutOnTheFirstScreenOnly)
{
    start({{"panels", QJsonObject{{"wall", QJsonObject{{"fire", true}}}}}});
    setBox("AutoDouseFire", true);
    goTo({1, 0});
    EXPECT_EQ(mode->autoDouseFire(), 1);
    EXPECT_TRUE(presses().isEmpty());
    goTo({0, 0});
    EXPECT_EQ(mode->autoDouseFire(), 1);
    EXPECT_EQ(presses(), (QStringList{"174,421", "380,628", "27,28"}));
    EXPECT_EQ(lines, QStringList{"auto douse fire"});
    EXPECT_FALSE(state().city.fire);
    EXPECT_EQ(top(), QStringLiteral("city"));
    // Without a fire the task has nothing to do there.
    input.clear();
    EXPECT_EQ(mode->autoDouseFire(), 0);
    EXPECT_TRUE(presses().isEmpty());
}

TEST_F(CareTasks, BubblesAreTappedBesideTheirCentres)
{
    start({{"bubbles", QJsonArray{bubble("wood", {2, 0}, {100, 300}), bubble("iron", {2, 0}, {400, 250}),
                                  bubble("soldier", {1, 0}, {250, 200})}}});
    setBox("AutoCollect", true);
    setBox("AutoCollectSoldier", true);
    goTo({2, 0});
    EXPECT_EQ(mode->autoCollect(), 1);
    QStringList tapped = presses();
    tapped.sort();
    EXPECT_EQ(tapped, (QStringList{"110,310", "410,260"}));
    // Troop bubbles only where a troop factory stands.
    EXPECT_EQ(mode->autoCollectSoldier(), 0);
    goTo({1, 0});
    EXPECT_EQ(mode->autoCollect(), 0);
    const qint64 before = clock.msecsSinceEpoch();
    EXPECT_EQ(mode->autoCollectSoldier(), 1);
    EXPECT_EQ(presses(), QStringList{"260,210"});
    EXPECT_GE(clock.msecsSinceEpoch() - before, 2000);
    EXPECT_TRUE(state().city.bubbles.isEmpty());
}

TEST_F(CareTasks, TheTentHealsOnceACycle)
{
    const struct
    {
        const char *name;
        QJsonObject hospital;
        QJsonObject tent;
        QStringList lines;
        bool healing;
    } cases[] = {
        {"working",
         {{"state", "working"}},
         {},
         {"auto heal wounded soldier", "first aid tent is working"},
         true},
        {"short",
         {},
         {{"resources", false}},
         {"auto heal wounded soldier", "1 has no enough res to heal"},
         false},
        {"rank full", {}, {{"rankFull", true}}, {"auto heal wounded soldier", "1 rank is full "}, false},
        {"healed", {}, {}, {"auto heal wounded soldier"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start({{"facilities", QJsonArray{facility("hospital", {2, 0}, {200, 400}, c.hospital)}},
               {"panels", QJsonObject{{"tent", c.tent}}}});
        setBox("AutoHealWoundedSoldier", true);
        acct()->setRuntimeValue(QStringLiteral("WoundedSoliderdNum"), 1);
        goTo({2, 0});
        EXPECT_EQ(mode->autoHealWoundedSoldier(), 1);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(state().city.facilities.first().state == QLatin1String("working"), c.healing);
        EXPECT_EQ(acct()->runtimeInt(QStringLiteral("HealSoldierFlag")), 3);
        EXPECT_EQ(top(), QStringLiteral("city"));
        // Later screens of the cycle leave the tent alone.
        input.clear();
        EXPECT_EQ(mode->autoHealWoundedSoldier(), 1);
        EXPECT_TRUE(presses().isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(CareTasks, TheWallIsRepairedHalfAnHourAfterTheLastCycleWhenDamaged)
{
    start();
    setBox("AutoRepairWall", true);
    goTo({1, 1});
    const int now = int(QTool::currentSecs());
    acct()->setCycleMark(now - 1799);
    EXPECT_EQ(mode->autoRepairWall(), 0);
    EXPECT_TRUE(presses().isEmpty());
    acct()->setCycleMark(int(QTool::currentSecs()) - 1800);
    EXPECT_EQ(mode->autoRepairWall(), 1);
    EXPECT_EQ(presses(), (QStringList{"303,228", "347,275", "128,631", "27,28"}));
    EXPECT_FALSE(state().city.wallDamaged);
    EXPECT_EQ(top(), QStringLiteral("city"));
    // Nothing to repair: the panel is closed at once.
    input.clear();
    EXPECT_EQ(mode->autoRepairWall(), 1);
    EXPECT_EQ(presses(), (QStringList{"303,228", "347,275", "27,28"}));
}

TEST_F(CareTasks, UnloadConfirmsOnTheThirdScreen)
{
    start();
    setBox("AutoUnload", true);
    goTo({1, 0});
    EXPECT_EQ(mode->autoUnload(), 0);
    goTo({2, 0});
    EXPECT_EQ(mode->autoUnload(), 1);
    EXPECT_EQ(presses(), (QStringList{"149,211", "254,386"}));
    EXPECT_FALSE(state().city.unloadOffered);
    EXPECT_EQ(top(), QStringLiteral("city"));
    input.clear();
    EXPECT_EQ(mode->autoUnload(), 1);
    EXPECT_TRUE(presses().isEmpty());
}
