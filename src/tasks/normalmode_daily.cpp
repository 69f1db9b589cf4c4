// The daily tasks: the daily reward, the lucky turntable, the sign-in and the wishes.
#include "tasks/normalmode.h"

#include "device/vesk.h"
#include "runtime/gameboxcontent.h"

bool NormalMode::isRefreshCardsShown(GameBoxContent *box)
{
    return box->vesk()->hasPic(207, 620, 306, 639, QStringLiteral("button_refresh_cards.bmp"), 0.8);
}

int NormalMode::autoGotDailyReward()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoPlayLuckyTurntable()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoSign()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoWish()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}
