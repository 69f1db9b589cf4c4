// The harvest cycle and the work modes the main scene gets, against the game.
#include "cyclefixture.h"

#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenemain.h"
#include "runtime/workmodefactory.h"
#include "tasks/harvestmode.h"
#include "tasks/normalmode.h"
#include "tasks/workmodes.h"

namespace {
const QString kCamp = QString::fromUtf8("扎营");
const QString kGather = QString::fromUtf8("采集");
} // namespace

// Harvest mode 1 camps on empty spaces and marks the account harvestable, 2 gathers, any other
// sends nothing; a box that is stopping sends nothing either.
TEST_F(CycleTest, TheHarvestCycleCampsOrGathersByTheBoxsHarvestMode)
{
    const struct
    {
        int harvestMode;
        bool stopping;
        QString state; // of the marches sent; empty: none sent
        int acctState;
    } cases[] = {{1, false, kCamp, GameAcct::Harvestable},
                 {2, false, kGather, GameAcct::Online},
                 {3, false, QString(), GameAcct::Online},
                 {2, true, QString(), GameAcct::Online}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.harvestMode << (c.stopping ? " stopping" : ""));
        start();
        set("CollectRoundNum", 1); // the views around the city hold the fields and the space
        acct()->setState(GameAcct::Online);
        acct()->setRankTotal(5);
        content().enterWorldMap();
        content().properties()->setHarvestMode(c.harvestMode);
        if (c.stopping)
            content().setStopRequested();
        HarvestMode harvest(&content());

        EXPECT_EQ(harvest.doWork(), WorkMode::Done);

        EXPECT_TRUE(logged(QStringLiteral("acct 1 harvest mode")));
        const QVector<GameSetup::March> marches = state().marches;
        EXPECT_EQ(marches.isEmpty(), c.state.isEmpty());
        for (const GameSetup::March &m : marches)
            EXPECT_EQ(m.state, c.state);
        EXPECT_EQ(acct()->state(), c.acctState);
        TearDown();
        SetUp();
    }
}

// Once registered, every main scene made gets the normal and the harvest work cycle, and a
// completed cycle asks the box for the next account.
TEST_F(CycleTest, TheMainSceneRunsTheRegisteredWorkModes)
{
    const WorkModeFactory::Maker normal = WorkModeFactory::setMaker(WorkModeFactory::Normal, {});
    const WorkModeFactory::Maker harvest = WorkModeFactory::setMaker(WorkModeFactory::Harvest, {});
    registerWorkModes();
    start();
    GameSceneMain scene(&content());
    WorkModeFactory::setMaker(WorkModeFactory::Normal, normal);
    WorkModeFactory::setMaker(WorkModeFactory::Harvest, harvest);
    EXPECT_NE(qobject_cast<NormalMode *>(scene.normalMode()), nullptr);
    EXPECT_NE(qobject_cast<HarvestMode *>(scene.harvestMode()), nullptr);
    content().properties()->setChangeAcctFlag(ChangeAcctDone);

    scene.workCycle();

    EXPECT_EQ(content().properties()->changeAcctFlag(), ChangeAcctWanted);
    EXPECT_EQ(acct()->state(), GameAcct::WaitingForLogin);
    EXPECT_EQ(acct()->runtimeInt(QStringLiteral("DoWorkNum")), 1);
}
