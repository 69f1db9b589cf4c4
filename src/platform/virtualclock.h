#pragma once

#include "platform/clock.h"

#include <QMutex>
#include <functional>
#include <map>

// A clock for tests: a sleep advances the time at once, and callbacks run when the time
// they were scheduled for is reached. Thread-safe; callbacks run on the thread that moves
// the time past them, outside the clock's lock.
class VirtualClock : public Clock
{
public:
    explicit VirtualClock(qint64 startMsecs = 1'500'000'000'000LL);

    qint64 msecsSinceEpoch() const override;
    void sleepMs(qint64 ms) override;

    void setMsecsSinceEpoch(qint64 msecs);
    void setDateTime(const QDateTime &localTime) { setMsecsSinceEpoch(localTime.toMSecsSinceEpoch()); }
    void advance(qint64 ms);

    // Runs the callback once the clock reaches msecs (at once when it already has).
    void callAt(qint64 msecs, std::function<void()> callback);

    // Total of all sleeps so far; lets a test check how long the code under test waited.
    qint64 totalSleptMs() const;

    // A guard for tests that drive waiting code: once the sleeps add up to more than sleptMs,
    // onReached runs (a test records its failure there) and the process ends with a message,
    // since code that sleeps that long under test would otherwise go on without end. Sleeps only:
    // a test that moves the time itself is not held to it. None by default.
    void setSafetyStop(qint64 sleptMs, std::function<void()> onReached = {});

private:
    void runDue();

    mutable QMutex m_mutex;
    qint64 m_now;
    qint64 m_slept = 0;
    qint64 m_safetyStop = -1; // no stop
    std::function<void()> m_onSafetyStop;
    std::multimap<qint64, std::function<void()>> m_callbacks;
};
