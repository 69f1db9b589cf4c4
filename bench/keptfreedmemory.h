#pragma once

#include "platform/memorypolicy.h"

#include <malloc.h>

// While it lives, the allocator keeps what is freed for the next allocation instead of giving it
// back to the system. The plain baselines run in it: cv::matchTemplate allocates its sums and
// transforms afresh on every call, and under the program's policy each of them is mapped and
// faulted in again page by page, while the program's own search keeps its buffers from one call to
// the next. With freed memory kept, a baseline is as warm after its first call as the program's
// search is after its largest, and a ratio between them compares the work, not the page faults.
class KeptFreedMemory
{
public:
    KeptFreedMemory()
    {
        mallopt(M_MMAP_THRESHOLD, kHighestThreshold);
        mallopt(M_TRIM_THRESHOLD, kHighestThreshold);
    }
    ~KeptFreedMemory()
    {
        mallopt(M_MMAP_THRESHOLD, MemoryPolicy::kMappedFromBytes);
        mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    }
    KeptFreedMemory(const KeptFreedMemory &) = delete;
    KeptFreedMemory &operator=(const KeptFreedMemory &) = delete;

private:
    static constexpr int kHighestThreshold = 32 << 20; // the most the allocator takes on 64 bits
    static constexpr int kDefaultTrimThreshold = 128 << 10;
};
