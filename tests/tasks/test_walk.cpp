// The city walk over the six screens and its per-screen checks, played against the game.
#include "cyclefixture.h"

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"

#include <QJsonArray>
#include <QSettings>

namespace {
QString pointText(const QPoint &p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}
} // namespace

class WalkTest : public CycleTest
{
protected:
    // Where the walk believes it is and where the game is, each time a screen's work is done
    // (the box's city-map fix that closes a screen), as "believed=shown".
    void recordScreens()
    {
        QObject::connect(&content(), &GameBoxContent::operation, [this](int, int, int code) {
            if (code == 58)
                screens << pointText(content().viewPos()) + QLatin1Char('=') + pointText(state().cityView);
        });
    }
    // The attacked city with a shield item in stock, watched by the box.
    void startAttacked(const QJsonArray &shieldItems)
    {
        start(oneAccount({{"attacked", true}, {"shieldItems", shieldItems}},
                         {{"switches", QJsonObject{{"attackAt", "1,1"}}}}));
        set("AutoOpenCoverWhenBeAttacked", true);
        recordScreens();
        // The tasks here do nothing; with their work a screen takes longer than the 5 s between
        // two looks for an attack.
        QObject::connect(&content(), &GameBoxContent::operation, [this](int, int, int code) {
            if (code == 58)
                clock.advance(6000);
        });
    }

    QStringList screens;
};

TEST_F(WalkTest, TheSixScreensAreWalkedWhereTheGameShowsThemAndTheFacilitiesMarkedLocated)
{
    start();
    recordScreens();

    EXPECT_EQ(mode().runTaskLoop(), WorkMode::Done);

    // The first corner test, then each screen once its work is done.
    EXPECT_EQ(screens,
              (QStringList{"0,0=0,0", "0,0=0,0", "1,0=1,0", "2,0=2,0", "2,1=2,1", "1,1=1,1", "0,1=0,1"}));
    // One more slide left after the last screen.
    EXPECT_EQ(content().viewPos(), QPoint(-1, 1));
    content().properties()->onWriteItemsTimer();
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    EXPECT_TRUE(ini.value(QStringLiteral("ACCT_0_0/AutoLocatedFacilityOrd")).toBool());
}

// An attack seen on the fifth screen raises the shield from the top-left screen; the walk goes on
// from there heading right again, so every screen is walked where the game shows it.
TEST_F(WalkTest, AfterAnAttackTheWalkStartsOverFromTheTopLeftScreen)
{
    startAttacked(QJsonArray{1, 0, 0, 0});

    EXPECT_EQ(mode().runTaskLoop(), WorkMode::Done);

    EXPECT_EQ(countLogged(QStringLiteral("open cover continue task")), 1);
    EXPECT_GT(state().shieldEndMs, clock.msecsSinceEpoch());
    // The screens as the walk met them (each a new place), always where the game showed them.
    QStringList met;
    for (const QString &screen : screens) {
        EXPECT_EQ(screen.section(QLatin1Char('='), 0, 0), screen.section(QLatin1Char('='), 1, 1));
        if (met.isEmpty() || met.last() != screen.section(QLatin1Char('='), 0, 0))
            met << screen.section(QLatin1Char('='), 0, 0);
    }
    EXPECT_EQ(met,
              (QStringList{"0,0", "1,0", "2,0", "2,1", "1,1", "0,0", "1,0", "2,0", "2,1", "1,1", "0,1"}));
    EXPECT_TRUE(acct()->settingBool(QStringLiteral("AutoLocatedFacilityOrd")));
}

// With no shield to raise the attack is seen again on the next pass: the walk ends there instead
// of starting over for ever.
TEST_F(WalkTest, ASecondAttackWithoutAShieldEndsTheWalk)
{
    startAttacked(QJsonArray{0, 0, 0, 0});

    EXPECT_EQ(mode().runTaskLoop(), WorkMode::Failed);

    EXPECT_EQ(countLogged(QStringLiteral("open cover continue task")), 2);
    EXPECT_FALSE(acct()->settingBool(QStringLiteral("AutoLocatedFacilityOrd")));
}

// The bottom-right mark missing after the slide down ends the walk without a word; the cycle
// still completes with its world-map steps.
TEST_F(WalkTest, TheMarkLostAfterTheSlideDownEndsTheWalkQuietly)
{
    start(QJsonObject{
        {"overrides", QJsonObject{{"city.rightDown", QJsonObject{{"at", QJsonArray{10, 300}}}}}}});

    EXPECT_EQ(mode().runTaskLoop(), WorkMode::Failed);
    EXPECT_FALSE(levels.contains(1));
    EXPECT_EQ(state().cityView, QPoint(2, 1));

    EXPECT_EQ(mode().doWork(), WorkMode::Done);
    EXPECT_EQ(acct()->state(), GameAcct::WaitingForLogin);
}

// The shield goes up at the set hour only when the walk reaches its first screen within that hour.
TEST_F(WalkTest, TheShieldHourCountsWhenTheFirstScreenIsReached)
{
    const struct
    {
        QTime start;
        bool raised;
    } cases[] = {{QTime(23, 58, 0), true}, {QTime(23, 59, 58), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString());
        start(oneAccount({{"shieldItems", QJsonArray{1, 0, 0, 0}}}));
        set("AutoOpenCover", true);
        set("AutoOpenCoverTime", 23);
        clock.setDateTime(QDateTime(QDate(2024, 3, 1), c.start));

        mode().runTaskLoop();

        EXPECT_EQ(state().shieldEndMs > clock.msecsSinceEpoch(), c.raised);
        TearDown();
        SetUp();
    }
}

// The collection accelerator: a running one is read off its bar (141 pixels are 4 hours); with
// none running the first item row without a price is used.
TEST_F(WalkTest, TheAcceleratorIsReadOrStartedFromItsFirstOwnedItem)
{
    start(oneAccount({{"acceleratorSeconds", 14400}}));
    set("AutoUseAccelerateCollect", true);
    const qint64 before = now();
    EXPECT_EQ(mode().autoUseAccelerateCollect(), 1);
    EXPECT_GE(acct()->collectMarker(), before + 14400);
    EXPECT_LE(acct()->collectMarker(), now() + 14400);
    EXPECT_FALSE(takeClicks().contains(QStringLiteral("432,323")));
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    TearDown();
    SetUp();

    start(oneAccount({{"items", QJsonObject{{"pricedAccelerator", QJsonArray{0}}}}}));
    set("AutoUseAccelerateCollect", true);
    EXPECT_EQ(mode().autoUseAccelerateCollect(), 1);
    const QStringList clicks = takeClicks();
    EXPECT_TRUE(clicks.contains(QStringLiteral("432,323")));
    EXPECT_FALSE(clicks.contains(QStringLiteral("432,201")));
    EXPECT_GT(state().chores.acceleratorEndMs, clock.msecsSinceEpoch());
    EXPECT_EQ(state().screen, QStringLiteral("city"));
}

// A side panel is closed only when more than 100 of its pixels show; a pop-up met on the walk is
// closed at its top-left button.
TEST_F(WalkTest, SidePanelsAndPopupsAreClosed)
{
    for (const int pixels : {100, 101}) {
        SCOPED_TRACE(pixels);
        const QJsonObject count{{"count", pixels}};
        start(QJsonObject{
            {"switches", QJsonObject{{"sidePanels", true}}},
            {"overrides", QJsonObject{{"choresCity.sidePanel1", count}, {"choresCity.sidePanel2", count}}}});
        EXPECT_EQ(mode().closeSidePanels(), 1);
        const bool closed = pixels > 100;
        EXPECT_EQ(!state().sidePanels[0] && !state().sidePanels[1], closed);
        EXPECT_EQ(takeClicks(), closed ? (QStringList{"36,126", "34,224"}) : QStringList());
        TearDown();
        SetUp();
    }

    start(QJsonObject{{"switches", QJsonObject{{"closePopupAt", "1,0"}}}});
    EXPECT_EQ(mode().runTaskLoop(), WorkMode::Done);
    EXPECT_TRUE(takeClicks().contains(QStringLiteral("16,19")));
}
