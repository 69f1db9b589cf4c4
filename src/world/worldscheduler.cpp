#include "world/worldscheduler.h"

#include "platform/clock.h"
#include "platform/virtualclock.h"

#include <vector>

WorldScheduler::~WorldScheduler()
{
    shutdown();
}

void WorldScheduler::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_entries.clear();
    }
    m_wake.notify_all();
    if (m_timer.joinable() && m_timer.get_id() != std::this_thread::get_id())
        m_timer.join();
}

quint64 WorldScheduler::schedule(qint64 delayMs, std::function<void()> action)
{
    const qint64 delay = qMax<qint64>(0, delayMs);
    Clock &clock = Clock::instance();
    auto *virtualClock = dynamic_cast<VirtualClock *>(&clock);
    quint64 id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return 0;
        id = m_nextId++;
        Entry entry;
        entry.action = std::move(action);
        entry.onTimerThread = virtualClock == nullptr;
        entry.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        m_entries.emplace(id, std::move(entry));
        if (!virtualClock && !m_timer.joinable())
            m_timer = std::thread([this] { timerLoop(); });
    }
    if (virtualClock)
        virtualClock->callAt(clock.msecsSinceEpoch() + delay, [this, id] { runEntry(id); });
    else
        m_wake.notify_all();
    return id;
}

void WorldScheduler::cancel(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(id);
}

void WorldScheduler::cancelAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

int WorldScheduler::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

void WorldScheduler::runEntry(quint64 id)
{
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return; // cancelled, or the world that asked for it is gone
        action = std::move(it->second.action);
        m_entries.erase(it);
    }
    if (action)
        action();
}

void WorldScheduler::timerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const auto now = std::chrono::steady_clock::now();
        std::vector<quint64> due;
        auto next = std::chrono::steady_clock::time_point::max();
        for (const auto &entry : m_entries) {
            if (!entry.second.onTimerThread)
                continue;
            if (entry.second.due <= now)
                due.push_back(entry.first);
            else if (entry.second.due < next)
                next = entry.second.due;
        }
        if (!due.empty()) {
            lock.unlock();
            for (quint64 id : due)
                runEntry(id);
            lock.lock();
            continue;
        }
        if (next == std::chrono::steady_clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, next);
    }
}
