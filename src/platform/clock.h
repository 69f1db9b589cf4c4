#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <functional>

// The program's only source of time. Every clock read and every wait of the program goes
// through the installed clock, so tests can swap in a VirtualClock and never wait for real.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual qint64 msecsSinceEpoch() const = 0;
    virtual void sleepMs(qint64 ms) = 0;

    // A pause that another thread may end early, as a loop's stop does: it ends after ms or once
    // ended() holds, which whoever makes it hold tells by wakeSleepers() afterwards. ended() is
    // read under the clock's own lock: it must be quick and take no lock of its own.
    virtual void sleepMsUntil(qint64 ms, const std::function<bool()> &ended)
    {
        if (!ended())
            sleepMs(ms);
    }
    virtual void wakeSleepers() {}

    // While a scope lives, every pause its thread makes through sleepMs() below is one that ends
    // once ended() holds, as sleepMsUntil's: a box's loop, whose stop must not wait for the pauses
    // of the work it cuts short. The same rules for ended() apply. The clock's own sleepMs stays a
    // plain pause: the device and the emulators' waits are bounded by time, not by the box.
    class PausesEndWhen
    {
    public:
        explicit PausesEndWhen(std::function<bool()> ended);
        ~PausesEndWhen();
        PausesEndWhen(const PausesEndWhen &) = delete;
        PausesEndWhen &operator=(const PausesEndWhen &) = delete;

    private:
        std::function<bool()> m_ended;
        const std::function<bool()> *m_previous;
    };

    // The program's long-lived threads (box loops, the flusher, the adb keeper, the linking
    // worker) tell the clock when they come and go, so a test clock can keep them in step:
    // announceThread on the starting thread right before the new thread starts, threadStarted
    // first thing on the new thread. The system clock needs neither.
    virtual void announceThread() {}
    virtual void threadStarted() {}
    // A thread that waits for other threads (joins them) says so for the time of the wait, so a
    // test clock does not wait for it meanwhile; JoinScope does both calls. It covers the wait
    // alone: whatever else the thread did inside it would race the time.
    virtual void threadJoins(bool joining) { Q_UNUSED(joining) }

    class JoinScope
    {
    public:
        JoinScope() { Clock::instance().threadJoins(true); }
        ~JoinScope() { Clock::instance().threadJoins(false); }
        JoinScope(const JoinScope &) = delete;
        JoinScope &operator=(const JoinScope &) = delete;
    };

    qint64 secsSinceEpoch() const { return msecsSinceEpoch() / 1000; }
    QDateTime currentDateTime() const { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch()); }

    // The installed clock; the system clock unless a test installed another.
    static Clock &instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void install(Clock *clock);
};

class SystemClock : public Clock
{
public:
    qint64 msecsSinceEpoch() const override;
    void sleepMs(qint64 ms) override;
    void sleepMsUntil(qint64 ms, const std::function<bool()> &ended) override;
    void wakeSleepers() override;
};

// Installs a clock for the lifetime of a scope and restores the previous one after it.
class ScopedClock
{
public:
    explicit ScopedClock(Clock &clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

private:
    Clock *m_previous;
};

// A pause of the program's work, on the installed clock; cut short by the end its thread set
// (Clock::PausesEndWhen), if any.
void sleepMs(qint64 ms);
