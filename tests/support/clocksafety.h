#pragma once

class VirtualClock;

// Gives the clock a safety stop far beyond every scenario of the tests, so code that waits
// without end fails its test within moments instead of running into ctest's time-out.
void setTestSafetyStop(VirtualClock &clock);
