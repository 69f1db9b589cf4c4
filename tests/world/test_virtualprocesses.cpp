#include "platform/processtable.h"
#include "platform/shelltools.h"
#include "platform/virtualclock.h"
#include "support/clocksafetystop.h"
#include "world/virtualprocesses.h"
#include "world/worldscheduler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {
// A registered executable for one test, removed again at its end.
struct SimulatedProgram
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tool.exe"));
    QList<QStringList> starts;
    int killed = 0;

    explicit SimulatedProgram(bool staysRunning)
    {
        VirtualProcesses::registerWithProcessTable();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        VirtualProcesses::setLauncher(
            path, [this, staysRunning](const QString &program, const QStringList &arguments) {
                starts << arguments;
                const QString line =
                    QLatin1Char('"') + program + QStringLiteral("\" ") + arguments.join(QLatin1Char(' '));
                if (!staysRunning)
                    return VirtualProcesses::addFinished(program, line, 7);
                return VirtualProcesses::add(program, line, [this](qint64) { ++killed; });
            });
    }
    ~SimulatedProgram() { VirtualProcesses::removeLauncher(path); }
};
} // namespace

TEST(VirtualProcesses, AStartedProgramIsAProcessOfTheSeam)
{
    SimulatedProgram program(true);
    // The path matches in either separator and with redundant parts.
    QString windowsForm = program.dir.path() + QStringLiteral("\\.\\Tool.exe");
    const qint64 pid = ProcessTable::startDetached(windowsForm, {QStringLiteral("-clone:Nox_1")});
    ASSERT_GE(pid, VirtualProcesses::kFirstPid);
    EXPECT_LE(pid, qint64(std::numeric_limits<int>::max()));
    EXPECT_EQ(program.starts, (QList<QStringList>{{QStringLiteral("-clone:Nox_1")}}));
    EXPECT_TRUE(ProcessTable::isAlive(pid));

    bool listed = false;
    for (const ProcessInfo &process : ProcessTable::list())
        if (process.pid == pid)
            listed =
                process.exePath == program.path &&
                process.commandLine == QLatin1Char('"') + program.path + QStringLiteral("\" -clone:Nox_1");
    EXPECT_TRUE(listed);
    EXPECT_TRUE(
        QString::fromLocal8Bit(
            ShellTools::run(QStringLiteral("wmic process where processid=%1 get commandline /value").arg(pid),
                            1000)
                .output)
            .contains(QStringLiteral("-clone:Nox_1")));

    // A kill through the seam tells the program once; the process is gone for every question.
    EXPECT_TRUE(ProcessTable::kill(pid, 4));
    EXPECT_FALSE(ProcessTable::kill(pid, 4));
    EXPECT_EQ(program.killed, 1);
    EXPECT_FALSE(ProcessTable::isAlive(pid));
    EXPECT_EQ(VirtualProcesses::exitCode(pid), std::optional<int>(4));
    for (const ProcessInfo &process : ProcessTable::list())
        EXPECT_NE(process.pid, pid);

    // Its own end does not count as a kill.
    const qint64 second = ProcessTable::startDetached(program.path, {});
    EXPECT_TRUE(VirtualProcesses::finish(second, 0));
    EXPECT_FALSE(ProcessTable::isAlive(second));
    EXPECT_EQ(program.killed, 1);
}

TEST(VirtualProcesses, RunWaitsThroughTheClockAndKillsWhatOutlivesIt)
{
    SimulatedProgram tool(false);
    const ProcessRunResult done = ProcessTable::run(tool.path, {QStringLiteral("a")});
    EXPECT_TRUE(done.started);
    EXPECT_TRUE(done.finished);
    EXPECT_EQ(done.exitCode, 7);
    EXPECT_TRUE(done.standardOutput.isEmpty());

    SimulatedProgram emulator(true);
    VirtualClock clock;
    ScopedClock installed(clock);
    ClockSafetyStop safetyStop(clock);
    ProcessRunOptions options;
    options.finishTimeoutMs = 2000;
    qint64 reported = 0;
    options.onStarted = [&reported](qint64 pid) {
        reported = pid;
    };
    const ProcessRunResult hung = ProcessTable::run(emulator.path, {}, options);
    EXPECT_TRUE(hung.started);
    EXPECT_FALSE(hung.finished);
    EXPECT_EQ(hung.exitCode, -1);
    EXPECT_EQ(reported, hung.pid);
    EXPECT_FALSE(ProcessTable::isAlive(hung.pid));
    EXPECT_EQ(emulator.killed, 1);
    EXPECT_GE(clock.totalSleptMs(), 2000);
}

TEST(VirtualProcesses, UnregisteredOrMissingProgramsDoNotStart)
{
    SimulatedProgram program(true);
    QFile::remove(program.path);
    EXPECT_EQ(ProcessTable::startDetached(program.path, {}), 0);
    EXPECT_FALSE(ProcessTable::run(program.path, {}).started);
    EXPECT_TRUE(program.starts.isEmpty());
    EXPECT_FALSE(VirtualProcesses::launch(program.dir.filePath(QStringLiteral("Other.exe")), {}).has_value());
    EXPECT_FALSE(ProcessTable::isAlive(VirtualProcesses::kFirstPid - 1 + 0x7fffffff));
}

TEST(WorldScheduler, RunsOnTheVirtualClockOnlyWhenItsTimeHasComeAndNotWhenCancelled)
{
    WorldScheduler scheduler;
    VirtualClock clock;
    ScopedClock installed(clock);
    ClockSafetyStop safetyStop(clock);
    QStringList ran;
    scheduler.schedule(1000, [&ran] { ran << QStringLiteral("a"); });
    const quint64 b = scheduler.schedule(500, [&ran] { ran << QStringLiteral("b"); });
    scheduler.schedule(2000, [&ran] { ran << QStringLiteral("c"); });
    scheduler.schedule(0, [&ran] { ran << QStringLiteral("now"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("now")});
    scheduler.cancel(b);
    clock.advance(999);
    EXPECT_EQ(ran, QStringList{QStringLiteral("now")});
    clock.sleepMs(1);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("now"), QStringLiteral("a")}));
    scheduler.cancelAll();
    clock.advance(5000);
    EXPECT_EQ(ran.size(), 2);
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST(WorldScheduler, RunsOnItsTimerThreadUnderTheSystemClock)
{
    WorldScheduler scheduler;
    std::atomic<int> ran{0};
    scheduler.schedule(20, [&ran] { ++ran; });
    // Far enough ahead that no stall of this thread lets it run before it is cancelled.
    const quint64 cancelled = scheduler.schedule(10000, [&ran] { ran += 100; });
    scheduler.cancel(cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran.load() == 1; }, 5000));
    QTest::qWait(60);
    EXPECT_EQ(ran.load(), 1);
}

// A wait that never ends spins the virtual clock; the stop ends the test process instead of
// letting it spin until ctest gives up.
TEST(ClockSafetyStopDeathTest, EndsTheProcessOnceTheClockRunsPastItsLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VirtualClock clock;
            ScopedClock installed(clock);
            ClockSafetyStop safetyStop(clock, 60000);
            for (;;)
                clock.sleepMs(1000);
        },
        ::testing::ExitedWithCode(3), "a wait never ended");
    VirtualClock clock;
    {
        ClockSafetyStop disarmed(clock, 1000);
    }
    clock.advance(5000); // a stop that is gone does nothing
}
