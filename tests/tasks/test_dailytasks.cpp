// The daily tasks against the simulated city: rewards, the turntable, sign-in and wishes.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"

#include <QDateTime>

namespace {
QJsonObject panel(const char *name, const QJsonObject &state)
{
    return QJsonObject{{"panels", QJsonObject{{name, state}}}};
}
} // namespace

class DailyTasks : public ChorePlay
{
protected:
    void at(int year, int month, int day, int hour, int minute)
    {
        clock.setDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
    }
    QString dated(const char *key) { return acct()->settingString(QLatin1String(key)); }
};

TEST_F(DailyTasks, TwoRewardsAreTakenAndTheListClosed)
{
    start();
    setBox("AutoGotDailyReward", true);
    goTo({0, 0});
    EXPECT_EQ(mode->autoGotDailyReward(), 1);
    EXPECT_EQ(lines, QStringList{"auto get daily reward"});
    // The icon; per reward its tab and the get button; the back when no tab holds one.
    EXPECT_EQ(presses(), (QStringList{"97,297", "65,135", "253,564", "235,135", "253,564", "27,28"}));
    EXPECT_EQ(state().city.dailyRewards, QVector<bool>(5, false));
    EXPECT_EQ(top(), QStringLiteral("city"));
    input.clear();
    EXPECT_EQ(mode->autoGotDailyReward(), 1);
    EXPECT_TRUE(presses().isEmpty());
}

TEST_F(DailyTasks, TheTurntableSpinsItsFreeChancesThenStops)
{
    const struct
    {
        int free;
        bool copper;
        int spins;
        const char *line;
    } cases[] = {{3, true, 3, "1 has no free chance to turn"}, {1, false, 1, "1 copper is not enough"}};
    for (const auto &c : cases) {
        start(panel("turntable", {{"free", c.free}, {"copper", c.copper}, {"refresh", true}}));
        setBox("AutoPlayLuckyTurntable", true);
        goTo({0, 0});
        EXPECT_EQ(mode->autoPlayLuckyTurntable(), 1);
        EXPECT_EQ(input.count(QStringLiteral("down left 144,432")), c.spins);
        EXPECT_EQ(lines.last(), QLatin1String(c.line));
        EXPECT_FALSE(state().city.refreshCards) << "the cards were refreshed first";
        EXPECT_EQ(state().city.freeSpins, 0);
        EXPECT_EQ(top(), QStringLiteral("city"));
        // Booked for the day before the spins.
        EXPECT_EQ(dated("PrevAutoPlayLuckyTurntableDate"), NormalMode::gameDayStamp());
        input.clear();
        EXPECT_EQ(mode->autoPlayLuckyTurntable(), 0);
        EXPECT_TRUE(presses().isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(DailyTasks, SignInBooksTheGameDayThatBeganAtEight)
{
    start();
    setBox("AutoSign", true);
    goTo({1, 0});
    at(2024, 3, 1, 7, 59);
    EXPECT_EQ(mode->autoSign(), 1);
    EXPECT_EQ(presses(), (QStringList{"387,174", "250,618", "27,28"}));
    EXPECT_EQ(dated("PrevAutoSignDate"), QStringLiteral("2024_02_29_08"));
    EXPECT_EQ(savedAcct("PrevAutoSignDate").toString(), QStringLiteral("2024_02_29_08"));
    EXPECT_EQ(mode->autoSign(), 0);
    // Due again at 08:00; the game offers the sign-in anew.
    at(2024, 3, 1, 8, 0);
    game().changeCity([](CitySetup &c, int &) { c.signIn = true; });
    input.clear();
    EXPECT_EQ(mode->autoSign(), 1);
    EXPECT_EQ(dated("PrevAutoSignDate"), QStringLiteral("2024_03_01_08"));
}

TEST_F(DailyTasks, ASignInWhoseClicksWereDroppedIsNotBooked)
{
    start();
    setBox("AutoSign", true);
    goTo({1, 0});
    onInput = [this](const QString &event) {
        if (event == QLatin1String("up left 387,174"))
            content().setAborted(true);
    };
    EXPECT_EQ(mode->autoSign(), 0);
    EXPECT_EQ(pressesAt(250, 618), 0);
    EXPECT_TRUE(dated("PrevAutoSignDate").isEmpty());
}

TEST_F(DailyTasks, WishesOfTheChosenKindUntilNoneIsFree)
{
    start();
    setAcct("FacilityOrdsWishPool", QStringLiteral("1,1_150,200_0"));
    setAcct("AutoWishType", 4);
    goTo({1, 1});
    EXPECT_EQ(mode->autoWish(), 1);
    EXPECT_EQ(input.count(QStringLiteral("down left 392,631")), 3);
    EXPECT_EQ(lines, QStringList{"free wish num 3"});
    EXPECT_EQ(state().city.freeWishes, 0);
    EXPECT_EQ(dated("PrevWishDate"), NormalMode::gameDayStamp());
    EXPECT_EQ(top(), QStringLiteral("city"));

    // None free the next day: said, booked, closed.
    clock.advance(86400LL * 1000);
    input.clear();
    lines.clear();
    EXPECT_EQ(mode->autoWish(), 1);
    EXPECT_EQ(lines, QStringList{"1 has no free wish num"});
    EXPECT_EQ(dated("PrevWishDate"), NormalMode::gameDayStamp());
    EXPECT_EQ(top(), QStringLiteral("city"));
}

TEST_F(DailyTasks, AWishPanelThatNeverOpensLeavesTheDaysWishes)
{
    start({{"hangs", QJsonArray{"wish"}}});
    setAcct("FacilityOrdsWishPool", QStringLiteral("1,1_150,200_0"));
    setAcct("AutoWishType", 1);
    setBox("WaitGameResponseTimeout", 3);
    goTo({1, 1});
    EXPECT_EQ(mode->autoWish(), 0);
    EXPECT_TRUE(content().isAborted());
    EXPECT_FALSE(lines.contains(QStringLiteral("1 has no free wish num")));
    EXPECT_TRUE(dated("PrevWishDate").isEmpty());
    EXPECT_EQ(state().city.freeWishes, 3);
}
