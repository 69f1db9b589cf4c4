#pragma once

#include "platform/clock.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// A clock for tests: a sleep advances the time at once, and callbacks run when the time
// they were scheduled for is reached. Thread-safe; callbacks run on the thread that moves
// the time past them, outside the clock's lock.
//
// Lockstep mode, for tests that run several of the program's threads at once (box loops, the
// flusher, the adb keeper, the linking worker): a sleep no longer moves the shared time, since one
// thread's sleep would race the others' time ahead. Instead it blocks until its end time, and the
// time jumps to the earliest end among the sleepers once every taking-part thread sleeps. The
// taking-part threads are those the program announces (Clock::announceThread, threadStarted),
// from their announcement until they end; a thread announced but not yet running holds the time
// too. Other threads (a test's own) only watch: their sleeps wait for their end like any other,
// and they never hold the time. Callbacks due at the new time run before any sleeper wakes, so
// two runs of a scenario see the same order of events.
//
// A taking-part thread that blocks on something other than a sleep (a lock, a join, a process)
// holds the time still until it sleeps again or ends. A test thread may take part too
// (threadStarted), so that time passes only when the test sleeps; around a join of the program's
// threads it stops holding the time (Clock::JoinScope), as the program's own joins do.
class VirtualClock : public Clock
{
public:
    explicit VirtualClock(qint64 startMsecs = 1'500'000'000'000LL);
    ~VirtualClock() override;
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    qint64 msecsSinceEpoch() const override;
    void sleepMs(qint64 ms) override;
    // In lockstep a pause cut short leaves the time where it is: the other threads see the
    // sleeper back at once.
    void sleepMsUntil(qint64 ms, const std::function<bool()> &ended) override;
    void wakeSleepers() override;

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

    // Turns lockstep on or off (see the class comment); off lets every blocked sleep end at once
    // and forgets the taking-part threads.
    void setLockstep(bool on);
    bool isLockstep() const;
    void announceThread() override;
    void threadStarted() override;
    // Threads now taking part, announced ones included.
    int takingPartThreads() const;

    // While the calling thread joins others it no longer holds the time, if it takes part.
    void threadJoins(bool joining) override;

private:
    // ended: null for a pause nothing cuts short.
    void sleep(qint64 ms, const std::function<bool()> *ended);
    void sleepLockstep(std::unique_lock<std::mutex> &lock, qint64 end, const std::function<bool()> *ended);
    // Moves the time to the earliest sleeper's end and runs the callbacks due by then; called with
    // the lock held by a sleeper that found every taking-part thread asleep.
    void advanceToEarliestEnd(std::unique_lock<std::mutex> &lock);
    void markDueSleepersAwake();
    void runDue();
    // Runs the due callbacks, the lock released while each runs.
    void runDueLocked(std::unique_lock<std::mutex> &lock);
    int awakeMembers() const;
    void threadEnded(std::thread::id thread);
    friend struct LockstepMemberships;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_now;
    qint64 m_slept = 0;
    qint64 m_safetyStop = -1; // no stop
    std::function<void()> m_onSafetyStop;
    std::multimap<qint64, std::function<void()>> m_callbacks;

    bool m_lockstep = false;
    int m_announced = 0; // taking part, not running yet
    struct Member
    {
        bool asleep = false;
        int joining = 0; // JoinScopes open
    };
    std::map<std::thread::id, Member> m_members; // taking part
    std::multimap<qint64, std::thread::id> m_sleepEnds;
    std::map<std::thread::id, const std::function<bool()> *> m_cutShort; // lockstep pauses a stop may end
    // The thread now moving the time and running its callbacks; sleepers stay asleep meanwhile.
    std::thread::id m_advancer;
};
