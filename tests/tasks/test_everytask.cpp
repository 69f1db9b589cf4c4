// One walk with every city task switched on against the default city.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"

class EveryTask : public ChorePlay
{
protected:
    // The default city with something for every task to do, and every task switched on.
    void startEveryTask();
};

void EveryTask::startEveryTask()
{
    start({{"troopInfo", QJsonObject{{"wounded", true}}},
           {"bubbles",
            QJsonArray{
                QJsonObject{{"kind", "soldier"}, {"screen", QJsonArray{1, 0}}, {"at", QJsonArray{250, 200}}},
                QJsonObject{{"kind", "wood"}, {"screen", QJsonArray{2, 0}}, {"at", QJsonArray{420, 260}}},
                QJsonObject{{"kind", "iron"}, {"screen", QJsonArray{1, 1}}, {"at", QJsonArray{400, 400}}}}},
           {"panels", QJsonObject{{"wall", QJsonObject{{"fire", true}}}}}});
    for (const char *on : {"AutoDouseFire", "AutoCollect", "AutoCollectSoldier", "AutoLeagueTreasure",
                           "AutoLeagueHelp", "AutoGotDailyReward", "AutoPlayLuckyTurntable",
                           "AutoHealWoundedSoldier", "AutoRepairWall", "AutoSign", "AutoUnload"})
        setBox(on, true);
    for (const char *key :
         {"AutoUpgradeFacility", "DonateType", "ProductSoldierType", "AutoWishType", "ProductMaterialType"})
        setAcct(key, key == QLatin1String("ProductMaterialType") ? 2 : 1);
    setAcct("AutoResearchType", 2);
    acct()->setAmountText1(QStringLiteral("900K"));
    acct()->setAmountText2(QStringLiteral("900K"));
    input.clear();
}

TEST_F(EveryTask, OneWalkReachesEachTaskOnItsScreenInTableOrder)
{
    startEveryTask();

    EXPECT_EQ(mode->runTaskLoop(), 1);

    // Each task's first press where it acts, in the walk's order of screens and the table's order
    // of tasks.
    const QStringList firsts = {
        // 0,0: fire, the castle's upgrade, treasure, donation, help (the league button each time),
        // the daily reward, the turntable (the close press before the activities).
        "174,421", "242,191", "455,605", "455,605", "455,605", "97,297", "440,39",
        // 1,0: the troop bubble, the tank factory, the sign-in, the college.
        "260,210", "150,360", "387,174", "200,250",
        // 2,0: the resource bubble, the tent (the close press first), the workshop, unload.
        "430,270", "440,39", "385,352", "149,211",
        // 1,1: the resource bubble, the wall, the wish pool.
        "410,410", "303,228", "150,200",
        // 0,1: the stables.
        "200,300"};
    const QStringList p = presses();
    int from = 0;
    for (const QString &first : firsts) {
        const int at = p.indexOf(first, from);
        ASSERT_GE(at, 0) << "no press at " << first.toStdString() << " after " << from << " in "
                         << p.join(QLatin1Char(' ')).toStdString();
        from = at + 1;
    }
    EXPECT_TRUE(acct()->settingBool(QStringLiteral("AutoLocatedFacilityOrd")));
}

// Every city task begins with the same guard: while the main scene does not show (the troop
// information is open over the city) or the cycle was aborted, none of them clicks or waits, on
// any screen, with the facilities of the screen located.
TEST_F(EveryTask, NoTaskActsOffTheMainSceneOrInAnAbortedCycle)
{
    startEveryTask();
    for (const QPoint &screen :
         {QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(2, 1), QPoint(1, 1), QPoint(0, 1)}) {
        goTo(screen);
        NormalMode::locateFacilities(&content());
        for (const bool aborted : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << screen.x() << "," << screen.y() << (aborted ? " aborted" : " panel"));
            if (aborted) {
                content().setAborted(true);
            } else {
                content().clickAtXY(45, 439);
                ASSERT_TRUE(NormalMode::waitTroopInfo(&content()));
            }
            input.clear();
            const qint64 slept = clock.totalSleptMs();
            for (int task = 0; task < int(std::size(NormalMode::kCityTasks)); ++task)
                EXPECT_EQ((mode.get()->*NormalMode::kCityTasks[task])(), 0) << "task " << task + 1;
            EXPECT_TRUE(presses().isEmpty()) << presses().join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(clock.totalSleptMs(), slept);
            if (aborted)
                content().clearAborted();
            else
                content().clickBack();
        }
    }
}
