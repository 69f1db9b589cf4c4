#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/boxscreen.h"
#include "runtime/dragstarts.h"
#include "runtime/spiralwalk.h"

#include <QSet>
#include <QSignalSpy>

using BoxScreen::paint;
using BoxScreen::pasteCentred;

TEST(SpiralWalk, RingOneCirclesTheHomeViewAndEveryRingVisitsItsBorderOnce)
{
    QPoint view(0, 0);
    QList<QPoint> ringOne;
    for (int ring = 1; ring <= 4; ++ring) {
        view = SpiralWalk::moved(view, SpiralWalk::kRingStart);
        EXPECT_EQ(view, QPoint(-ring, 0));
        QSet<QPair<int, int>> seen;
        for (int step = 0; step < SpiralWalk::attemptsOfRing(ring); ++step) {
            if (ring == 1)
                ringOne << view;
            EXPECT_EQ(qMax(qAbs(view.x()), qAbs(view.y())), ring) << view.x() << "," << view.y();
            seen.insert({view.x(), view.y()});
            view = SpiralWalk::moved(view, SpiralWalk::moveAfter(ring, step));
        }
        EXPECT_EQ(seen.size(), 8 * ring);  // the whole border, each view once
        EXPECT_EQ(view, QPoint(-ring, 0)); // back where the ring started
    }
    EXPECT_EQ(ringOne, QList<QPoint>({{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}));
}

namespace {
const QRgb kGreen = qRgb(0x3f, 0xe2, 0x3e);
const QRgb kWhite = qRgb(0xff, 0xff, 0xff);

// The world map's bar and task icon, which every step of a search looks for, and its button to
// the city, by which the march list is known to be the map's.
QImage worldHud()
{
    QImage frame = BoxScreen::blank();
    pasteCentred(frame, QStringLiteral("scene_main_task_icon.bmp"), QPoint(156, 605));
    pasteCentred(frame, QStringLiteral("world_tall.bmp"), QPoint(48, 602));
    paint(frame, 471, 15, 499, 44, qRgb(0xfd, 0xb3, 0x16), 101);
    return frame;
}

int count(const QStringList &input, const QString &event)
{
    return int(std::count(input.cbegin(), input.cend(), event));
}
} // namespace

using WorldMap = BoxScreenTest;

TEST_F(WorldMap, BusyTargetsAndButtonStripsAreDropped)
{
    const QPoint p(250, 200);
    const struct
    {
        const char *name;
        QPoint point;
        int green;
        int white;
        bool kept;
    } cases[] = {
        {"free", p, 0, 0, true},
        {"15 white", p, 0, 15, true},
        {"16 white", p, 0, 16, false},
        {"69 white", p, 0, 69, false},
        {"70 white", p, 0, 70, true},
        {"30 green", p, 30, 0, true},
        {"31 green", p, 31, 0, false},
        {"31 green and 70 white", p, 31, 70, false},
        {"left strip", {2, 355}, 0, 0, false},
        {"left strip's end", {80, 370}, 0, 0, false},
        {"beside the left strip", {81, 360}, 0, 0, true},
        {"below the left strip", {40, 371}, 0, 0, true},
        {"bottom strip", {131, 464}, 0, 0, false},
        {"left of the bottom strip", {130, 500}, 0, 0, true},
        {"above the bottom strip", {300, 463}, 0, 0, true},
    };
    for (const auto &c : cases) {
        QImage frame = BoxScreen::blank();
        const int x1 = c.point.x() - 40, y1 = c.point.y() - 40;
        paint(frame, x1, y1, x1 + 80, y1 + 80, kGreen, c.green);
        paint(frame, x1, y1 + 40, x1 + 80, y1 + 80, kWhite, c.white);
        show(frame);
        QList<QPoint> points = {c.point};
        content.dropBusyFields(points);
        EXPECT_EQ(points.size(), c.kept ? 1 : 0) << c.name;
    }
}

TEST_F(WorldMap, TargetsMarchedToFromTheSameViewAreDroppedAndJunkIsKept)
{
    GameAcct *acct = content.currentAcct();
    const QString junk = QStringLiteral("1_2_3|a_b_c_d|1_2_x_100");
    acct->setRuntimeValue(QStringLiteral("LocatedFileds"), junk);
    content.recordLocatedField(1, 2, 100, 100);
    content.recordLocatedField(-1, 0, 300, 300);
    EXPECT_EQ(acct->runtimeValue(QStringLiteral("LocatedFileds")).toString(),
              junk + QStringLiteral("|1_2_100_100|-1_0_300_300"));

    const struct
    {
        QPoint view;
        QPoint point;
        bool kept;
    } cases[] = {
        {{1, 2}, {100, 100}, false},  {{1, 2}, {150, 149}, false}, // distance 99
        {{1, 2}, {150, 150}, true},                                // distance 100
        {{1, 2}, {51, 50}, false},    {{2, 1}, {100, 100}, true},  // another view
        {{-1, 0}, {300, 300}, false}, {{1, 2}, {300, 300}, true},
        {{1, 2}, {3, 0}, true}, // the junk item "1_2_3" names no target
    };
    for (const auto &c : cases) {
        QList<QPoint> points = {QPoint(5, 5), c.point};
        content.dropLocatedFields(c.view, points);
        EXPECT_EQ(points.size(), c.kept ? 2 : 1)
            << c.view.x() << "," << c.view.y() << " " << c.point.x() << "," << c.point.y();
        EXPECT_EQ(points.first(), QPoint(5, 5));
    }
}

namespace {
// The march screen with what each of its answers shows.
QImage marchScreen(bool noRanks, int dark, int refused)
{
    QImage frame = BoxScreen::blank();
    if (noRanks)
        pasteCentred(frame, QStringLiteral("has_no_ranks.bmp"), QPoint(144, 240));
    paint(frame, 229, 321, 314, 346, qRgb(0x1b, 0x1b, 0x1b), dark);
    paint(frame, 283, 432, 356, 455, qRgb(0xd4, 0xab, 0x76), refused);
    return frame;
}
} // namespace

TEST_F(WorldMap, TheMarchCheckSendsOneMarchWhenTheScreenAllowsIt)
{
    const QString marchClick = QStringLiteral("377,592");
    const QString back = QStringLiteral("27,28");
    const QString close = QStringLiteral("440,39");
    const struct
    {
        const char *name;
        QImage screen;
        double mode;
        bool aborted;
        bool sent;
        QStringList clicks; // the presses, in order
        const char *line;
    } cases[] = {
        {"no ranks", marchScreen(true, 0, 0), 1, false, false, {close}, "has no ranks "},
        {"no soldiers", marchScreen(false, 401, 0), 1, false, false, {back}, nullptr},
        {"400 dark pixels", marchScreen(false, 400, 0), 1, false, true, {marchClick}, nullptr},
        {"march refused", marchScreen(false, 0, 21), 1, false, false, {back}, nullptr},
        {"20 refusal pixels", marchScreen(false, 0, 20), 1, false, true, {marchClick}, nullptr},
        {"all troops", marchScreen(false, 0, 0), 2, false, true, {marchClick}, "full soldier collect"},
        // An aborted cycle presses nothing, yet counts the march screen as open.
        {"aborted", marchScreen(false, 0, 0), 1, true, true, {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.screen);
        content.setAborted(c.aborted);
        const int lines = logLines().size();
        const qint64 before = slept();
        EXPECT_EQ(content.checkRanksAvailable(c.mode), c.sent);
        EXPECT_EQ(takePresses(), c.clicks);
        if (c.line) {
            ASSERT_EQ(logLines().size(), lines + 1);
            EXPECT_EQ(logLines().last(), QLatin1String(c.line));
        } else {
            EXPECT_EQ(logLines().size(), lines);
        }
        if (c.sent && !c.aborted) {
            EXPECT_EQ(slept() - before, 60 + 1000); // one press, not one a second for ever
        }
    }
}

TEST_F(WorldMap, FillingAllTroopsDragsEachKnobForAtMostFourPasses)
{
    QImage frame = marchScreen(false, 0, 0);
    pasteCentred(frame, QStringLiteral("ab_slide_army_but.bmp"), QPoint(150, 340));
    pasteCentred(frame, QStringLiteral("ab_slide_army_but.bmp"), QPoint(150, 420));
    show(frame);
    EXPECT_TRUE(content.checkRanksAvailable(2));
    const QStringList input = takeInput();
    EXPECT_EQ(count(input, QStringLiteral("down left 150,340")), 4);
    EXPECT_EQ(count(input, QStringLiteral("down left 150,420")), 4);
    EXPECT_EQ(count(input, QStringLiteral("down left 58,419")),
              2 * 4); // scrolled and clicked after each pass
    EXPECT_EQ(count(input, QStringLiteral("down left 377,592")), 1);
}

TEST_F(WorldMap, JumpingToWorldCoordinatesTypesBothOrNothingCounts)
{
    QStringList typed;
    QList<int> answers;
    QObject::connect(&content, &GameBoxContent::inputText, [&](const QString &text) {
        typed << text;
        return answers.isEmpty() ? 1 : answers.takeFirst();
    });
    EXPECT_EQ(content.jumpToWorldPosition(QPoint(123, 456)), 1);
    EXPECT_EQ(typed, QStringList({QStringLiteral("123"), QStringLiteral("456")}));
    QStringList presses;
    for (const QString &event : takeInput())
        if (event.startsWith(QLatin1String("down ")) || event.startsWith(QLatin1String("key")))
            presses << event;
    EXPECT_EQ(presses, QStringList({"down left 152,475", "down left 100,291", "key enter",
                                    "down left 322,289", "key enter", "down left 242,386"}));

    const struct
    {
        const char *name;
        QPoint position;
        QList<int> answers;
        bool aborted;
        int typings;
    } refused[] = {
        {"x 0", {0, 5}, {}, false, 0},        {"x -1", {-1, 5}, {}, false, 0},
        {"x fails", {10, 5}, {-1}, false, 1}, {"y fails", {10, 5}, {1, -1}, false, 2},
        {"aborted", {10, 5}, {}, true, 0}, // nothing typed, the confirmation dropped
    };
    for (const auto &c : refused) {
        typed.clear();
        answers = c.answers;
        content.setAborted(c.aborted);
        EXPECT_EQ(content.jumpToWorldPosition(c.position), 0) << c.name;
        EXPECT_EQ(typed.size(), c.typings) << c.name;
        EXPECT_FALSE(takeInput().contains(QStringLiteral("down left 242,386"))) << c.name;
    }
    content.setAborted(false);
    typed.clear();
    EXPECT_EQ(content.jumpToWorldPosition(QPoint(7, 0)), 1); // a y of 0 is still typed
    EXPECT_EQ(typed, QStringList({QStringLiteral("7"), QStringLiteral("0")}));
}

TEST_F(WorldMap, GatheringRefusesWithoutKindsSoldiersOrMarches)
{
    GameAcct *acct = content.currentAcct();
    show(worldHud());
    for (const char *kind : {"WorldCollectWoodField", "WorldCollectFoodField"})
        acct->setSetting(QLatin1String(kind), false);
    EXPECT_TRUE(content.worldCollect(5));
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("not allow to collect any resource")}));
    acct->setSetting(QStringLiteral("WorldCollectIronField"), true);
    EXPECT_EQ(content.worldFieldTemplates(), QStringLiteral("ab_world_iron_field.bmp-0.6"));

    acct->setRankTotal(0);
    EXPECT_TRUE(content.worldCollect(5));
    EXPECT_EQ(logLines().last(), QStringLiteral("has no ranks to world collect"));

    acct->setRuntimeValue(QStringLiteral("CitySoldierNum"), 0);
    acct->setRankText(QStringLiteral("0/0"));
    EXPECT_FALSE(content.worldCollect(5));
    EXPECT_EQ(logLines().last(), QStringLiteral("has no soldier to release"));
    EXPECT_TRUE(takeInput().isEmpty());
}

namespace {
const QPoint kField(200, 200);

// One frame on which every step of a gathering march succeeds: a wood field in every view, its
// pop-up with the occupy and tip buttons and the panel's colour, a free march screen and the
// march panel. The march list shows no march out.
QImage gatheringScreen(bool foodAlert)
{
    QImage frame = worldHud();
    pasteCentred(frame, QStringLiteral("ab_world_wood_field.bmp"), kField);
    pasteCentred(frame, QStringLiteral("ab_button_occupy.bmp"), QPoint(380, 300));
    pasteCentred(frame, QStringLiteral("ab_button_tip.bmp"), QPoint(150, 300));
    paint(frame, 380 - 152, 300 + 98, 380 - 82, 300 + 118, qRgb(0xae, 0xaf, 0xac), 40);
    pasteCentred(frame, QStringLiteral("ab_callback.bmp"), QPoint(259, 73));
    if (foodAlert)
        pasteCentred(frame, QStringLiteral("ab_food_field_alert.bmp"), QPoint(218, 106));
    return frame;
}
} // namespace

TEST_F(WorldMap, EachViewOfTheRingIsSearchedAndEveryReturnIsInShortSlides)
{
    GameAcct *acct = content.currentAcct();
    acct->setRankTotal(5);
    setSetting(QStringLiteral("CollectRoundNum"), 1);
    show(gatheringScreen(true));
    EXPECT_TRUE(content.worldCollect(5));

    const QString L = QStringLiteral("100,343"), R = QStringLiteral("500,330"), U = QStringLiteral("441,71"),
                  D = QStringLiteral("404,508"), C = QStringLiteral("200,200");
    const QStringList input = takeInput();
    // The ring's start, then at each view: the field centred, the march, the slides back from the
    // own city to the view (the march sets the view on the city), and the move to the next view.
    EXPECT_EQ(dragStarts(input), QStringList({L, C, L, U, C, L, U, R, C, U, R, C, R, U, D,
                                              C, R, D, C, R, D, L, C, D, L, C, L, D, U}));
    EXPECT_EQ(count(input, QStringLiteral("down left 377,592")), 8);
    EXPECT_EQ(count(input, QStringLiteral("key esc")), 1); // the food alert, seen once
    EXPECT_TRUE(acct->settingBool(QStringLiteral("CheckedFoodFieldAlert")));
    EXPECT_EQ(acct->runtimeValue(QStringLiteral("LocatedFileds")).toString(),
              QStringLiteral("-1_0_200_200|-1_-1_200_200|0_-1_200_200|1_-1_200_200|1_0_200_200|1_1_200_200|"
                             "0_1_200_200|-1_1_200_200"));
}

// However many fields a view shows and marches are free, five marches go from one view at most;
// the others go from the next views.
TEST_F(WorldMap, OneViewSendsFiveMarchesAtMost)
{
    GameAcct *acct = content.currentAcct();
    acct->setRankTotal(5);
    setSetting(QStringLiteral("CollectRoundNum"), 1);
    QImage frame = gatheringScreen(false);
    for (const QPoint &at : {QPoint(60, 130), QPoint(250, 130), QPoint(360, 130), QPoint(470, 130),
                             QPoint(250, 230), QPoint(360, 230), QPoint(470, 230)})
        pasteCentred(frame, QStringLiteral("ab_world_wood_field.bmp"), at);
    show(frame);
    EXPECT_TRUE(content.worldCollect(5));

    QMap<QString, int> marchesOfView;
    const QStringList targets =
        acct->runtimeValue(QStringLiteral("LocatedFileds")).toString().split(QLatin1Char('|'));
    for (const QString &target : targets)
        ++marchesOfView[target.section(QLatin1Char('_'), 0, 1)];
    EXPECT_EQ(marchesOfView.size(), 8);
    for (auto it = marchesOfView.cbegin(); it != marchesOfView.cend(); ++it)
        EXPECT_EQ(it.value(), 5) << it.key().toStdString();
    EXPECT_EQ(count(takeInput(), QStringLiteral("down left 377,592")), 8 * 5);
}

// The map is given time to load after more slides than "LastMaxFindFieldNum", and only then:
// here it never ends loading, so the wait runs out and ends the search.
TEST_F(WorldMap, TheMapIsWaitedForAfterMoreSlidesThanTheLimit)
{
    GameAcct *acct = content.currentAcct();
    acct->setRankTotal(5);
    setSetting(QStringLiteral("CollectRoundNum"), 1);
    setSetting(QStringLiteral("MaxWaitLoadingTime"), 3);
    QImage loading = worldHud();
    paint(loading, 5, 483, 43, 521, qRgb(0xfa, 0xfa, 0x2e), 51);
    show(loading);
    const struct
    {
        int limit;
        int slides;
        int slidesSinceWait;
        bool waited;
    } cases[] = {
        {9, 9, 9, false}, // the ring's nine slides
        {8, 9, 0, true},
        {4, 5, 0, true},
    };
    const QString slidesKey = QStringLiteral("LastFindNum");
    qint64 slideMs = 0; // what a slide takes, from the first case, which has no loading wait
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        content.clearAborted();
        acct->setRuntimeValue(slidesKey, 0);
        setSetting(QStringLiteral("LastMaxFindFieldNum"), c.limit);
        const qint64 before = slept();
        EXPECT_TRUE(content.worldCollect(5));
        EXPECT_EQ(dragStarts(takeInput()).size(), c.slides);
        EXPECT_EQ(acct->runtimeInt(slidesKey), c.slidesSinceWait);
        EXPECT_EQ(content.isAborted(), c.waited);
        if (!slideMs)
            slideMs = (slept() - before) / c.slides;
        EXPECT_EQ(slept() - before - c.slides * slideMs, c.waited ? 3 * 1000 : 0); // three polls
    }
}

TEST_F(WorldMap, AFieldWithoutItsButtonsIsLeftWithTheMapDraggedBack)
{
    GameAcct *acct = content.currentAcct();
    acct->setRankTotal(1);
    setSetting(QStringLiteral("CollectRoundNum"), 1);
    QImage frame = worldHud();
    pasteCentred(frame, QStringLiteral("ab_world_wood_field.bmp"), kField);
    pasteCentred(frame, QStringLiteral("ab_button_tip.bmp"), QPoint(150, 300));
    show(frame);
    EXPECT_TRUE(content.worldCollect(1));
    const QStringList starts = dragStarts(takeInput());
    ASSERT_GE(starts.size(), 3);
    EXPECT_EQ(starts.mid(0, 3), QStringList({"100,343", "200,200", "310,440"}));
    EXPECT_EQ(acct->runtimeValue(QStringLiteral("LocatedFileds")).toString(), QString());
}

namespace {
QImage campingScreen(const QPoint &space, bool moveTall)
{
    QImage frame = worldHud();
    pasteCentred(frame, QStringLiteral("ab_empty_space2.bmp"), space);
    if (moveTall) {
        pasteCentred(frame, QStringLiteral("ab_move_tall.bmp"), space - QPoint(60, 0));
        pasteCentred(frame, QStringLiteral("ab_button_occupy.bmp"), space + QPoint(100, 20));
    }
    return frame;
}
} // namespace

TEST_F(WorldMap, CampingSendsItsMarchesAndMarksTheAccountHarvestable)
{
    QSignalSpy operations(&content, &GameBoxContent::operation);
    setSetting(QStringLiteral("CollectRoundNum"), 1);
    show(campingScreen(QPoint(200, 200), true));
    EXPECT_EQ(content.campOnEmptySpace(2), 1);
    const QStringList input = takeInput();
    EXPECT_EQ(count(input, QStringLiteral("down left 200,200")), 2); // the space itself
    EXPECT_EQ(count(input, QStringLiteral("down left 300,220")), 2); // its occupy button
    EXPECT_EQ(count(input, QStringLiteral("down left 377,592")), 2);
    // Camp at (-1, 0), slide back there, move up, camp at (-1, -1) and slide back there; the
    // spiral makes no move once no march is left.
    EXPECT_EQ(dragStarts(input), QStringList({"100,343", "100,343", "441,71", "100,343", "441,71"}));
    EXPECT_EQ(content.currentAcct()->state(), int(GameAcct::Harvestable));
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations.at(0).at(2).toInt(), 11);
}

TEST_F(WorldMap, ASpaceWithoutItsMoveSignIsLeftWithTheMapDraggedBackToTheView)
{
    setSetting(QStringLiteral("CollectRoundNum"), 1);
    const QPoint space(450, 200); // out of reach of a click: centred first
    show(campingScreen(space, false));
    EXPECT_EQ(content.campOnEmptySpace(1), 1);
    const QStringList starts = dragStarts(takeInput());
    // At each of the eight views: centred, then dragged back by as much; then the next move.
    ASSERT_EQ(starts.size(), 1 + 8 * 3);
    for (int view = 0; view < 8; ++view) {
        EXPECT_EQ(starts.at(1 + 3 * view), QStringLiteral("450,200"));
        EXPECT_EQ(starts.at(2 + 3 * view), QStringLiteral("60,440"));
    }
    EXPECT_EQ(content.currentAcct()->state(), int(GameAcct::Harvestable));
}
