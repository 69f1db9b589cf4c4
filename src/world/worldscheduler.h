#pragma once

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Runs actions of the simulated world after a time on the clock seam. Under a VirtualClock an
// action runs when the clock's time passes it (VirtualClock::callAt, on the thread that moves
// the time); under any other clock a timer thread of its own runs it after that much real time.
//
// Thread-safe. Actions run outside the scheduler's lock. Never call schedule() while holding a
// lock the action takes: under a VirtualClock whose time has already passed, the action runs
// inside the call.
class WorldScheduler
{
public:
    WorldScheduler() = default;
    ~WorldScheduler();
    WorldScheduler(const WorldScheduler &) = delete;
    WorldScheduler &operator=(const WorldScheduler &) = delete;

    // Runs the action delayMs after now; answers an id for cancel().
    quint64 schedule(qint64 delayMs, std::function<void()> action);
    void cancel(quint64 id);
    // Forgets every action not yet run.
    void cancelAll();
    // Cancels everything and ends the timer thread; later schedules run nothing.
    void shutdown();
    // How many actions wait.
    int pending() const;

private:
    struct Entry
    {
        std::function<void()> action;
        bool onTimerThread = false;
        std::chrono::steady_clock::time_point due;
    };

    void runEntry(quint64 id);
    void timerLoop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Entry> m_entries;
    quint64 m_nextId = 1;
    std::thread m_timer;
    bool m_stopping = false;
};
