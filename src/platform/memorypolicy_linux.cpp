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
}
