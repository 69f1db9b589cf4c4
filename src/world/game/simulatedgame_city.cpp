#include "platform/clock.h"
#include "world/game/simulatedgame.h"

#include <QMutexLocker>

GameSetup::Account *SimulatedGame::playingLocked()
{
    const int index = accountLocked();
    return index >= 0 ? &m_setup.accounts[index] : nullptr;
}

CityGame::Context SimulatedGame::cityContextLocked(GameSetup::Account *account)
{
    CityGame::Context context;
    context.city = &account->city;
    context.gold = &account->gold;
    context.overlays = &m_overlays;
    context.view = m_cityView;
    context.nowMs = Clock::instance().msecsSinceEpoch();
    return context;
}

void SimulatedGame::cityHitLocked(const GameLayout::Hit &hit, QPoint at)
{
    GameSetup::Account *account = playingLocked();
    if (!account)
        return;
    CityGame::Context context = cityContextLocked(account);
    m_city.hit(hit, at, context);
    if (context.changed)
        changedLocked();
}

bool SimulatedGame::cityDragLocked(const GestureDecoder::Gesture &gesture)
{
    GameSetup::Account *account = playingLocked();
    if (!account || !inFrontLocked())
        return false;
    CityGame::Context context = cityContextLocked(account);
    const bool taken = m_city.drag(gesture.at, gesture.to, context);
    if (context.changed)
        changedLocked();
    return taken;
}

void SimulatedGame::changeCity(const std::function<void(CitySetup &city, int &gold)> &change)
{
    QMutexLocker lock(&m_mutex);
    GameSetup::Account *account = playingLocked();
    if (!account)
        return;
    change(account->city, account->gold);
    changedLocked();
}
