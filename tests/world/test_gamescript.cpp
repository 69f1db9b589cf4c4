// The game played the way the box plays it: clicks, drags and keys through the box's plug-in
// object with the numbers the box uses, read back through the box's own screen tests.
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "gamefixture.h"
#include "runtime/gameboxcontent.h"

namespace {
// A slide as the box makes it: press, a 40 px start, the carrying move, release.
void slide(Qdmsoft &dm, QPoint start, QPoint first, QPoint second)
{
    dm.MoveTo(start.x(), start.y());
    dm.LeftDown();
    dm.MoveR(first.x(), first.y());
    dm.MoveR(second.x(), second.y());
    dm.LeftUp();
}

// The drag that brings a point of the map to the middle of the screen.
void centreOn(Qdmsoft &dm, QPoint p)
{
    dm.MoveToPoint(p);
    dm.LeftDown();
    dm.MoveR(40, 0);
    dm.MoveR(255 - p.x(), 320 - p.y());
    dm.LeftUp();
}

using ScriptTest = GameFixture;
} // namespace

TEST_F(ScriptTest, FromTheIconToTheCityAcrossItsScreensToAFieldAndAMarchAndBack)
{
    boot();
    setSetting("WaitGameResponseTimeout", 20);
    setSetting("MaxWaitLoadingTime", 60);
    GameBoxContent &box = content();
    Qdmsoft &dm = *box.dm();
    Vesk &vesk = *box.vesk();

    // The emulator's desktop, with the game's icon; a click on it starts the game.
    EXPECT_GT(colourCount(36, 127, 121, 210, "f38025-0f0f0f"), 3000);
    dm.clickAt(78, 168, 1, 30);
    EXPECT_EQ(state().base, QStringLiteral("loading"));
    EXPECT_TRUE(box.isSceneLoading());
    const qint64 loadingFrom = clock.msecsSinceEpoch();
    EXPECT_EQ(box.waitLoading(), GameBoxContent::kWaitDone);
    EXPECT_GE(clock.msecsSinceEpoch() - loadingFrom, 7000);
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_EQ(state().cityView, QPoint(0, 0));
    EXPECT_TRUE(box.isMainScene());
    EXPECT_FALSE(box.isWorldMap());
    EXPECT_TRUE(vesk.hasPic(337, 120, 374, 150, QStringLiteral("ab_scene_main_left_top.bmp"), 0.85));

    // The city's six screens, by slides of the box's sizes (mode 1 and the shorter mode 2).
    const struct
    {
        QPoint start, first, second;
        QPoint view; // afterwards
    } slides[] = {
        {{500, 330}, {-40, 0}, {-370, 0}, {1, 0}}, // right
        {{404, 508}, {0, -40}, {0, -300}, {1, 1}}, // down
        {{404, 508}, {0, -40}, {0, -280}, {1, 1}}, // down again: the last row
        {{500, 330}, {-40, 0}, {-300, 0}, {2, 1}}, // right, mode 2
        {{500, 330}, {-40, 0}, {-370, 0}, {2, 1}}, // the last column
        {{0, 320}, {40, 0}, {370, 0}, {1, 1}},     // left
        {{100, 343}, {40, 0}, {300, 0}, {0, 1}},   // left, mode 2
        {{0, 320}, {40, 0}, {370, 0}, {0, 1}},     // the first column
        {{441, 71}, {0, 40}, {0, 300}, {0, 0}},    // up
        {{441, 71}, {0, 40}, {0, 280}, {0, 0}},    // the first row
        {{500, 330}, {-40, 0}, {-100, 0}, {0, 0}}, // too short to carry a screen
    };
    for (const auto &s : slides) {
        slide(dm, s.start, s.first, s.second);
        EXPECT_EQ(state().cityView, s.view) << s.start.x() << "," << s.start.y();
        EXPECT_EQ(box.hasMainRightDownIcon(), s.view.y() == 1);
        EXPECT_EQ(vesk.hasPic(337, 120, 374, 150, QStringLiteral("ab_scene_main_left_top.bmp"), 0.85),
                  s.view == QPoint(0, 0));
    }
    slide(dm, {500, 330}, {-40, 0}, {-370, 0});

    // The city/world button: the cloud, then the map's loading, then the world map around the
    // own city.
    box.clickAtXY(34, 588);
    clock.sleepMs(1000);
    const qint64 cloudFrom = clock.msecsSinceEpoch();
    EXPECT_EQ(box.waitCloud(), GameBoxContent::kWaitDone);
    EXPECT_GE(clock.msecsSinceEpoch() - cloudFrom, 1000); // the cloud was seen
    EXPECT_EQ(box.waitLoading(), GameBoxContent::kWaitDone);
    EXPECT_EQ(state().screen, QStringLiteral("worldMap"));
    EXPECT_TRUE(box.isMainScene());
    EXPECT_TRUE(box.isWorldMap());
    EXPECT_FALSE(box.isAborted());

    // A field, dragged to the middle of the screen, clicked: its pop-up.
    const QList<QPoint> woods =
        vesk.findPicsPerSim(7, 90, 509, 521, QStringLiteral("ab_world_wood_field.bmp-0.6"));
    ASSERT_EQ(woods.size(), 1);
    centreOn(dm, woods.first());
    EXPECT_EQ(vesk.findPicsPerSim(7, 90, 509, 521, QStringLiteral("ab_world_wood_field.bmp-0.6")),
              QList<QPoint>{QPoint(255, 320)});
    box.clickAtXY(255, 320);
    const QPoint occupy = vesk.findPic(280, 230, 500, 427, QStringLiteral("ab_button_occupy.bmp"), 0.85);
    ASSERT_GT(occupy.x(), 0);
    EXPECT_TRUE(vesk.hasPic(0, 230, 280, 427, QStringLiteral("ab_button_tip.bmp"), 0.85));
    EXPECT_EQ(box.waitFieldPanel(occupy), 1);

    // Occupy: the march screen, with troops and no refusal.
    box.clickAt(occupy);
    EXPECT_EQ(state().screen, QStringLiteral("marchScreen"));
    EXPECT_FALSE(vesk.findPics(113, 300, 437, 483, QStringLiteral("ab_slide_army_but.bmp"), 0.9).isEmpty());
    EXPECT_FALSE(vesk.hasPic(98, 200, 191, 280, QStringLiteral("has_no_ranks.bmp"), 0.8));
    EXPECT_LE(colourCount(229, 321, 314, 346, "1b1b1b-030303"), 400);
    EXPECT_LE(colourCount(283, 432, 356, 455, "d4ab76-0f0f0f|bb9768-0f0f0f"), 20);

    // The march button: the march panel; closing it sends the march.
    dm.clickAt(377, 592, 1, 30);
    box.waitMarchPanel();
    EXPECT_FALSE(box.isAborted());
    box.clickClose();
    EXPECT_EQ(state().screen, QStringLiteral("worldMap"));
    ASSERT_EQ(state().marches.size(), 1);
    // The map is back on the own city; the field is marked once the march gets there.
    EXPECT_EQ(state().mapOrigin, QPoint(2000 - 255, 2000 - 320));
    EXPECT_FALSE(state().fields.first().busy);
    clock.advance(30'000);
    EXPECT_TRUE(state().fields.first().busy);
    EXPECT_GT(colourCount(135, 108, 197, 138, "014e93-0f0f0f|053e70-0f0f0f"), 5);
    EXPECT_LE(colourCount(135, 157, 197, 187, "014e93-0f0f0f|053e70-0f0f0f"), 5);
    dm.UseDict(0);
    dm.SetExactOcr(0);
    EXPECT_EQ(dm.Ocr(34, 107, 127, 129, QStringLiteral("BFC0C0-3F3F3F"), 0.8), QStringLiteral("采集"));
    dm.UseDict(1);
    dm.SetExactOcr(0);
    EXPECT_EQ(dm.Ocr(32, 124, 132, 142, QStringLiteral("B3B3B3-4C4C4C"), 0.8), QStringLiteral("00:42:10"));
    // The field now carries the march's marker.
    const QPoint field = state().fields.first().at - state().mapOrigin;
    EXPECT_GT(colourCount(field.x() - 40, field.y() - 40, field.x() + 40, field.y() + 40, "3FE23E-3F2C3F"),
              30);

    // Back to the city.
    box.clickAtXY(34, 588);
    clock.sleepMs(1000);
    EXPECT_EQ(box.waitCloud(), GameBoxContent::kWaitDone);
    EXPECT_EQ(box.waitLoading(), GameBoxContent::kWaitDone);
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_TRUE(box.isMainScene());
    EXPECT_FALSE(box.isWorldMap());
}

// Camping: an empty space dragged to the middle, its pop-up's move and occupy buttons where the
// box looks for them, a march that camps there and marks it.
TEST_F(ScriptTest, AMarchCampsOnAnEmptySpace)
{
    boot();
    startClient();
    GameBoxContent &box = content();
    Qdmsoft &dm = *box.dm();
    Vesk &vesk = *box.vesk();
    box.clickAtXY(34, 588);
    clock.advance(5000);
    ASSERT_TRUE(box.isWorldMap());
    const QList<QPoint> spaces = vesk.findPics(13, 110, 493, 486, QStringLiteral("ab_empty_space1.bmp"), 0.9);
    ASSERT_EQ(spaces.size(), 1);
    centreOn(dm, spaces.first());
    box.clickAtXY(255, 320);
    EXPECT_EQ(state().screen, QStringLiteral("spacePopup"));
    const QPoint q(274, 332);
    EXPECT_TRUE(vesk.hasPic(0, 245, 280, 427, QStringLiteral("ab_move_tall.bmp"), 0.9));
    const QPoint occupy = vesk.findPic(q.x(), q.y() - 60, q.x() + 250, q.y() + 100,
                                       QStringLiteral("ab_button_occupy.bmp"), 0.9);
    ASSERT_GT(occupy.x(), 0);
    box.clickAt(occupy);
    dm.clickAt(377, 592, 1, 30);
    box.waitMarchPanel();
    box.clickClose();
    ASSERT_EQ(state().marches.size(), 1);
    dm.UseDict(0);
    EXPECT_EQ(dm.Ocr(34, 107, 127, 129, QStringLiteral("BFC0C0-3F3F3F"), 0.8), QStringLiteral("扎营"));
    // A camp's marker is white, in the count the box reads as a camp and not as a gathering; it
    // shows once the march has got there.
    clock.advance(30'000);
    const QPoint space = state().fields.last().at - state().mapOrigin;
    const int white =
        colourCount(space.x() - 40, space.y() - 40, space.x() + 40, space.y() + 40, "ffffff-030303");
    EXPECT_TRUE(white >= 16 && white <= 69) << white;
    EXPECT_LE(colourCount(space.x() - 40, space.y() - 40, space.x() + 40, space.y() + 40, "3FE23E-3F2C3F"),
              30);
}
