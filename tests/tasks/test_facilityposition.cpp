#include "tasks/facilityposition.h"

#include <gtest/gtest.h>

namespace {
using Form = FacilityPosition::Form;

struct ParseCase
{
    const char *item;
    Form form;
    QPoint screen;
    QPoint centre;
};

const ParseCase kParseCases[] = {
    {"2,0_180,300_0", Form::Entry, {2, 0}, {180, 300}},
    {"0,1_1,641_0", Form::Entry, {0, 1}, {1, 641}},
    {"1,1_516,1_7", Form::Entry, {1, 1}, {516, 1}},
    // The warehouse's default: well formed, but no complete entry.
    {"0,0_412,151", Form::NoFlag, {0, 0}, {412, 151}},
    // Not numbers.
    {"2,0_abc,300_0", Form::Junk, {}, {}},
    {"2,0_180,300_x", Form::Junk, {}, {}},
    {"a,0_180,300_0", Form::Junk, {}, {}},
    {"2,0_180.5,300_0", Form::Junk, {}, {}},
    {"2,0_180,300,4_0", Form::Junk, {}, {}},
    {"2,0__0", Form::Junk, {}, {}},
    {"2,0", Form::Junk, {}, {}},
    {"2,0_180,300_0_1", Form::Junk, {}, {}},
    // Screens off the 3 x 2 grid.
    {"3,0_180,300_0", Form::Junk, {}, {}},
    {"0,2_180,300_0", Form::Junk, {}, {}},
    {"-1,0_180,300_0", Form::Junk, {}, {}},
    // Points off the game area (the edge included: a click there lands on nothing).
    {"2,0_0,300_0", Form::Junk, {}, {}},
    {"2,0_517,300_0", Form::Junk, {}, {}},
    {"2,0_180,642_0", Form::Junk, {}, {}},
    {"2,0_180,-5_0", Form::Junk, {}, {}},
};
} // namespace

TEST(FacilityPosition, readsItemsStrictly)
{
    for (const ParseCase &c : kParseCases) {
        SCOPED_TRACE(c.item);
        FacilityPosition position;
        EXPECT_EQ(FacilityPosition::parse(QString::fromLatin1(c.item), &position), c.form);
        if (c.form != Form::Junk) {
            EXPECT_EQ(position.screen, c.screen);
            EXPECT_EQ(position.centre, c.centre);
        }
    }
}

TEST(FacilityPosition, writesWhatItReadsAndAppendsToLists)
{
    const FacilityPosition hospital({2, 0}, {180, 300});
    EXPECT_EQ(hospital.format(), QStringLiteral("2,0_180,300_0"));
    EXPECT_EQ(hospital.screenText(), QStringLiteral("2,0"));
    FacilityPosition read;
    ASSERT_EQ(FacilityPosition::parse(hospital.format(), &read), Form::Entry);
    EXPECT_EQ(read.format(), hospital.format());

    EXPECT_EQ(FacilityPosition::appended(QString(), hospital), QStringLiteral("2,0_180,300_0"));
    EXPECT_EQ(FacilityPosition::appended(QStringLiteral("2,1_5,6_0"), hospital),
              QStringLiteral("2,1_5,6_0|2,0_180,300_0"));
    EXPECT_EQ(FacilityPosition::items(QStringLiteral("|a||b|")), (QStringList{"a", "b"}));
    EXPECT_EQ(FacilityPosition::junkItems(QStringLiteral("2,0_180,300_0|2,0_x,1_0|0,0_412,151|9,9_1,1_0")),
              (QStringList{"2,0_x,1_0", "9,9_1,1_0"}));
}

TEST(FacilityPosition, nearMeansTheSameScreenAndLessThanTenApart)
{
    const QString list = QStringLiteral("2,0_200,400_0|junk|2,1_50,50_0");
    const struct
    {
        QPoint screen;
        QPoint point;
        bool near;
    } cases[] = {
        {{2, 0}, {200, 400}, true},
        {{2, 0}, {205, 404}, true},  // 9 apart
        {{2, 0}, {205, 405}, false}, // exactly 10 apart: both stay
        {{2, 0}, {190, 400}, false},
        {{1, 0}, {200, 400}, false}, // the same point on another screen is another facility
        {{2, 1}, {52, 49}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 at %3,%4")
                         .arg(c.screen.x())
                         .arg(c.screen.y())
                         .arg(c.point.x())
                         .arg(c.point.y())
                         .toStdString());
        EXPECT_EQ(FacilityPosition::listHasNear(list, c.screen, c.point), c.near);
    }
    EXPECT_FALSE(FacilityPosition::listHasNear(QString(), {2, 0}, {200, 400}));
}

TEST(FacilityPosition, aFacilityOnRowOneIsNearItsPlaceOneRowHigher)
{
    // A hospital stored at (200,400) on 2,0 and seen again at (203,187) on 2,1: 3 + 2 apart.
    const QString list = QStringLiteral("2,0_200,400_0");
    EXPECT_TRUE(FacilityPosition::listHasNearUpperRow(list, {203, 187}));
    EXPECT_TRUE(FacilityPosition::listHasNearUpperRow(QStringLiteral("0,0_200,400_0"), {203, 187}))
        << "the column is not compared";
    EXPECT_FALSE(FacilityPosition::listHasNearUpperRow(list, {205, 193})) << "10 apart";
    EXPECT_FALSE(FacilityPosition::listHasNearUpperRow(QStringLiteral("2,1_200,400_0"), {200, 185}))
        << "only positions of row 0 count";
    EXPECT_FALSE(FacilityPosition::listHasNearUpperRow(QString(), {200, 185}));
}

TEST(FacilityPosition, entriesOfAScreenAreTheCompleteItemsThere)
{
    EXPECT_EQ(FacilityPosition::entriesOnScreen(
                  4, {2, 0}, QStringLiteral("2,0_180,300_0|2,1_180,300_0||2,0_x,3_0|2,0_60,70_0")),
              (QStringList{"4_2,0_180,300_0", "4_2,0_60,70_0"}));
    // The warehouse's default never counts, even on its own screen.
    EXPECT_TRUE(FacilityPosition::entriesOnScreen(10, {0, 0}, QStringLiteral("0,0_412,151")).isEmpty());
    EXPECT_EQ(FacilityPosition::entriesOnScreen(0, {0, 0}, QStringLiteral("0,0_242,191_0")),
              QStringList{"0_0,0_242,191_0"});
}
