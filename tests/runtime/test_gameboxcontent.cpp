#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "runtime/gameboxcontent.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"

#include <QPainter>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
QImage blankFrame()
{
    QImage frame(517, 642, QImage::Format_RGB32);
    frame.fill(qRgb(40, 40, 40));
    return frame;
}

// Paints exactly count pixels of the colour, row by row from the rectangle's top-left.
void paintPixels(QImage &frame, const QRect &area, QRgb color, int count)
{
    for (int y = area.top(); y <= area.bottom() && count > 0; ++y)
        for (int x = area.left(); x <= area.right() && count > 0; ++x, --count)
            frame.setPixel(x, y, color);
}

void pasteTemplate(QImage &frame, const QString &name, const QPoint &at)
{
    QPainter painter(&frame);
    painter.drawImage(at, QImage(QStringLiteral(":/ab/") + name));
}

struct ContentFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    RecordingWindow window{blankFrame()};
    GameBoxContent content{0};

    static void SetUpTestSuite() { Vesk::loadTemplates(); }

    void SetUp() override
    {
        ASSERT_EQ(content.dm()->BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                             QStringLiteral("dx"), QString(), 0),
                  1);
        content.setRunning();
    }

    // Shows the frame from the k-th poll on (the first test is made at once, before any sleep).
    void showFromPoll(int k, const QImage &frame, qint64 pollMs = 1000)
    {
        clock.callAt(clock.msecsSinceEpoch() + k * pollMs, [this, frame] { window.setImage(frame); });
    }
    void setTries(const char *key, int tries)
    {
        content.properties()->setValue(QString::fromLatin1(key), tries, false);
    }
};

} // namespace

TEST_F(ContentFixture, StatusSignalsOnlyChangesOfTheCurrentBox)
{
    QSignalSpy spy(&content, &GameBoxContent::gameContent_status_changed);
    content.setStopRequested();
    EXPECT_EQ(spy.size(), 0); // not the current box
    content.setCurrent(true);
    content.setStopRequested();
    EXPECT_EQ(spy.size(), 0); // same value
    content.setStarting();
    content.stop(false);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}

TEST_F(ContentFixture, GuardedClicksAreDroppedWithoutASleep)
{
    for (const std::function<void()> &state : std::initializer_list<std::function<void()>>{
             [&] { content.setStarting(); }, [&] { content.setStopRequested(); },
             [&] {
                 content.setRunning();
                 content.setAborted(true);
             }}) {
        state();
        const qint64 before = clock.totalSleptMs();
        content.clickAt(QPoint(10, 20));
        content.clickAtXY(10, 20);
        EXPECT_TRUE(window.events().isEmpty());
        EXPECT_EQ(clock.totalSleptMs(), before);
    }
    content.clearAborted();
    content.setRunning();
    content.clickAt(QPoint(10, 20));
    EXPECT_FALSE(window.events().isEmpty());
    EXPECT_EQ(clock.totalSleptMs(), 30 + 30 + 1000);
}

TEST_F(ContentFixture, ClickTimesWithNoClicksMovesAndSleepsOnce)
{
    content.clickTimes(QPoint(5, 6), 0, 250);
    EXPECT_EQ(window.describedEvents().size(), 1); // the move
    EXPECT_EQ(clock.totalSleptMs(), 250);
    window.clearEvents();
    content.clickTimes(QPoint(5, 6), 2, 100);
    EXPECT_EQ(clock.totalSleptMs(), 250 + 300);
}

TEST_F(ContentFixture, TypingIsRefusedWhileAborted)
{
    int typed = 0;
    QObject::connect(&content, &GameBoxContent::inputText, [&](const QString &) { return ++typed; });
    EXPECT_EQ(content.emitInputText(QStringLiteral("abc")), 1);
    content.setAborted(true);
    EXPECT_EQ(content.emitInputText(QStringLiteral("abc")), 0);
    EXPECT_EQ(typed, 1);
}

namespace {
// Counts of a colour inside a colour test's rectangle (x1, y1, x2, y2 with x2 and y2 outside it).
QImage withColour(QImage frame, int x1, int y1, int x2, int y2, QRgb color, int count)
{
    paintPixels(frame, QRect(x1, y1, x2 - x1, y2 - y1), color, count);
    return frame;
}

QImage withTemplate(QImage frame, const char *name, const QPoint &at)
{
    pasteTemplate(frame, QLatin1String(name), at);
    return frame;
}

// The city view: the task icon and the top bar's coins, without the world map's button.
QImage cityView()
{
    return withColour(withTemplate(blankFrame(), "scene_main_task_icon.bmp", QPoint(144, 592)), 471, 15, 499,
                      44, qRgb(0xfd, 0xb3, 0x16), 101);
}

// One polling wait of the box content: what ends it, how it polls, and what it answers (-1 for
// the waits that answer nothing).
struct WaitCase
{
    const char *name;
    const char *setting;
    qint64 pollMs;
    std::function<QImage()> done;    // a screen on which the wait is over
    std::function<QImage()> pending; // a screen on which it goes on
    bool whileStarting;              // also polls while the box is starting
    bool endsWhenAborted;            // an aborted cycle ends it at once
    bool abortsOnTimeout;            // running out of tries aborts the cycle
    std::function<int(GameBoxContent &)> run;
    int doneResult;
    int timeoutResult;
};

const QPoint kField(300, 300);

std::vector<WaitCase> waitCases()
{
    const auto blank = [] {
        return blankFrame();
    };
    const auto cloud = [] {
        return withColour(blankFrame(), 157, 255, 186, 285, qRgb(0xf3, 0xf3, 0xf3), 400);
    };
    const auto loading = [] {
        return withColour(blankFrame(), 5, 483, 43, 521, qRgb(0xfa, 0xfa, 0x2e), 51);
    };
    return {
        {"panel response", "WaitGameResponseTimeout", 1000,
         [] { return withColour(blankFrame(), 476, 122, 500, 156, qRgb(0xBF, 0xC0, 0xC0), 5); }, blank, false,
         true, false, [](GameBoxContent &c) { return int(c.waitPanelResponse()); }, 1, 0},
        {"cloud", "WaitGameResponseTimeout", 1000,
         [] { return withColour(blankFrame(), 157, 255, 186, 285, qRgb(0xf3, 0xf3, 0xf3), 399); }, cloud,
         false, false, true, [](GameBoxContent &c) { return int(c.waitCloud()); }, GameBoxContent::kWaitDone,
         GameBoxContent::kWaitTimedOut},
        {"city view", "WaitGameResponseTimeout", 1000, cityView,
         [] { return withTemplate(cityView(), "world_tall.bmp", QPoint(36, 590)); }, false, true, true,
         [](GameBoxContent &c) { return c.waitCityView(), -1; }, -1, -1},
        {"world map", "WaitGameResponseTimeout", 1000,
         [] { return withTemplate(blankFrame(), "world_tall.bmp", QPoint(36, 590)); }, blank, false, true,
         true, [](GameBoxContent &c) { return c.waitWorldMap(), -1; }, -1, -1},
        {"loading", "MaxWaitLoadingTime", 1000, blank, loading, true, false, true,
         [](GameBoxContent &c) { return int(c.waitLoading()); }, GameBoxContent::kWaitDone,
         GameBoxContent::kWaitTimedOut},
        {"attack panel", "WaitGameResponseTimeout", 1000,
         [] { return withColour(blankFrame(), 219, 123, 259, 145, qRgb(0xa3, 0x92, 0x79), 401); }, blank,
         false, false, true, [](GameBoxContent &c) { return c.waitAttackPanel(), -1; }, -1, -1},
        {"march panel", "WaitGameResponseTimeout", 500,
         [] { return withTemplate(blankFrame(), "ab_callback.bmp", QPoint(240, 52)); }, blank, false, true,
         true, [](GameBoxContent &c) { return c.waitMarchPanel(), -1; }, -1, -1},
        {"field panel", "WaitGameResponseTimeout", 1000,
         [] {
             return withColour(blankFrame(), kField.x() - 152, kField.y() + 98, kField.x() - 82,
                               kField.y() + 118, qRgb(0xae, 0xaf, 0xac), 31);
         },
         blank, false, true, true, [](GameBoxContent &c) { return c.waitFieldPanel(kField); }, 1, 0},
        {"entering the game", "ConfigWaitEnterGameTime", 1000,
         [] { return withTemplate(blankFrame(), "scene_loading.bmp", QPoint(285, 601)); }, blank, true, false,
         false, [](GameBoxContent &c) { return c.waitEnterGame(), -1; }, -1, -1},
    };
}

// Every wait of the table in turn, each from a running box with a clear abort flag and a screen
// on which it goes on.
struct WaitTable : ContentFixture
{
    template <typename Check> void forEachWait(Check check)
    {
        for (const WaitCase &wait : waitCases()) {
            SCOPED_TRACE(wait.name);
            content.setRunning();
            content.clearAborted();
            window.setImage(wait.pending());
            setTries(wait.setting, 10);
            const qint64 before = clock.totalSleptMs();
            check(wait, [&] { return clock.totalSleptMs() - before; });
            clock.advance(60'000); // what a wait left scheduled runs now, not during the next one
        }
    }
};
} // namespace

TEST_F(WaitTable, FoundAtOnceOrAtTheKthPoll)
{
    forEachWait([&](const WaitCase &wait, const std::function<qint64()> &slept) {
        for (int k : {0, 1, 4}) {
            content.clearAborted();
            window.setImage(wait.pending());
            const qint64 before = slept();
            showFromPoll(k, wait.done(), wait.pollMs);
            EXPECT_EQ(wait.run(content), wait.doneResult) << "poll " << k;
            EXPECT_EQ(slept() - before, k * wait.pollMs) << "poll " << k;
            EXPECT_FALSE(content.isAborted()) << "poll " << k;
        }
    });
}

TEST_F(WaitTable, TimeOutAbortsTheCycleUnlessTheWaitSaysOtherwise)
{
    forEachWait([&](const WaitCase &wait, const std::function<qint64()> &slept) {
        setTries(wait.setting, 4);
        EXPECT_EQ(wait.run(content), wait.timeoutResult);
        EXPECT_EQ(slept(), 4 * wait.pollMs);
        EXPECT_EQ(content.isAborted(), wait.abortsOnTimeout);

        // No tries: the same answer without a look at the screen.
        content.clearAborted();
        setTries(wait.setting, 0);
        const int frames = window.frameCount();
        EXPECT_EQ(wait.run(content), wait.timeoutResult);
        EXPECT_EQ(slept(), 4 * wait.pollMs);
        EXPECT_EQ(window.frameCount(), frames);
        EXPECT_EQ(content.isAborted(), wait.abortsOnTimeout);
    });
}

TEST_F(WaitTable, AnAbortedCycleEndsTheWaitsThatWatchIt)
{
    forEachWait([&](const WaitCase &wait, const std::function<qint64()> &slept) {
        content.setAborted(true);
        showFromPoll(2, wait.done(), wait.pollMs);
        const int frames = window.frameCount();
        if (wait.endsWhenAborted) {
            EXPECT_EQ(wait.run(content), wait.timeoutResult);
            EXPECT_EQ(slept(), 0);
            EXPECT_EQ(window.frameCount(), frames);
        } else {
            EXPECT_EQ(wait.run(content), wait.doneResult);
            EXPECT_EQ(slept(), 2 * wait.pollMs);
        }
        EXPECT_TRUE(content.isAborted()); // a wait never clears it
    });
}

TEST_F(WaitTable, AStopRequestEndsTheWaitWithinOnePoll)
{
    forEachWait([&](const WaitCase &wait, const std::function<qint64()> &slept) {
        clock.callAt(clock.msecsSinceEpoch() + 2 * wait.pollMs, [this] { content.setStopRequested(); });
        EXPECT_EQ(wait.run(content), wait.timeoutResult);
        EXPECT_EQ(slept(), 2 * wait.pollMs);
        EXPECT_EQ(content.isAborted(), wait.abortsOnTimeout);
    });
}

TEST_F(WaitTable, OnlyLoadingAndEnteringTheGameAreAwaitedWhileTheBoxStarts)
{
    forEachWait([&](const WaitCase &wait, const std::function<qint64()> &slept) {
        content.setStarting();
        showFromPoll(3, wait.done(), wait.pollMs);
        if (wait.whileStarting) {
            EXPECT_EQ(wait.run(content), wait.doneResult);
            EXPECT_EQ(slept(), 3 * wait.pollMs);
        } else {
            EXPECT_EQ(wait.run(content), wait.timeoutResult);
            EXPECT_EQ(slept(), 0);
        }
    });
}

// The game counts as entered on any of four screens; each is found at the second poll.
TEST_F(ContentFixture, EnteringTheGameEndsOnEachOfItsScreens)
{
    const QImage update =
        withColour(withColour(withTemplate(blankFrame(), "ab_version_update.bmp", QPoint(8, 460)), 435, 557,
                              468, 602, qRgb(5, 6, 6), 1001),
                   436, 119, 486, 170, qRgb(0xf3, 0x80, 0x25), 1001);
    const struct
    {
        const char *name;
        QImage screen;
        bool entered;
        int events; // input the wait sent
        qint64 extraSleepMs;
    } cases[] = {
        {"loading screen", withTemplate(blankFrame(), "scene_loading.bmp", QPoint(285, 601)), true, 0, 0},
        {"main scene", cityView(), true, 0, 0},
        {"task icon without the top bar",
         withTemplate(blankFrame(), "scene_main_task_icon.bmp", QPoint(144, 592)), false, 0, 0},
        {"yellow pop-up", withColour(blankFrame(), 50, 40, 414, 229, qRgb(0xFF, 0xD1, 0x4B), 801), true, 1,
         0},
        {"version update installed", update, true, 3, 60}, // move, click; waits 30 ms twice
    };
    setTries("ConfigWaitEnterGameTime", 6);
    for (const auto &c : cases) {
        window.setImage(blankFrame());
        window.clearEvents();
        showFromPoll(2, c.screen);
        const qint64 before = clock.totalSleptMs();
        content.waitEnterGame();
        EXPECT_EQ(clock.totalSleptMs() - before, c.entered ? 2000 + c.extraSleepMs : 6000) << c.name;
        EXPECT_EQ(window.events().size(), c.events) << c.name;
        clock.advance(60'000);
    }
}

TEST_F(ContentFixture, PopupThresholdEdges)
{
    QImage yellow = blankFrame();
    paintPixels(yellow, QRect(50, 40, 364, 189), qRgb(0xFF, 0xD1, 0x4B), 800);
    window.setImage(yellow);
    EXPECT_FALSE(content.dismissYellowPopup());
    EXPECT_TRUE(window.events().isEmpty());
    paintPixels(yellow, QRect(50, 40, 364, 189), qRgb(0xFF, 0xD1, 0x4B), 801);
    window.setImage(yellow);
    EXPECT_TRUE(content.dismissYellowPopup());
    EXPECT_EQ(window.events().size(), 1); // escape

    window.clearEvents();
    QImage update = blankFrame();
    pasteTemplate(update, QStringLiteral("ab_version_update.bmp"), QPoint(8, 460));
    paintPixels(update, QRect(435, 557, 33, 45), qRgb(5, 6, 6), 1000);
    window.setImage(update);
    EXPECT_FALSE(content.handleVersionUpdate());
    EXPECT_TRUE(window.events().isEmpty());
    paintPixels(update, QRect(435, 557, 33, 45), qRgb(5, 6, 6), 1001);
    window.setImage(update);
    EXPECT_FALSE(content.handleVersionUpdate()); // clicked, but the install never finished
    EXPECT_FALSE(window.events().isEmpty());
}

TEST_F(ContentFixture, EnteringTheGameLogsEveryTenSeconds)
{
    setTries("ConfigWaitEnterGameTime", 25);
    content.logger();
    QStringList lines;
    QObject::connect(content.logger(), &Logger::active_logger_updated,
                     [&](const Line &line) { lines << line.text(); });
    content.logger()->activate();
    content.waitEnterGame();
    EXPECT_EQ(clock.totalSleptMs(), 25000);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("waited 10 seconds")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("waited 20 seconds")));
}

TEST(PointLists, MinAndMaxX)
{
    EXPECT_EQ(pointsMinX({}), -1);
    EXPECT_EQ(pointsMaxX({}), -1);
    EXPECT_EQ(pointsMinX({{600, 1}, {700, 2}}), 517);
    EXPECT_EQ(pointsMinX({{30, 1}, {7, 2}}), 7);
    EXPECT_EQ(pointsMaxX({{30, 1}, {7, 2}}), 30);
}
