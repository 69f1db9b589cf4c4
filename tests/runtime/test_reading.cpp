#include "core/gameacct.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "runtime/boxscreen.h"

#include <QDir>
#include <limits>

using BoxScreen::paint;
using BoxScreen::pasteCentred;

TEST(ScreenTexts, MarchStatesAndDurations)
{
    const struct
    {
        const char *text;
        int state;
    } states[] = {{"扎营", 2}, {"营", 2}, {"采集", 3}, {"集", 3},  {"返回", 4}, {"回", 4},
                  {"到达", 1}, {"", 3},   {"x", 3},    {"采营", 2}}; // the first rule that holds wins
    for (const auto &c : states)
        EXPECT_EQ(marchStatusOfText(QString::fromUtf8(c.text)), c.state) << c.text;

    const struct
    {
        const char *text;
        int seconds;
    } durations[] = {
        {"1d02:03:04", 93784},
        {"02:03:04", 7384},
        {"00:10:00", 600},
        {"00:02:05", 125},
        {"12345", 0},
        {"1:2:3", 0},
        {"", 0},
        {"10d00:00:01", 864001},
        {"0a:00:05", 5},                                     // what is not a number reads as 0
        {"99999d00:00:00", std::numeric_limits<int>::max()}, // a misread day count does not wrap
    };
    for (const auto &c : durations)
        EXPECT_EQ(durationTextToSeconds(QLatin1String(c.text)), c.seconds) << c.text;
}

using Reading = BoxScreenTest;

namespace {
const QRgb kStateInk = qRgb(0xd0, 0xd0, 0xd0);
const QRgb kTimeInk = qRgb(0xb3, 0xb3, 0xb3);

// The world map's march list with one row per (state, time), the rows from league on at an
// alliance field.
QImage marchList(const QStringList &states, const QStringList &times, int leagueRow)
{
    QImage frame = BoxScreen::blank();
    for (int j = 0; j < states.size(); ++j) {
        BoxScreen::write(frame, QStringLiteral("troop_status.txt"), QPoint(40, 48 * j + 109), states.at(j),
                         kStateInk);
        BoxScreen::write(frame, QStringLiteral("rank_time.txt"), QPoint(36, 48 * j + 130), times.at(j),
                         kTimeInk);
        paint(frame, 135, 108 + 49 * j, 197, 138 + 49 * j, qRgb(0x01, 0x4e, 0x93), 6);
        if (j == leagueRow)
            paint(frame, 10, 109 + 48 * j, 28, 129 + 48 * j, qRgb(0xe5, 0x92, 0x01), 5);
    }
    return frame;
}
} // namespace

TEST_F(Reading, TheMarchListFillsTheAccountsRows)
{
    GameAcct *acct = content.currentAcct();
    show(marchList({QString::fromUtf8("采集"), QString::fromUtf8("返回"), QString::fromUtf8("扎营")},
                   {QStringLiteral("00:10:00"), QStringLiteral("00:02:05"), QStringLiteral("1d02:03:04")},
                   -1));
    const int now = int(QTool::currentSecs());
    const QList<RankSlot *> rows = content.readRankSlots();
    ASSERT_EQ(rows.size(), 5);
    const int states[] = {3, 4, 2, 0, 0};
    const int ends[] = {now + 600, now + 125, now + 93784, -1, -1};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(rows.at(j)->status(), states[j]) << j;
        EXPECT_EQ(rows.at(j)->endTime(), ends[j]) << j;
    }
    EXPECT_EQ(acct->rankUsed(), 3);
    EXPECT_EQ(acct->marchEndTime(), now + 125);
    EXPECT_FALSE(acct->runtimeBool(QStringLiteral("CollectingLeagueField")));

    // A march at the alliance's field; without manual login no end time is kept.
    setSetting(QStringLiteral("ManualLoginAcct"), false);
    show(marchList({QString::fromUtf8("采集")}, {QStringLiteral("00:10:00")}, 0));
    const QList<RankSlot *> again = content.readRankSlots();
    EXPECT_EQ(acct->rankUsed(), 1);
    EXPECT_EQ(again.at(0)->leagueFlag(), 1);
    EXPECT_EQ(again.at(0)->endTime(), 0);
    EXPECT_EQ(again.at(1)->status(), 0); // the old rows are reset
    EXPECT_TRUE(acct->runtimeBool(QStringLiteral("CollectingLeagueField")));
}

TEST_F(Reading, RemainingTimeOfATrainingPanelIsReadAndCaptured)
{
    QImage frame = BoxScreen::blank();
    BoxScreen::write(frame, QStringLiteral("cost_time.txt"), QPoint(300, 572), QStringLiteral("1d02:03:04"),
                     qRgb(0xd1, 0xd1, 0xd0));
    show(frame);
    EXPECT_EQ(content.ocrRegion(1), 93784);
    EXPECT_EQ(content.ocrRegion(0), 0); // the other region is empty
    EXPECT_EQ(
        QDir(root.dataRoot() + QStringLiteral("Corvid/asset")).entryList({QStringLiteral("*.bmp")}).size(),
        1);
}

namespace {
QImage shieldBar(int fromX, int toX)
{
    QImage frame = BoxScreen::blank();
    for (int x = fromX; x <= toX; ++x)
        frame.setPixel(x, 170, qRgb(0x02, 0x45, 0x78));
    return frame;
}
} // namespace

TEST_F(Reading, AShieldBarOf141PixelsHoldsFourHours)
{
    GameAcct *acct = content.currentAcct();
    show(BoxScreen::blank());
    EXPECT_FALSE(content.readShieldEndTime());
    EXPECT_EQ(acct->shieldEndTime(), 0);
    show(shieldBar(200, 200)); // no length: showing, but no end time
    EXPECT_TRUE(content.readShieldEndTime());
    EXPECT_EQ(acct->shieldEndTime(), 0);
    show(shieldBar(150, 150 + 141));
    EXPECT_TRUE(content.readShieldEndTime());
    EXPECT_EQ(acct->shieldEndTime(), int(QTool::currentSecs()) + 14400);
}

namespace {
const QRgb kItemYellow = qRgb(0xdd, 0xde, 0x00);

// The city status panel: its button, the panel's title, and the shield item rows (a row without
// yellow is an item the account owns).
QImage statusPanel(int ownedRow)
{
    QImage frame = BoxScreen::blank();
    pasteCentred(frame, QStringLiteral("ab_city_status.bmp"), QPoint(280, 215));
    paint(frame, 476, 122, 500, 156, qRgb(0xbf, 0xc0, 0xc0), 10);
    for (int r = 0; r < 4; ++r)
        if (r != ownedRow)
            paint(frame, 432, 201 + 122 * r, 482, 221 + 122 * r, kItemYellow, 4);
    return frame;
}

QImage withFullShield(QImage frame)
{
    for (int x = 120; x <= 120 + 282; ++x)
        frame.setPixel(x, 170, qRgb(0x02, 0x45, 0x78));
    return frame;
}
} // namespace

TEST_F(Reading, RaisingAShieldUsesAnOwnedItemOrGold)
{
    GameAcct *acct = content.currentAcct();
    const QString coverEnd = QStringLiteral("coverEndTime");
    // The item's shield shows from the moment the item was used.
    show(statusPanel(0));
    showAfter(3000, withFullShield(statusPanel(0)));
    EXPECT_EQ(content.openCover(), 1);
    EXPECT_EQ(takePresses(), QStringList({"242,191", "280,215", "476,122", "432,201", "27,28", "27,28"}));
    const int now = int(QTool::currentSecs());
    EXPECT_NEAR(acct->runtimeInt(coverEnd), now + 28800, 1);
    EXPECT_NEAR(acct->shieldEndTime(), now + 28800, 1);
    EXPECT_EQ(content.openCover(), 0); // the shield holds
    EXPECT_TRUE(takeInput().isEmpty());

    // No item: gold buys the shield when allowed and enough.
    setSetting(QStringLiteral("AutoOpenCoverAllowUseGold"), true);
    const struct
    {
        int gold;
        QStringList presses;
        bool bought;
    } cases[] = {
        {600, {"242,191", "280,215", "476,122", "439,202", "250,426", "27,28", "27,28"}, true},
        {400, {"242,191", "280,215", "476,122", "27,28", "27,28"}, false},
    };
    for (const auto &c : cases) {
        acct->setShieldEndTime(0);
        acct->setRuntimeValue(coverEnd, 0);
        acct->setGold(c.gold);
        show(statusPanel(-1));
        showAfter(3000, withFullShield(statusPanel(-1)));
        EXPECT_EQ(content.openCover(), 1) << c.gold;
        EXPECT_EQ(takePresses(), c.presses) << c.gold;
        EXPECT_EQ(acct->runtimeInt(coverEnd) > 0, c.bought) << c.gold;
        clock.advance(10'000);
    }
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("has no enough gold to open cover")}));
}

TEST_F(Reading, AShieldAlreadyUpIsOnlyRead)
{
    GameAcct *acct = content.currentAcct();
    show(withFullShield(statusPanel(0)));
    EXPECT_EQ(content.openCover(), 1);
    EXPECT_EQ(takePresses(), QStringList({"242,191", "280,215", "27,28"}));
    EXPECT_EQ(acct->shieldEndTime(), int(QTool::currentSecs()) + 28800);
    EXPECT_EQ(acct->runtimeInt(QStringLiteral("coverEndTime")), 0);
}

namespace {
// An attack under way: the sign, the red edge, the attack panel with its list, the attacker's
// march, the city's top-left corner and the status panel with a shield item.
QImage attackedCity()
{
    QImage frame = statusPanel(0);
    pasteCentred(frame, QStringLiteral("ab_be_attacked.bmp"), QPoint(467, 411));
    paint(frame, 508, 281, 517, 303, qRgb(0xc6, 0x1a, 0x08), 50);
    paint(frame, 219, 123, 259, 145, qRgb(0xa3, 0x92, 0x79), 401);
    paint(frame, 187, 587, 218, 609, qRgb(0x62, 0x42, 0x00), 300);
    pasteCentred(frame, QStringLiteral("ab_attack_when_being_footed.bmp"), QPoint(144, 300));
    pasteCentred(frame, QStringLiteral("ab_scene_main_left_top.bmp"), QPoint(355, 135));
    return frame;
}
} // namespace

TEST_F(Reading, AnAttackRaisesAShieldAndTheWatchLooksOnceInFiveSeconds)
{
    GameAcct *acct = content.currentAcct();
    show(attackedCity());
    EXPECT_EQ(content.checkBeAttacked(), 0); // the watch is off
    setSetting(QStringLiteral("AutoOpenCoverWhenBeAttacked"), true);

    // A look that finds no attack; within 5 seconds the watch does not look again.
    show(statusPanel(0));
    int frames = window.frameCount();
    EXPECT_EQ(content.checkBeAttacked(), 0);
    EXPECT_GT(window.frameCount(), frames);
    clock.advance(5000);
    show(attackedCity());
    frames = window.frameCount();
    EXPECT_EQ(content.checkBeAttacked(), 0);
    EXPECT_EQ(window.frameCount(), frames);
    EXPECT_TRUE(takeInput().isEmpty());

    // A second later it sees the attack and uses the shield item, whose shield then shows.
    clock.advance(1000);
    showAfter(6000, withFullShield(attackedCity()));
    EXPECT_EQ(content.checkBeAttacked(), 1);
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("is being attack,try open cover")}));
    EXPECT_NEAR(acct->shieldEndTime(), int(QTool::currentSecs()) + 28800, 1);
    EXPECT_TRUE(takePresses().contains(QStringLiteral("432,201")));

    // While the shield holds the watch does not look.
    clock.advance(60'000);
    frames = window.frameCount();
    EXPECT_EQ(content.checkBeAttacked(), 0);
    EXPECT_EQ(window.frameCount(), frames);
}

TEST_F(Reading, TwoResourceKindsLeaveTheThirdAndFourthProtectedAmountsAtZero)
{
    GameAcct *acct = content.currentAcct();
    setSetting(QStringLiteral("CountNormalResource"), true);
    QImage frame = BoxScreen::blank();
    pasteCentred(frame, QStringLiteral("scene_main_task_icon.bmp"), QPoint(156, 605));
    paint(frame, 471, 15, 499, 44, qRgb(0xfd, 0xb3, 0x16), 101);
    show(frame);
    content.countResources();
    EXPECT_EQ(takePresses(), QStringList({"116,18", "62,87", "319,87", "27,28"}));
    EXPECT_EQ(acct->protectedAmount3(), QStringLiteral("0"));
    EXPECT_EQ(acct->protectedAmount4(), QStringLiteral("0"));
    EXPECT_EQ(acct->resourceTime(), int(QTool::currentSecs()));

    // Off the main scene nothing is read.
    acct->setResourceTime(0);
    show(BoxScreen::blank());
    content.countResources();
    EXPECT_TRUE(takeInput().isEmpty());
    EXPECT_EQ(acct->resourceTime(), 0);
}
