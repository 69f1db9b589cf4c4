// Troop training at the tank factory and the stables.
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/facilityposition.h"
#include "tasks/normalmode.h"
#include "tasks/tasksettings.h"

#include <QDebug>

namespace {
// What differs between the two factories.
struct Factory
{
    int slot;
    const char *positionKey;
    const char *working; // the busy marker and its reach left of and below the centre
    int workingReach;
    const char *busyLine;
    const char *noButtonLine;
    // The level bar's width of each tier, from tier 1, and how far the list scrolls for a tier.
    int tiers[10];
    int tierToScroll;
};

const Factory kTankFactory{0,
                           "FacilityOrdTankFactory",
                           "ab_tank_working.bmp",
                           50,
                           QT_TRANSLATE_NOOP("NormalMode", "tank factory is working"),
                           "not found training button",
                           {13, 22, 27, 41, 46, 67, 74, 90, 119, 124},
                           2};
const Factory kStables{1,
                       "FacilityOrdStables",
                       "ab_stables_working.bmp",
                       60,
                       QT_TRANSLATE_NOOP("NormalMode", "stables is working"),
                       "not found stables training button",
                       {13, 19, 27, 31, 41, 59, 64, 89, 93, 124},
                       1};

const char kTrainingButton[] = "ab_training.bmp";
const char kLevelBar[] = "214666-15171E";
const char kCostsPaid[] = "584027-0f0f0f";
constexpr int kCostsPaidPixels = 100;
const char kCostShort[] = "f60000-1f0f0f";
constexpr int kCostShortPixels = 4;
const QPoint kTrain(330, 603);
const QPoint kTroopList(219, 333);
constexpr int kTierReach = 1;

} // namespace

int NormalMode::productSoldierTankFactory()
{
    return productSoldier(true);
}

int NormalMode::productSoldierStables()
{
    return productSoldier(false);
}

int NormalMode::productSoldier(bool tankFactory)
{
    const Factory &factory = tankFactory ? kTankFactory : kStables;
    GameAcct *a = acct();
    ProductionSlot *slot = a ? a->productionSlot(factory.slot) : nullptr;
    if (!slot)
        return 0;
    const int now = int(QTool::currentSecs());
    if (slot->endTime() > now)
        return 0;
    slot->setEndTime(-1);
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    const TaskSettings checked = settings();
    const int type = checked.intValue(QStringLiteral("ProductSoldierType"));
    if (type == 0)
        return 1;
    FacilityPosition place;
    if (!facilityPlace(box, QLatin1String(factory.positionKey), &place))
        return 0;
    const QPoint at = place.centre;
    if (!tankFactory && type == 1 && checked.intValue(QStringLiteral("ProductSoldierTypeTroopType")) == 1)
        return 0;
    const auto overLimit = [&] {
        const int limit = checked.intValue(QStringLiteral("ControlMaxTroopNum"));
        if (checked.intValue(QStringLiteral("ControlMaxTroopType")) != 1 || a->countValue() < limit)
            return false;
        box->logger()->logLevel0(tr("troop num more than limit %1").arg(limit));
        return true;
    };
    if (!tankFactory && overLimit())
        return 0;
    Vesk *vesk = box->vesk();
    const int reach = factory.workingReach;
    if (vesk->hasPic(at.x() - reach, at.y(), at.x(), at.y() + reach, QLatin1String(factory.working), 0.8)) {
        box->logger()->logLevel0(tr(factory.busyLine));
        return 0;
    }
    box->clickAt(at);
    const QPoint button =
        vesk->findPic(at.x(), at.y(), at.x() + 100, at.y() + 100, QLatin1String(kTrainingButton), 0.85);
    if (button.x() <= 0) {
        qDebug() << factory.noButtonLine;
        return 0;
    }
    if (tankFactory && overLimit())
        return 0;
    box->clickAt(button);
    if (type != 2)
        pickTroop(box, tankFactory);
    Qdmsoft *dm = box->dm();
    if (dm->GetColorNum(281, 582, 330, 603, QLatin1String(kCostsPaid), 1.0) < kCostsPaidPixels ||
        dm->GetColorNum(85, 454, 433, 476, QLatin1String(kCostShort), 1.0) > kCostShortPixels) {
        box->logger()->logLevel0(tr("has no enough res to training"));
        box->clickBack();
        return 1;
    }
    const int seconds = box->ocrRegion(0);
    const int endTime = seconds > 0 ? int(QTool::currentSecs()) + seconds : -1;
    box->clickAtXY(kTrain.x(), kTrain.y());
    sleepMs(1000);
    // The training runs only once the train button was pressed: a press that a stop or an abort
    // dropped started nothing, and the factory is tried again.
    if (box->isRunning() && !box->isAborted()) {
        slot->setFirstPoint(place.screen);
        slot->setSecondPoint(at);
        slot->setEndTime(endTime);
    }
    return 1;
}

void NormalMode::pickTroop(GameBoxContent *box, bool tankFactory)
{
    const Factory &factory = tankFactory ? kTankFactory : kStables;
    const QList<QPoint> points =
        box->dm()->findMultiColorPoints(106, 384, 261, 398, QLatin1String(kLevelBar), 1.0, 0);
    if (points.isEmpty())
        return;
    const int width = pointsMaxX(points) - pointsMinX(points) + 1;
    int tier = 0;
    for (int i = 0; i < int(std::size(factory.tiers)) && tier == 0; ++i)
        if (qAbs(factory.tiers[i] - width) <= kTierReach)
            tier = i + 1;
    if (tier == 0)
        return;
    const int n = tier - factory.tierToScroll;
    if (n > 0)
        scrollListUp(box, n);
    sleepMs(500);
    qDebug() << "xx" << width;
}

void NormalMode::scrollListUp(GameBoxContent *box, int n)
{
    if (n <= 0)
        return;
    for (int i = 0; i <= n && box->isRunning(); ++i)
        drag(box, kTroopList, 100, {QPoint(0, -200)}, 200, 100);
}

int NormalMode::presetQuickRank2(GameBoxContent *box)
{
    if (GameAcct *a = box->currentAcct())
        a->setSetting(QStringLiteral("HasPresetQuickRank2"), 2);
    return 0;
}
