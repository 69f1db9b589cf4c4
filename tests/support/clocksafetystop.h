#pragma once

#include <QtGlobal>

class VirtualClock;

// Ends the test process when the code under test has slept far longer than the test expects: a
// wait that no longer ends spins the virtual clock forward at full speed, and without a stop it
// would spin until ctest's time-out. The process ends at once, with the test's name and the time.
// Declare it after the clock it guards.
class ClockSafetyStop
{
public:
    // A day of sleeping is far beyond anything a test means to wait.
    static constexpr qint64 kDefaultLimitMs = 24LL * 3600 * 1000;

    explicit ClockSafetyStop(VirtualClock &clock, qint64 limitMs = kDefaultLimitMs);
    // Disarms the stop.
    ~ClockSafetyStop();
    ClockSafetyStop(const ClockSafetyStop &) = delete;
    ClockSafetyStop &operator=(const ClockSafetyStop &) = delete;

private:
    VirtualClock &m_clock;
};
