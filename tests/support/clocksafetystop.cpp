#include "support/clocksafetystop.h"

#include "platform/virtualclock.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

ClockSafetyStop::ClockSafetyStop(VirtualClock &clock, qint64 limitMs) : m_armed(std::make_shared<bool>(true))
{
    const std::shared_ptr<bool> armed = m_armed;
    clock.callAt(clock.msecsSinceEpoch() + limitMs, [armed, limitMs] {
        if (!*armed)
            return;
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(
            stderr, "\n%s.%s: the virtual clock ran %lld ms past the test's start; a wait never ended\n",
            test ? test->test_suite_name() : "?", test ? test->name() : "?", static_cast<long long>(limitMs));
        std::fflush(stderr);
        std::_Exit(3);
    });
}

ClockSafetyStop::~ClockSafetyStop()
{
    *m_armed = false;
}
