// Waits, the game day and the readers of the normal work cycle.
#include "tasks/normalmode.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"

#include <QDebug>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {
struct PicTest
{
    int x1, y1, x2, y2;
    const char *name;
    double sim;
};

struct ColourTest
{
    int x1, y1, x2, y2;
    const char *pattern;
};

bool shows(GameBoxContent *box, const PicTest &t)
{
    return box->vesk()->hasPic(t.x1, t.y1, t.x2, t.y2, QString::fromLatin1(t.name), t.sim);
}

int count(GameBoxContent *box, const ColourTest &t)
{
    return box->dm()->GetColorNum(t.x1, t.y1, t.x2, t.y2, QString::fromLatin1(t.pattern), 1.0);
}

// What the game shows when a panel or a scene is there.
const PicTest kActivityCentre{209, 14, 312, 50, "ab_activity_center.bmp", 0.8};
const ColourTest kDispatchLayout1{82, 93, 118, 117, "a39279-0f0f0f"};
const ColourTest kDispatchLayout2{181, 412, 217, 436, "3b4c02-0f0f0f"};
const PicTest kNoRanks{98, 200, 191, 280, "has_no_ranks.bmp", 0.8};
const PicTest kTroopInfo{136, 17, 183, 43, "opened_troop_info.bmp", 0.8};
const PicTest kWishPanel{201, 448, 240, 488, "ab_wish_opened.bmp", 0.9};
const PicTest kWallPanel{464, 378, 487, 403, "wall_ui_opened.bmp", 0.8};
constexpr int kLayoutPixels = 400;
const char kGlow[] = "fafa2e-0f0f0f";
constexpr int kGlowGone = 50;
const ColourTest kTurntableSpin{68, 441, 481, 496, "a0512c-0f0f0f"};
constexpr int kTurntablePasses = 29;

const char kResponseTimeout[] = "WaitGameResponseTimeout";
const char kEnterGameTimeout[] = "ConfigWaitEnterGameTime";

// The waits of the cycle. Each polls once a second up to its setting's tries while the box runs
// (entering the game: while it starts or runs); one that aborts sets the cycle's abort flag when
// it runs out or the box stops.
enum class Wait {
    ActivityCentre,
    TroopScreen,
    EnterGameScreen,
    MainScene,
    TroopInfo,
    WishPanel,
    WallPanel,
    GlowGone
};

struct WaitRow
{
    Wait wait;
    const char *timeoutKey;
    bool whileStarting;
    bool aborts;
};

const WaitRow kWaits[] = {
    {Wait::ActivityCentre, kResponseTimeout, false, true},
    {Wait::TroopScreen, kResponseTimeout, false, false},
    {Wait::EnterGameScreen, kEnterGameTimeout, true, true},
    {Wait::MainScene, kResponseTimeout, false, true},
    {Wait::TroopInfo, kResponseTimeout, false, true},
    {Wait::WishPanel, kResponseTimeout, false, true},
    {Wait::WallPanel, kResponseTimeout, false, false},
    {Wait::GlowGone, kResponseTimeout, false, false},
};

// Runs a wait of the table with its test: the test answers 0 while the screen is not there yet,
// else the wait's answer. 0 when the wait ran out.
int runWait(GameBoxContent *box, Wait wait, const std::function<int()> &test,
            const std::function<void(int)> &onMiss = {})
{
    const WaitRow *row = std::find_if(std::begin(kWaits), std::end(kWaits),
                                      [wait](const WaitRow &r) { return r.wait == wait; });
    int answer = 0;
    box->pollWait({row->timeoutKey, 1000, row->whileStarting, false, row->aborts,
                   [&] {
                       answer = test();
                       return answer != 0;
                   },
                   onMiss});
    return answer;
}

QDateTime localNow()
{
    return Clock::instance().currentDateTime().toLocalTime();
}
} // namespace

int NormalMode::waitActivityCenter(GameBoxContent *box)
{
    return runWait(box, Wait::ActivityCentre, [box] { return shows(box, kActivityCentre) ? 1 : 0; });
}

int NormalMode::waitTroopScreen(GameBoxContent *box)
{
    return runWait(box, Wait::TroopScreen, [box] {
        if (count(box, kDispatchLayout1) > kLayoutPixels)
            return 1;
        if (count(box, kDispatchLayout2) > kLayoutPixels)
            return 2;
        return shows(box, kNoRanks) ? 3 : 0;
    });
}

void NormalMode::waitEnterGameScreen(GameBoxContent *box)
{
    runWait(
        box, Wait::EnterGameScreen, [box] { return box->isMainScene() ? 1 : 0; },
        [box](int pass) {
            if (pass > 0 && pass % 10 == 0)
                box->logger()->logLevel0(QObject::tr("waited %1 seconds").arg(pass));
        });
}

int NormalMode::waitMainScene(GameBoxContent *box)
{
    return runWait(box, Wait::MainScene, [box] { return box->isMainScene() ? 1 : 0; });
}

bool NormalMode::waitTroopInfo(GameBoxContent *box)
{
    return runWait(box, Wait::TroopInfo, [box] { return shows(box, kTroopInfo) ? 1 : 0; }) == 1;
}

void NormalMode::waitWishPanel(GameBoxContent *box)
{
    runWait(box, Wait::WishPanel, [box] { return shows(box, kWishPanel) ? 1 : 0; });
}

void NormalMode::waitWallPanel(GameBoxContent *box)
{
    runWait(box, Wait::WallPanel, [box] { return shows(box, kWallPanel) ? 1 : 0; });
}

void NormalMode::waitGlowGone(GameBoxContent *box, int x, int y)
{
    const ColourTest glow{x - 30, y - 30, x + 30, y + 30, kGlow};
    runWait(box, Wait::GlowGone, [box, glow] { return count(box, glow) < kGlowGone ? 1 : 0; });
}

void NormalMode::waitTurningTable(GameBoxContent *box)
{
    // Its own rule: the spin ends when the wheel's colour is gone, or the refresh button shows.
    for (int pass = 1; pass <= kTurntablePasses; ++pass) {
        if (isRefreshCardsShown(box) || !box->isRunning())
            return;
        if (count(box, kTurntableSpin) < 10) {
            sleepMs(4000);
            return;
        }
        qDebug().noquote() << QStringLiteral("waitTurningTable ") << pass;
        sleepMs(1000);
    }
}

QString NormalMode::gameDayStamp()
{
    return gameDayStamp(localNow());
}

QString NormalMode::gameDayStamp(const QDateTime &localTime)
{
    // The calendar day before, not 24 hours before: a day in which the clocks went forward is
    // 23 hours long.
    const QDate day = localTime.time().hour() < 8 ? localTime.date().addDays(-1) : localTime.date();
    return day.toString(QStringLiteral("yyyy_MM_dd_08"));
}

bool NormalMode::isDateKeyNotToday(GameBoxContent *box, const QString &key, const QString &stamp)
{
    const GameAcct *acct = box->currentAcct();
    const QString stored = acct ? acct->settingString(key) : QString();
    return stored != stamp;
}

void NormalMode::setDateKey(GameBoxContent *box, const QString &key, const QString &stamp)
{
    Properties *properties = box->properties();
    properties->setAcctValue(properties->currentAcctIndex(), key, stamp);
}

void NormalMode::readGold()
{
    GameBoxContent *box = content();
    bool ok = false;
    int gold = box->vesk()->ocrText(449, 54, 514, 71, QStringLiteral("gold"), 0.8).toInt(&ok, 10);
    if (!ok)
        gold = 0;
    if (GameAcct *a = acct())
        a->setGold(gold);
    qDebug().noquote() << QStringLiteral("gold Num ") << gold;
}

int NormalMode::rankTotalOf(const QString &rankText)
{
    const QStringList parts = rankText.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return -1;
    bool usedOk = false;
    bool totalOk = false;
    parts.at(0).toInt(&usedOk, 10);
    const int total = parts.at(1).toInt(&totalOk, 10);
    return usedOk && totalOk && !parts.at(0).isEmpty() && !parts.at(1).isEmpty() ? total : -1;
}

void NormalMode::recognizeTroopRank(GameBoxContent *box)
{
    GameAcct *a = box->currentAcct();
    Vesk *vesk = box->vesk();
    const QString rankGlyphs = QStringLiteral("rank");
    const QString countGlyphs = QStringLiteral("t");
    qDebug().noquote() << vesk->ocrText(88, 133, 231, 163, countGlyphs, 0.8)
                       << vesk->ocrText(89, 165, 145, 193, rankGlyphs, 0.8);
    const bool layoutA = box->dm()->GetColorNum(472, 84, 488, 104, QStringLiteral("99782e-303030"), 1.0) > 5;
    QString rank = layoutA ? vesk->ocrText(89, 164, 153, 196, rankGlyphs, 0.8)
                           : vesk->ocrText(89, 119, 163, 156, rankGlyphs, 0.8);
    int total = rankTotalOf(rank);
    if (total < 0) {
        box->logger()->logLevel1(
            QObject::tr("error recognize rank num,please contact admin to reslove,set default 5/5"));
        rank = QStringLiteral("5/5");
        total = 5;
    }
    const QString countText = layoutA ? vesk->ocrText(88, 133, 231, 163, countGlyphs, 0.8)
                                      : vesk->ocrText(89, 86, 220, 122, countGlyphs, 0.8);
    const bool noSoldiers =
        layoutA ? vesk->hasPic(203, 218, 312, 239, QStringLiteral("ab_has_no_solider.bmp"), 0.9)
                : vesk->hasPic(207, 174, 311, 193, QStringLiteral("ab_has_no_solider2.bmp"), 0.9);
    const bool noWounded =
        layoutA ? vesk->hasPic(311, 169, 357, 190, QStringLiteral("ab_wounded_is_zero.bmp"), 0.9)
                : vesk->hasPic(313, 126, 353, 145, QStringLiteral("ab_wounded_is_zero.bmp"), 0.9);
    if (!a)
        return;
    a->setRankText(rank);
    a->setCountText(countText);
    a->setRuntimeValue(QStringLiteral("CitySoldierNum"), noSoldiers ? 0 : 1);
    if (noSoldiers)
        box->logger()->logLevel0(QObject::tr("city has no soldier"));
    a->setRuntimeValue(QStringLiteral("WoundedSoliderdNum"), noWounded ? 0 : 1);
    if (noWounded)
        box->logger()->logLevel0(QObject::tr("city has no wounded soldier"));
    if (total > a->rankTotal())
        a->setRankTotal(total);
}

int NormalMode::clearExpiredTrainingTimers()
{
    GameAcct *a = acct();
    if (!a)
        return 1;
    const qint64 now = QTool::currentSecs();
    for (int i = 0; i < GameAcct::kTimerSlotCount; ++i) {
        ProductionSlot *slot = a->thirdListSlot(i);
        if (slot && slot->endTime() != -1 && slot->endTime() <= now)
            slot->setEndTime(-1);
    }
    return 1;
}
