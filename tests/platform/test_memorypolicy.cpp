#include "platform/memorypolicy.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>

#if defined(CORVID_ADDRESS_SANITIZER) || defined(CORVID_THREAD_SANITIZER)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif

TEST(MemoryPolicy, CaptureSizedBuffersGoBackToTheSystemEveryTimeTheyAreFreed)
{
    if (!kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator has no such settings";
    MemoryPolicy::apply();
    // Left to itself the allocator maps the first such buffer, and after its free carves the
    // next ones out of the heap, which keeps their pages.
    const size_t capture = 1280 * 720 * 4;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const size_t mappedBefore = mallinfo2().hblkhd;
        void *buffer = std::malloc(capture);
        ASSERT_NE(buffer, nullptr);
        std::memset(buffer, round + 1, capture);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + capture);
        std::free(buffer);
        EXPECT_LT(mallinfo2().hblkhd, mappedBefore + capture);
    }
}
