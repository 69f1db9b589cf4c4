#include "platform/clock.h"
#include "platform/virtualclock.h"

#include <cstdio>
#include <gtest/gtest.h>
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
