#include "platform/virtualclock.h"

#include <QMutexLocker>
#include <thread>

VirtualClock::VirtualClock(qint64 startMsecs) : m_now(startMsecs) {}

qint64 VirtualClock::msecsSinceEpoch() const
{
    QMutexLocker lock(&m_mutex);
    return m_now;
}

void VirtualClock::sleepMs(qint64 ms)
{
    std::function<void()> onSafetyStop;
    bool stopped = false;
    {
        QMutexLocker lock(&m_mutex);
        if (ms > 0) {
            m_now += ms;
            m_slept += ms;
        }
        if (m_safetyStop >= 0 && m_slept > m_safetyStop) {
            stopped = true;
            onSafetyStop = std::move(m_onSafetyStop);
            m_safetyStop = -1; // the first thread past it reports
        }
    }
    if (stopped) {
        if (onSafetyStop)
            onSafetyStop();
        qFatal("the code under test slept past the virtual clock's safety stop");
    }
    runDue();
    // Lets other threads run, so loops that sleep under a virtual clock do not starve them.
    std::this_thread::yield();
}

void VirtualClock::setMsecsSinceEpoch(qint64 msecs)
{
    {
        QMutexLocker lock(&m_mutex);
        m_now = msecs;
    }
    runDue();
}

void VirtualClock::advance(qint64 ms)
{
    {
        QMutexLocker lock(&m_mutex);
        m_now += ms;
    }
    runDue();
}

void VirtualClock::callAt(qint64 msecs, std::function<void()> callback)
{
    {
        QMutexLocker lock(&m_mutex);
        m_callbacks.emplace(msecs, std::move(callback));
    }
    runDue();
}

void VirtualClock::setSafetyStop(qint64 sleptMs, std::function<void()> onReached)
{
    QMutexLocker lock(&m_mutex);
    m_safetyStop = sleptMs;
    m_onSafetyStop = std::move(onReached);
}

qint64 VirtualClock::totalSleptMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_slept;
}

void VirtualClock::runDue()
{
    for (;;) {
        std::function<void()> due;
        {
            QMutexLocker lock(&m_mutex);
            auto first = m_callbacks.begin();
            if (first == m_callbacks.end() || first->first > m_now)
                return;
            due = std::move(first->second);
            m_callbacks.erase(first);
        }
        due();
    }
}
