// The daily tasks: the daily reward, the lucky turntable, the sign-in and the wishes.
#include "tasks/normalmode.h"

#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/facilityposition.h"
#include "tasks/tasksettings.h"

bool NormalMode::isRefreshCardsShown(GameBoxContent *box)
{
    return box->vesk()->hasPic(207, 620, 306, 639, QStringLiteral("button_refresh_cards.bmp"), 0.8);
}

namespace {

// Daily reward.
const char kNewReward[] = "ab_has_new_daily_reward.bmp";
const char kRewardTab[] = "ffbb1f-0f0f0f";
const char kGetReward[] = "but_get_reward.bmp";
const QPoint kGetRewardButton(253, 564);
const QPoint kOutsideRewards(7, 152);
constexpr int kRewardPasses = 5;
// Lucky turntable.
const QPoint kActivities(94, 347);
const char kTurntableButton[] = "ab_button_lucky_turntable.bmp";
const char kGiveUp[] = "button_giveup_luckyturn.bmp";
const char kMoreCopper[] = "scene_lucky_turntable_more_copper.bmp";
const char kFreeTurn[] = "free_lucky_turntable.bmp";
constexpr int kTurntablePasses = 5;
// Sign-in.
const char kSignIcon[] = "ab_auto_sign.bmp";
const QPoint kSignButton(250, 618);
// Wishes.
const char kWishButton[] = "ab_button_wish.bmp";
const char kFreeWish[] = "ab_free_wish.bmp";
constexpr int kWishKinds = 4;

const char kTurntableDate[] = "PrevAutoPlayLuckyTurntableDate";
const char kSignDate[] = "PrevAutoSignDate";
const char kWishDate[] = "PrevWishDate";
} // namespace

int NormalMode::autoGotDailyReward()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!box->positionInList(QStringLiteral("0,0")))
        return 0;
    if (!settings().boolValue(QStringLiteral("AutoGotDailyReward")))
        return 1;
    const QPoint icon = box->vesk()->findPic(79, 281, 116, 315, QLatin1String(kNewReward), 0.8);
    if (icon.x() <= 0)
        return 1;
    box->logger()->logLevel0(tr("auto get daily reward"));
    box->clickAt(icon);
    Qdmsoft *dm = box->dm();
    for (int pass = 0; pass < kRewardPasses; ++pass) {
        const QList<QPoint> tabs =
            dm->findMultiColorPoints(35, 127, 469, 148, QLatin1String(kRewardTab), 1.0, 0);
        if (tabs.isEmpty()) {
            box->clickBack();
            return 1;
        }
        box->clickAtXY(pointsMinX(tabs) + 20, 135);
        if (!box->vesk()->hasPic(164, 561, 214, 583, QLatin1String(kGetReward), 0.8)) {
            dm->clickAt(kOutsideRewards.x(), kOutsideRewards.y(), 1, 30);
            box->clickBack();
            return 1;
        }
        box->clickAtXY(kGetRewardButton.x(), kGetRewardButton.y());
        sleepMs(2000);
    }
    box->clickBack();
    return 1;
}

void NormalMode::resetTurntableCards(GameBoxContent *box)
{
    box->clickAtXY(254, 627);
    box->clickAtXY(414, 518);
    box->clickAtXY(246, 423);
    giveUpTurn(box);
}

void NormalMode::giveUpTurn(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    dm->clickAt(229, 620, 1, 30);
    sleepMs(200);
    dm->clickAt(246, 423, 1, 30);
    sleepMs(200);
}

void NormalMode::swipeTurntable(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    dm->MoveTo(144, 432);
    dm->LeftDown();
    sleepMs(100);
    dm->MoveR(100, 0);
    sleepMs(100);
    dm->LeftUp();
    sleepMs(100);
}

int NormalMode::autoPlayLuckyTurntable()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoPlayLuckyTurntable")))
        return 1;
    const QString stamp = gameDayStamp();
    if (!isDateKeyNotToday(box, QLatin1String(kTurntableDate), stamp))
        return 0;
    if (!box->positionInList(QStringLiteral("0,0")))
        return 0;
    box->clickCloseThen(kActivities);
    Vesk *vesk = box->vesk();
    const QPoint button = vesk->findPic(67, 328, 187, 432, QLatin1String(kTurntableButton), 0.65);
    if (button.x() <= 0) {
        box->logger()->logLevel1(tr("can not found lucky turntable button"));
        return 1;
    }
    box->clickAt(button);
    if (isRefreshCardsShown(box))
        resetTurntableCards(box);
    if (vesk->hasPic(229, 620, 288, 639, QLatin1String(kGiveUp), 0.8))
        giveUpTurn(box);
    // Booked before the spins: a run cut short is not repeated that day.
    setDateKey(box, QLatin1String(kTurntableDate), stamp);
    for (int pass = 0; pass < kTurntablePasses; ++pass) {
        if (!box->isRunning()) {
            box->clickBack();
            return 1;
        }
        if (vesk->hasPic(212, 573, 311, 592, QLatin1String(kMoreCopper), 0.8)) {
            box->logger()->logLevel1(tr("copper is not enough"));
            box->clickBack();
            return 1;
        }
        if (!vesk->hasPic(231, 558, 307, 577, QLatin1String(kFreeTurn), 0.8)) {
            box->logger()->logLevel1(tr("has no free chance to turn"));
            box->clickBack();
            return 1;
        }
        swipeTurntable(box);
        sleepMs(1000);
        waitTurningTable(box);
        if (!box->isRunning())
            return 1;
        if (isRefreshCardsShown(box))
            resetTurntableCards(box);
        sleepMs(1000);
    }
    box->clickBack();
    return 1;
}

int NormalMode::autoSign()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoSign")))
        return 1;
    const QString stamp = gameDayStamp();
    if (!isDateKeyNotToday(box, QLatin1String(kSignDate), stamp))
        return 0;
    if (!box->positionInList(QStringLiteral("1,0")))
        return 0;
    const QPoint icon = box->vesk()->findPic(355, 145, 422, 206, QLatin1String(kSignIcon), 0.6);
    if (icon.x() <= 0)
        return 1;
    box->clickAt(icon);
    box->clickAtXY(kSignButton.x(), kSignButton.y());
    const bool loaded = box->waitLoading() == GameBoxContent::kWaitDone;
    box->clickBack();
    // Booked only when the sign-in's clicks reached the game.
    if (!loaded || !box->isRunning() || box->isAborted())
        return 0;
    setDateKey(box, QLatin1String(kSignDate), stamp);
    return 1;
}

int NormalMode::freeWishCount(GameBoxContent *box)
{
    if (!box->vesk()->hasPic(201, 304, 298, 331, QLatin1String(kFreeWish), 0.8))
        return 0;
    return box->vesk()->ocrText(300, 302, 321, 338, QStringLiteral("wish_num"), 0.8).toInt();
}

QPoint NormalMode::wishButton(int kind)
{
    return QPoint(126 + 266 * ((kind - 1) % 2), 443 + 188 * ((kind - 1) / 2));
}

int NormalMode::autoWish()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    const QString stamp = gameDayStamp();
    if (!isDateKeyNotToday(box, QLatin1String(kWishDate), stamp))
        return 0;
    FacilityPosition pool;
    if (!facilityPlace(box, QStringLiteral("FacilityOrdsWishPool"), &pool))
        return 0;
    int kind = 0;
    // A kind beyond the four buttons would wish off the panel.
    if (!settings().choiceValue(QStringLiteral("AutoWishType"), kWishKinds, &kind))
        return 1;
    if (kind == 0)
        return 1;
    const QPoint at = pool.centre;
    box->clickAt(at);
    const QPoint button =
        box->vesk()->findPic(at.x(), at.y(), at.x() + 200, at.y() + 160, QLatin1String(kWishButton), 0.8);
    if (button.x() <= 0) {
        debugLog(QStringLiteral("not found button wish"));
        return 1;
    }
    box->clickAt(button);
    sleepMs(2000);
    box->waitLoading();
    waitWishPanel(box);
    // A panel that never came up leaves the day's wishes for the next try.
    if (box->isAborted())
        return 0;
    const int free = freeWishCount(box);
    if (free == 0) {
        box->logger()->logLevel1(tr("has no free wish num"));
        setDateKey(box, QLatin1String(kWishDate), stamp);
        box->clickBack();
        return 1;
    }
    box->logger()->logLevel0(tr("free wish num %1").arg(free));
    const QPoint wish = wishButton(kind);
    for (int i = 0; i < free && box->isRunning(); ++i) {
        box->clickTimes(wish, 1, 1000);
        waitGlowGone(box, wish.x(), wish.y());
    }
    if (!box->isRunning() || box->isAborted())
        return 0;
    box->waitLoading();
    box->clickBack();
    setDateKey(box, QLatin1String(kWishDate), stamp);
    return 1;
}
