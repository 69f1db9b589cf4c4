// The template spectra cache keeps what was used last within its budget.
#include "device/veskfrequencycache.h"

#include <gtest/gtest.h>

namespace {
// Spectra of a kilobyte per unit of size.
cv::Mat spectra(int kilobytes, float value = 0)
{
    return cv::Mat(kilobytes, 256, CV_32F, cv::Scalar(value));
}

const int kOwners[4] = {0, 1, 2, 3};

VeskFrequencyCache::Key key(int owner, int kind = 0)
{
    return {&kOwners[owner], kind, 64, 64};
}

bool kept(VeskFrequencyCache &cache, const VeskFrequencyCache::Key &k)
{
    return !cache.find(k).empty();
}
} // namespace

TEST(VeskFrequencyCache, DropsTheLeastRecentlyUsedFirstAndCountsHitsAndMisses)
{
    VeskFrequencyCache cache(3 * 1024);
    cache.insert(key(0), spectra(1));
    cache.insert(key(1), spectra(1));
    cache.insert(key(2), spectra(1));
    // Using the oldest makes the second the least recently used.
    EXPECT_TRUE(kept(cache, key(0)));
    cache.insert(key(3), spectra(1));

    EXPECT_FALSE(kept(cache, key(1)));
    EXPECT_TRUE(kept(cache, key(2)));
    EXPECT_TRUE(kept(cache, key(0)));
    EXPECT_TRUE(kept(cache, key(3)));
    // Now the second is the oldest.
    cache.insert(key(1), spectra(1));
    EXPECT_FALSE(kept(cache, key(2)));

    const VeskFrequencyCache::Figures figures = cache.figures();
    EXPECT_EQ(figures.entries, 3u);
    EXPECT_EQ(figures.bytes, 3u * 1024);
    EXPECT_EQ(figures.evictions, 2u);
    EXPECT_EQ(figures.hits, 4u);
    EXPECT_EQ(figures.misses, 2u);
}

TEST(VeskFrequencyCache, StaysWithinItsBudget)
{
    struct Case
    {
        const char *what;
        int sizes[3]; // kilobytes, inserted in order
        bool keptAfter[3];
    };
    const Case cases[] = {
        {"all fit", {1, 2, 1}, {true, true, true}},
        {"the third pushes out the oldest", {2, 2, 1}, {false, true, true}},
        {"the third pushes out both", {2, 2, 4}, {false, false, true}},
        {"larger than the budget: not kept, nothing pushed out", {2, 2, 5}, {true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VeskFrequencyCache cache(4 * 1024);
        size_t highest = 0;
        for (int i = 0; i < 3; ++i) {
            cache.insert(key(i), spectra(c.sizes[i]));
            highest = std::max(highest, cache.figures().bytes);
        }
        EXPECT_LE(highest, cache.budget());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(kept(cache, key(i)), c.keptAfter[i]) << i;
    }
}

TEST(VeskFrequencyCache, AnOwnerThatGoesTakesOnlyItsOwnSpectraWhileHandedOutOnesStayValid)
{
    VeskFrequencyCache cache(8 * 1024);
    cache.insert(key(0, 0), spectra(1, 1.0f));
    cache.insert(key(0, 1), spectra(1, 2.0f));
    cache.insert(key(1, 0), spectra(1, 3.0f));
    const cv::Mat held = cache.find(key(0, 1));

    cache.removeOwner(&kOwners[0]);

    EXPECT_FALSE(kept(cache, key(0, 0)));
    EXPECT_FALSE(kept(cache, key(0, 1)));
    EXPECT_TRUE(kept(cache, key(1, 0)));
    EXPECT_EQ(cache.figures().bytes, 1024u);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.at<float>(0, 0), 2.0f);
    // The same key inserted twice is kept once.
    cache.insert(key(1, 0), spectra(1, 4.0f));
    EXPECT_EQ(cache.figures().entries, 1u);
    EXPECT_EQ(cache.find(key(1, 0)).at<float>(0, 0), 4.0f);
}

TEST(VeskFrequencyCache, AFallingBudgetDropsTheLeastRecentlyUsedUntilTheRestFit)
{
    VeskFrequencyCache cache(4 * 1024);
    for (int i = 0; i < 3; ++i)
        cache.insert(key(i), spectra(1));
    EXPECT_TRUE(kept(cache, key(0))); // the second is now the least recently used

    cache.setBudget(2 * 1024);

    EXPECT_EQ(cache.budget(), 2u * 1024);
    EXPECT_FALSE(kept(cache, key(1)));
    EXPECT_TRUE(kept(cache, key(2)));
    EXPECT_TRUE(kept(cache, key(0)));
    EXPECT_EQ(cache.figures().evictions, 1u);
    // Later spectra fit the new budget, not the old one.
    cache.insert(key(3), spectra(1));
    EXPECT_EQ(cache.figures().bytes, 2u * 1024);
    EXPECT_FALSE(kept(cache, key(2)));
}
