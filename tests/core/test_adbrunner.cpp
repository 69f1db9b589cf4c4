#include "core/adbrunner.h"
#include "platform/adbdevices.h"
#include "platform/processtable.h"
#include "platform/virtualprocessprovider.h"
#include "tracecapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {
// A stand-in for adb: echoes its arguments, prints a large answer in many writes, ends at once,
// or prints its process id and hangs.
const char kFakeAdb[] = "#!/bin/sh\n"
                        "case \"$1\" in\n"
                        "  hang) echo $$; exec sleep 20 ;;\n"
                        "  quick) exit 0 ;;\n"
                        "  big) i=0; while [ $i -lt 100 ]; do printf '%0100d' $i; i=$((i+1)); done ;;\n"
                        "  fail) echo 'error: device offline' >&2; exit 1 ;;\n"
                        "  *) echo \"args:$*\" ;;\n"
                        "esac\n";

struct AdbRunnerFixture : ::testing::Test
{
    QTemporaryDir dir;
    QString adb;

    void SetUp() override
    {
        adb = dir.filePath(QStringLiteral("adb"));
        QFile file(adb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFakeAdb);
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    void TearDown() override { setAdbExePath(QString()); }
};

// Waits (really: the fake adb starts asynchronously) until the thread's call is recorded with
// another process than the one given.
qint64 waitForRecordedPid(quint32 tid, qint64 other = 0)
{
    for (int i = 0; i < 500; ++i) {
        const qint64 pid = adbPidOfThread(tid);
        if (pid != 0 && pid != other)
            return pid;
        QThread::msleep(10);
    }
    return 0;
}

// Runs adb calls on a thread of their own; the thread id is known once the first call began.
struct CallThread
{
    std::atomic<quint32> tid{0};
    std::future<QList<AdbCall>> calls;

    explicit CallThread(QStringList arguments, int repeat = 1)
    {
        calls = std::async(std::launch::async, [this, arguments, repeat] {
            tid = ProcessTable::currentThreadId();
            QList<AdbCall> done;
            for (int round = 0; round < repeat; ++round)
                for (const QString &argument : arguments)
                    done << runAdbCall(argument);
            return done;
        });
        while (tid == 0)
            QThread::msleep(1);
    }
};

// While it lives every process id is routed to it, so a kill through the process seam lands
// here instead of reaching a process; it counts the kills whose id no longer belonged to any
// process at that moment (a reaped child: the system may give its id to the next process).
struct KillWitness : VirtualProcessProvider
{
    std::atomic<int> kills{0};
    std::atomic<int> killsOfReleasedIds{0};

    KillWitness() { ProcessTable::setVirtualProvider(this); }
    ~KillWitness() override { ProcessTable::setVirtualProvider(nullptr); }
    bool owns(qint64) const override { return true; }
    bool isAlive(qint64 pid) const override { return exists(pid); }
    bool kill(qint64 pid, int) override
    {
        ++kills;
        if (!exists(pid))
            ++killsOfReleasedIds;
        return false;
    }
    std::optional<int> exitCode(qint64) const override { return std::nullopt; }
    QList<ProcessInfo> list() const override { return {}; }
    std::optional<qint64> launch(const QString &, const QStringList &) override { return std::nullopt; }

    static bool exists(qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }
};
} // namespace

TEST_F(AdbRunnerFixture, WithoutAPathNothingRuns)
{
    setAdbExePath(QString());
    EXPECT_EQ(runAdb(QStringLiteral("devices")), QString());
    EXPECT_FALSE(runAdbCall(QStringLiteral("devices")).answered);
}

TEST_F(AdbRunnerFixture, EveryModeRunsAdbWithAnArgumentList)
{
    for (const char *mode : {"0", "1", "2", "x"}) {
        setAdbExePath(QStringLiteral("%1|%2").arg(QString::fromLatin1(mode), adb));
        EXPECT_EQ(runAdb(QStringLiteral("-s 127.0.0.1:5555 shell input text a;b")),
                  QStringLiteral("args:-s 127.0.0.1:5555 shell input text a;b\n"))
            << mode;
        const AdbCall failed = runAdbCall(QStringLiteral("fail"));
        EXPECT_EQ(failed.output, QStringLiteral("error: device offline\n")) << mode;
        EXPECT_TRUE(failed.answered) << mode; // adb's own answer, though a refusal
        EXPECT_EQ(runAdb(QStringLiteral("big")).size(), 10000) << mode;
    }
}

TEST_F(AdbRunnerFixture, LargeOutputArrivesWholeAndInOrder)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    const QString out = runAdb(QStringLiteral("big"));
    ASSERT_EQ(out.size(), 10000);
    EXPECT_EQ(out.mid(0, 100), QString(100, QLatin1Char('0')));
    EXPECT_EQ(out.mid(9900, 100), QString(98, QLatin1Char('0')) + QStringLiteral("99"));
}

TEST(AdbRunner, ModeOneGoesThroughTheCommandRunnerText)
{
    EXPECT_EQ(cmdCommandLine(QStringLiteral("\"C:/ProgramData/Corvid/plugin/adb.exe\" devices")),
              QStringLiteral("Cmd.exe /C \"C:/ProgramData/Corvid/plugin/adb.exe\" devices"));
    // Only the platform's known commands run; a shell never sees the text.
    EXPECT_EQ(runCmdCaptured(QStringLiteral("echo hi & whoami")), QString());
}

// A killed call gave no answer; the thread's next call is answered again.
TEST_F(AdbRunnerFixture, WatchedCallIsRecordedOnlyWhileItRunsAndAKilledOneIsNoAnswer)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    CallThread call({QStringLiteral("hang"), QStringLiteral("quick")});
    const qint64 pid = waitForRecordedPid(call.tid);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessTable::isAlive(pid));
    ASSERT_TRUE(killStuckAdbCall(call.tid, pid));
    const QList<AdbCall> done = call.calls.get();
    EXPECT_EQ(adbPidOfThread(call.tid), 0);
    ASSERT_EQ(done.size(), 2);
    EXPECT_FALSE(done.at(0).answered);
    EXPECT_TRUE(done.at(1).answered);
}

TEST_F(AdbRunnerFixture, StuckCallIsReportedOnTheEleventhCheckAndKilled)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    CallThread call({QStringLiteral("hang")});
    const quint32 tid = call.tid;
    const qint64 pid = waitForRecordedPid(tid);
    ASSERT_GT(pid, 0);

    for (int check = 1; check <= 10; ++check)
        EXPECT_FALSE(collectStuckAdbThreads().contains(tid)) << "check " << check;
    EXPECT_TRUE(collectStuckAdbThreads().contains(tid));
    // The counter starts again after a report.
    EXPECT_FALSE(collectStuckAdbThreads().contains(tid));

    // A process id that is no longer the recorded one is never killed.
    EXPECT_FALSE(killStuckAdbCall(tid, pid + 100000));
    EXPECT_TRUE(ProcessTable::isAlive(pid));
    EXPECT_TRUE(killStuckAdbCall(tid, adbPidOfThread(tid)));
    call.calls.get();
    EXPECT_EQ(adbPidOfThread(tid), 0);
    EXPECT_FALSE(killStuckAdbCall(tid, pid));
}

TEST_F(AdbRunnerFixture, IdleCheckResetsTheCounter)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    CallThread call({QStringLiteral("hang")});
    const quint32 tid = call.tid;
    const qint64 pid = waitForRecordedPid(tid);
    ASSERT_GT(pid, 0);
    for (int check = 0; check < 10; ++check)
        collectStuckAdbThreads();
    killStuckAdbCall(tid, pid);
    call.calls.get();
    EXPECT_FALSE(collectStuckAdbThreads().contains(tid)); // idle: counter back to 0
    EXPECT_EQ(adbPidOfThread(tid), 0);
}

TEST_F(AdbRunnerFixture, ChecksAreCountedPerCallNotPerThread)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    CallThread call({QStringLiteral("hang"), QStringLiteral("hang")});
    const quint32 tid = call.tid;
    const qint64 first = waitForRecordedPid(tid);
    ASSERT_GT(first, 0);
    for (int check = 1; check <= 6; ++check)
        EXPECT_FALSE(collectStuckAdbThreads().contains(tid)) << "check " << check;
    ASSERT_TRUE(killStuckAdbCall(tid, first));

    // The next call follows at once; no check finds the thread idle in between.
    const qint64 second = waitForRecordedPid(tid, first);
    ASSERT_GT(second, 0);
    for (int check = 1; check <= 10; ++check)
        EXPECT_FALSE(collectStuckAdbThreads().contains(tid)) << "check " << check << " of the second call";
    QList<qint64> pids;
    EXPECT_EQ(collectStuckAdbThreads(&pids), QList<quint32>{tid});
    EXPECT_EQ(pids, QList<qint64>{second});
    EXPECT_TRUE(killStuckAdbCall(tid, second));
    call.calls.get();
}

TEST_F(AdbRunnerFixture, ALiveProcessThatIsNotTheRecordedOneIsNeverKilled)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    const qint64 bystander =
        ProcessTable::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("20")});
    ASSERT_GT(bystander, 0);
    CallThread call({QStringLiteral("hang")});
    const qint64 recorded = waitForRecordedPid(call.tid);
    ASSERT_GT(recorded, 0);

    // Neither the hung call's thread nor an idle one has the bystander recorded.
    EXPECT_FALSE(killStuckAdbCall(call.tid, bystander));
    EXPECT_FALSE(killStuckAdbCall(ProcessTable::currentThreadId(), bystander));
    EXPECT_TRUE(ProcessTable::isAlive(bystander));
    EXPECT_TRUE(ProcessTable::isAlive(recorded));
    EXPECT_EQ(adbPidOfThread(call.tid), recorded);

    EXPECT_TRUE(killStuckAdbCall(call.tid, recorded));
    call.calls.get();
    ProcessTable::kill(bystander, 4);
}

TEST_F(AdbRunnerFixture, ACallForgetsItsProcessBeforeTheProcessIsReaped)
{
    setAdbExePath(QStringLiteral("0|") + adb);
    KillWitness witness;
    CallThread call({QStringLiteral("quick")}, 100);
    // Every moment the table records a process, a kill of it must still reach that process.
    while (call.calls.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        killStuckAdbCall(call.tid, adbPidOfThread(call.tid));
    call.calls.get();
    EXPECT_GT(witness.kills, 0); // the kills did meet running calls
    EXPECT_EQ(witness.killsOfReleasedIds, 0);
}

TEST_F(AdbRunnerFixture, EveryModeKillsAHungAdbAtTheTimeLimit)
{
    ScopedAdbTimeLimit limit(300);
    for (const char *mode : {"0", "1", "2"}) {
        setAdbExePath(QStringLiteral("%1|%2").arg(QString::fromLatin1(mode), adb));
        QElapsedTimer timer;
        timer.start();
        const AdbCall call = runAdbCall(QStringLiteral("hang"));
        const qint64 elapsed = timer.elapsed();
        EXPECT_GE(elapsed, 300) << mode;
        EXPECT_LT(elapsed, 10000) << mode; // the stand-in would hang for 20 s
        EXPECT_FALSE(call.answered) << mode;
        const QString &output = call.output;
        const qint64 pid = output.trimmed().toLongLong();
        ASSERT_GT(pid, 0) << mode << ": " << qPrintable(output);
        EXPECT_FALSE(ProcessTable::isAlive(pid)) << mode;
    }
}

TEST_F(AdbRunnerFixture, ARefusedCommandNamesOnlyTheProgramAndItsFirstWord)
{
    setAdbExePath(QStringLiteral("1|") + adb);
    TraceCapture traces;
    traces.watchSecret(QStringLiteral("hunter2"));
    traces.watchSecret(QStringLiteral("second line"));
    // A line break cannot pass the command interpreter's line, so the command is refused.
    EXPECT_EQ(runAdb(QStringLiteral("-s 127.0.0.1:5599  shell input text 'hunter2\nsecond line'")),
              QString());
    EXPECT_TRUE(traces.linesWithSecrets().isEmpty()) << qPrintable(traces.linesWithSecrets().value(0));
    EXPECT_TRUE(
        traces.anyLineContains(QStringLiteral("refused command: Cmd.exe /C ") + adb + QStringLiteral(" -s")))
        << qPrintable(traces.lines().join(QLatin1Char('\n')));
}

TEST(AdbRunner, KillProcessRefusesNothingToKill)
{
    EXPECT_FALSE(killProcess(0));
    EXPECT_FALSE(killProcess(-3));
    EXPECT_FALSE(killProcess(999999999));
}

TEST(AdbRunner, KillingTheProgramItselfExitsWithCodeFour)
{
    EXPECT_EXIT(killProcess(ProcessTable::currentProcessId()), ::testing::ExitedWithCode(4), "");
}

TEST_F(AdbRunnerFixture, SimulatedDevicesAnswerWithoutTheAdbExecutable)
{
    struct Device : AdbDevice
    {
        QStringList lines;
        AdbDeviceReply shell(const QString &line) override
        {
            lines << line;
            return {QByteArray("Success\n"), 0};
        }
        AdbDeviceReply pull(const QString &, const QString &) override { return {}; }
    };
    auto device = std::make_shared<Device>();
    AdbDevices::attach(QStringLiteral("127.0.0.1:5556"), device);
    setAdbExePath(QStringLiteral("0|") + adb);

    EXPECT_EQ(runAdb(QStringLiteral("-s 127.0.0.1:5556  shell input text 'a \"b\" c'")),
              QStringLiteral("Success\n"));
    EXPECT_EQ(device->lines, QStringList{QStringLiteral("input text 'a \"b\" c'")});
    // Server commands still reach adb; its device list gains the simulated device.
    EXPECT_EQ(runAdb(QStringLiteral("devices")),
              QStringLiteral("args:devices\nList of devices attached\n127.0.0.1:5556\tdevice\n\n"));
    AdbDevices::detach(QStringLiteral("127.0.0.1:5556"));
}
