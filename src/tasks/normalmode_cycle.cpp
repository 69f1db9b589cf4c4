// The normal work cycle of an account and the schedule of accounts logged in by hand.
#include "tasks/normalmode.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

namespace {
constexpr int kOperationAcctChanged = 11;
constexpr int kOperationFixCityMap = 58;
// Returning marches waited for at most this often at the end of a cycle.
constexpr int kMaxFootWaits = 5;
// A march still in the list whose time reads as nothing left had its digits covered or misread.
// Its account is held back this long, as if the march came home then, so that the box's other
// accounts take their turns before the list is looked at again.
constexpr int kUnreadMarchHoldSeconds = 600;

} // namespace

NormalMode::NormalMode(GameBoxContent *content, QObject *parent) : WorkMode(content, parent)
{
    // The box's waits read their tries through the same checked reader as the tasks.
    content->setTriesReader(
        [](GameBoxContent *box, const QString &key) { return TaskSettings(box).intValue(key); });
}

NormalMode::~NormalMode() = default;

TaskSettings NormalMode::settings() const
{
    return TaskSettings(content());
}

GameAcct *NormalMode::acct() const
{
    return content()->currentAcct();
}

bool NormalMode::taskMayRun() const
{
    GameBoxContent *box = content();
    return !box->isAborted() && box->isRunning() && box->isMainScene();
}

void NormalMode::drag(GameBoxContent *box, const QPoint &from, int settleMs,
                      std::initializer_list<QPoint> moves, int moveMs, int releaseMs)
{
    Qdmsoft *dm = box->dm();
    dm->MoveToPoint(from);
    sleepMs(settleMs);
    dm->LeftDown();
    sleepMs(settleMs);
    for (const QPoint &move : moves) {
        dm->MoveR(move.x(), move.y());
        sleepMs(moveMs);
    }
    dm->LeftUp();
    sleepMs(releaseMs);
}

void NormalMode::resetAcctFlags()
{
    GameAcct *a = acct();
    if (!a)
        return;
    a->setRuntimeValue(QStringLiteral("HealSoldierFlag"), 0);
    a->setRuntimeValue(QStringLiteral("CannotUpgradeFacility"), QString());
    a->setRuntimeValue(QStringLiteral("autoLeagueHelpFlag"), 0);
    a->setRuntimeValue(QStringLiteral("CitySoldierNum"), 1);
}

int NormalMode::doWork()
{
    GameBoxContent *box = content();
    settings().startCycle();
    if (waitManualLogin())
        return Aborted;
    clearExpiredTrainingTimers();
    readGold();

    GameAcct *a = acct();
    if (a && a->secondWaitSeconds() <= 0 && a->rankTotal() > 0) {
        sleepMs(1000);
        box->emitOperation(kOperationFixCityMap);
        box->enterCityView();
        box->enterWorldMap();
        autoReleaseSoldier();
    }
    if (box->isAborted())
        return Aborted;

    box->enterCityView();
    runTaskLoop(); // a walk cut short by a lost scene still lets the world-map steps run
    if (box->isAborted())
        return Aborted;
    box->enterWorldMap();
    if (box->isAborted())
        return Aborted;
    transport();
    if (box->isAborted())
        return Aborted;
    autoReleaseSoldier();
    if (box->isAborted())
        return Aborted;

    closePopups(box);
    box->countResources();
    box->emitOperation(kOperationAcctChanged);
    useCollectSpells(true);
    if (box->isAborted())
        return Aborted;
    // A cycle whose march list could not be read again ends as one that lost the game's screen.
    if (scheduleNextLogin() == Aborted && box->isAborted())
        return Aborted;

    if (a) {
        a->setState(GameAcct::WaitingForLogin);
        a->setCycleMark(int(QTool::currentSecs()));
    }
    box->emitOperation(kOperationAcctChanged);
    return Done;
}

bool NormalMode::waitManualLogin()
{
    GameBoxContent *box = content();
    const TaskSettings read = settings();
    GameAcct *a = acct();
    if (!a || read.intValue(QStringLiteral("TotalVliadAcctNum")) > 1 ||
        !read.boolValue(QStringLiteral("ManualLoginAcct")))
        return false;
    const int seconds = qMax(0, a->loginWaitSeconds());
    if (seconds <= 0)
        return false;
    box->logger()->logLevel0(
        tr("hash open manual login,wait %1 minutes then login").arg(GameBoxContent::minutesText(seconds)));
    box->emitFixGameStatus(GameBoxContent::FixStopGame);
    waitSeconds(seconds);
    return true;
}

void NormalMode::waitSeconds(int seconds)
{
    content()->pollWait({nullptr, 1000, false, false, false, [] { return false; }, {}, seconds});
}

void NormalMode::holdUnreadMarches()
{
    GameBoxContent *box = content();
    GameAcct *a = acct();
    if (!a)
        return;
    const qint64 now = QTool::currentSecs();
    bool held = false;
    for (RankSlot *slot : a->rankSlots()) {
        // A free row has no end time; a march still listed is a second from home at the least.
        if (slot->endTime() < 0 || slot->endTime() > now)
            continue;
        box->logger()->logLevel1(tr("rank %1 time is unreadable,next login %2m later")
                                     .arg(slot->index() + 1)
                                     .arg(GameBoxContent::minutesText(kUnreadMarchHoldSeconds)));
        slot->setEndTime(int(now + kUnreadMarchHoldSeconds));
        held = true;
    }
    if (held)
        a->updateTimeMarkers();
}

bool NormalMode::rereadMarches()
{
    if (acct()->runtimeBool(QStringLiteral("DonotFocusCityUnderWorld")))
        content()->enterCityView();
    return content()->readMarchesOnWorldMap();
}

int NormalMode::scheduleNextLogin()
{
    GameBoxContent *box = content();
    GameAcct *a = acct();
    if (!a || !settings().boolValue(QStringLiteral("ManualLoginAcct")))
        return 0;
    const auto refreshMarches = [this, box] {
        if (!rereadMarches())
            return false;
        // A reading that a Stop came into may be of a screen left half-way: it holds nobody back.
        if (box->isRunning())
            holdUnreadMarches();
        return true;
    };
    if (!refreshMarches())
        return Aborted;
    if (a->rankUsed() > 0) {
        const int longest = settings().intValue(QStringLiteral("MaxRuntimeWaitFootingTime"));
        for (int wait = 0; wait < kMaxFootWaits && box->isRunning(); ++wait) {
            const int seconds = qMax(0, a->secondWaitSeconds());
            if (seconds > longest)
                break;
            box->logger()->logLevel0(tr("runtime wait %1s for troop foot").arg(seconds));
            waitSeconds(seconds);
            autoReleaseSoldier();
            if (box->isAborted() || !refreshMarches())
                return Aborted;
        }
    }
    // After a Stop the marches were not followed to the end: there is no next login to tell.
    if (!box->isRunning())
        return Aborted;
    box->logger()->logLevel0(
        tr("next login time,%1m later!").arg(GameBoxContent::minutesText(qMax(0, a->loginWaitSeconds()))));
    return Done;
}
