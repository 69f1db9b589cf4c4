#include "platform/clock.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {
// Never destroyed: threads that outlive static destruction may still ask for the time.
SystemClock &systemClock()
{
    static SystemClock *clock = new SystemClock;
    return *clock;
}

std::atomic<Clock *> g_installed{nullptr};

// The pauses that a stop may end early share one wake-up: stops are rare, and a woken sleeper
// whose own condition does not hold sleeps on. Never destroyed, as the clock is not.
struct Wakeup
{
    std::mutex mutex;
    std::condition_variable woken;
};

Wakeup &wakeup()
{
    static Wakeup *shared = new Wakeup;
    return *shared;
}

thread_local const std::function<bool()> *t_pausesEnd = nullptr;
} // namespace

Clock::PausesEndWhen::PausesEndWhen(std::function<bool()> ended)
    : m_ended(std::move(ended)), m_previous(t_pausesEnd)
{
    t_pausesEnd = &m_ended;
}

Clock::PausesEndWhen::~PausesEndWhen()
{
    t_pausesEnd = m_previous;
}

void sleepMs(qint64 ms)
{
    if (t_pausesEnd)
        Clock::instance().sleepMsUntil(ms, *t_pausesEnd);
    else
        Clock::instance().sleepMs(ms);
}

Clock &Clock::instance()
{
    Clock *clock = g_installed.load(std::memory_order_acquire);
    return clock ? *clock : systemClock();
}

void Clock::install(Clock *clock)
{
    g_installed.store(clock, std::memory_order_release);
}

qint64 SystemClock::msecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

void SystemClock::sleepMs(qint64 ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

ScopedClock::ScopedClock(Clock &clock) : m_previous(g_installed.load(std::memory_order_acquire))
{
    Clock::install(&clock);
}

ScopedClock::~ScopedClock()
{
    Clock::install(m_previous);
}

void SystemClock::sleepMsUntil(qint64 ms, const std::function<bool()> &ended)
{
    std::unique_lock<std::mutex> lock(wakeup().mutex);
    wakeup().woken.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(ms, 0)), ended);
}

void SystemClock::wakeSleepers()
{
    // Taking the lock orders the change of the sleepers' condition before their next look at it.
    {
        std::lock_guard<std::mutex> lock(wakeup().mutex);
    }
    wakeup().woken.notify_all();
}
