// Facility positions and the upgrade task against the simulated city.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"

namespace {
QJsonObject overrides(const char *element, int count)
{
    return QJsonObject{{"overrides", QJsonObject{{element, QJsonObject{{"count", count}}}}}};
}

// The facilities the default city holds on screen 2,0, plus those given.
QJsonArray thirdScreen(const QJsonArray &more = {})
{
    QJsonArray list{facility("camp", {2, 0}, {250, 160}), facility("foodField", {2, 0}, {300, 260}),
                    facility("hospital", {2, 0}, {200, 400})};
    for (const QJsonValue &f : more)
        list << f;
    return list;
}
} // namespace

class FacilityTasks : public ChorePlay
{
protected:
    // The upgrade task switched on for the hospital and the camp only, with wealth to spare.
    void upgradeOn()
    {
        setAcct("AutoUpgradeFacility", 1);
        for (const char *off :
             {"AutoUpgradeFacilityCastle", "AutoUpgradeFacilityWall", "AutoUpgradeFacilityCollege"})
            setAcct(off, false);
        setAcct("AutoUpgradeFacilityHospital", true);
        setAcct("AutoUpgradeFacilityCamp", true);
        acct()->setAmountText1(QStringLiteral("900K"));
        acct()->setAmountText2(QStringLiteral("900K"));
    }
    QString cannot() { return acct()->runtimeValue(QStringLiteral("CannotUpgradeFacility")).toString(); }
    QString stateAt(QPoint screen, QPoint at)
    {
        for (const CitySetup::Facility &f : state().city.facilities)
            if (f.screen == screen && f.at == at)
                return f.state;
        return QString();
    }
};

TEST_F(FacilityTasks, TheFirstWalkLocatesTheFacilitiesAndTheSecondAddsNothing)
{
    // A food field on 1,1, where no list kind is looked for.
    QJsonArray city;
    for (const CitySetup::Facility &f : CitySetup::defaults().facilities)
        city << facility(f.kind.toLatin1().constData(), f.screen, f.at, {{"variant", f.variant}});
    city << facility("foodField", {1, 1}, {300, 380});
    start({{"facilities", city}});
    // A camp stored before, exactly 10 from the one the game shows: both stay.
    setAcct("FacilityOrdsCamp", QStringLiteral("2,0_240,160_0"));

    EXPECT_EQ(mode->runTaskLoop(), 1);
    const struct
    {
        const char *key;
        const char *stored;
    } stored[] = {
        // Seen on 2,0 and again on 2,1, 215 higher: stored once.
        {"FacilityOrdsHospital", "2,0_200,400_0"},
        {"FacilityOrdsCamp", "2,0_240,160_0|2,0_250,160_0|2,1_320,330_0"},
        {"FacilityOrdsFoodField", "2,0_300,260_0|2,1_120,300_0"},
        {"FacilityOrdsEmbassy", "0,0_330,300_0"},
        {"FacilityOrdsMarket", "0,0_160,220_0"},
        {"FacilityOrdsCollege", "1,0_200,250_0"},
        {"FacilityOrdsBattleField", "1,0_320,330_0"},
        {"FacilityOrdsWishPool", "1,1_150,200_0"},
        {"FacilityOrdTankFactory", "1,0_150,360_0"},
        {"FacilityOrdStables", "0,1_200,300_0"},
    };
    for (const auto &s : stored) {
        EXPECT_EQ(acct()->settingString(QLatin1String(s.key)), QLatin1String(s.stored)) << s.key;
        EXPECT_EQ(savedAcct(s.key).toString(), QLatin1String(s.stored)) << s.key;
    }
    // Never located: the defaults stay.
    EXPECT_EQ(acct()->settingString(QStringLiteral("FacilityOrdsCastle")), QStringLiteral("0,0_242,191_0"));
    EXPECT_EQ(acct()->settingString(QStringLiteral("FacilityOrdsWall")), QStringLiteral("1,1_303,228_0"));
    EXPECT_TRUE(acct()->settingBool(QStringLiteral("AutoLocatedFacilityOrd")));
    EXPECT_TRUE(savedAcct("AutoLocatedFacilityOrd").toBool());

    // The game gains a camp; the second walk no longer looks for the lists' kinds.
    game().changeCity([](CitySetup &c, int &) {
        c.facilities << CitySetup::Facility{QStringLiteral("camp"), {2, 0}, {150, 300}};
    });
    EXPECT_EQ(mode->runTaskLoop(), 1);
    EXPECT_EQ(acct()->settingString(QStringLiteral("FacilityOrdsCamp")),
              QStringLiteral("2,0_240,160_0|2,0_250,160_0|2,1_320,330_0"));
}

TEST_F(FacilityTasks, UpgradesGoAheadOnlyWhileTheAmountsAreAtLeastTheirThresholds)
{
    start();
    const struct
    {
        const char *wood;
        const char *food;
        bool woodOn;
        bool foodOn;
        int woodUnit;
        bool ok;
    } cases[] = {
        {"400K", "900K", true, true, 0, false}, // below 500 K: no upgrade spends it
        {"500K", "500K", true, true, 0, true},  // at the threshold
        {"1.2M", "500K", true, true, 0, true},  // millions against thousands, by value
        {"1.2M", "500K", true, true, 1, false}, // the unit M: 1.2 M is below 500 M
        {"900K", "300K", true, true, 0, false}, {"900K", "300K", true, false, 0, true},
        {"1", "1", false, false, 0, true},      {"", "900K", true, true, 0, false}, // an amount never read
    };
    for (const auto &c : cases) {
        acct()->setAmountText1(QLatin1String(c.wood));
        acct()->setAmountText2(QLatin1String(c.food));
        setAcct("AutoUpgradeFacilityMinWood", c.woodOn);
        setAcct("AutoUpgradeFacilityMinFood", c.foodOn);
        setAcct("AutoUpgradeFacilityMinWoodNumUnit", c.woodUnit);
        EXPECT_EQ(NormalMode::minResourcesOk(&content()), c.ok) << c.wood << " " << c.food;
    }
}

TEST_F(FacilityTasks, TheBuilderIndicatorsSayWhetherABuilderIsFree)
{
    const struct
    {
        int first;  // pixels of the first builder's indicator
        int second; // and of the paid builder's
        bool allowGold;
        bool free;
    } cases[] = {
        {5, 0, false, true}, {6, 0, false, false}, {6, 0, true, true},
        {0, 5, false, true}, {0, 6, true, false},
    };
    for (const auto &c : cases) {
        QJsonObject counts{{"cityChores.builder1", QJsonObject{{"count", c.first}}},
                           {"cityChores.builder2", QJsonObject{{"count", c.second}}}};
        start({{"builders", QJsonArray{true, true}}}, {{"overrides", counts}});
        setBox("AllowUseGoldWorker", c.allowGold);
        EXPECT_EQ(NormalMode::workerAvailable(&content()), c.free) << c.first << " " << c.second;
        TearDown();
        SetUp();
    }
}

TEST_F(FacilityTasks, AHospitalIsUpgradedWithTheFreeBuilderAndHelpIsAsked)
{
    start({{"facilities", thirdScreen()}});
    upgradeOn();
    setAcct("AutoUpgradeFacilityCamp", false);
    setBox("AutoAskHelp", true);
    goTo({2, 0});
    EXPECT_EQ(mode->autoUpgradeFacility(), 1);
    // The centre, the menu's button, the panel's upgrade; then the help request.
    const QStringList p = presses();
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p.mid(0, 3), (QStringList{"200,400", "179,455", "330,608"}));
    EXPECT_FALSE(state().city.facilities.at(2).helpWanted) << "the press after them asked for help";
    EXPECT_TRUE(lines.contains(QStringLiteral("auto upgrade ")));
    EXPECT_EQ(stateAt({2, 0}, {200, 400}), QStringLiteral("upgrading"));
    EXPECT_TRUE(state().city.builders[0]);
    EXPECT_EQ(top(), QStringLiteral("city"));

    // The builder is busy now: the next screens try nothing.
    input.clear();
    EXPECT_EQ(mode->autoUpgradeFacility(), 1);
    EXPECT_TRUE(presses().isEmpty());
}

TEST_F(FacilityTasks, ARefusedCandidateIsRememberedAndTheNextOneTried)
{
    // The camp (index 1) is tried before the hospital (4); the camp is short of resources.
    const struct
    {
        const char *element;
        int count;
        const char *line;
        const char *cannot;
        QPoint upgraded; // none: (0, 0)
        const char *screen;
    } cases[] = {
        {"upgradePanel.ready",
         499,
         "1 has no condition to upgrade",
         "1_2,0_250,160_0|4_2,0_200,400_0",
         {},
         "city"},
        {"upgradePanel.ready",
         500,
         "1 has no res condition to upgrade",
         "1_2,0_250,160_0",
         {200, 400},
         "city"},
        {"upgradePanel.short", 6, "1 has no res condition to upgrade", "1_2,0_250,160_0", {200, 400}, "city"},
        // Five red pixels pass: the camp's panel is pressed, and the game, short of resources,
        // starts nothing.
        {"upgradePanel.short", 5, "auto upgrade ", "", {}, "upgradePanel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.element).arg(c.count).toStdString());
        start({{"facilities", QJsonArray{facility("hospital", {2, 0}, {200, 400}),
                                         facility("camp", {2, 0}, {250, 160}, {{"upgrade", "resources"}})}}},
              overrides(c.element, c.count));
        upgradeOn();
        goTo({2, 0});
        EXPECT_EQ(mode->autoUpgradeFacility(), 1);
        EXPECT_EQ(lines.value(0), QLatin1String(c.line));
        EXPECT_EQ(cannot(), QLatin1String(c.cannot));
        for (const QPoint at : {QPoint(200, 400), QPoint(250, 160)})
            EXPECT_EQ(stateAt({2, 0}, at),
                      at == c.upgraded ? QStringLiteral("upgrading") : QStringLiteral("idle"));
        EXPECT_EQ(top(), QLatin1String(c.screen));
        // Refused candidates are not offered again in this cycle; the next cycle offers them.
        if (!QByteArray(c.cannot).isEmpty()) {
            EXPECT_FALSE(
                NormalMode::upgradeCandidates(&content()).contains(QStringLiteral("1_2,0_250,160_0")));
            mode->resetAcctFlags();
            EXPECT_TRUE(
                NormalMode::upgradeCandidates(&content()).contains(QStringLiteral("1_2,0_250,160_0")));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FacilityTasks, ThePaidBuilderIsTakenOnlyWhenAllowedAndPaidFor)
{
    const struct
    {
        const char *name;
        bool allow;
        int gold;
        int price;
        int result;
        const char *line;
        int goldAfter;
        bool taken;
    } cases[] = {
        {"allowed", true, 300, 250, 1, "auto upgrade ", 50, true},
        {"exactly enough gold", true, 250, 250, 1, "auto upgrade ", 0, true},
        {"too little gold", true, 249, 250, 0, "1 has no gold to use gold worker", 249, false},
        {"not allowed", false, 300, 250, 0, "1 gold worker not allowed", 300, false},
        {"the game wants more", true, 260, 300, 0, "", 260, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The free builder works; its indicator shows too little to tell.
        start({{"gold", c.gold},
               {"builders", QJsonArray{true, false}},
               {"facilities", thirdScreen()},
               {"panels", QJsonObject{{"upgrade", QJsonObject{{"paidBuilderGold", c.price}}}}}},
              overrides("cityChores.builder1", 5));
        upgradeOn();
        setAcct("AutoUpgradeFacilityCamp", false);
        setBox("AllowUseGoldWorker", c.allow);
        acct()->setGold(c.gold);
        goTo({2, 0});
        EXPECT_EQ(mode->autoUpgradeFacility(), c.result);
        EXPECT_EQ(lines.value(0), QLatin1String(c.line));
        EXPECT_EQ(pressesAt(188, 415), c.allow && c.gold >= 250 ? 1 : 0);
        EXPECT_EQ(state().gold, c.goldAfter);
        EXPECT_EQ(state().city.builders[1], c.taken);
        // Refused offers are closed again, but the one the account cannot pay for.
        EXPECT_EQ(top(), c.gold < 250 ? QStringLiteral("goldWorkerPrompt") : QStringLiteral("city"));
        TearDown();
        SetUp();
    }
}

TEST_F(FacilityTasks, NoButtonEndsTheScreenAndNoCandidateAsksNoHelp)
{
    start({{"facilities", QJsonArray{facility("camp", {2, 0}, {250, 160}, {{"upgrade", "max"}}),
                                     facility("hospital", {2, 0}, {200, 400}),
                                     facility("foodField", {2, 1}, {120, 300}, {{"state", "upgrading"}})}}});
    upgradeOn();
    setBox("AutoAskHelp", true);
    game().changeCity([](CitySetup &c, int &) { c.facilities[2].helpWanted = true; });
    goTo({2, 0});
    EXPECT_EQ(mode->autoUpgradeFacility(), 0);
    EXPECT_EQ(lines, QStringList{"1 not found upgrade button"});
    EXPECT_EQ(stateAt({2, 0}, {200, 400}), QStringLiteral("idle")) << "the screen's other candidates wait";

    // No candidate on 2,1 (the food fields are off): the help request there is not pressed.
    goTo({2, 1});
    EXPECT_EQ(mode->autoUpgradeFacility(), 1);
    EXPECT_TRUE(presses().isEmpty());
    EXPECT_TRUE(state().city.facilities.at(2).helpWanted);
}
