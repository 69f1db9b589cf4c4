#include "support/clocksafetystop.h"

#include "platform/virtualclock.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

ClockSafetyStop::ClockSafetyStop(VirtualClock &clock, qint64 limitMs) : m_clock(clock)
{
    clock.setSafetyStop(clock.totalSleptMs() + limitMs, [limitMs] {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "\n%s.%s: the code under test slept %lld ms of clock time; a wait never ended\n",
                     test ? test->test_suite_name() : "?", test ? test->name() : "?",
                     static_cast<long long>(limitMs));
        std::fflush(stderr);
        std::_Exit(3);
    });
}

ClockSafetyStop::~ClockSafetyStop()
{
    m_clock.setSafetyStop(-1);
}
