// The waits of the work cycle on painted screens, the game day and its dated keys.
#include "runtime/boxscreen.h"

#include "core/gameacct.h"
#include "core/line.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/clock.h"
#include "tasks/normalmode.h"

#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <functional>

using namespace BoxScreen;

namespace {
QImage troopInfo()
{
    QImage frame = blank();
    paste(frame, QStringLiteral("opened_troop_info.bmp"), QPoint(141, 20));
    return frame;
}

QImage dispatchScreen(int layout)
{
    QImage frame = blank();
    if (layout == 1)
        paint(frame, 82, 93, 118, 117, qRgb(0xa3, 0x92, 0x79), 500);
    else if (layout == 2)
        paint(frame, 181, 412, 217, 436, qRgb(0x3b, 0x4c, 0x02), 500);
    else
        paste(frame, QStringLiteral("has_no_ranks.bmp"), QPoint(110, 220));
    return frame;
}
} // namespace

class WaitsTest : public BoxScreenTest
{
protected:
    void SetUp() override
    {
        BoxScreenTest::SetUp();
        setSetting(QStringLiteral("WaitGameResponseTimeout"), 5);
        content.setRunning();
    }
};

// A wait polls once a second up to its limit: it ends at the poll that sees its screen; one that
// runs out, or whose box stops, aborts the cycle when its table says so; a limit of 0 aborts at
// once without looking at the screen.
TEST_F(WaitsTest, AWaitPollsOnceASecondUpToItsLimit)
{
    using Wait = std::function<int(GameBoxContent *)>;
    const Wait troopInfoWait = [](GameBoxContent *box) {
        return NormalMode::waitTroopInfo(box) ? 1 : 0;
    };
    const Wait dispatchWait = [](GameBoxContent *box) {
        return NormalMode::waitTroopScreen(box);
    };
    const struct
    {
        const char *what;
        Wait wait;
        int limit;
        qint64 showAfterMs; // -1: never shown
        qint64 stopAfterMs; // -1: the box keeps running
        int result;
        bool aborted;
        qint64 sleptMs;
        int captures;
    } cases[] = {
        {"seen at the 4th poll", troopInfoWait, 5, 2500, -1, 1, false, 3000, 4},
        {"time-out that aborts", troopInfoWait, 5, -1, -1, 0, true, 5000, 5},
        {"time-out that only returns (three looks a poll)", dispatchWait, 5, -1, -1, 0, false, 5000, 15},
        {"limit 0", troopInfoWait, 0, 0, -1, 0, true, 0, 0},
        {"stop while waiting", troopInfoWait, 5, -1, 1500, 0, true, 2000, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        content.clearAborted();
        content.setRunning();
        show(blank());
        setSetting(QStringLiteral("WaitGameResponseTimeout"), c.limit);
        const qint64 start = clock.msecsSinceEpoch();
        if (c.showAfterMs >= 0)
            showAfter(c.showAfterMs, troopInfo());
        if (c.stopAfterMs >= 0)
            clock.callAt(start + c.stopAfterMs, [this] { content.setStopRequested(); });
        const qint64 sleptBefore = clock.totalSleptMs();
        const int capturesBefore = window.frameCount();

        EXPECT_EQ(c.wait(&content), c.result);

        EXPECT_EQ(content.isAborted(), c.aborted);
        EXPECT_EQ(clock.totalSleptMs() - sleptBefore, c.sleptMs);
        EXPECT_EQ(window.frameCount() - capturesBefore, c.captures);
        clock.advance(10000); // past any frame still to come
    }
}

TEST_F(WaitsTest, TheDispatchScreenTellsItsLayoutOrThatNoMarchIsFree)
{
    for (const int layout : {1, 2, 3}) {
        SCOPED_TRACE(layout);
        show(dispatchScreen(layout));
        EXPECT_EQ(NormalMode::waitTroopScreen(&content), layout);
    }
}

// Entering the game: polled while the box starts too, with a line every 10 s of waiting, each
// once the pause after its pass is over.
TEST_F(WaitsTest, EnteringTheGameIsWaitedForWithALineEveryTenSeconds)
{
    setSetting(QStringLiteral("ConfigWaitEnterGameTime"), 25);
    content.setStarting();
    QList<qint64> loggedAt;
    QObject::connect(content.logger(), &Logger::active_logger_updated,
                     [&](const Line &) { loggedAt << slept(); });

    NormalMode::waitEnterGameScreen(&content);

    EXPECT_EQ(slept(), 25000);
    EXPECT_TRUE(content.isAborted());
    EXPECT_EQ(logLines(), (QStringList{"waited 10 seconds", "waited 20 seconds"}));
    EXPECT_EQ(loggedAt, (QList<qint64>{11000, 21000}));
}

// The game day begins at 08:00: before, the stamp is the calendar day before, also after a day
// the clocks went forward on.
TEST(GameDay, TheStampNamesTheDayThatBeganAtEight)
{
    const struct
    {
        QDateTime at;
        const char *stamp;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(7, 59, 59)), "2024_02_29_08"},
        {QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0)), "2024_03_01_08"},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)), "2023_12_31_08"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalMode::gameDayStamp(c.at).toStdString(), c.stamp);

    // Berlin put its clocks forward on 31 March 2024: that day had 23 hours.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    VirtualClock clock(QDateTime(QDate(2024, 3, 31), QTime(22, 30), Qt::UTC).toMSecsSinceEpoch());
    ScopedClock installed(clock);
    const QString stamp = NormalMode::gameDayStamp(); // 00:30 on 1 April in Berlin
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(stamp.toStdString(), "2024_03_31_08");
}

// A chore's dated key holds the stamp it ran under: it is not due again until the next game day.
TEST_F(WaitsTest, ADatedKeyIsDueAgainOnTheNextGameDay)
{
    setAccounts(QStringLiteral("a|1"));
    const QString key = QStringLiteral("PrevAutoSignDate");
    const QString today = QStringLiteral("2024_02_29_08");
    EXPECT_TRUE(NormalMode::isDateKeyNotToday(&content, key, today));
    NormalMode::setDateKey(&content, key, today);
    EXPECT_FALSE(NormalMode::isDateKeyNotToday(&content, key, today));
    EXPECT_TRUE(NormalMode::isDateKeyNotToday(&content, key, QStringLiteral("2024_03_01_08")));
    EXPECT_EQ(content.properties()->pendingItems().size(), 1); // stored for the settings file too
}
