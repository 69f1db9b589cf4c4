// City care: fire, resource and troop bubbles, the wounded, the wall, the unload button, and the
// readers of the collection accelerator that the walk's checks use.
#include "tasks/normalmode.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

#include <QDebug>
#include <limits>

namespace {

// The accelerator's bar, 282 pixels for 8 hours, once the city status panel is scrolled.
const char kBar[] = "024578-1f1f2f";
constexpr double kBarPixels = 282.0;
constexpr int kBarSeconds = 28800;
// Accelerator item rows; a row showing its gold price is not owned.
const int kBoostRows[] = {201, 323};
const char kPrice[] = "ddde00-0f0f0f";
constexpr int kPricePixels = 4;
} // namespace

bool NormalMode::readCollectBoostTimer(GameBoxContent *box)
{
    const QList<QPoint> points =
        box->dm()->findMultiColorPoints(122, 483, 411, 512, QString::fromLatin1(kBar), 1.0, 0);
    const int left = pointsMinX(points);
    const int right = pointsMaxX(points);
    GameAcct *a = box->currentAcct();
    if (a && left != -1 && right != -1 && left < right) {
        const qint64 end = QTool::currentSecs() + qint64((right - left) / kBarPixels * kBarSeconds);
        a->setCollectMarker(int(qMin<qint64>(end, std::numeric_limits<int>::max())));
    }
    return !points.isEmpty();
}

QPoint NormalMode::findFreeBoostRow(GameBoxContent *box, int *row)
{
    *row = -1;
    QPoint found(-1, -1);
    for (int i = 0; i < int(std::size(kBoostRows)); ++i) {
        const int y = kBoostRows[i];
        if (box->dm()->GetColorNum(432, y, 482, y + 20, QString::fromLatin1(kPrice), 1.0) < kPricePixels) {
            *row = i;
            found = QPoint(432, y);
            break;
        }
    }
    box->useScreenInput();
    return found;
}

namespace {
const char kFire[] = "ab_city_is_fire.bmp";
const QPoint kDouse(380, 628);
const char kBubbles[] = "ab_collect_wind.bmp|ab_collect_food.bmp|ab_collect_iron.bmp|ab_collect_silver.bmp";
const char kTroopBubble[] = "ab_collect_soldier.bmp";
// A bubble is tapped a little right of and below its centre.
const QPoint kBubbleTap(10, 10);
const char kTent[] = "ab_first_aid_tent.bmp";
const char kTentWorking[] = "ab_facility_working.bmp";
const char kHealButton[] = "ab_first_aid_tent_heal_button.bmp";
const char kHealCosts[] = "4c3312-0f0f0f";
constexpr int kHealCostsPixels = 100;
const QPoint kHeal(453, 599);
const char kRanksFull[] = "but_ok.bmp";
constexpr int kTentDone = 3;
const QPoint kWall(303, 228);
const char kDefenseButton[] = "ab_but_defense.bmp";
const char kWallIntact[] = "024888-0f0f0f";
constexpr int kWallIntactPixels = 100;
const QPoint kRepair(128, 631);
constexpr int kWallPause = 1800;
const char kUnload[] = "ab_button_auto_unload.bmp";
const QPoint kUnloadConfirm(254, 386);
} // namespace

int NormalMode::autoDouseFire()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoDouseFire")) || !box->positionInList(QStringLiteral("0,0")))
        return 1;
    const QPoint fire = box->vesk()->findPic(171, 414, 178, 428, QLatin1String(kFire), 0.8);
    if (fire.x() <= 0)
        return 0;
    box->logger()->logLevel0(tr("auto douse fire"));
    box->clickAt(fire);
    waitWallPanel(box);
    box->clickAtXY(kDouse.x(), kDouse.y());
    box->waitLoading();
    box->clickBack();
    return 1;
}

int NormalMode::autoCollect()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoCollect")))
        return 1;
    if (!box->positionInList(QStringLiteral("2,0|2,1|1,1")))
        return 0;
    for (const QPoint &bubble : box->vesk()->findPics(20, 214, 472, 460, QLatin1String(kBubbles), 0.8))
        box->dm()->clickAtPoint(bubble + kBubbleTap, 1, 30);
    return 1;
}

int NormalMode::autoCollectSoldier()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoCollectSoldier")))
        return 1;
    if (!isOnSoldierFacilityScreen(box))
        return 0;
    const QList<QPoint> bubbles = box->vesk()->findPics(60, 110, 399, 468, QLatin1String(kTroopBubble), 0.8);
    for (const QPoint &bubble : bubbles)
        box->dm()->clickAtPoint(bubble + kBubbleTap, 1, 30);
    if (!bubbles.isEmpty())
        sleepMs(2000);
    return 1;
}

int NormalMode::autoHealWoundedSoldier()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    GameAcct *a = acct();
    if (!a)
        return 0;
    if (!settings().boolValue(QStringLiteral("AutoHealWoundedSoldier")))
        return 1;
    if (a->runtimeInt(QStringLiteral("WoundedSoliderdNum")) == 0 ||
        a->runtimeInt(QStringLiteral("HealSoldierFlag")) != 0)
        return 1;
    if (!box->positionInList(QStringLiteral("2,0|2,1")))
        return 0;
    Vesk *vesk = box->vesk();
    const QPoint tent = vesk->findPic(88, 102, 431, 480, QLatin1String(kTent), 0.9);
    if (tent.x() <= 0)
        return 1;
    box->logger()->logLevel0(tr("auto heal wounded soldier"));
    const auto done = [a] {
        a->setRuntimeValue(QStringLiteral("HealSoldierFlag"), kTentDone);
    };
    const int x = tent.x();
    const int y = tent.y();
    if (vesk->hasPic(x - 41, y + 12, x - 1, y + 52, QLatin1String(kTentWorking), 0.8)) {
        done();
        box->logger()->logLevel0(tr("first aid tent is working"));
        return 1;
    }
    box->clickCloseThen(tent + QPoint(10, 10));
    const QPoint heal = vesk->findPic(x, y, x + 120, y + 100, QLatin1String(kHealButton), 0.8);
    if (heal.x() <= 0)
        return 1;
    box->clickAt(heal);
    if (box->dm()->GetColorNum(453, 599, 479, 617, QLatin1String(kHealCosts), 1.0) < kHealCostsPixels) {
        done();
        box->logger()->logLevel1(tr("has no enough res to heal"));
        box->clickBack();
        return 1;
    }
    box->clickAtXY(kHeal.x(), kHeal.y());
    const QPoint ok = vesk->findPic(138, 368, 247, 488, QLatin1String(kRanksFull), 0.9);
    if (ok.x() > 0) {
        done();
        box->logger()->logLevel1(tr("rank is full "));
        box->dm()->clickAtPoint(ok, 1, 30);
        sleepMs(200);
        box->clickBack();
        return 1;
    }
    sleepMs(2000);
    box->waitLoading();
    box->waitEnterGame();
    box->askHelp();
    done();
    return 1;
}

int NormalMode::autoRepairWall()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoRepairWall")))
        return 1;
    if (!box->positionInList(QStringLiteral("1,1")))
        return 0;
    if (!acct() || qAbs(QTool::currentSecs() - acct()->cycleMark()) < kWallPause)
        return 0;
    box->clickAtXY(kWall.x(), kWall.y());
    const QPoint defense = box->vesk()->findPic(287, 233, 388, 318, QLatin1String(kDefenseButton), 0.8);
    if (defense.x() <= 0) {
        qDebug() << "not found defense button";
        return 1;
    }
    box->clickAt(defense);
    waitWallPanel(box);
    if (box->dm()->GetColorNum(374, 381, 408, 399, QLatin1String(kWallIntact), 1.0) > kWallIntactPixels) {
        box->clickBack();
        return 1;
    }
    box->waitLoading();
    box->clickAtXY(kRepair.x(), kRepair.y());
    box->waitLoading();
    box->clickBack();
    qDebug() << "repaired the wall on" << box->viewPos();
    return 1;
}

int NormalMode::autoUnload()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoUnload")))
        return 1;
    if (!box->positionInList(QStringLiteral("2,0")))
        return 0;
    const QPoint button = box->vesk()->findPic(121, 185, 178, 238, QLatin1String(kUnload), 0.55);
    if (button.x() <= 0)
        return 1;
    box->clickAt(button);
    box->clickAtXY(kUnloadConfirm.x(), kUnloadConfirm.y());
    box->waitLoading();
    waitEnterGameScreen(box);
    return 1;
}
