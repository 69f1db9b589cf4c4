#include "core/gameacct.h"
#include "runtime/boxscreen.h"

#include <QSignalSpy>
#include <functional>

namespace {
QImage withTemplate(QImage frame, const char *name, const QPoint &centre)
{
    BoxScreen::pasteCentred(frame, QLatin1String(name), centre);
    return frame;
}

// A drag as the window gets it: press at the start, the 40-pixel start, the carrying move.
QStringList drag(QPoint start, QPoint startMove, QPoint carry)
{
    const auto at = [](QPoint p) {
        return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    };
    const QPoint started = start + startMove;
    const QPoint end = started + carry;
    return {QStringLiteral("move ") + at(start), QStringLiteral("down left ") + at(start),
            QStringLiteral("move ") + at(started), QStringLiteral("move ") + at(end),
            QStringLiteral("up left ") + at(end)};
}

QImage corner()
{
    return withTemplate(BoxScreen::blank(), "ab_scene_main_left_top.bmp", QPoint(355, 135));
}
} // namespace

using Navigation = BoxScreenTest;

TEST_F(Navigation, EachSlideDragsAsItsModeSaysAndCountsInTheViewPosition)
{
    using Slide = void (GameBoxContent::*)(int);
    const struct
    {
        const char *name;
        Slide slide;
        int mode;
        QStringList input;
        QPoint step;
    } cases[] = {
        {"left, long", &GameBoxContent::slideLeft, 1, drag({0, 320}, {40, 0}, {370, 0}), {-1, 0}},
        {"left, short", &GameBoxContent::slideLeft, 2, drag({100, 343}, {40, 0}, {300, 0}), {-1, 0}},
        {"right, long", &GameBoxContent::slideRight, 1, drag({500, 330}, {-40, 0}, {-370, 0}), {1, 0}},
        {"right, short", &GameBoxContent::slideRight, 2, drag({500, 330}, {-40, 0}, {-300, 0}), {1, 0}},
        {"up, long", &GameBoxContent::slideTop, 1, drag({441, 71}, {0, 40}, {0, 300}), {0, -1}},
        {"up, short", &GameBoxContent::slideTop, 2, drag({441, 71}, {0, 40}, {0, 280}), {0, -1}},
        {"down, long", &GameBoxContent::slideDown, 1, drag({404, 508}, {0, -40}, {0, -300}), {0, 1}},
        {"down, short", &GameBoxContent::slideDown, 2, drag({404, 508}, {0, -40}, {0, -280}), {0, 1}},
        // Every mode but 1 is the short one.
        {"left, mode 7", &GameBoxContent::slideLeft, 7, drag({100, 343}, {40, 0}, {300, 0}), {-1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint before = content.viewPos();
        const qint64 sleptBefore = slept();
        (content.*c.slide)(c.mode);
        EXPECT_EQ(takeInput(), c.input);
        EXPECT_EQ(content.viewPos(), before + c.step);
        EXPECT_EQ(slept() - sleptBefore, 700);

        // A box that is not running neither drags nor counts.
        content.setStopRequested();
        (content.*c.slide)(c.mode);
        EXPECT_TRUE(takeInput().isEmpty());
        EXPECT_EQ(content.viewPos(), before + c.step);
        content.setRunning();
    }
}

TEST_F(Navigation, MovingTheViewSlidesEachAxisInTheModeGiven)
{
    content.moveViewTo(QPoint(0, 0));
    EXPECT_TRUE(takeInput().isEmpty());

    content.moveViewTo(QPoint(-2, 1));
    EXPECT_EQ(takeInput(), drag({0, 320}, {40, 0}, {370, 0}) + drag({0, 320}, {40, 0}, {370, 0}) +
                               drag({404, 508}, {0, -40}, {0, -300}));
    EXPECT_EQ(content.viewPos(), QPoint(-2, 1));

    // The world map's searches count their views in short slides and come back in short ones.
    content.moveViewTo(QPoint(1, -1), 2);
    EXPECT_EQ(takeInput(), drag({500, 330}, {-40, 0}, {-300, 0}) + drag({441, 71}, {0, 40}, {0, 280}));
    EXPECT_EQ(content.viewPos(), QPoint(-1, 0));
}

TEST_F(Navigation, CentringDragsThePointToTheMiddle)
{
    content.centreOn(QPoint(100, 500));
    EXPECT_EQ(takeInput(), drag({100, 500}, {40, 0}, {155, -180}));
    // From the restore point the same drag runs backwards.
    content.centreOn(QPoint(510 - 100, 640 - 500));
    EXPECT_EQ(takeInput(), drag({410, 140}, {40, 0}, {-155, 180}));
    EXPECT_EQ(content.viewPos(), QPoint(0, 0));
}

TEST_F(Navigation, PositionLists)
{
    const struct
    {
        const char *list;
        QPoint view;
        bool in;
    } cases[] = {
        {"-1,-1", {5, 7}, true},       {"2,0|-1,-1", {5, 7}, true},    {"", {0, 0}, false},
        {"2,0|2,1|1,1", {2, 1}, true}, {"2,0|2,1|1,1", {1, 0}, false}, {"|2,1||", {2, 1}, true},
        {"a,b", {0, 0}, true}, // what is not a number reads as 0
        {"3", {3, 0}, true},
    };
    for (const auto &c : cases) {
        content.setViewPos(c.view);
        EXPECT_EQ(content.positionInList(QLatin1String(c.list)), c.in) << c.list;
    }
}

TEST_F(Navigation, SlidingToTheTopLeftCornerLooksAfterEverySlide)
{
    QSignalSpy operations(&content, &GameBoxContent::operation);
    const QStringList spaces = {QStringLiteral("key space"), QStringLiteral("key space"),
                                QStringLiteral("key space")};
    const QStringList up = drag({441, 71}, {0, 40}, {0, 300});
    const QStringList left = drag({0, 320}, {40, 0}, {370, 0});

    // Already there: one look, no input.
    content.setViewPos(QPoint(2, 1));
    show(corner());
    EXPECT_TRUE(content.slideLeftTop(2));
    EXPECT_TRUE(takeInput().isEmpty());
    EXPECT_EQ(content.viewPos(), QPoint(0, 0));
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations.at(0).at(2).toInt(), 58);

    // The corner shows after one slide up and two left: the space presses take 2.6 s, a slide 0.7 s.
    operations.clear();
    content.setViewPos(QPoint(2, 1));
    show(BoxScreen::blank());
    showAfter(2600 + 3 * 700,
              withTemplate(BoxScreen::blank(), "ab_scene_main_left_top2.bmp", QPoint(129, 146)));
    EXPECT_TRUE(content.slideLeftTop(2));
    EXPECT_EQ(takeInput(), spaces + up + left + left);
    EXPECT_EQ(content.viewPos(), QPoint(0, 0));
    EXPECT_EQ(operations.size(), 3); // one look before the slides and one after each left slide

    // No round: the space presses and one last look.
    operations.clear();
    show(BoxScreen::blank());
    content.setViewPos(QPoint(1, 1));
    EXPECT_FALSE(content.slideLeftTop(0));
    EXPECT_EQ(takeInput(), spaces);
    EXPECT_EQ(operations.size(), 2);
    EXPECT_EQ(content.viewPos(), QPoint(1, 1));

    // Never found: every round's slides, and the view where they left it.
    EXPECT_FALSE(content.slideLeftTop(2));
    EXPECT_EQ(takeInput().size(), 3 + 2 * 7 * 5);
    EXPECT_EQ(content.viewPos(), QPoint(1 - 12, 1 - 2));
}

namespace {
QImage worldMap()
{
    QImage frame = withTemplate(BoxScreen::blank(), "world_tall.bmp", QPoint(48, 602));
    // Two marches out in the march list.
    BoxScreen::paint(frame, 135, 108, 197, 138, qRgb(0x01, 0x4e, 0x93), 6);
    BoxScreen::paint(frame, 135, 157, 197, 187, qRgb(0x01, 0x4e, 0x93), 6);
    return frame;
}
QImage cityView()
{
    QImage frame = withTemplate(BoxScreen::blank(), "scene_main_task_icon.bmp", QPoint(156, 605));
    BoxScreen::paint(frame, 471, 15, 499, 44, qRgb(0xfd, 0xb3, 0x16), 101);
    return frame;
}
} // namespace

TEST_F(Navigation, EnteringTheWorldMapSwitchesOnlyFromTheCityAndReadsTheMarchesEitherWay)
{
    QSignalSpy fixes(&content, &GameBoxContent::fixWorldMapChildScene);
    GameAcct *acct = content.currentAcct();
    acct->setRuntimeValue(QStringLiteral("DonotFocusCityUnderWorld"), true);

    show(worldMap());
    EXPECT_EQ(content.enterWorldMap(), 1);
    EXPECT_TRUE(takeInput().isEmpty());
    EXPECT_EQ(fixes.size(), 0);
    EXPECT_EQ(acct->rankUsed(), 2);
    EXPECT_FALSE(acct->runtimeBool(QStringLiteral("DonotFocusCityUnderWorld")));

    acct->setRankUsed(0);
    show(cityView());
    showAfter(100, worldMap()); // the button's click
    EXPECT_EQ(content.enterWorldMap(), 1);
    EXPECT_EQ(takeInput().mid(0, 3),
              QStringList({QStringLiteral("move 34,588"), QStringLiteral("down left 34,588"),
                           QStringLiteral("up left 34,588")}));
    EXPECT_EQ(fixes.size(), 1);
    EXPECT_EQ(acct->rankUsed(), 2);

    // Back to the city; and nothing at all while aborted.
    showAfter(100, cityView());
    EXPECT_EQ(content.enterCityView(), 1);
    EXPECT_FALSE(takeInput().isEmpty());
    EXPECT_EQ(content.enterCityView(), 1); // there already
    EXPECT_TRUE(takeInput().isEmpty());
    content.setAborted(true);
    EXPECT_EQ(content.enterWorldMap(), 2);
    EXPECT_EQ(content.enterCityView(), 2);
    EXPECT_TRUE(takeInput().isEmpty());
}

TEST_F(Navigation, AWorldMapThatNeverShowsAbortsTheEntry)
{
    setSetting(QStringLiteral("WaitGameResponseTimeout"), 3);
    show(cityView());
    EXPECT_EQ(content.enterWorldMap(), 2);
    EXPECT_TRUE(content.isAborted());
}
