#include "platform/clock.h"
#include "platform/virtualclock.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

TEST(VirtualClock, LongSleepEndsAtOnceWithTimeMoved)
{
    VirtualClock clock(1'000'000);
    ScopedClock installed(clock);
    Clock::instance().sleepMs(60'000);
    EXPECT_EQ(clock.msecsSinceEpoch(), 1'060'000);
    EXPECT_EQ(clock.totalSleptMs(), 60'000);
    EXPECT_EQ(Clock::instance().secsSinceEpoch(), 1'060);
}

TEST(VirtualClock, CallbacksRunInTimeOrderWhenReached)
{
    VirtualClock clock(0);
    std::vector<int> order;
    clock.callAt(3000, [&] { order.push_back(3); });
    clock.callAt(1000, [&] { order.push_back(1); });
    clock.sleepMs(999);
    EXPECT_TRUE(order.empty());
    clock.sleepMs(5000);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    clock.callAt(10, [&] { order.push_back(0); }); // already past: runs at once
    EXPECT_EQ(order.back(), 0);
}

TEST(VirtualClock, CallbackMaySleepOrScheduleWithoutDeadlock)
{
    VirtualClock clock(0);
    int runs = 0;
    clock.callAt(100, [&] {
        ++runs;
        clock.callAt(200, [&] { ++runs; });
        clock.sleepMs(100);
    });
    clock.advance(100);
    EXPECT_EQ(runs, 2);
}

TEST(VirtualClock, SleepsFromManyThreadsAddUp)
{
    VirtualClock clock(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                clock.sleepMs(10);
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(clock.msecsSinceEpoch(), 4000);
}

TEST(Clock, ScopedClockRestoresPrevious)
{
    Clock *system = &Clock::instance();
    {
        VirtualClock outer(5);
        ScopedClock a(outer);
        {
            VirtualClock inner(7);
            ScopedClock b(inner);
            EXPECT_EQ(Clock::instance().msecsSinceEpoch(), 7);
        }
        EXPECT_EQ(Clock::instance().msecsSinceEpoch(), 5);
    }
    EXPECT_EQ(&Clock::instance(), system);
}

TEST(VirtualClockDeathTest, SleepingPastTheSafetyStopReportsAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            VirtualClock clock(0);
            clock.setSafetyStop(5000, [] { fprintf(stderr, "reported by the test\n"); });
            clock.sleepMs(5000);      // up to the stop is allowed
            clock.advance(3'600'000); // the test's own moves of the time do not count
            clock.sleepMs(1);
        },
        "reported by the test.*safety stop");
}

namespace {
// What a thread saw when each of its sleeps ended.
struct Wakes
{
    std::mutex mutex;
    std::vector<std::pair<char, qint64>> seen;

    void add(char who, qint64 at)
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.emplace_back(who, at);
    }
};

// A thread that takes part in the clock's lockstep, as the program's own threads do.
std::thread takingPart(VirtualClock &clock, std::function<void()> body)
{
    clock.announceThread();
    return std::thread([&clock, body] {
        clock.threadStarted();
        body();
    });
}

// Sleeps ending at one moment wake in any order.
bool byTime(const std::pair<char, qint64> &a, const std::pair<char, qint64> &b)
{
    return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first);
}
} // namespace

// Without lockstep the 1 s loop would push the shared time ahead of the 300 ms loop; in lockstep
// each sleep ends exactly at its own end, in time order, and the time is where the last one ends.
// A thread that is announced but slow to start holds the time until it runs.
TEST(VirtualClockLockstep, EverySleepEndsAtItsOwnEndInTimeOrder)
{
    VirtualClock clock(0);
    clock.setLockstep(true);
    Wakes wakes;
    std::atomic<bool> go{false};
    std::thread slow = takingPart(clock, [&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 3; ++i) {
            clock.sleepMs(1000);
            wakes.add('s', clock.msecsSinceEpoch());
        }
    });
    std::thread fast = takingPart(clock, [&] {
        for (int i = 0; i < 10; ++i) {
            clock.sleepMs(300);
            wakes.add('f', clock.msecsSinceEpoch());
        }
    });
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < 20)
        std::this_thread::yield();
    EXPECT_EQ(clock.msecsSinceEpoch(), 0);
    go = true;
    slow.join();
    fast.join();
    std::vector<std::pair<char, qint64>> expected;
    for (int i = 1; i <= 3; ++i)
        expected.emplace_back('s', i * 1000);
    for (int i = 1; i <= 10; ++i)
        expected.emplace_back('f', i * 300);
    std::sort(expected.begin(), expected.end(), byTime);
    std::vector<std::pair<char, qint64>> seen = wakes.seen;
    std::sort(seen.begin(), seen.end(), byTime);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(clock.msecsSinceEpoch(), 3000);
    EXPECT_EQ(clock.totalSleptMs(), 6000);
}

// A taking-part thread at work holds the time, the watching thread's sleep included. A callback
// due at the new time runs before the sleepers at that time wake.
TEST(VirtualClockLockstep, TimeWaitsForEveryTakingPartThreadAndRunsCallbacksFirst)
{
    VirtualClock clock(0);
    clock.setLockstep(true);
    std::atomic<bool> working{true};
    std::thread worker = takingPart(clock, [&] {
        while (working)
            std::this_thread::yield();
        clock.sleepMs(1000);
    });
    std::atomic<bool> callbackRan{false};
    bool callbackRanFirst = false;
    clock.callAt(500, [&] { callbackRan = true; });
    std::thread sleeper = takingPart(clock, [&] {
        clock.sleepMs(500);
        callbackRanFirst = callbackRan;
    });
    std::atomic<bool> watcherDone{false};
    std::thread watcher([&] {
        clock.sleepMs(200);
        watcherDone = true;
    });
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < 50)
        std::this_thread::yield();
    EXPECT_EQ(clock.msecsSinceEpoch(), 0);
    EXPECT_FALSE(watcherDone);
    EXPECT_EQ(clock.takingPartThreads(), 2);
    working = false;
    sleeper.join();
    worker.join();
    watcher.join();
    EXPECT_TRUE(callbackRanFirst);
    EXPECT_EQ(clock.msecsSinceEpoch(), 1000);
}

// A thread that ends leaves the lockstep, so a watcher's sleep moves the time when no one takes
// part; turning lockstep off ends every blocked sleep.
TEST(VirtualClockLockstep, EndedThreadsLeaveAndTurningItOffReleasesSleepers)
{
    VirtualClock clock(0);
    clock.setLockstep(true);
    takingPart(clock, [&] { clock.sleepMs(100); }).join();
    // The thread's end is seen a moment after the join.
    while (clock.takingPartThreads() > 0)
        std::this_thread::yield();
    clock.sleepMs(250);
    EXPECT_EQ(clock.msecsSinceEpoch(), 350);

    std::atomic<bool> busy{true};
    std::thread holder = takingPart(clock, [&] {
        while (busy)
            std::this_thread::yield();
    });
    std::thread blocked([&] { clock.sleepMs(5000); });
    clock.setLockstep(false);
    blocked.join();
    EXPECT_EQ(clock.msecsSinceEpoch(), 5350);
    busy = false;
    holder.join();
}

// A watcher's sleep that ends lets a lone taking-part sleeper move the time on at once, not after
// the stall report's ten seconds of real time.
TEST(VirtualClockLockstep, AWatcherThatWakesLetsTheTimeMoveOn)
{
    VirtualClock clock(0);
    clock.setLockstep(true);
    std::atomic<bool> go{false};
    std::thread loop = takingPart(clock, [&] {
        while (!go)
            std::this_thread::yield();
        clock.sleepMs(100);
    });
    // The taking-part thread goes to sleep only once the watcher below is asleep.
    std::thread release([&] {
        QElapsedTimer real;
        real.start();
        while (real.elapsed() < 20)
            std::this_thread::yield();
        go = true;
    });
    QElapsedTimer real;
    real.start();
    clock.sleepMs(50); // ends first; its leaving must wake the other sleeper
    loop.join();
    release.join();
    EXPECT_EQ(clock.msecsSinceEpoch(), 100);
    EXPECT_LT(real.elapsed(), 5000);
}

// A test thread that takes part lets time pass only by its own sleeps; in a join scope it can join
// a thread that needs the time to move.
TEST(VirtualClockLockstep, ATakingPartTestThreadHoldsTheTimeUntilItSleepsOrJoins)
{
    VirtualClock clock(0);
    ScopedClock installed(clock);
    clock.setLockstep(true);
    clock.threadStarted();
    std::atomic<int> ticks{0};
    std::thread loop = takingPart(clock, [&] {
        for (int i = 0; i < 5; ++i) {
            clock.sleepMs(1000);
            ++ticks;
        }
    });
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < 30)
        std::this_thread::yield();
    EXPECT_EQ(ticks, 0);
    clock.sleepMs(2500);
    EXPECT_EQ(ticks, 2);
    {
        Clock::JoinScope joining;
        loop.join();
    }
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(clock.msecsSinceEpoch(), 5000);
}

// A stop cuts a pause short (the adb keeper's, at every way out of the program): the sleeper is
// back at once, and in lockstep the time stays where it was. A pause whose end comes first ends
// as any sleep does.
TEST(VirtualClockLockstep, APauseCutShortEndsWithTheTimeWhereItWas)
{
    VirtualClock clock(0);
    ScopedClock installed(clock);
    clock.setLockstep(true);
    clock.threadStarted();
    std::atomic<bool> stopped{false};
    std::atomic<int> pauses{0};
    std::thread loop = takingPart(clock, [&] {
        clock.sleepMsUntil(500, [&] { return stopped.load(); });
        ++pauses;
        clock.sleepMsUntil(60'000, [&] { return stopped.load(); });
        ++pauses;
    });
    clock.sleepMs(1000);
    EXPECT_EQ(pauses, 1);
    stopped = true;
    clock.wakeSleepers();
    {
        Clock::JoinScope joining;
        loop.join();
    }
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(clock.msecsSinceEpoch(), 1000);
}

TEST(Clock, APauseCutShortEndsAtOnce)
{
    SystemClock clock;
    std::atomic<bool> stopped{false};
    std::atomic<bool> pausing{false};
    std::thread sleeper([&] {
        pausing = true;
        clock.sleepMsUntil(600'000, [&] { return stopped.load(); });
    });
    while (!pausing)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well inside the pause
    QElapsedTimer real;
    real.start();
    stopped = true;
    clock.wakeSleepers();
    sleeper.join();
    EXPECT_LT(real.elapsed(), 60'000);
}

// A pause that nothing cuts short lasts its time, through wake-ups whose condition does not hold:
// the adb keeper's watch pauses so between its checks, and a call is killed as hung only after
// enough of them.
TEST(Clock, APauseNotCutShortLastsItsTime)
{
    SystemClock clock;
    std::atomic<bool> pausing{true};
    std::thread waker([&] {
        while (pausing) {
            clock.wakeSleepers();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    clock.sleepMsUntil(80, [] { return false; });
    const auto paused = std::chrono::steady_clock::now() - start;
    pausing = false;
    waker.join();
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(paused).count(), 80'000);
}
