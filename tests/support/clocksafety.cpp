#include "support/clocksafety.h"

#include "platform/virtualclock.h"

#include <gtest/gtest.h>

namespace {
// An hour of waiting: the longest scenario here sleeps a few minutes of clock time.
constexpr qint64 kSafetyStopMs = 60LL * 60 * 1000;
} // namespace

void setTestSafetyStop(VirtualClock &clock)
{
    clock.setSafetyStop(clock.totalSleptMs() + kSafetyStopMs, [] {
        ADD_FAILURE() << "the code under test slept more than an hour of clock time: a wait that does "
                         "not end";
    });
}
