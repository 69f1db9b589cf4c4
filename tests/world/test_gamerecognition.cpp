// Every screen of the game, read by a box's content as the box reads it: each passes its own
// tests and fails every other, its colour counts read exactly what was painted, and a world file
// that moves a count across a test's threshold flips that test.
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "gamefixture.h"
#include "runtime/gameboxcontent.h"

#include <QJsonArray>
#include <functional>
#include <map>
#include <set>

namespace {
// Long enough that no timed screen ends while a table is read.
const QJsonObject kSlowTimings{{"loading", 3600}, {"cloud", 3600}, {"mapLoading", 3600}};

struct ScreenTest
{
    const char *name;
    std::function<bool(GameBoxContent &)> passes;
};

bool found(GameBoxContent &box, int x1, int y1, int x2, int y2, const char *name, double sim)
{
    return box.vesk()->findPic(x1, y1, x2, y2, QString::fromLatin1(name), sim).x() > 0;
}

int count(GameBoxContent &box, int x1, int y1, int x2, int y2, const char *pattern)
{
    return box.dm()->GetColorNum(x1, y1, x2, y2, QString::fromLatin1(pattern), 1.0);
}

// A wait with one try that leaves the cycle as it found it.
template <typename Wait> bool waitOnce(GameBoxContent &box, Wait wait)
{
    box.clearAborted();
    const bool result = wait();
    box.clearAborted();
    return result;
}

// The tests the box content and its scenes make, with the rectangles and thresholds they use.
const std::vector<ScreenTest> &screenTests()
{
    static const std::vector<ScreenTest> tests = {
        {"desktop",
         [](GameBoxContent &b) {
             return count(b, 36, 127, 121, 210, "f38025-0f0f0f") > 3000;
         }},
        {"taskIcon",
         [](GameBoxContent &b) {
             return b.hasTaskIcon();
         }},
        {"topBar",
         [](GameBoxContent &b) {
             return b.hasTopBarIcon();
         }},
        {"mainScene",
         [](GameBoxContent &b) {
             return b.isMainScene();
         }},
        {"worldMap",
         [](GameBoxContent &b) {
             return b.isWorldMap();
         }},
        {"sceneLoading",
         [](GameBoxContent &b) {
             return b.isSceneLoading();
         }},
        {"loadingColour",
         [](GameBoxContent &b) {
             return b.isLoadingColour();
         }},
        {"cloud",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] { return b.waitCloud() == GameBoxContent::kWaitTimedOut; });
         }},
        {"panel",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] { return b.waitPanelResponse(); });
         }},
        {"marchPanel",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] {
                 b.waitMarchPanel();
                 return !b.isAborted();
             });
         }},
        {"attackPanel",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] {
                 b.waitAttackPanel();
                 return !b.isAborted();
             });
         }},
        {"fieldPanel",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] { return b.waitFieldPanel(QPoint(332, 264)) == 1; });
         }},
        {"topLeft",
         [](GameBoxContent &b) {
             return found(b, 337, 120, 374, 150, "ab_scene_main_left_top.bmp", 0.85) ||
                    found(b, 111, 131, 148, 161, "ab_scene_main_left_top2.bmp", 0.85);
         }},
        {"rightDown",
         [](GameBoxContent &b) {
             return b.hasMainRightDownIcon();
         }},
        {"zoom",
         [](GameBoxContent &b) {
             return b.checkZoomIndicator();
         }},
        {"infoPanel",
         [](GameBoxContent &b) {
             return found(b, 94, 562, 121, 588, "ab_info.bmp", 0.9) &&
                    found(b, 22, 39, 71, 84, "ab_info_left_top.bmp", 0.9);
         }},
        {"occupy",
         [](GameBoxContent &b) {
             return found(b, 280, 230, 500, 427, "ab_button_occupy.bmp", 0.85) &&
                    found(b, 0, 230, 280, 427, "ab_button_tip.bmp", 0.85);
         }},
        {"spacePopup",
         [](GameBoxContent &b) {
             return found(b, 0, 245, 280, 427, "ab_move_tall.bmp", 0.9) &&
                    found(b, 274, 272, 524, 432, "ab_button_occupy.bmp", 0.9);
         }},
        {"knobs",
         [](GameBoxContent &b) {
             return !b.vesk()
                         ->findPics(113, 300, 437, 483, QStringLiteral("ab_slide_army_but.bmp"), 0.9)
                         .isEmpty();
         }},
        {"noRanks",
         [](GameBoxContent &b) {
             return found(b, 98, 200, 191, 280, "has_no_ranks.bmp", 0.8);
         }},
        {"sinaForm",
         [](GameBoxContent &b) {
             return count(b, 127, 421, 207, 444, "ff8200-0f0f0f") > 1000;
         }},
        {"ewanForm",
         [](GameBoxContent &b) {
             return count(b, 141, 420, 379, 452, "fe6700-0f0f0f") > 4000;
         }},
        {"override",
         [](GameBoxContent &b) {
             return found(b, 188, 365, 312, 467, "ab_override_game_acct_but_ok.bmp", 0.9);
         }},
        {"popup1",
         [](GameBoxContent &b) {
             return b.vesk()->hasPic(278, 226, 367, 258, "ab_operate_too_much.bmp", 0.8);
         }},
        {"popup2",
         [](GameBoxContent &b) {
             return found(b, 221, 228, 354, 261, "ab_downloaded.bmp", 0.8);
         }},
        {"popup3",
         [](GameBoxContent &b) {
             return found(b, 14, 257, 163, 457, "but_ok.bmp", 0.9);
         }},
        {"popup4",
         [](GameBoxContent &b) {
             return count(b, 50, 40, 414, 229, "FFD14B-00233C") > 800;
         }},
        {"popup5",
         [](GameBoxContent &b) {
             return found(b, 54, 88, 137, 606, "ab_girl_tip.bmp", 0.8);
         }},
        {"popup6",
         [](GameBoxContent &b) {
             return found(b, 159, 127, 220, 183, "ab_level_up.bmp", 0.8);
         }},
        {"popup7",
         [](GameBoxContent &b) {
             return found(b, 453, 16, 487, 46, "ab_metiral_page.bmp", 0.8);
         }},
        {"popup8",
         [](GameBoxContent &b) {
             return found(b, 74, 282, 267, 367, "ab_engine_ok_but.bmp", 0.9);
         }},
        {"popup9",
         [](GameBoxContent &b) {
             return found(b, 58, 400, 140, 434, "ab_score_alert.bmp", 0.9);
         }},
        {"version",
         [](GameBoxContent &b) {
             return found(b, 6, 456, 40, 510, "ab_version_update.bmp", 0.9) &&
                    count(b, 435, 557, 468, 602, "050606-0f0f0f") > 1000;
         }},
        {"install",
         [](GameBoxContent &b) {
             return count(b, 436, 119, 486, 170, "f38025-0f0f0f") > 1000;
         }},
    };
    return tests;
}

struct ScreenCase
{
    const char *base;
    QStringList overlays;
    QStringList passes; // the tests that pass on it; every other fails
    QPoint cityView;    // the city's screen, reached by slides
};

void slideRight(Qdmsoft &dm)
{
    dm.MoveTo(500, 330);
    dm.LeftDown();
    dm.MoveR(-40, 0);
    dm.MoveR(-370, 0);
    dm.LeftUp();
}

void slideDown(Qdmsoft &dm)
{
    dm.MoveTo(404, 508);
    dm.LeftDown();
    dm.MoveR(0, -40);
    dm.MoveR(0, -300);
    dm.LeftUp();
}

using RecognitionTest = GameFixture;
} // namespace

TEST_F(RecognitionTest, EachScreenPassesItsOwnTestsAndFailsEveryOther)
{
    boot(QJsonObject{{"timings", kSlowTimings}});
    setSetting("WaitGameResponseTimeout", 1);
    startClient();
    const QString city = QStringLiteral("city");
    const std::vector<ScreenCase> screens = {
        {"desktop", {}, {"desktop"}, {}},
        {"loading", {}, {"sceneLoading", "loadingColour"}, {}},
        {"city", {}, {"taskIcon", "topBar", "mainScene", "topLeft"}, {}},
        {"city", {}, {"taskIcon", "topBar", "mainScene"}, {1, 0}},
        {"city", {}, {"taskIcon", "topBar", "mainScene", "rightDown"}, {2, 1}},
        {"cloud", {}, {"cloud"}, {}},
        {"mapLoading", {}, {"loadingColour"}, {}},
        {"worldMap", {}, {"taskIcon", "topBar", "mainScene", "worldMap"}, {}},
        {"city", {"infoPanel"}, {"infoPanel"}, {}},
        {"city", {"infoPanel", "settingsPanel"}, {"panel"}, {}},
        {"city", {"infoPanel", "settingsPanel", "accountPanel"}, {"panel"}, {}},
        {"city", {"infoPanel", "settingsPanel", "accountPanel", "switchPanel"}, {"panel"}, {}},
        {"city", {"sinaForm"}, {"sinaForm"}, {}},
        {"ewanForm", {}, {"ewanForm"}, {}},
        {"override", {}, {"override"}, {}},
        {"worldMap", {"fieldPopup"}, {"occupy", "fieldPanel"}, {}},
        {"worldMap", {"spacePopup"}, {"spacePopup"}, {}},
        {"worldMap", {"marchScreen"}, {"knobs"}, {}},
        {"worldMap", {"marchPanel"}, {"marchPanel"}, {}},
        {"city", {"popup1"}, {"popup1"}, {}},
        {"city", {"popup2"}, {"popup2"}, {}},
        {"city", {"popup3"}, {"popup3"}, {}},
        {"city", {"popup4"}, {"popup4"}, {}},
        {"city", {"popup5"}, {"popup5"}, {}},
        {"city", {"popup6"}, {"popup6"}, {}},
        {"city", {"popup7"}, {"popup7"}, {}},
        {"city", {"popup8"}, {"popup8"}, {}},
        {"city", {"popup9"}, {"popup9"}, {}},
        {"city", {"versionPrompt"}, {"version"}, {}},
        {"install", {}, {"install"}, {}},
        {"unknown", {}, {}, {}},
    };
    std::map<std::string, int> passedSomewhere;
    for (const ScreenCase &screen : screens) {
        const QString base = QLatin1String(screen.base);
        if (base == QLatin1String("desktop")) {
            shell(QStringLiteral("input keyevent 3"));
        } else {
            shell(QStringLiteral("am start com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity")); // resumes
            game().show(base, screen.overlays);
        }
        for (int i = 0; i < screen.cityView.x(); ++i)
            slideRight(*content().dm());
        for (int i = 0; i < screen.cityView.y(); ++i)
            slideDown(*content().dm());
        ASSERT_EQ(state().cityView, screen.cityView);
        const QString label = base + QLatin1Char(' ') + screen.overlays.join(QLatin1Char(' '));
        ASSERT_EQ(state().screen, screen.overlays.isEmpty() ? base : screen.overlays.last());
        for (const ScreenTest &test : screenTests()) {
            const bool expected = screen.passes.contains(QLatin1String(test.name));
            EXPECT_EQ(test.passes(content()), expected) << label.toStdString() << ": " << test.name;
            passedSomewhere[test.name] += expected ? 1 : 0;
        }
    }
    // Every test is met by some screen, but the attack panel and the zoom, which come later, and
    // the march refusals, which depend on the account (below).
    const std::set<std::string> elsewhere = {"attackPanel", "zoom", "noRanks"};
    for (const ScreenTest &test : screenTests())
        EXPECT_EQ(passedSomewhere[test.name] > 0, elsewhere.count(test.name) == 0) << test.name;
}

TEST_F(RecognitionTest, ColourCountsReadExactlyWhatWasPainted)
{
    boot(QJsonObject{
        {"timings", kSlowTimings},
        {"accounts", QJsonArray{QJsonObject{
                         {"name", "a"},
                         {"password", "b"},
                         {"resources", QJsonArray{"1K", "2K", "3K", "4K"}},
                         {"marches", QJsonArray{QJsonObject{{"state", "采集"}, {"time", "01:00:00"}},
                                                QJsonObject{{"state", "返回"}, {"time", "00:10:00"}}}}}}}});
    startClient();
    const struct
    {
        const char *base;
        const char *overlay;
        int x1, y1, x2, y2;
        const char *pattern;
        int painted;
    } counts[] = {
        {"city", "", 471, 15, 499, 44, "fdb316-353435|fed55a-0f0f0f|b9670b-0f0f0f", 300},
        {"city", "", 270, 11, 285, 29, "A3A3A3-5C5C5C", 20},
        {"city", "", 361, 11, 376, 29, "A3A3A3-5C5C5C", 20},
        {"loading", "", 5, 483, 43, 521, "fafa2e-0f0f0f", 400},
        {"loading", "", 235, 350, 283, 395, "fafa2e-0f0f0f", 0},
        {"mapLoading", "", 235, 350, 283, 395, "fafa2e-0f0f0f", 300},
        {"cloud", "", 157, 255, 186, 285, "f3f3f3-0f0f0f", 600},
        {"worldMap", "", 135, 108, 197, 138, "014e93-0f0f0f|053e70-0f0f0f", 60},
        {"worldMap", "", 135, 157, 197, 187, "014e93-0f0f0f|053e70-0f0f0f", 60},
        {"worldMap", "", 135, 206, 197, 236, "014e93-0f0f0f|053e70-0f0f0f", 0},
        {"city", "popup4", 50, 40, 414, 229, "FFD14B-00233C", 2000},
        {"city", "sinaForm", 127, 421, 207, 444, "ff8200-0f0f0f", 1200},
        {"ewanForm", "", 141, 420, 379, 452, "fe6700-0f0f0f", 4500},
        {"worldMap", "fieldPopup", 180, 362, 250, 382, "aeafac-0f0f0f|cfd0cb-0f0f0f|f9f9f9-0f0f0f", 200},
        {"city", "versionPrompt", 435, 557, 468, 602, "050606-0f0f0f", 1200},
        {"install", "", 436, 119, 486, 170, "f38025-0f0f0f", 2000},
        {"city", "settingsPanel", 476, 122, 500, 156, "BFC0C0-3F3F3F", 40},
    };
    for (const auto &c : counts) {
        game().show(QLatin1String(c.base),
                    *c.overlay ? QStringList{QLatin1String(c.overlay)} : QStringList());
        EXPECT_EQ(colourCount(c.x1, c.y1, c.x2, c.y2, c.pattern), c.painted)
            << c.base << " " << c.overlay << " " << c.pattern;
    }
    shell(QStringLiteral("input keyevent 3"));
    EXPECT_EQ(colourCount(36, 127, 121, 210, "f38025-0f0f0f"), 3500);
}

// The world file moves a count to each side of the threshold a test draws: the test flips.
TEST_F(RecognitionTest, WorldFileEdgesFlipTheirTest)
{
    const struct
    {
        const char *element;
        int below;        // the largest count the test refuses
        const char *base; // where the element shows
        const char *overlay;
        std::function<bool(GameBoxContent &)> passes;
    } edges[] = {
        {"desktop.icon", 3000, "desktop", "",
         [](GameBoxContent &b) {
             return count(b, 36, 127, 121, 210, "f38025-0f0f0f") > 3000;
         }},
        {"hud.topBar", 100, "city", "",
         [](GameBoxContent &b) {
             return b.hasTopBarIcon();
         }},
        {"loading.colour", 50, "loading", "",
         [](GameBoxContent &b) {
             return b.isLoadingColour();
         }},
        {"cloud.cloud", 399, "cloud", "",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] { return b.waitCloud() == GameBoxContent::kWaitTimedOut; });
         }},
        {"popup4.yellow", 800, "city", "popup4",
         [](GameBoxContent &b) {
             return b.dismissYellowPopup();
         }},
        {"sinaForm.login", 1000, "city", "sinaForm",
         [](GameBoxContent &b) {
             return count(b, 127, 421, 207, 444, "ff8200-0f0f0f") > 1000;
         }},
        {"ewanForm.login", 4000, "ewanForm", "",
         [](GameBoxContent &b) {
             return count(b, 141, 420, 379, 452, "fe6700-0f0f0f") > 4000;
         }},
        {"sinaForm.wrongMarker", 5, "city", "sinaForm",
         [](GameBoxContent &b) {
             b.dm()->clickAt(201, 429, 1, 30); // log in with nothing typed: the marker shows
             return count(b, 15, 394, 125, 405, "e5553b-0f0f0f|ea816d-0f0f0f") > 5;
         }},
        {"fieldPopup.panel", 30, "worldMap", "fieldPopup",
         [](GameBoxContent &b) {
             return waitOnce(b, [&] { return b.waitFieldPanel(QPoint(332, 264)) == 1; });
         }},
        {"versionPrompt.dark", 1000, "city", "versionPrompt",
         [](GameBoxContent &b) {
             return b.handleVersionUpdate();
         }},
    };
    for (const auto &edge : edges) {
        for (const int painted : {edge.below, edge.below + 1}) {
            boot(QJsonObject{{"timings", kSlowTimings},
                             {"overrides", QJsonObject{{edge.element, QJsonObject{{"count", painted}}}}}});
            setSetting("WaitGameResponseTimeout", 1);
            startClient();
            if (QLatin1String(edge.base) == QLatin1String("desktop"))
                shell(QStringLiteral("input keyevent 3"));
            else
                game().show(QLatin1String(edge.base),
                            *edge.overlay ? QStringList{QLatin1String(edge.overlay)} : QStringList());
            EXPECT_EQ(edge.passes(content()), painted > edge.below) << edge.element << " " << painted;
        }
    }
}

// The march screen refuses from the account's state (no free march, no soldiers) or a switch;
// the march button then does nothing.
TEST_F(RecognitionTest, TheMarchScreenRefusesFromStateOrSwitch)
{
    const QJsonObject full{{"name", "full"},
                           {"password", "p"},
                           {"marchSlots", 1},
                           {"marches", QJsonArray{QJsonObject{{"state", "采集"}, {"time", "01:00:00"}}}}};
    const QJsonObject unarmed{{"name", "unarmed"}, {"password", "p"}, {"soldiers", 0}};
    const QJsonObject ready{{"name", "ready"}, {"password", "p"}};
    const struct
    {
        QJsonObject account;
        bool refused;
        bool noRanks;
        int dark;   // "1b1b1b-030303" in (229, 321)-(314, 346)
        int orange; // "d4ab76-0f0f0f|bb9768-0f0f0f" in (283, 432)-(356, 455)
    } cases[] = {
        {full, false, true, 0, 0},
        {unarmed, false, false, 1000, 0},
        {ready, true, false, 0, 300},
        {ready, false, false, 0, 0},
    };
    for (const auto &c : cases) {
        QJsonObject part{{"accounts", QJsonArray{c.account}}};
        if (c.refused)
            part.insert(QStringLiteral("switches"), QJsonObject{{"marchRefused", true}});
        boot(part);
        startClient();
        game().show(QStringLiteral("worldMap"), {QStringLiteral("marchScreen")});
        const std::string label = c.account.value(QStringLiteral("name")).toString().toStdString();
        EXPECT_EQ(found(content(), 98, 200, 191, 280, "has_no_ranks.bmp", 0.8), c.noRanks) << label;
        EXPECT_EQ(colourCount(229, 321, 314, 346, "1b1b1b-030303"), c.dark) << label;
        EXPECT_EQ(colourCount(283, 432, 356, 455, "d4ab76-0f0f0f|bb9768-0f0f0f"), c.orange) << label;
        const bool marches = !c.noRanks && c.dark == 0 && c.orange == 0;
        EXPECT_EQ(!content()
                       .vesk()
                       ->findPics(113, 300, 437, 483, QStringLiteral("ab_slide_army_but.bmp"), 0.9)
                       .isEmpty(),
                  !c.noRanks && c.dark == 0)
            << label;
        content().dm()->clickAt(377, 592, 1, 30);
        EXPECT_EQ(state().screen, marches ? QStringLiteral("marchPanel") : QStringLiteral("marchScreen"))
            << label;
        // The close button takes either away (the march panel's sends the march).
        content().dm()->clickAt(440, 39, 1, 30);
        EXPECT_EQ(state().screen, QStringLiteral("worldMap")) << label;
        EXPECT_EQ(state().marches.size(), c.noRanks || marches ? 1 : 0) << label;
    }
}

// The top bar shows the account's amounts in the "r" glyphs the box reads them with.
TEST_F(RecognitionTest, TheTopBarReadsTheAccountsAmounts)
{
    const struct
    {
        QJsonArray resources;
        QStringList read; // the four rectangles, "" where nothing is shown
    } cases[] = {
        {{"12.5K", "88K", "1.2M", "930"}, {"12.5K", "88K", "1.2M", "930"}},
        {{"12K", "8.8K"}, {"12K", "8.8K", "", ""}},
        {{"0", "99.9M", "7"}, {"0", "99.9M", "7", ""}},
        {{"1111", "1.1K", "11K", "111"}, {"1111", "1.1K", "11K", "111"}},
    };
    for (const auto &c : cases) {
        boot(QJsonObject{{"accounts", QJsonArray{QJsonObject{
                                          {"name", "a"}, {"password", "b"}, {"resources", c.resources}}}}});
        startClient();
        const QRect places[] = {{102, 9, 67, 21}, {196, 9, 67, 21}, {291, 9, 67, 21}, {384, 9, 67, 21}};
        for (int i = 0; i < 4; ++i) {
            const QRect &r = places[i];
            EXPECT_EQ(content().vesk()->ocrText(r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                                QStringLiteral("r"), 0.8),
                      c.read.at(i))
                << i;
        }
        EXPECT_EQ(colourCount(270, 11, 285, 29, "A3A3A3-5C5C5C") >= 6, !c.read.at(2).isEmpty());
        EXPECT_EQ(colourCount(361, 11, 376, 29, "A3A3A3-5C5C5C") > 5, !c.read.at(3).isEmpty());
    }
}
