// Screen tests and polling waits of the box content.
#include "runtime/gameboxcontent.h"

#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"

#include <QDebug>
#include <functional>

namespace {
struct PicTest
{
    int x1, y1, x2, y2;
    const char *name;
    double sim;
};

struct ColorTest
{
    int x1, y1, x2, y2;
    const char *pattern;
};

// What the game shows, at the 517 x 642 client size.
const PicTest kTaskIcon{142, 590, 170, 619, "scene_main_task_icon.bmp", 0.8};
const ColorTest kTopBarIcon{471, 15, 499, 44, "fdb316-353435|fed55a-0f0f0f|b9670b-0f0f0f"};
const PicTest kWorldButton{34, 588, 62, 617, "world_tall.bmp", 0.8};
const PicTest kSceneLoading{279, 598, 398, 621, "scene_loading.bmp", 0.8};
const ColorTest kLoadingLeft{5, 483, 43, 521, "fafa2e-0f0f0f"};
const ColorTest kLoadingCentre{235, 350, 283, 395, "fafa2e-0f0f0f"};
const PicTest kMainRightDown{361, 459, 399, 490, "ab_scene_main_right_down2.bmp", 0.85};
const ColorTest kZoomSlider{312, 553, 324, 569, "706a63-0f0f0f"};
const ColorTest kZoomBuilding{192, 138, 206, 154, "E0C256-0E150D"};
const ColorTest kYellowPopup{50, 40, 414, 229, "FFD14B-00233C"};
const PicTest kVersionUpdate{6, 456, 40, 510, "ab_version_update.bmp", 0.9};
const ColorTest kVersionUpdateDark{435, 557, 468, 602, "050606-0f0f0f"};
const ColorTest kInstallDone{436, 119, 486, 170, "f38025-0f0f0f"};
const ColorTest kPanelTitle{476, 122, 500, 156, "BFC0C0-3F3F3F"};
const ColorTest kCloud{157, 255, 186, 285, "f3f3f3-0f0f0f"};
const ColorTest kAttackPanel{219, 123, 259, 145, "a39279-0f0f0f"};
const PicTest kMarchPanel{233, 45, 286, 101, "ab_callback.bmp", 0.9};
const char kFieldPanel[] = "aeafac-0f0f0f|cfd0cb-0f0f0f|f9f9f9-0f0f0f";
// The emulator's desktop: its orange icon tiles, more than 3000 pixels.
const ColorTest kDesktopTiles{36, 127, 121, 210, "f38025-0f0f0f"};
constexpr int kDesktopMinPixels = 3000;

const char kResponseTimeout[] = "WaitGameResponseTimeout";
const char kLoadingTimeout[] = "MaxWaitLoadingTime";
const char kEnterGameTimeout[] = "ConfigWaitEnterGameTime";
constexpr int kInstallPolls = 300;
} // namespace

int GameBoxContent::colorCount(int x1, int y1, int x2, int y2, const char *pattern)
{
    return m_dm->GetColorNum(x1, y1, x2, y2, QString::fromLatin1(pattern), 1.0);
}

static bool hasPicture(Vesk *vesk, const PicTest &test)
{
    return vesk->hasPic(test.x1, test.y1, test.x2, test.y2, QString::fromLatin1(test.name), test.sim);
}

int GameBoxContent::waitTries(const char *timeoutKey)
{
    const QString key = QString::fromLatin1(timeoutKey);
    return m_triesReader ? m_triesReader(this, key) : m_properties->intValue(key);
}

bool GameBoxContent::pollWait(const WaitPlan &plan)
{
    const int tries = plan.tries >= 0 ? plan.tries : waitTries(plan.timeoutKey);
    for (int i = 0; i < tries; ++i) {
        const bool polling = plan.whileStarting ? isActive() : isRunning();
        if (!polling || (plan.endsWhenAborted && isAborted()))
            break;
        if (plan.done())
            return true;
        sleepMs(plan.pollMs);
        if (plan.onMiss)
            plan.onMiss(i);
    }
    if (plan.abortsOnTimeout)
        setAborted(true);
    return false;
}

bool GameBoxContent::hasTaskIcon()
{
    return hasPicture(m_vesk, kTaskIcon);
}

bool GameBoxContent::hasTopBarIcon()
{
    const ColorTest &t = kTopBarIcon;
    return colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) > 100;
}

bool GameBoxContent::isMainScene()
{
    const bool task = hasTaskIcon();
    const bool topBar = hasTopBarIcon();
    return task && topBar;
}

bool GameBoxContent::isWorldMap()
{
    return hasPicture(m_vesk, kWorldButton);
}

bool GameBoxContent::isSceneLoading()
{
    return hasPicture(m_vesk, kSceneLoading);
}

bool GameBoxContent::isLoadingColour()
{
    for (const ColorTest &t : {kLoadingLeft, kLoadingCentre})
        if (colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) > 50)
            return true;
    return false;
}

bool GameBoxContent::isEnteringGame()
{
    return isSceneLoading() || (hasTaskIcon() && hasTopBarIcon());
}

bool GameBoxContent::isDesktop()
{
    const ColorTest &t = kDesktopTiles;
    return colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) > kDesktopMinPixels;
}

bool GameBoxContent::hasMainRightDownIcon()
{
    return hasPicture(m_vesk, kMainRightDown);
}

bool GameBoxContent::checkZoomIndicator()
{
    const ColorTest &slider = kZoomSlider;
    if (colorCount(slider.x1, slider.y1, slider.x2, slider.y2, slider.pattern) < 41)
        return false;
    const ColorTest &building = kZoomBuilding;
    return colorCount(building.x1, building.y1, building.x2, building.y2, building.pattern) > 50;
}

bool GameBoxContent::dismissYellowPopup()
{
    const ColorTest &t = kYellowPopup;
    if (colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) < 801)
        return false;
    qDebug() << " num1  ";
    pressEsc();
    return true;
}

bool GameBoxContent::handleVersionUpdate()
{
    const PicTest &button = kVersionUpdate;
    const QPoint p = m_vesk->findPic(button.x1, button.y1, button.x2, button.y2,
                                     QString::fromLatin1(button.name), button.sim);
    const ColorTest &dark = kVersionUpdateDark;
    const int darkCount = colorCount(dark.x1, dark.y1, dark.x2, dark.y2, dark.pattern);
    if (p.x() <= 0 || darkCount <= 1000)
        return false;
    m_logger->logLevel0(tr("auto install"));
    m_dm->clickAtPoint(p, 1, 30);
    const ColorTest &done = kInstallDone;
    return pollWait({nullptr,
                     1000,
                     false,
                     false,
                     false,
                     [&] { return colorCount(done.x1, done.y1, done.x2, done.y2, done.pattern) > 1000; },
                     {},
                     kInstallPolls});
}

bool GameBoxContent::waitPanelResponse()
{
    const ColorTest &t = kPanelTitle;
    return pollWait({kResponseTimeout,
                     1000,
                     false,
                     true,
                     false,
                     [&] { return colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) > 4; },
                     {}});
}

bool GameBoxContent::waitCloud()
{
    const ColorTest &t = kCloud;
    const bool gone = pollWait({kResponseTimeout, 1000, false, false, true,
                                [&] { return colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) < 400; },
                                [](int i) {
                                    qDebug().noquote() << QStringLiteral("wait cloud %1").arg(i);
                                }});
    return gone ? kWaitDone : kWaitTimedOut;
}

void GameBoxContent::waitCityView()
{
    pollWait({kResponseTimeout, 1000, false, true, true, [&] { return isMainScene() && !isWorldMap(); }, {}});
}

void GameBoxContent::waitWorldMap()
{
    pollWait({kResponseTimeout, 1000, false, true, true, [&] { return isWorldMap(); }, {}});
}

bool GameBoxContent::waitLoading()
{
    const bool ended =
        pollWait({kLoadingTimeout, 1000, true, false, true, [&] { return !isLoadingColour(); }, {}});
    return ended ? kWaitDone : kWaitTimedOut;
}

void GameBoxContent::waitAttackPanel()
{
    const ColorTest &t = kAttackPanel;
    pollWait({kResponseTimeout,
              1000,
              false,
              false,
              true,
              [&] { return colorCount(t.x1, t.y1, t.x2, t.y2, t.pattern) > 400; },
              {}});
}

void GameBoxContent::waitMarchPanel()
{
    pollWait({kResponseTimeout, 500, false, true, true, [&] { return hasPicture(m_vesk, kMarchPanel); }, {}});
}

int GameBoxContent::waitFieldPanel(const QPoint &field)
{
    const int x = field.x();
    const int y = field.y();
    const bool shown =
        pollWait({kResponseTimeout, 1000, false, true, true,
                  [&] { return colorCount(x - 152, y + 98, x - 82, y + 118, kFieldPanel) > 30; },
                  [](int) {
                      qDebug().noquote()
                          << QStringLiteral("================================= wait res loaded");
                  }});
    return shown ? 1 : 0;
}

int GameBoxContent::enterGameTries()
{
    return waitTries(kEnterGameTimeout);
}

int GameBoxContent::loadingTries()
{
    return waitTries(kLoadingTimeout);
}

void GameBoxContent::waitEnterGame()
{
    const int tries = enterGameTries();
    if (tries <= 0)
        return;
    for (int i = 0; isActive();) {
        emit setDMFind(0);
        const bool entered = isEnteringGame() || dismissYellowPopup() || handleVersionUpdate();
        useScreenInput();
        if (entered)
            return;
        sleepMs(1000);
        if (i > 0 && i % 10 == 0)
            m_logger->logLevel0(tr("waited %1 seconds").arg(i));
        if (++i >= tries)
            return;
    }
}
