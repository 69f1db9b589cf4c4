// The city walk over the six screens, its per-screen checks and the clean-up around it.
#include "tasks/normalmode.h"

#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

#include <QDebug>

namespace {
// The screens of the walk: three columns, two rows, walked right along the top, down, and left
// along the bottom.
constexpr int kLastScreen = 5;
constexpr int kTurnScreen = 2;
constexpr int kOperationFixCityMap = 58;
// Rounds of drags the walk allows itself to reach the city's top-left screen.
constexpr int kTopLeftRounds = 2;

// The two side panels at the city's left edge and where each closes.
struct SidePanel
{
    int x1, y1, x2, y2;
    QPoint close;
};
const SidePanel kSidePanels[] = {{9, 115, 69, 147, {36, 126}}, {10, 211, 70, 243, {34, 224}}};
const char kSidePanelColour[] = "E5BD53-1A1509";
constexpr int kSidePanelPixels = 100;

const QPoint kPopupClose(16, 19);
constexpr int kPopupAttempts = 4;

const QPoint kTroopInfoButton(45, 439);
const QPoint kActivityCentreButton(88, 229);
const QPoint kCastle(242, 191);
const QPoint kAcceleratorItems(459, 461);

} // namespace

int NormalMode::runTaskLoop()
{
    GameBoxContent *box = content();
    closeSidePanels();
    useCollectSpells(false);
    const auto reachTopLeft = [box] {
        if (box->slideLeftTop(kTopLeftRounds))
            return true;
        // Drags a Stop cut short did not lose the corner: nothing failed, nothing to restart.
        if (box->isRunning()) {
            box->logger()->logLevel1(tr("slide left top error,restart game"));
            box->setAborted(true);
        }
        return false;
    };
    if (!reachTopLeft())
        return box->isRunning() ? Aborted : Done;

    bool rightward = true;
    bool restarted = false;
    for (int n = 0; n <= kLastScreen; ++n) {
        if (!box->isRunning() || box->isAborted())
            break;
        checkRanksAndKilling();
        const QPoint at = box->viewPos();
        qDebug().noquote() << QStringLiteral("screen ord ") << at.x() << at.y();
        qDebug().noquote() << QStringLiteral("test");
        autoOpenCover();
        autoUseAccelerateCollect();
        if (box->checkBeAttacked() == 1) {
            // The shield was raised from the top-left screen: the walk starts over from there,
            // heading right again, once; a second attack ends it, as no shield could be raised.
            box->logger()->logLevel0(tr("open cover continue task"));
            if (restarted)
                return Failed;
            restarted = true;
            if (!reachTopLeft())
                return box->isRunning() ? Aborted : Done;
            n = 0;
            rightward = true;
        }
        for (const CityTask task : kCityTasks)
            (this->*task)();
        box->askHelp();
        closePopups(box);
        box->emitOperation(kOperationFixCityMap);
        if (!box->isMainScene()) {
            qDebug().noquote() << QStringLiteral("error work logic");
            return Failed;
        }
        if (n == kTurnScreen) {
            box->slideDown(1);
            sleepMs(200);
            rightward = false;
            if (!box->hasMainRightDownIcon())
                return Failed;
        } else {
            rightward ? box->slideRight(1) : box->slideLeft(1);
            sleepMs(200);
        }
    }
    if (box->isAborted())
        return Aborted;
    if (!box->isRunning())
        return Done;
    // Every screen has been searched for the account's facilities now.
    Properties *properties = box->properties();
    properties->setAcctValue(properties->currentAcctIndex(), QStringLiteral("AutoLocatedFacilityOrd"), true);
    return Done;
}

int NormalMode::closeSidePanels()
{
    Qdmsoft *dm = content()->dm();
    for (const SidePanel &panel : kSidePanels) {
        if (dm->GetColorNum(panel.x1, panel.y1, panel.x2, panel.y2, QString::fromLatin1(kSidePanelColour),
                            1.0) > kSidePanelPixels) {
            dm->clickAtPoint(panel.close, 1, 30);
            sleepMs(1000);
        }
    }
    return 1;
}

void NormalMode::closePopups(GameBoxContent *box)
{
    if (box->isMainScene())
        return;
    box->waitLoading();
    for (int i = 0; i < kPopupAttempts; ++i) {
        if (!box->isRunning() || box->isAborted())
            return;
        if (box->vesk()->hasPic(16, 19, 45, 48, QStringLiteral("button_close_left_top.bmp"), 0.9)) {
            box->dm()->clickAtPoint(kPopupClose, 1, 30);
            sleepMs(500);
        }
    }
}

int NormalMode::checkRanksAndKilling()
{
    GameBoxContent *box = content();
    if (!taskMayRun())
        return 0;
    if (!box->positionInList(QStringLiteral("0,0")))
        return 0;
    box->clickAt(kTroopInfoButton);
    if (!waitTroopInfo(box))
        return 0;
    recognizeTroopRank(box);
    box->clickBack();
    GameAcct *a = acct();
    if (a)
        box->logger()->logLevel0(tr("ranks num %1").arg(a->rankText()));
    if (settings().boolValue(QStringLiteral("SetOnlyCollectLeagueFieldWhenKilling"))) {
        box->clickAt(kActivityCentreButton);
        const bool opened = waitActivityCenter(box) == 1;
        const bool killing =
            opened && box->vesk()->hasPic(182, 435, 297, 461, QStringLiteral("ab_activity_killing.bmp"), 0.8);
        box->clickBack();
        if (killing) {
            box->logger()->logLevel0(tr("killing activity status is active"));
            if (a)
                a->setRankNum(1);
        } else if (opened && a) {
            a->setRankNum(0); // the activity is over: troops may gather anywhere again
        }
    }
    return 1;
}

bool NormalMode::isAutoOpenCoverHour(GameBoxContent *box)
{
    const int hour = Clock::instance().currentDateTime().toLocalTime().time().hour();
    return hour == TaskSettings(box).intValue(QStringLiteral("AutoOpenCoverTime"));
}

int NormalMode::autoOpenCover()
{
    GameBoxContent *box = content();
    if (!taskMayRun())
        return 0;
    if (!settings().boolValue(QStringLiteral("AutoOpenCover")) ||
        !box->positionInList(QStringLiteral("0,0")) || !isAutoOpenCoverHour(box))
        return 1;
    GameAcct *a = acct();
    if (a && QTool::currentSecs() < a->shieldEndTime()) {
        box->logger()->logLevel0(tr("covert is working"));
        return 1;
    }
    box->openCover();
    return 1;
}

int NormalMode::autoUseAccelerateCollect()
{
    GameBoxContent *box = content();
    if (!taskMayRun())
        return 0;
    if (!settings().boolValue(QStringLiteral("AutoUseAccelerateCollect")) ||
        !box->positionInList(QStringLiteral("0,0")))
        return 1;
    GameAcct *a = acct();
    if (a && QTool::currentSecs() < a->collectMarker()) {
        box->logger()->logLevel0(tr("accelerate collect is working"));
        return 1;
    }
    box->clickAt(kCastle);
    const QPoint status = box->vesk()->findPic(241, 182, 324, 250, QStringLiteral("ab_city_status.bmp"), 0.8);
    if (status.x() <= 0) {
        debugLog(QStringLiteral("not found city status"));
        return 1;
    }
    box->clickAt(status);
    if (!box->waitPanelResponse())
        return 1;
    box->readShieldEndTime();

    // Scrolls the panel up to its accelerator bar.
    drag(box, QPoint(241, 559), 50, {QPoint(0, -40), QPoint(0, -200)}, 50, 500);
    Qdmsoft *dm = box->dm();

    if (readCollectBoostTimer(box)) {
        box->clickBack();
        return 1;
    }
    dm->clickAtPoint(kAcceleratorItems, 1, 30);
    sleepMs(500);
    int row = -1;
    const QPoint item = findFreeBoostRow(box, &row);
    if (row >= 0) {
        dm->clickAtPoint(item, 1, 30);
        sleepMs(500);
    }
    box->clickBack();
    box->clickBack();
    return 1;
}
