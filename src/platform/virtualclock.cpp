#include "platform/virtualclock.h"

#include <QDebug>
#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

namespace {
// The clocks that exist, so a thread that ends can leave the lockstep of those still alive.
std::mutex &liveClocksMutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

std::set<VirtualClock *> &liveClocks()
{
    static auto *clocks = new std::set<VirtualClock *>;
    return *clocks;
}

// How long a lockstep sleeper waits in real time for the taking-part threads before it says so.
constexpr auto kStallReport = std::chrono::seconds(10);
} // namespace

// The lockstep clocks a thread takes part in; its end takes it out of them.
struct LockstepMemberships
{
    std::vector<VirtualClock *> clocks;

    ~LockstepMemberships()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard<std::mutex> live(liveClocksMutex());
        for (VirtualClock *clock : clocks)
            if (liveClocks().count(clock))
                clock->threadEnded(self);
    }
};

namespace {
thread_local LockstepMemberships t_memberships;
}

VirtualClock::VirtualClock(qint64 startMsecs) : m_now(startMsecs)
{
    std::lock_guard<std::mutex> live(liveClocksMutex());
    liveClocks().insert(this);
}

VirtualClock::~VirtualClock()
{
    std::lock_guard<std::mutex> live(liveClocksMutex());
    liveClocks().erase(this);
}

qint64 VirtualClock::msecsSinceEpoch() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void VirtualClock::sleepMs(qint64 ms)
{
    sleep(ms, nullptr);
}

void VirtualClock::sleepMsUntil(qint64 ms, const std::function<bool()> &ended)
{
    sleep(ms, &ended);
}

void VirtualClock::wakeSleepers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Awake from now on, so the time does not move on before the woken thread has had its turn.
    for (const auto &sleeper : m_cutShort) {
        const auto member = m_members.find(sleeper.first);
        if (member != m_members.end() && (*sleeper.second)())
            member->second.asleep = false;
    }
    m_wake.notify_all();
}

void VirtualClock::sleep(qint64 ms, const std::function<bool()> *ended)
{
    std::function<void()> onSafetyStop;
    bool stopped = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (ended && (*ended)())
            return;
        const qint64 slept = std::max<qint64>(ms, 0);
        m_slept += slept;
        if (m_safetyStop >= 0 && m_slept > m_safetyStop) {
            stopped = true;
            onSafetyStop = std::move(m_onSafetyStop);
            m_safetyStop = -1; // the first thread past it reports
        } else if (m_lockstep && m_advancer != std::this_thread::get_id()) {
            sleepLockstep(lock, m_now + slept, ended);
            return;
        } else {
            // Outside lockstep, and inside a callback that the lockstep's advancing thread runs,
            // a sleep moves the time itself.
            m_now += slept;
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

void VirtualClock::sleepLockstep(std::unique_lock<std::mutex> &lock, qint64 end,
                                 const std::function<bool()> *ended)
{
    const std::thread::id self = std::this_thread::get_id();
    const auto member = m_members.find(self);
    if (member != m_members.end())
        member->second.asleep = true;
    const auto sleeping = m_sleepEnds.emplace(end, self);
    if (ended)
        m_cutShort[self] = ended;
    const auto cutShort = [ended] {
        return ended && (*ended)();
    };
    m_wake.notify_all(); // this may have been the last taking-part thread awake
    auto waitingSince = std::chrono::steady_clock::now();
    qint64 seenTime = m_now;
    while (m_lockstep && ((m_now < end && !cutShort()) || m_advancer != std::thread::id())) {
        // The time moves on once every taking-part thread sleeps and every sleeper whose end
        // has come has left.
        if (m_advancer == std::thread::id() && awakeMembers() == 0 && m_sleepEnds.begin()->first > m_now) {
            advanceToEarliestEnd(lock);
            continue;
        }
        m_wake.wait_for(lock, kStallReport);
        if (m_now != seenTime) {
            seenTime = m_now;
            waitingSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - waitingSince >= kStallReport) {
            qWarning("virtual clock in lockstep: %d taking-part thread(s) have not slept for %lld s of "
                     "real time; the time stands still until they do",
                     awakeMembers(), static_cast<long long>(kStallReport.count()));
            waitingSince = std::chrono::steady_clock::now();
        }
    }
    if (!cutShort())
        m_now = std::max(m_now, end); // lockstep turned off meanwhile
    m_sleepEnds.erase(sleeping);
    m_cutShort.erase(self);
    m_wake.notify_all(); // the time may move on once this sleeper has left
    const auto awake = m_members.find(self);
    if (awake != m_members.end())
        awake->second.asleep = false;
}

void VirtualClock::advanceToEarliestEnd(std::unique_lock<std::mutex> &lock)
{
    m_advancer = std::this_thread::get_id();
    m_now = m_sleepEnds.begin()->first;
    markDueSleepersAwake();
    runDueLocked(lock);
    m_advancer = std::thread::id();
    m_wake.notify_all();
}

void VirtualClock::markDueSleepersAwake()
{
    // A sleeper whose end has come counts as awake from now on, before its thread gets to run:
    // otherwise the time could move on again before it has had its turn.
    for (auto it = m_sleepEnds.begin(); it != m_sleepEnds.end() && it->first <= m_now; ++it) {
        const auto member = m_members.find(it->second);
        if (member != m_members.end())
            member->second.asleep = false;
    }
}

int VirtualClock::awakeMembers() const
{
    int awake = m_announced;
    for (const auto &member : m_members)
        if (!member.second.asleep && member.second.joining == 0)
            ++awake;
    return awake;
}

void VirtualClock::threadEnded(std::thread::id thread)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_members.erase(thread) > 0)
        m_wake.notify_all();
}

void VirtualClock::setLockstep(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lockstep = on;
    if (!on) {
        m_members.clear();
        m_announced = 0;
    }
    m_wake.notify_all();
}

bool VirtualClock::isLockstep() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lockstep;
}

void VirtualClock::announceThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lockstep)
        ++m_announced;
}

void VirtualClock::threadStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_lockstep)
        return;
    if (m_announced > 0)
        --m_announced;
    if (m_members.emplace(std::this_thread::get_id(), Member()).second)
        t_memberships.clocks.push_back(this);
}

int VirtualClock::takingPartThreads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_announced + static_cast<int>(m_members.size());
}

void VirtualClock::setMsecsSinceEpoch(qint64 msecs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now = msecs;
    }
    runDue();
}

void VirtualClock::advance(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += ms;
    }
    runDue();
}

void VirtualClock::callAt(qint64 msecs, std::function<void()> callback)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callbacks.emplace(msecs, std::move(callback));
    }
    runDue();
}

void VirtualClock::setSafetyStop(qint64 sleptMs, std::function<void()> onReached)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_safetyStop = sleptMs;
    m_onSafetyStop = std::move(onReached);
}

qint64 VirtualClock::totalSleptMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slept;
}

void VirtualClock::runDue()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Time moved by other means than a lockstep sleep: sleepers whose end it reached wake.
    if (m_lockstep)
        markDueSleepersAwake();
    runDueLocked(lock);
    if (m_lockstep)
        m_wake.notify_all();
}

void VirtualClock::runDueLocked(std::unique_lock<std::mutex> &lock)
{
    for (;;) {
        auto first = m_callbacks.begin();
        if (first == m_callbacks.end() || first->first > m_now)
            return;
        std::function<void()> due = std::move(first->second);
        m_callbacks.erase(first);
        lock.unlock();
        due();
        lock.lock();
    }
}

void VirtualClock::threadJoins(bool joining)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto member = m_members.find(std::this_thread::get_id());
    if (member == m_members.end())
        return;
    member->second.joining += joining ? 1 : -1;
    m_wake.notify_all();
}
