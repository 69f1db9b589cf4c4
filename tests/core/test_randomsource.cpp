#include "core/jsontool.h"
#include "core/randomsource.h"

#include <gtest/gtest.h>

TEST(RandomSource, randomBelowDrawsFromTheInstalledSourceUntilTheScopeEnds)
{
    ScriptedRandomSource outer({0, 11, 25, -1});
    {
        ScopedRandomSource installed(outer);
        // Each number in turn, brought below the bound; a negative one wraps into the range.
        EXPECT_EQ(randomBelow(12), 0);
        EXPECT_EQ(randomBelow(12), 11);
        EXPECT_EQ(randomBelow(12), 1);
        EXPECT_EQ(randomBelow(12), 11);
        // Bounds of 0 and below never reach the source.
        EXPECT_EQ(randomBelow(0), 0);
        EXPECT_EQ(randomBelow(-3), -3);
        EXPECT_EQ(outer.draws(), 4);

        ScriptedRandomSource inner({5});
        {
            ScopedRandomSource nested(inner);
            EXPECT_EQ(randomBelow(12), 5);
        }
        // The inner scope gives the outer source back, not the system's generator.
        EXPECT_EQ(randomBelow(12), 0);
        EXPECT_EQ(outer.draws(), 5);
    }
    EXPECT_NE(&RandomSource::instance(), &outer);
    // The system's generator is back: it answers within the bound and the script is not drawn.
    for (int i = 0; i < 50; ++i) {
        const int value = randomBelow(3);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 3);
    }
    EXPECT_EQ(outer.draws(), 5);
}
