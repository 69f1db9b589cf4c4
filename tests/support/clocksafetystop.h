#pragma once

#include <QtGlobal>
#include <memory>

class VirtualClock;

// Ends the test process when the virtual clock runs far past where the test expects it: a wait
// that no longer ends spins the virtual clock forward at full speed, and without a stop it would
// spin until ctest's time-out. The process ends at once, with the test's name and the time.
class ClockSafetyStop
{
public:
    // A day of clock time is far beyond anything a test means to wait.
    static constexpr qint64 kDefaultLimitMs = 24LL * 3600 * 1000;

    explicit ClockSafetyStop(VirtualClock &clock, qint64 limitMs = kDefaultLimitMs);
    // Disarms the stop; the clock may outlive it.
    ~ClockSafetyStop();
    ClockSafetyStop(const ClockSafetyStop &) = delete;
    ClockSafetyStop &operator=(const ClockSafetyStop &) = delete;

private:
    std::shared_ptr<bool> m_armed;
};
