// The city's chores of the simulated game, played as the box plays them: taps, drags and reads
// through the box's plug-in object and picture search, in the rectangles the tasks search. What
// the game then shows and holds is the check.
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "gamefixture.h"
#include "runtime/gameboxcontent.h"
#include "world/game/citysetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <ostream>

namespace {
QJsonArray pair(int x, int y)
{
    return QJsonArray{x, y};
}

QJsonObject facility(const char *kind, QPoint screen, QPoint at, const QJsonObject &more = {})
{
    QJsonObject object = more;
    object.insert("kind", kind);
    object.insert("screen", pair(screen.x(), screen.y()));
    object.insert("at", pair(at.x(), at.y()));
    return object;
}

// One account whose city holds what the test gives, over the default city.
QJsonObject gameWith(const QJsonObject &city)
{
    QJsonObject account{{"name", "alpha"}, {"password", "pw"}};
    for (auto it = city.begin(); it != city.end(); ++it)
        account.insert(it.key(), it.value());
    return QJsonObject{{"accounts", QJsonArray{account}}};
}

const CitySetup::Facility *facilityAt(const CitySetup &city, QPoint screen, QPoint at)
{
    for (const CitySetup::Facility &f : city.facilities)
        if (f.screen == screen && f.at == at)
            return &f;
    return nullptr;
}
} // namespace

class CityPlay : public GameFixture
{
protected:
    void start(const QJsonValue &setup = QJsonValue(QJsonValue::Undefined))
    {
        boot(setup);
        startClient();
        ASSERT_EQ(state().screen, QStringLiteral("city"));
    }
    // The city screen of that column and row, by the box's slides.
    void goTo(QPoint view)
    {
        goToCityView(view);
        ASSERT_TRUE(state().overlays.isEmpty());
    }
    QPoint find(int x1, int y1, int x2, int y2, const char *names, double sim = 0.8)
    {
        return content().vesk()->findPic(x1, y1, x2, y2, QString::fromLatin1(names), sim);
    }
    QList<VeskMatch> findAll(int x1, int y1, int x2, int y2, const char *names, double sim = 0.75)
    {
        return content().vesk()->findPicRects(x1, y1, x2, y2, QString::fromLatin1(names), sim);
    }
    void tap(int x, int y) { content().dm()->clickAt(x, y, 1, 30); }
    void drag(QPoint from, QPoint to)
    {
        Qdmsoft &dm = *content().dm();
        dm.MoveTo(from.x(), from.y());
        dm.LeftDown();
        dm.MoveR(40, 0);
        dm.MoveR(to.x() - from.x() - 40, to.y() - from.y());
        dm.LeftUp();
    }
    QString top() { return state().screen; }
};

TEST_F(CityPlay, FacilitiesStandOnTheirScreensWhereTheTasksLook)
{
    start();
    // Where the searches of the facility positions find the default city's facilities: the
    // centres of the matches, screen by screen.
    const struct
    {
        QPoint view;
        int x1, y1, x2, y2;
        const char *names;
        QStringList found; // "name x,y"
    } cases[] = {
        {{0, 0},
         87,
         126,
         455,
         443,
         "ab_embassy.bmp|ab_battle_field.bmp|ab_college.bmp|ab_market.bmp",
         {"ab_market.bmp 160,220", "ab_embassy.bmp 330,300"}},
        {{1, 0},
         60,
         146,
         393,
         425,
         "ab_stables.bmp|ab_stables2.bmp|ab_tank_factory.bmp|ab_tank_factory2.bmp|ab_tank_factory3.bmp|"
         "ab_tank_factory4.bmp",
         {"ab_tank_factory.bmp 150,360"}},
        {{1, 0},
         87,
         126,
         455,
         443,
         "ab_embassy.bmp|ab_battle_field.bmp|ab_college.bmp|ab_market.bmp",
         {"ab_college.bmp 200,250", "ab_battle_field.bmp 320,330"}},
        {{2, 0},
         87,
         126,
         455,
         443,
         "ab_first_aid_tent.bmp|ab_camp.bmp|ab_food_field.bmp|ab_food_field2.bmp",
         {"ab_camp.bmp 250,160", "ab_food_field.bmp 300,260", "ab_first_aid_tent.bmp 200,400"}},
        // The hospital of row 0 shows on row 1 as well, one row step (215) higher; the camp of
        // row 1 shows on row 0 below the search's reach.
        {{2, 1},
         87,
         126,
         455,
         443,
         "ab_first_aid_tent.bmp|ab_camp.bmp|ab_food_field.bmp|ab_food_field2.bmp",
         {"ab_first_aid_tent.bmp 200,185", "ab_food_field2.bmp 120,300", "ab_camp.bmp 320,330"}},
        {{1, 1},
         94,
         108,
         428,
         415,
         "ab_wish_pool1.bmp|ab_wish_pool2.bmp|ab_wish_pool3.bmp|ab_wish_pool4.bmp|ab_wish_pool5.bmp|"
         "ab_wish_pool6.bmp",
         {"ab_wish_pool1.bmp 150,200"}},
        {{0, 1},
         60,
         146,
         393,
         425,
         "ab_stables.bmp|ab_stables2.bmp|ab_tank_factory.bmp",
         {"ab_stables.bmp 200,300"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3").arg(c.view.x()).arg(c.view.y()).arg(c.names).toStdString());
        goTo(c.view);
        QStringList found;
        for (const VeskMatch &m : findAll(c.x1, c.y1, c.x2, c.y2, c.names))
            found << QStringLiteral("%1 %2,%3").arg(m.name).arg((m.x1 + m.x2) / 2).arg((m.y1 + m.y2) / 2);
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found.join(QLatin1String("; ")).toStdString(),
                  expected.join(QLatin1String("; ")).toStdString());
    }
}

TEST_F(CityPlay, AnUpgradeTakesTheFreeBuilderAndThenThePaidOneForGold)
{
    start(gameWith({{"gold", 300}}));
    // The castle's upgrade button sits on the castle's own menu.
    content().clickAtXY(242, 191);
    content().clickAt(find(192, 191, 292, 291, "ab_but_upgrade.bmp"));
    EXPECT_EQ(top(), QStringLiteral("upgradePanel"));
    content().clickBack();

    goTo({2, 0});
    EXPECT_EQ(colourCount(11, 155, 72, 171, "d8cb1d-1f0f0f"), 0);
    EXPECT_EQ(colourCount(11, 255, 72, 268, "d8cb1d-1f0f0f"), 0);

    // The hospital's menu: its upgrade button below the centre, the heal button beside it.
    content().clickAtXY(200, 400);
    const QPoint upgrade = find(150, 400, 250, 500, "ab_but_upgrade.bmp");
    ASSERT_GT(upgrade.x(), 0);
    EXPECT_GT(find(200, 400, 320, 500, "ab_first_aid_tent_heal_button.bmp").x(), 0);
    content().clickAt(upgrade);
    ASSERT_EQ(top(), QStringLiteral("upgradePanel"));
    EXPECT_GE(colourCount(285, 602, 326, 626, "553d1c-0f0f0f"), 500);
    EXPECT_LE(colourCount(99, 358, 257, 513, "d00100-1f0f0f"), 5);
    content().clickAtXY(330, 608);
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_GT(colourCount(11, 155, 72, 171, "d8cb1d-1f0f0f"), 5);
    EXPECT_EQ(facilityAt(state().city, {2, 0}, {200, 400})->state, QStringLiteral("upgrading"));
    // The upgrade asks the league for help where the box looks for the request.
    EXPECT_GT(find(88, 124, 406, 486, "ab_ask_help.bmp").x(), 0);

    // With the free builder at work the game offers the paid one; 250 of the 300 gold take it.
    content().clickAtXY(250, 160);
    content().clickAt(find(200, 160, 300, 260, "ab_but_upgrade.bmp"));
    content().clickAtXY(330, 608);
    ASSERT_EQ(top(), QStringLiteral("goldWorkerPrompt"));
    EXPECT_GT(find(184, 407, 222, 432, "use_gold_worker.bmp").x(), 0);
    content().clickAtXY(188, 415);
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_EQ(state().gold, 50);
    EXPECT_GT(colourCount(11, 255, 72, 268, "d8cb1d-1f0f0f"), 5);

    // Both builders at work: the panel's button does nothing more.
    content().clickAtXY(300, 260);
    content().clickAt(find(250, 260, 350, 360, "ab_but_upgrade.bmp"));
    content().clickAtXY(330, 608);
    EXPECT_EQ(top(), QStringLiteral("upgradePanel"));
    content().clickBack();

    // The works end in their time: the builders are free again and the requests gone.
    clock.advance(600 * 1000);
    EXPECT_EQ(colourCount(11, 155, 72, 171, "d8cb1d-1f0f0f"), 0);
    EXPECT_EQ(colourCount(11, 255, 72, 268, "d8cb1d-1f0f0f"), 0);
    EXPECT_EQ(find(88, 124, 406, 486, "ab_ask_help.bmp").x(), 0);
}

TEST_F(CityPlay, AnUpgradeRefusedShowsWhyAndTwoBacksLeaveThePaidBuildersPrompts)
{
    start(
        gameWith({{"gold", 100},
                  {"builders", QJsonArray{true, false}},
                  {"facilities", QJsonArray{facility("camp", {2, 0}, {250, 160}, {{"upgrade", "conditions"}}),
                                            facility("camp", {2, 0}, {150, 300}, {{"upgrade", "resources"}}),
                                            facility("hospital", {2, 0}, {300, 300}, {{"upgrade", "max"}}),
                                            facility("foodField", {2, 0}, {200, 420})}}}));
    goTo({2, 0});
    const struct
    {
        QPoint at;
        int ready;
        int red;
    } refusals[] = {{{250, 160}, 0, 0}, {{150, 300}, 600, 40}};
    for (const auto &r : refusals) {
        content().clickAtXY(r.at.x(), r.at.y());
        content().clickAt(find(r.at.x() - 50, r.at.y(), r.at.x() + 50, r.at.y() + 100, "ab_but_upgrade.bmp"));
        EXPECT_EQ(colourCount(285, 602, 326, 626, "553d1c-0f0f0f"), r.ready);
        EXPECT_EQ(colourCount(99, 358, 257, 513, "d00100-1f0f0f"), r.red);
        content().clickAtXY(330, 608);
        EXPECT_EQ(top(), QStringLiteral("upgradePanel"));
        content().clickBack();
        EXPECT_EQ(top(), QStringLiteral("city"));
    }
    // A facility at its highest level offers no upgrade; a slide closes its menu.
    content().clickAtXY(300, 300);
    EXPECT_EQ(top(), QStringLiteral("facilityMenu"));
    EXPECT_EQ(find(250, 300, 350, 400, "ab_but_upgrade.bmp").x(), 0);
    content().slideDown(1);
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_EQ(state().cityView, QPoint(2, 1));
    content().slideTop(1);

    // The paid builder for more gold than the account holds: the game offers to buy gold, and
    // two backs bring the city back.
    content().clickAtXY(200, 420);
    content().clickAt(find(150, 420, 250, 520, "ab_but_upgrade.bmp"));
    content().clickAtXY(330, 608);
    content().clickAtXY(188, 415);
    EXPECT_GT(find(206, 475, 307, 500, "get_gold.bmp").x(), 0);
    EXPECT_EQ(state().gold, 100);
    content().clickBack();
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_TRUE(state().overlays.isEmpty());
}

TEST_F(CityPlay, TrainingPanelsShowTheTierTheCostAndTheTimeAndTheTroopsComeOut)
{
    start(gameWith(
        {{"facilities",
          QJsonArray{facility("tankFactory", {1, 0}, {150, 360}, {{"tier", 5}, {"trainSeconds", 93784}}),
                     facility("stables", {0, 1}, {200, 300}, {{"tier", 2}, {"trainResources", "short"}})}},
         {"bubbles", QJsonArray{}}}));
    goTo({1, 0});
    content().clickAtXY(150, 360);
    const QPoint button = find(150, 360, 250, 460, "ab_training.bmp", 0.85);
    ASSERT_GT(button.x(), 0);
    content().clickAt(button);
    ASSERT_EQ(top(), QStringLiteral("trainingPanel"));
    const QList<QPoint> bar =
        content().dm()->findMultiColorPoints(106, 384, 261, 398, QStringLiteral("214666-15171E"), 1.0, 0);
    EXPECT_EQ(pointsMaxX(bar) - pointsMinX(bar) + 1, 46);
    EXPECT_GE(colourCount(281, 582, 330, 603, "584027-0f0f0f"), 100);
    EXPECT_LE(colourCount(85, 454, 433, 476, "f60000-1f0f0f"), 4);
    EXPECT_EQ(content().ocrRegion(0), 93784);
    content().clickAtXY(330, 603);
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_GT(find(100, 360, 150, 410, "ab_tank_working.bmp").x(), 0);

    // A training that is done brings its troops out in a bubble.
    EXPECT_TRUE(findAll(60, 110, 399, 468, "ab_collect_soldier.bmp", 0.8).isEmpty());
    clock.advance(93784LL * 1000);
    EXPECT_EQ(find(100, 360, 150, 410, "ab_tank_working.bmp").x(), 0);
    const QList<VeskMatch> bubbles = findAll(60, 110, 399, 468, "ab_collect_soldier.bmp", 0.8);
    ASSERT_EQ(bubbles.size(), 1);
    content().dm()->clickAt(bubbles.first().x1 + 26, bubbles.first().y1 + 26, 1, 30);
    EXPECT_TRUE(state().city.bubbles.isEmpty());

    // The stables short of a resource: red costs, and the button trains nothing.
    goTo({0, 1});
    content().clickAtXY(200, 300);
    content().clickAt(find(200, 300, 300, 400, "ab_training.bmp", 0.85));
    const QList<QPoint> stablesBar =
        content().dm()->findMultiColorPoints(106, 384, 261, 398, QStringLiteral("214666-15171E"), 1.0, 0);
    EXPECT_EQ(pointsMaxX(stablesBar) - pointsMinX(stablesBar) + 1, 19);
    EXPECT_GT(colourCount(85, 454, 433, 476, "f60000-1f0f0f"), 4);
    content().clickAtXY(330, 603);
    EXPECT_EQ(top(), QStringLiteral("trainingPanel"));
    EXPECT_EQ(facilityAt(state().city, {0, 1}, {200, 300})->state, QStringLiteral("idle"));
}

TEST_F(CityPlay, TheTentHealsUnlessTheRanksAreFullAndTheWallPanelRepairsAndDouses)
{
    start(gameWith({{"panels", QJsonObject{{"wall", QJsonObject{{"fire", true}}}}}}));
    // The fire shows on the first screen; its panel puts it out.
    ASSERT_GT(find(171, 414, 178, 428, "ab_city_is_fire.bmp").x(), 0);
    content().clickAt(find(171, 414, 178, 428, "ab_city_is_fire.bmp"));
    EXPECT_GT(find(464, 378, 487, 403, "wall_ui_opened.bmp").x(), 0);
    content().clickAtXY(380, 628);
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_EQ(find(171, 414, 178, 428, "ab_city_is_fire.bmp").x(), 0);

    // The wall: damaged until its repair.
    goTo({1, 1});
    content().clickAtXY(303, 228);
    content().clickAt(find(287, 233, 388, 318, "ab_but_defense.bmp"));
    EXPECT_LE(colourCount(374, 381, 408, 399, "024888-0f0f0f"), 100);
    content().clickAtXY(128, 631);
    EXPECT_GT(colourCount(374, 381, 408, 399, "024888-0f0f0f"), 100);
    content().clickBack();

    // The tent: the heal button on the tent's menu, the panel's cost, then the healing.
    goTo({2, 0});
    game().changeCity([](CitySetup &city, int &) { city.rankFull = true; });
    const QPoint tent = find(88, 102, 431, 480, "ab_first_aid_tent.bmp", 0.9);
    ASSERT_EQ(tent, QPoint(200, 400));
    content().clickCloseThen(tent + QPoint(10, 10));
    content().clickAt(
        find(tent.x(), tent.y(), tent.x() + 120, tent.y() + 100, "ab_first_aid_tent_heal_button.bmp"));
    EXPECT_GE(colourCount(453, 599, 479, 617, "4c3312-0f0f0f"), 100);
    content().clickAtXY(453, 599);
    const QPoint ok = find(138, 368, 247, 488, "but_ok.bmp", 0.9);
    ASSERT_GT(ok.x(), 0);
    content().dm()->clickAt(ok.x(), ok.y(), 1, 30);
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("city"));

    game().changeCity([](CitySetup &city, int &) { city.rankFull = false; });
    content().clickCloseThen(tent + QPoint(10, 10));
    content().clickAt(
        find(tent.x(), tent.y(), tent.x() + 120, tent.y() + 100, "ab_first_aid_tent_heal_button.bmp"));
    content().clickAtXY(453, 599);
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_GT(find(tent.x() - 41, tent.y() + 12, tent.x() - 1, tent.y() + 52, "ab_facility_working.bmp").x(),
              0);
    clock.advance(900 * 1000);
    EXPECT_FALSE(state().city.wounded);
    EXPECT_EQ(find(tent.x() - 41, tent.y() + 12, tent.x() - 1, tent.y() + 52, "ab_facility_working.bmp").x(),
              0);
}

TEST_F(CityPlay, TheWorkshopTakesMaterialsDraggedFromItsWheelIntoFreeSlots)
{
    start(gameWith(
        {{"panels", QJsonObject{{"workshop", QJsonObject{{"freeSlots", 2}, {"invalidDrops", 1}}}}}}));
    goTo({2, 0});
    // The lit button dims a step a tap.
    for (int taps = 0; taps < 3; ++taps) {
        EXPECT_GE(colourCount(377, 352, 401, 366, "035a03-0f0f0f|037d01-0f0f0f"), 2);
        content().clickAtXY(385, 352);
    }
    EXPECT_LT(colourCount(377, 352, 401, 366, "035a03-0f0f0f|037d01-0f0f0f"), 2);
    EXPECT_EQ(find(353, 431, 364, 441, "ab_producting_material.bmp").x(), 0);

    content().clickAtXY(386, 407);
    ASSERT_EQ(top(), QStringLiteral("workshopPanel"));
    // Two free slots of six: the last two of the queue.
    EXPECT_LE(colourCount(36, 559, 75, 593, "30200f-0f0f0f"), 300);
    int free = 0;
    for (int x : {138, 223, 308, 393, 478})
        free += colourCount(x, 564, x + 22, 586, "30200f-0f0f0f") > 100 ? 1 : 0;
    EXPECT_EQ(free, 2);

    // The first drop is refused with its prompt; the prompt's button closes it.
    drag({335, 111}, {293, 317});
    EXPECT_GT(find(99, 229, 181, 254, "operate_invalid.bmp").x(), 0);
    content().dm()->clickAt(248, 419, 1, 30);
    EXPECT_EQ(top(), QStringLiteral("workshopPanel"));
    // Then a material from the wheel fills a slot; one dropped beside the queue does not.
    drag({176, 106}, {293, 317});
    drag({406, 155}, {200, 200});
    EXPECT_EQ(state().city.queue, QVector<int>{11});
    EXPECT_EQ(state().city.freeSlots, 1);

    // The grade switch.
    EXPECT_LE(colourCount(446, 474, 477, 505, "3c5832-0f0f0f"), 20);
    content().dm()->clickAt(460, 487, 1, 30);
    EXPECT_GT(colourCount(446, 474, 477, 505, "3c5832-0f0f0f"), 20);

    content().clickBack();
    EXPECT_GT(find(353, 431, 364, 441, "ab_producting_material.bmp").x(), 0);
    EXPECT_EQ(find(378, 398, 403, 421, "ab_workshop_unopen.bmp").x(), 0);
    game().changeCity([](CitySetup &city, int &) { city.workshopOpened = false; });
    EXPECT_GT(find(378, 398, 403, 421, "ab_workshop_unopen.bmp").x(), 0);
}

TEST_F(CityPlay, TheCollegeOpensItsBranchesListsAndItemsAndResearches)
{
    QJsonArray branch;
    for (int i = 0; i < 5; ++i)
        branch << QJsonObject{{"mark", i == 4 ? "green" : "full"}, {"requirement", i == 4}};
    QJsonArray branches{branch, branch, branch, branch, branch};
    start(gameWith({{"panels", QJsonObject{{"research", QJsonObject{{"branches", branches}}}}}}));
    goTo({1, 0});
    ASSERT_EQ(find(150, 250, 200, 300, "ab_researching.bmp").x(), 0);
    content().clickAtXY(200, 250);
    content().clickAt(find(160, 250, 400, 410, "ab_button_research.bmp"));
    ASSERT_EQ(top(), QStringLiteral("researchBranches"));
    EXPECT_GT(find(16, 19, 45, 48, "button_close_left_top.bmp", 0.9).x(), 0);
    content().clickAtXY(150, 392);
    ASSERT_EQ(top(), QStringLiteral("researchList"));
    // A page of four done items; a drag up the list brings the fifth.
    EXPECT_EQ(findAll(111, 117, 457, 582, "ab_green_xie.bmp|ab_full_xie.bmp|ab_gray_xie.bmp", 0.8).size(), 4);
    Qdmsoft &dm = *content().dm();
    dm.MoveTo(18, 570);
    dm.LeftDown();
    dm.MoveR(0, -10);
    dm.MoveR(0, -480);
    dm.LeftUp();
    const QList<VeskMatch> next =
        findAll(111, 117, 457, 582, "ab_green_xie.bmp|ab_full_xie.bmp|ab_gray_xie.bmp", 0.8);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next.first().name, QStringLiteral("ab_green_xie.bmp"));
    // Its card, up and left of the mark: the item's requirement is missing.
    content().clickAtXY(next.first().x1 - 50, next.first().y1 - 50);
    ASSERT_EQ(top(), QStringLiteral("researchItem"));
    EXPECT_GT(colourCount(96, 374, 198, 555, "d90000-1f0f0f"), 10);
    content().clickAtXY(338, 289);
    content().clickBack();
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_EQ(find(150, 250, 200, 300, "ab_researching.bmp").x(), 0);

    // The default branch: a done item, one to research and one locked.
    game().changeCity([](CitySetup &city, int &) { city.branches = CitySetup::defaults().branches; });
    content().clickAtXY(200, 250);
    content().clickAt(find(160, 250, 400, 410, "ab_button_research.bmp"));
    content().clickAtXY(152, 168);
    const QList<VeskMatch> items =
        findAll(111, 117, 457, 582, "ab_green_xie.bmp|ab_full_xie.bmp|ab_gray_xie.bmp", 0.8);
    ASSERT_EQ(items.size(), 4);
    for (const VeskMatch &m : items)
        EXPECT_EQ(colourCount(m.x1, m.y1, m.x2, m.y2, "dfc178-2D2D2D") > 1,
                  m.name == QStringLiteral("ab_gray_xie.bmp"))
            << m.name.toStdString();
    content().clickAtXY(380 - 50, 160 - 50);
    EXPECT_LE(colourCount(96, 374, 198, 555, "d90000-1f0f0f"), 10);
    content().clickAtXY(338, 289);
    content().clickBack();
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_GT(find(150, 250, 200, 300, "ab_researching.bmp").x(), 0);
}

TEST_F(CityPlay, DailyRewardsTheTurntableSignInWishesAndUnloadGiveOnce)
{
    start(gameWith({{"panels", QJsonObject{{"turntable", QJsonObject{{"free", 2}}}}}}));
    // Daily rewards: two tabs hold one; a tap on the tab shows its button.
    content().clickAt(find(79, 281, 116, 315, "ab_has_new_daily_reward.bmp"));
    ASSERT_EQ(top(), QStringLiteral("dailyList"));
    for (int reward = 0; reward < 2; ++reward) {
        const QList<QPoint> marks =
            content().dm()->findMultiColorPoints(35, 127, 469, 148, QStringLiteral("ffbb1f-0f0f0f"), 1.0, 0);
        ASSERT_FALSE(marks.isEmpty());
        content().clickAtXY(pointsMinX(marks) + 20, 135);
        ASSERT_GT(find(164, 561, 214, 583, "but_get_reward.bmp").x(), 0);
        content().clickAtXY(253, 564);
    }
    EXPECT_TRUE(content()
                    .dm()
                    ->findMultiColorPoints(35, 127, 469, 148, QStringLiteral("ffbb1f-0f0f0f"), 1.0, 0)
                    .isEmpty());
    content().clickBack();
    EXPECT_EQ(find(79, 281, 116, 315, "ab_has_new_daily_reward.bmp").x(), 0);

    // The turntable: two free spins, each colouring the table until it stops.
    content().clickCloseThen(QPoint(94, 347));
    content().clickAt(find(67, 328, 187, 432, "ab_button_lucky_turntable.bmp", 0.65));
    ASSERT_EQ(top(), QStringLiteral("turntable"));
    for (int spin = 0; spin < 2; ++spin) {
        ASSERT_GT(find(231, 558, 307, 577, "free_lucky_turntable.bmp").x(), 0);
        drag({144, 432}, {284, 432});
        EXPECT_GE(colourCount(68, 441, 481, 496, "a0512c-0f0f0f"), 10);
        clock.advance(3000);
        EXPECT_LT(colourCount(68, 441, 481, 496, "a0512c-0f0f0f"), 10);
    }
    EXPECT_EQ(find(231, 558, 307, 577, "free_lucky_turntable.bmp").x(), 0);
    EXPECT_GT(find(212, 573, 311, 592, "scene_lucky_turntable_more_copper.bmp").x(), 0);
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("city"));

    // Sign-in on the second screen.
    goTo({1, 0});
    content().clickAt(find(355, 145, 422, 206, "ab_auto_sign.bmp", 0.6));
    content().clickAtXY(250, 618);
    content().clickBack();
    EXPECT_FALSE(state().city.signIn);
    EXPECT_EQ(find(355, 145, 422, 206, "ab_auto_sign.bmp", 0.6).x(), 0);

    // Wishes: three free, the count in its glyphs; a wish glows and the glow fades.
    goTo({1, 1});
    content().clickAtXY(150, 200);
    content().clickAt(find(150, 200, 350, 360, "ab_button_wish.bmp"));
    ASSERT_GT(find(201, 448, 240, 488, "ab_wish_opened.bmp", 0.9).x(), 0);
    ASSERT_GT(find(201, 304, 298, 331, "ab_free_wish.bmp").x(), 0);
    EXPECT_EQ(content().vesk()->ocrText(300, 302, 321, 338, QStringLiteral("wish_num"), 0.8),
              QStringLiteral("3"));
    content().clickTimes(QPoint(392, 631), 1, 1000);
    EXPECT_GE(colourCount(362, 601, 422, 661, "fafa2e-0f0f0f"), 50);
    clock.advance(1000);
    EXPECT_LT(colourCount(362, 601, 422, 661, "fafa2e-0f0f0f"), 50);
    EXPECT_EQ(content().vesk()->ocrText(300, 302, 321, 338, QStringLiteral("wish_num"), 0.8),
              QStringLiteral("2"));
    content().clickBack();

    // Unload on the third screen.
    goTo({2, 0});
    content().clickAt(find(121, 185, 178, 238, "ab_button_auto_unload.bmp", 0.55));
    content().clickAtXY(254, 386);
    EXPECT_EQ(top(), QStringLiteral("city"));
    EXPECT_FALSE(state().city.unloadOffered);
}

TEST_F(CityPlay, AHungPanelNeverComesUp)
{
    const struct
    {
        const char *hang;
        QPoint view;
        QVector<QPoint> taps; // the last one opens the panel
    } cases[] = {
        {"upgrade", {2, 0}, {{200, 400}, {178, 455}}},
        {"tent", {2, 0}, {{200, 400}, {252, 473}}},
        {"training", {1, 0}, {{150, 360}, {202, 413}}},
        {"wish", {1, 1}, {{150, 200}, {242, 313}}},
        {"research", {1, 0}, {{200, 250}, {292, 363}}},
        {"wall", {1, 1}, {{303, 228}, {347, 275}}},
        {"daily", {0, 0}, {{97, 297}}},
        {"activity", {0, 0}, {{94, 347}}},
        {"sign", {1, 0}, {{388, 175}}},
        {"workshop", {2, 0}, {{386, 407}}},
        {"unload", {2, 0}, {{150, 212}}},
    };
    start(gameWith({{"hangs", QJsonArray{"wish"}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hang);
        game().changeCity([&c](CitySetup &city, int &) { city.hangs = {QString::fromLatin1(c.hang)}; });
        goTo(c.view);
        for (const QPoint &p : c.taps)
            content().clickAtXY(p.x(), p.y());
        EXPECT_EQ(top(), QStringLiteral("city"));
    }
    // Without the switch the same taps open the panel.
    game().changeCity([](CitySetup &city, int &) { city.hangs.clear(); });
    content().clickAtXY(150, 212);
    EXPECT_EQ(top(), QStringLiteral("unloadPrompt"));
}

TEST(CitySetup, TheWorldFileSaysWhatTheCityHoldsAndRefusesWhatCannotBe)
{
    const auto parse = [](const char *json, CitySetup *city, QString *error) {
        return CitySetup::parse(QJsonDocument::fromJson(QByteArray(json)).object(), city, error);
    };
    CitySetup city;
    QString error;
    ASSERT_TRUE(
        parse(R"({"facilities": [{"kind": "tankFactory", "screen": [1, 0], "at": [150, 360], "tier": 5,
                                          "trainSeconds": 93784, "state": "working"}],
                          "builders": [true, false], "hangs": ["wish"],
                          "panels": {"wishes": {"free": 2}, "daily": {"rewards": [true, false, false, false, true]}}})",
              &city, &error))
        << error.toStdString();
    ASSERT_EQ(city.facilities.size(), 1);
    EXPECT_EQ(city.facilities.first().tier, 5);
    EXPECT_EQ(city.facilities.first().state, QStringLiteral("working"));
    EXPECT_TRUE(city.builders[0]);
    EXPECT_EQ(city.freeWishes, 2);
    EXPECT_EQ(city.dailyRewards, (QVector<bool>{true, false, false, false, true}));
    EXPECT_TRUE(city.hangs.contains(QStringLiteral("wish")));

    const struct
    {
        const char *json;
        const char *reason;
    } refused[] = {
        {R"({"facilities": [{"kind": "palace", "screen": [0, 0], "at": [1, 1]}]})",
         "\"kind\" must be one of"},
        {R"({"facilities": [{"kind": "camp", "screen": [3, 0], "at": [1, 1]}]})",
         "\"screen\" must be [x, y]"},
        {R"({"facilities": [{"kind": "camp", "screen": [0, 0], "at": [517, 1]}]})", "\"at\" must be [x, y]"},
        {R"({"facilities": [{"kind": "camp", "screen": [0, 0], "at": [1, 1], "tier": 11}]})", "\"tier\""},
        {R"({"facilities": [{"screen": [0, 0], "at": [1, 1]}]})", "\"kind\" is missing"},
        {R"({"builders": [true]})", "\"builders\""},
        {R"({"hangs": ["kitchen"]})", "no panel \"kitchen\""},
        {R"({"panels": {"garden": {}}})", "unknown key \"garden\""},
        {R"({"panels": {"wishes": {"free": -1}}})", "\"free\""},
        {R"({"panels": {"daily": {"rewards": [true]}}})", "\"rewards\""},
        {R"({"panels": {"research": {"branches": [[]]}}})", "\"branches\""},
        {R"({"panels": {"league": {"donateRows": [[1, 2, 3], [4, 5, 6], [7, 8, 254]]}}})", "\"donateRows\""},
        {R"({"panels": {"league": {"donateGold": "C"}}})", "\"donateGold\" must be one of"},
    };
    for (const auto &r : refused) {
        CitySetup kept;
        QString reason;
        EXPECT_FALSE(parse(r.json, &kept, &reason)) << r.json;
        EXPECT_TRUE(reason.contains(QString::fromUtf8(r.reason))) << r.json << ": " << reason.toStdString();
    }
}

TEST_F(CityPlay, TheAllianceWindowHoldsTreasuresDonationsAndHelp)
{
    start(gameWith(
        {{"gold", 30},
         {"panels", QJsonObject{{"league", QJsonObject{{"treasures", 2},
                                                       {"helps", 3},
                                                       {"donateLimit", 2},
                                                       {"donateGold", "A"},
                                                       {"donateRows",
                                                        QJsonArray{QJsonArray{0, 80, 80}, QJsonArray{0, 0, 0},
                                                                   QJsonArray{0, 50, 0}}}}}}}}));
    EXPECT_GE(colourCount(470, 572, 488, 589, "176203-0f0f0f"), 5);
    game().show(QStringLiteral("city"), {QStringLiteral("leagueWindow")});

    // Treasures: the free one, then the list's until none is left.
    content().clickAt(find(31, 448, 66, 482, "ab_league_baby.bmp"));
    ASSERT_EQ(top(), QStringLiteral("treasurePanel"));
    content().dm()->clickAtPoint(find(379, 391, 470, 430, "ab_free_open.bmp"), 1, 30);
    EXPECT_EQ(find(379, 391, 470, 430, "ab_free_open.bmp").x(), 0);
    EXPECT_GT(colourCount(323, 68, 342, 86, "176203-0f0f0f"), 5);
    content().dm()->clickAt(252, 99, 1, 30);
    int opened = 0;
    while (colourCount(401, 396, 478, 427, "3f6a15-0f0f0f|173d04-0f0f0f") >= 50 && opened < 5) {
        content().dm()->clickAt(401, 396, 1, 30);
        ++opened;
    }
    EXPECT_EQ(opened, 2);
    content().clickBack();
    EXPECT_EQ(top(), QStringLiteral("leagueWindow"));

    // A drag up the window brings its research and help icons, the help one with its badge.
    EXPECT_EQ(find(20, 307, 75, 567, "ab_league_research.bmp").x(), 0);
    drag({349, 366}, {349, 316});
    const QPoint help = find(17, 291, 79, 551, "ab_league_help_icon.bmp");
    ASSERT_GT(help.x(), 0);
    EXPECT_GE(colourCount(help.x() + 15, help.y() - 20, help.x() + 40, help.y() + 5, "176203-0f0f0f"), 5);

    // Donations: the rows of a tab as bars; the third tab through the tab list.
    content().clickAt(find(20, 307, 75, 567, "ab_league_research.bmp"));
    ASSERT_EQ(top(), QStringLiteral("leagueResearch"));
    const auto rightmost = [this](QPoint start) {
        return pointsMaxX(content().dm()->findMultiColorPoints(
            start.x(), start.y(), start.x() + 253, start.y() + 19, QStringLiteral("F3E677-3D536D"), 1.0, 0));
    };
    EXPECT_EQ(rightmost({147, 253}), -1);
    EXPECT_EQ(rightmost({147, 395}), 147 + 79);
    EXPECT_EQ(rightmost({147, 537}), 147 + 79);
    content().dm()->clickAt(470, 133, 1, 30);
    content().dm()->clickAt(478, 295, 1, 30);
    EXPECT_EQ(rightmost({148, 399}), -1);
    EXPECT_EQ(rightmost({148, 541}), 148 + 49);
    content().dm()->clickAt(148, 541, 1, 30);
    ASSERT_EQ(top(), QStringLiteral("donateDialog"));
    // The first button costs gold, the other does not; neither is short.
    EXPECT_GT(find(420, 520, 460, 550, "donate_use_gold.bmp").x(), 0);
    EXPECT_EQ(find(209, 525, 228, 542, "donate_use_gold.bmp").x(), 0);
    EXPECT_GT(colourCount(291, 520, 320, 540, "405000-0f0f0f"), 100);
    EXPECT_GT(colourCount(70, 520, 100, 541, "405000-0f0f0f"), 100);
    EXPECT_LT(colourCount(323, 519, 407, 539, "ef0101-0f0f0f"), 5);
    content().clickAtXY(291, 520);
    EXPECT_EQ(state().gold, 10);
    EXPECT_EQ(colourCount(223, 362, 301, 383, "ef0101-0f0f0f"), 0);
    content().clickAtXY(70, 520);
    EXPECT_EQ(state().gold, 10);
    EXPECT_GT(colourCount(223, 362, 301, 383, "ef0101-0f0f0f"), 0) << "the cool-down after two donations";
    content().clickBack();
    content().clickBack();

    // Help for all the members clears the badges.
    content().clickAt(help);
    content().clickAtXY(254, 598);
    content().clickBack();
    EXPECT_EQ(colourCount(help.x() + 15, help.y() - 20, help.x() + 40, help.y() + 5, "176203-0f0f0f"), 0);
    game().show(QStringLiteral("city"));
    EXPECT_LT(colourCount(470, 572, 488, 589, "176203-0f0f0f"), 5);
}
