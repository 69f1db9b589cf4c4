#include "core/gameacct.h"
#include "platform/virtualclock.h"
#include "support/tempdataroot.h"
#include "tracecapture.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <limits>

namespace {
const qint64 kNowSecs = 1'500'000'000;

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

class GameAcctTest : public SecretSafeTest
{
};

TEST_F(GameAcctTest, ValidFlagFollowsNameAndPasswordUntilOverridden)
{
    struct Case
    {
        const char *name, *password;
        bool valid;
    } cases[] = {{"", "", false}, {"knight", "", false}, {"", "pw", false}, {"knight", "pw", true}};
    for (const Case &c : cases) {
        GameAcct built(0, 1, text(c.name), text(c.password));
        EXPECT_EQ(built.isValid(), c.valid) << c.name << "/" << c.password;
        GameAcct edited(0, 1, QString(), QString());
        edited.setName(text(c.name));
        edited.setPassword(text(c.password));
        EXPECT_EQ(edited.isValid(), c.valid) << c.name << "/" << c.password;
    }

    GameAcct acct(0, 0, QString(), QString());
    acct.setValid(true);
    EXPECT_TRUE(acct.isValid());
    acct.setName(QStringLiteral("knight")); // setting a text recomputes the flag from the texts
    EXPECT_FALSE(acct.isValid());
    acct.setPassword(QStringLiteral("pw"));
    acct.setValid(false);
    EXPECT_FALSE(acct.isValid());
}

TEST_F(GameAcctTest, SettingsFallBackToDefaultsAndReadsNeverAddKeys)
{
    GameAcct acct(0, 0, QString(), QString());
    EXPECT_EQ(acct.settingInt(QStringLiteral("ControlMaxTroopNum")), 100000);
    EXPECT_EQ(acct.settingString(QStringLiteral("FacilityOrdsCastle")), QStringLiteral("0,0_242,191_0"));
    EXPECT_TRUE(acct.settingBool(QStringLiteral("WorldCollectFoodField")));
    EXPECT_EQ(acct.setting(QStringLiteral("NotRegistered")), QVariant(0));
    EXPECT_TRUE(acct.settingKeys().isEmpty());

    acct.setSetting(QStringLiteral("ControlMaxTroopNum"), QVariant()); // a stored null value reads as unset
    EXPECT_EQ(acct.settingInt(QStringLiteral("ControlMaxTroopNum")), 100000);
    acct.setSetting(QStringLiteral("ControlMaxTroopNum"), QStringLiteral("250"));
    acct.setSetting(QStringLiteral("WorldCollectFoodField"), QStringLiteral("FALSE"));
    EXPECT_EQ(acct.settingInt(QStringLiteral("ControlMaxTroopNum")), 250);
    EXPECT_FALSE(acct.settingBool(QStringLiteral("WorldCollectFoodField")));
    EXPECT_EQ(acct.settingKeys(), QStringList({"ControlMaxTroopNum", "WorldCollectFoodField"}));

    acct.clearSettings();
    EXPECT_EQ(acct.settingInt(QStringLiteral("ControlMaxTroopNum")), 100000);
    EXPECT_TRUE(acct.settingKeys().isEmpty());
}

TEST_F(GameAcctTest, RuntimeValuesCountFromNothing)
{
    GameAcct acct(0, 0, QString(), QString());
    EXPECT_FALSE(acct.runtimeValue(QStringLiteral("DoWorkNum")).isValid());
    EXPECT_FALSE(acct.runtimeBool(QStringLiteral("ToReturnAllCampedRanks")));
    EXPECT_EQ(acct.runtimeInt(QStringLiteral("DoWorkNum")), 0);
    EXPECT_TRUE(acct.runtimeKeys().isEmpty());

    acct.addRuntimeInt(QStringLiteral("DoWorkNum"), 1);
    acct.addRuntimeInt(QStringLiteral("DoWorkNum"), 2);
    acct.setRuntimeValue(QStringLiteral("Loops"), QStringLiteral("4"));
    acct.addRuntimeInt(QStringLiteral("Loops"), 2);
    EXPECT_EQ(acct.runtimeInt(QStringLiteral("DoWorkNum")), 3);
    EXPECT_EQ(acct.runtimeValue(QStringLiteral("Loops")), QVariant(6));
}

TEST_F(GameAcctTest, FreeRanksAndCountValue)
{
    struct Case
    {
        int total, used, free;
    } cases[] = {{5, 2, 3}, {3, 3, 0}, {3, 4, 5}, {0, 0, 0}};
    for (const Case &c : cases) {
        GameAcct acct(0, 0, QString(), QString());
        acct.setRankTotal(c.total);
        acct.setRankUsed(c.used);
        EXPECT_EQ(acct.freeRanks(), c.free) << c.total << " " << c.used;
    }

    GameAcct acct(0, 0, QString(), QString());
    acct.setCountText(QStringLiteral("37"));
    EXPECT_EQ(acct.countValue(), 37);
    acct.setCountText(QStringLiteral("3x7"));
    EXPECT_EQ(acct.countValue(), 0);
}

TEST_F(GameAcctTest, TimeMarkersTakeTheEarliestEndTime)
{
    VirtualClock clock(kNowSecs * 1000);
    ScopedClock installed(clock);
    const int t = int(kNowSecs);
    struct Case
    {
        const char *what;
        std::array<int, 5> ranks;
        std::array<int, 2> production;
        std::array<int, 3> timers;
        int loginEnd, marchEnd;
    } cases[] = {
        {"nothing set", {-1, -1, -1, -1, -1}, {-1, -1}, {-1, -1, -1}, -1, -1},
        {"earliest of all lists",
         {-1, -1, t + 300, t + 100, -1},
         {t + 50, -1},
         {-1, t + 20, -1},
         t + 20,
         t + 100},
        {"a first march without time stays", {0, t + 500, -1, -1, -1}, {t + 900, -1}, {-1, -1, -1}, 0, 0},
        {"a later 0 is no time", {t + 100, -1, -1, -1, -1}, {0, -1}, {-1, 0, -1}, t + 100, t + 100},
    };
    for (const Case &c : cases) {
        GameAcct acct(0, 0, QString(), QString());
        for (int i = 0; i < 5; ++i)
            acct.setRankSlot(i, RankSlot(c.ranks[i], i, 0, 0));
        for (int i = 0; i < 2; ++i)
            acct.productionSlot(i)->setEndTime(c.production[i]);
        for (int i = 0; i < 3; ++i)
            acct.thirdListSlot(i)->setEndTime(c.timers[i]);
        acct.updateTimeMarkers();
        EXPECT_EQ(acct.loginEndTime(), c.loginEnd) << c.what;
        EXPECT_EQ(acct.marchEndTime(), c.marchEnd) << c.what;
    }

    GameAcct acct(0, 0, QString(), QString());
    EXPECT_EQ(acct.loginWaitSeconds(), 0);
    acct.setRankSlot(0, RankSlot(t + 100, 0, 0, 1));
    acct.thirdListSlot(0)->setEndTime(t + 40);
    acct.updateTimeMarkers();
    EXPECT_EQ(acct.loginWaitSeconds(), 40);
    EXPECT_EQ(acct.secondWaitSeconds(), 100);
    clock.advance(70'000);
    EXPECT_EQ(acct.loginWaitSeconds(), -30);
    EXPECT_EQ(acct.secondWaitSeconds(), 30);
}

TEST_F(GameAcctTest, RecordsKeepTheirRowAndRejectOtherIndexes)
{
    GameAcct acct(0, 0, QString(), QString());
    const QList<RankSlot *> ranks = acct.rankSlots();
    ASSERT_EQ(ranks.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ranks.at(i)->index(), i);
        EXPECT_EQ(ranks.at(i)->endTime(), -1);
        EXPECT_EQ(ranks.at(i)->listPosition(), QPoint(161, 120 + 49 * i));
    }

    acct.setRankSlot(2, RankSlot(900, 4, 1, 3));
    EXPECT_EQ(ranks.at(2)->index(), 2);
    EXPECT_EQ(ranks.at(2)->endTime(), 900);
    EXPECT_EQ(ranks.at(2)->leagueFlag(), 1);
    EXPECT_EQ(ranks.at(2)->status(), 3);
    acct.setRankSlot(5, RankSlot(100, 5, 0, 1));
    acct.setRankSlot(-1, RankSlot(100, 0, 0, 1));
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(ranks.at(i)->endTime(), -1) << i;

    EXPECT_NE(acct.productionSlot(1), nullptr);
    EXPECT_EQ(acct.productionSlot(2), nullptr);
    EXPECT_EQ(acct.productionSlot(-1), nullptr);
    EXPECT_NE(acct.thirdListSlot(2), nullptr);
    EXPECT_EQ(acct.thirdListSlot(3), nullptr);

    ProductionSlot *factory = acct.productionSlot(0);
    factory->setFirstPoint(QPoint(-5, 7));
    factory->setSecondPoint(QPoint(517, -642));
    EXPECT_EQ(factory->firstPoint(), QPoint(-5, 7));
    EXPECT_EQ(factory->secondPoint(), QPoint(517, -642));
}

TEST_F(GameAcctTest, ResetClearsTheRunStateAndKeepsTheAccount)
{
    TempDataRoot root;
    GameAcct acct(1, 2, QStringLiteral("knight"), QStringLiteral("pw"));
    acct.setMirrorFlag(true);
    acct.setGold(70);
    acct.setCycleMark(1234);
    acct.setProtectedAmount2(QStringLiteral("5K"));
    acct.setSetting(QStringLiteral("DonateType"), 2);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    acct.saveNameImage(picture);
    acct.setRuntimeValue(QStringLiteral("DoWorkNum"), 3);
    acct.setState(GameAcct::Online);
    acct.setRankNum(4);
    acct.setAmountText1(QStringLiteral("12.5K"));
    acct.setAmountText4(QStringLiteral("3M"));
    acct.setRankText(QStringLiteral("2/5"));
    acct.setCountText(QStringLiteral("8"));
    acct.setShieldEndTime(99);
    acct.setCollectMarker(5);
    acct.setResourceTime(77);
    acct.setRankTotal(5);
    acct.setRankUsed(2);
    RankSlot *rank = acct.rankSlots().at(3);
    ProductionSlot *production = acct.productionSlot(1);
    ProductionSlot *timer = acct.thirdListSlot(2);
    acct.setRankSlot(3, RankSlot(500, 3, 1, 2));
    production->setEndTime(600);
    production->setFirstPoint(QPoint(10, 20));
    timer->setEndTime(700);
    acct.updateTimeMarkers();

    acct.resetRuntime();

    EXPECT_TRUE(acct.runtimeKeys().isEmpty());
    EXPECT_EQ(acct.state(), GameAcct::NotLoggedIn);
    EXPECT_EQ(acct.rankNum(), 0);
    EXPECT_EQ(acct.amountText1(), QString());
    EXPECT_EQ(acct.amountText4(), QString());
    EXPECT_EQ(acct.rankText(), QString());
    EXPECT_EQ(acct.countValue(), 0);
    EXPECT_EQ(acct.shieldEndTime(), 0);
    EXPECT_EQ(acct.collectMarker(), 0);
    EXPECT_EQ(acct.resourceTime(), 0);
    EXPECT_EQ(acct.loginEndTime(), 0);
    EXPECT_EQ(acct.marchEndTime(), 0);
    EXPECT_EQ(acct.rankTotal(), 0);
    EXPECT_EQ(acct.rankUsed(), 0);
    // The records the box thread may still hold are the same objects, back to their first state.
    EXPECT_EQ(acct.rankSlots().at(3), rank);
    EXPECT_EQ(rank->index(), 3);
    EXPECT_EQ(rank->endTime(), -1);
    EXPECT_EQ(rank->status(), 0);
    EXPECT_EQ(rank->leagueFlag(), 0);
    EXPECT_EQ(acct.productionSlot(1), production);
    EXPECT_EQ(production->endTime(), -1);
    EXPECT_EQ(production->firstPoint(), QPoint(0, 0));
    EXPECT_EQ(timer->endTime(), -1);

    EXPECT_EQ(acct.name(), QStringLiteral("knight"));
    EXPECT_EQ(acct.password(), QStringLiteral("pw"));
    EXPECT_TRUE(acct.isValid());
    EXPECT_TRUE(acct.mirrorFlag());
    EXPECT_EQ(acct.gold(), 70);
    EXPECT_EQ(acct.cycleMark(), 1234);
    EXPECT_EQ(acct.protectedAmount2(), QStringLiteral("5K"));
    EXPECT_EQ(acct.settingInt(QStringLiteral("DonateType")), 2);
    EXPECT_FALSE(acct.nameImage().isNull());
}

TEST_F(GameAcctTest, NamePictureIsSavedUnderTheProgramFolder)
{
    TempDataRoot root;
    GameAcct acct(0, 2, QString(), QString());
    const QString file = root.programDir() + QStringLiteral("/Corvid/name/0_2.bmp");

    EXPECT_TRUE(acct.saveNameImage(QImage()));
    EXPECT_FALSE(QFile::exists(file));

    QImage picture(30, 12, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 40));
    EXPECT_TRUE(acct.saveNameImage(picture));
    EXPECT_EQ(acct.nameImage(), picture);
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), picture.size());
    EXPECT_EQ(saved.pixel(5, 5), picture.pixel(5, 5));
}

TEST(AmountText, ParseReadsShortFormsExactly)
{
    struct Case
    {
        const char *text;
        qint64 value;
    } cases[] = {
        {"999", 999},
        {"0", 0},
        {"", 0},
        {"12a3", 0},
        {"12.5", 0}, // a plain amount has no tenths
        {"1.5K", 1500},
        {"2.3K", 2300},
        {"4.6K", 4600},
        {"1.2345K", 1234},
        {"250K", 250000},
        {"1.1M", 1100000},
        {"1.2M", 1200000},
        {"12.3M", 12300000},
        {"1MM", 1000000},
        {"1e3K", 1000000},
        {"xK", 0},
        {"1.234.567", 1234567},
        {"1.234", 1234},
        {"3000000000", 3000000000LL},
        {"-7", -7},
        {"-1.5M", -1500000},
        // Amounts beyond the 64-bit range read as the largest amount, never as nothing.
        {"9223372036854.7M", 9223372036854700000LL},
        {"9223372036854775807", 9223372036854700000LL},
        {"99999999999999999999", 9223372036854700000LL},
        {"9999999999999999.9M", 9223372036854700000LL},
        {"-9999999999999999K", -9223372036854700000LL},
        {"1e300K", 9223372036854700000LL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GameAcct::parseAmount(text(c.text)), c.value) << c.text;
}

TEST(AmountText, FormatTruncatesToTenths)
{
    struct Case
    {
        qint64 value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {1049, "1K"},
        {1200, "1.2K"},
        {1500, "1.5K"},
        {2300, "2.3K"},
        {4600, "4.6K"},
        {4699, "4.6K"},
        {250000, "250K"},
        {999999, "999.9K"},
        {1000000, "1000K"},
        {1000001, "1M"},
        {1100000, "1.1M"},
        {1200000, "1.2M"},
        {12345678, "12.3M"},
        {2000000000, "2000M"},
        // A negative amount is its size behind a minus sign.
        {-1500, "-1.5K"},
        {-1000000, "-1000K"},
        {-1500000, "-1.5M"},
        {-12345678, "-12.3M"},
        {std::numeric_limits<qint64>::max(), "9223372036854.7M"},
        {std::numeric_limits<qint64>::min(), "-9223372036854.7M"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GameAcct::formatAmount(c.value), text(c.text)) << c.value;
}

TEST(AmountText, RoundTripsKeepTheTruncatedValue)
{
    for (qint64 value :
         {0LL, 7LL, 999LL, 1000LL, 1200LL, 2300LL, 4600LL, 12300LL, 999900LL, 1200000LL, 1300000LL,
          45600000LL, -1500LL, -1500000LL, 9223372036854700000LL, -9223372036854700000LL}) {
        const QString shortForm = GameAcct::formatAmount(value);
        EXPECT_EQ(GameAcct::parseAmount(shortForm), value) << qPrintable(shortForm);
        EXPECT_EQ(GameAcct::parseAmount(GameAcct::formatGrouped(shortForm)), value) << qPrintable(shortForm);
    }
    EXPECT_EQ(GameAcct::parseAmount(GameAcct::formatGrouped(QStringLiteral("1.234.567"))), 1234567);
    EXPECT_EQ(GameAcct::parseAmount(GameAcct::formatGrouped(QStringLiteral("12.345"))), 12345);
}

TEST(AmountText, FormatGroupedNormalisesScreenReadings)
{
    struct Case
    {
        const char *read, *normalised;
    } cases[] = {
        {"", "0"},         {"812", "812"},          {"12.5K", "12.5K"},   {"1.234.567", "1234567"},
        {"1.234", "1234"}, {"1.234.5K", "1234.5K"}, {".12.5K.", "12.5K"}, {"1..2.3M", "12.3M"},
        {"1.2.3", "12.3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GameAcct::formatGrouped(text(c.read)), text(c.normalised)) << c.read;

    GameAcct acct(0, 0, QString(), QString());
    acct.setAmountText2(QStringLiteral("1.234.567"));
    acct.setProtectedAmount3(QString());
    EXPECT_EQ(acct.amountText2(), QStringLiteral("1234567"));
    EXPECT_EQ(acct.protectedAmount3(), QStringLiteral("0"));
}

TEST(AmountText, SumsAndComparisons)
{
    struct Sum
    {
        const char *a, *b, *sum;
    } sums[] = {
        {"999", "1", "1K"},
        {"1.2K", "1.1K", "2.3K"},
        {"2.3K", "2.3K", "4.6K"},
        {"0.6M", "0.6M", "1.2M"},
        {"", "12", "12"},
        {"9223372036854775807", "5", "9223372036854.7M"},
        {"-1M", "-0.5M", "-1.5M"},
        // A total that reached the limit stays there as more is added.
        {"9223372036854.7M", "1K", "9223372036854.7M"},
        {"-9223372036854.7M", "-9223372036854.7M", "-9223372036854.7M"},
    };
    for (const Sum &s : sums)
        EXPECT_EQ(addInt64Values(text(s.a), text(s.b)), text(s.sum)) << s.a << " + " << s.b;

    struct Comparison
    {
        const char *a, *b;
        int result;
    } comparisons[] = {{"2K", "1999", 1}, {"1999", "2K", -1}, {"1.2M", "1200K", 0}, {"", "0", 0}};
    for (const Comparison &c : comparisons)
        EXPECT_EQ(compareInt64Values(text(c.a), text(c.b)), c.result) << c.a << " vs " << c.b;
}
