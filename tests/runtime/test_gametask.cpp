#include "core/tracecapture.h"
#include "platform/virtualclock.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gametask.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
class ScriptedTask : public GameTask
{
public:
    using GameTask::GameTask;
    std::function<void()> body = [] {
    };
    int runs = 0;

protected:
    int work() override
    {
        ++runs;
        body();
        return 0;
    }
};

struct TaskFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock{1'000'000'000};
    ClockSafetyStop safetyStop{clock};
    ScopedClock installed{clock};
    GameBoxContent content{0};
    ScriptedTask task{nullptr, &content, 60, QString()};

    void SetUp() override { content.setRunning(); }
};
} // namespace

TEST_F(TaskFixture, RunsOncePerIntervalWhileTheBoxRunsAndAgainAfterAReset)
{
    const struct
    {
        qint64 afterSecs; // since the first run
        bool running;
        bool runs;
    } steps[] = {
        {0, true, true},  {59, true, false}, {60, false, false}, // not while the box is not running
        {60, true, true}, {61, true, false},
    };
    const qint64 start = clock.msecsSinceEpoch();
    for (const auto &step : steps) {
        clock.setMsecsSinceEpoch(start + step.afterSecs * 1000);
        step.running ? content.setRunning() : content.setStopRequested();
        const int before = task.runs;
        EXPECT_EQ(task.execute(), step.runs) << step.afterSecs;
        EXPECT_EQ(task.runs - before, step.runs ? 1 : 0) << step.afterSecs;
    }
    task.resetTimer();
    EXPECT_TRUE(task.execute());
    EXPECT_FALSE(task.isExecuting());
}

TEST_F(TaskFixture, AThrowingBodyIsLoggedAndStillRescheduled)
{
    const struct
    {
        std::function<void()> body;
        const char *logged;
    } cases[] = {
        {[] { throw QStringLiteral("task text"); }, "task text"},
        {[] { throw 42; }, "GameTask uncatched exception"},
    };
    for (const auto &c : cases) {
        TraceCapture traces;
        task.resetTimer();
        task.body = c.body;
        EXPECT_TRUE(task.execute());
        EXPECT_TRUE(traces.anyLineContains(QLatin1String(c.logged))) << c.logged;
        EXPECT_EQ(task.nextRunTime(), clock.secsSinceEpoch() + 60);
        EXPECT_FALSE(task.isExecuting());
        EXPECT_FALSE(task.execute());
    }
}

// A task whose work takes 25 s is due again an interval after its work ended, not after it began.
TEST_F(TaskFixture, TheNextRunCountsFromTheEndOfTheWork)
{
    task.body = [] {
        sleepMs(25'000);
    };
    const qint64 start = clock.secsSinceEpoch();
    EXPECT_TRUE(task.execute());
    EXPECT_EQ(task.nextRunTime(), start + 25 + 60);
    clock.setMsecsSinceEpoch((start + 84) * 1000);
    EXPECT_FALSE(task.execute());
    clock.setMsecsSinceEpoch((start + 85) * 1000);
    EXPECT_TRUE(task.execute());
}
