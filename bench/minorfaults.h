#pragma once

#include <sys/resource.h>

// The process's count of minor page faults so far: pages it touched for the first time since
// they were mapped, as memory given back to the system and allocated again is.
inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
