#include "platform/memorypolicy.h"

#include <malloc.h>

namespace {
// Two arenas were enough for sixteen boxes: the box threads spend their time waiting for the
// next tick, not allocating.
constexpr int kArenas = 2;
} // namespace

void MemoryPolicy::apply()
{
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, kArenas);
#endif
    // A fixed threshold: left to itself, the allocator raises it to the size of the first mapped
    // buffer freed, and from then on carves every capture out of the arenas, whose holes it keeps.
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}
