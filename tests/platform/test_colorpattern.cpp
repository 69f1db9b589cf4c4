#include "platform/colorpattern.h"
#include "platform/multicolorshape.h"

#include <gtest/gtest.h>

TEST(ColorPattern, ParsesItemsAndRefusesMalformedOnes)
{
    struct Case
    {
        const char *text;
        int items; // 0: invalid
    };
    const Case cases[] = {
        {"fe6700-0f0f0f", 1},
        {"E0C256-0E150D", 1}, // upper case
        {"c2f500-0f0f0f|c1e22d-0f0f0f", 2},
        {"aeafac-0f0f0f|cfd0cb-0f0f0f|f9f9f9-0f0f0f", 3},
        {"ffffff", 1},          // no deviation part
        {"ffffff-000000|", 1},  // trailing separator
        {" 024578-1f1f2f ", 1}, // blanks around an item
        {"", 0},
        {"|", 0},
        {"fe670-0f0f0f", 0}, // five digits
        {"fe6700-0f0f0", 0},
        {"fg6700-0f0f0f", 0}, // not hexadecimal
        {"fe6700-0f0f0f-000000", 0},
        {"fe6700-0f0f0f|zzz", 0}, // one bad item spoils the pattern
        {"+e6700-0f0f0f", 0},
        {"fe6700,0f0f0f", 0},
    };
    for (const Case &c : cases) {
        const ColorPattern pattern = ColorPattern::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(pattern.isValid(), c.items > 0) << c.text;
        EXPECT_EQ(pattern.itemCount(), c.items) << c.text;
    }
}

TEST(ColorPattern, MatchesUpToTheDeviationEdgeOfEachChannel)
{
    const ColorPattern pattern = ColorPattern::parse(QStringLiteral("806040-0a0b0c"));
    struct Case
    {
        int r, g, b;
        bool match;
    };
    const Case cases[] = {
        {0x80, 0x60, 0x40, true},  {0x8a, 0x6b, 0x4c, true},  // every channel at its upper edge
        {0x76, 0x55, 0x34, true},                             // every channel at its lower edge
        {0x8b, 0x60, 0x40, false},                            // red one past
        {0x75, 0x60, 0x40, false}, {0x80, 0x6c, 0x40, false}, // green one past
        {0x80, 0x54, 0x40, false}, {0x80, 0x60, 0x4d, false}, // blue one past
        {0x80, 0x60, 0x33, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pattern.matches(qRgb(c.r, c.g, c.b)), c.match) << c.r << "," << c.g << "," << c.b;

    // Deviations reaching past 0 or 255 stop there; any item of several may match.
    const ColorPattern edges = ColorPattern::parse(QStringLiteral("fafa2e-0f0f0f|050606-0f0f0f"));
    EXPECT_TRUE(edges.matches(qRgb(0xff, 0xff, 0x3d)));
    EXPECT_TRUE(edges.matches(qRgb(0x00, 0x00, 0x00)));
    EXPECT_FALSE(edges.matches(qRgb(0x80, 0x80, 0x80)));
}

TEST(ColorPattern, SimilarityBelowOneWidensEveryChannel)
{
    struct Case
    {
        double sim;
        int widening;
    };
    const Case cases[] = {{1.0, 0}, {1.5, 0}, {0.9, 26}, {0.8, 51}, {0.5, 128}, {0.0, 255}, {-1.0, 255}};
    for (const Case &c : cases)
        EXPECT_EQ(ColorPattern::simWidening(c.sim), c.widening) << c.sim;

    const ColorPattern strict = ColorPattern::parse(QStringLiteral("800000-000000"), 1.0);
    const ColorPattern wide = ColorPattern::parse(QStringLiteral("800000-000000"), 0.9);
    EXPECT_FALSE(strict.matches(qRgb(0x81, 0, 0)));
    EXPECT_TRUE(wide.matches(qRgb(0x80 + 26, 26, 0)));
    EXPECT_FALSE(wide.matches(qRgb(0x80 + 27, 0, 0)));
    EXPECT_FALSE(wide.matches(qRgb(0x80, 27, 0)));
}

TEST(MultiColorShape, ParsesTheOffsetListAndItsExtent)
{
    const MultiColorShape shape = MultiColorShape::parse(
        QStringLiteral("ff0000-000000"), QStringLiteral("3|0|00ff00-000000,-2|5|0000ff-000000|ffffff"));
    ASSERT_TRUE(shape.isValid());
    ASSERT_EQ(shape.points().size(), 2);
    EXPECT_EQ(shape.points().at(0).offset, QPoint(3, 0));
    EXPECT_EQ(shape.points().at(1).offset, QPoint(-2, 5));
    EXPECT_EQ(shape.points().at(1).color.itemCount(), 2); // alternatives after the offsets
    EXPECT_EQ(shape.extent(), QRect(QPoint(-2, 0), QPoint(3, 5)));

    struct Case
    {
        const char *first;
        const char *offsets;
        bool valid;
        int points;
    };
    const Case cases[] = {
        {"024578-1f1f2f", "", true, 0},
        {"024578-1f1f2f", "1|1|024578-1f1f2f,", true, 1}, // trailing ","
        {"024578", "0|-1|ffffff", true, 1},
        {"", "1|1|ffffff", false, 0},
        {"024578-1f1f2f", "1|ffffff", false, 0}, // no dy
        {"024578-1f1f2f", "a|1|ffffff", false, 0},
        {"024578-1f1f2f", "1|1|", false, 0}, // no colour
        {"024578-1f1f2f", "1|1|fffff", false, 0},
        {"024578-1f1f2f", "1:1:ffffff", false, 0},          // the scene-line separators are no part of it
        {"024578-1f1f2f", "99999999999|0|ffffff", true, 1}, // beyond int: held at the largest offset
    };
    for (const Case &c : cases) {
        const MultiColorShape parsed =
            MultiColorShape::parse(QString::fromLatin1(c.first), QString::fromLatin1(c.offsets));
        EXPECT_EQ(parsed.isValid(), c.valid) << c.first << " / " << c.offsets;
        EXPECT_EQ(parsed.points().size(), c.points) << c.first << " / " << c.offsets;
    }

    // Offsets at the integer limits are held within the largest offset, extent and all.
    const MultiColorShape far =
        MultiColorShape::parse(QStringLiteral("ffffff"), QStringLiteral("2147483647|-2147483648|000000"));
    ASSERT_TRUE(far.isValid());
    const int limit = MultiColorShape::kMaxOffset;
    EXPECT_EQ(far.points().first().offset, QPoint(limit, -limit));
    EXPECT_EQ(far.extent(), QRect(QPoint(0, -limit), QPoint(limit, 0)));
}
