#include "platform/processtable.h"
#include "platform/virtualclock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
// A copy of sleep under a unique path, so a test can find its own child by path.
QString uniqueSleeper(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("corvid-sleeper"));
    QFile::copy(QStringLiteral("/bin/sleep"), path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}
} // namespace

TEST(ProcessTable, ListsStartedProcessAndKillsIt)
{
    QTemporaryDir dir;
    const QString sleeper = uniqueSleeper(dir);
    const qint64 pid = ProcessTable::startDetached(sleeper, {QStringLiteral("30")});
    ASSERT_GT(pid, 0);

    bool listed = false;
    for (const ProcessInfo &info : ProcessTable::list())
        if (info.pid == pid) {
            listed = true;
            EXPECT_EQ(info.exePath, sleeper);
            EXPECT_EQ(info.commandLine, sleeper + QStringLiteral(" 30"));
        }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(ProcessTable::isAlive(pid));
    EXPECT_TRUE(ProcessTable::kill(pid, 4));
    EXPECT_TRUE(ProcessTable::waitForExit(pid, 10000));
    EXPECT_FALSE(ProcessTable::isAlive(pid));
    EXPECT_FALSE(ProcessTable::kill(pid, 4));
}

TEST(ProcessTable, WaitForExitGivesUpThroughTheClock)
{
    QTemporaryDir dir;
    const qint64 pid = ProcessTable::startDetached(uniqueSleeper(dir), {QStringLiteral("30")});
    ASSERT_GT(pid, 0);
    VirtualClock clock;
    {
        ScopedClock installed(clock);
        EXPECT_FALSE(ProcessTable::waitForExit(pid, 30000));
    }
    EXPECT_GE(clock.totalSleptMs(), 30000);
    EXPECT_TRUE(ProcessTable::isAlive(pid));
    ProcessTable::kill(pid, 4);
}

TEST(ProcessTable, RunCapturesOutputAndReportsFailures)
{
    ProcessRunResult ok = ProcessTable::run(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")});
    EXPECT_TRUE(ok.started);
    EXPECT_TRUE(ok.finished);
    EXPECT_EQ(ok.exitCode, 3);
    EXPECT_EQ(ok.standardOutput, QByteArray("out\n"));
    EXPECT_EQ(ok.standardError, QByteArray("err\n"));

    const ProcessRunResult missing = ProcessTable::run(QStringLiteral("/nonexistent/program"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(ProcessTable::startDetached(QStringLiteral("/nonexistent/program"), {}), 0);

    // Arguments are never interpreted by a shell.
    const ProcessRunResult literal =
        ProcessTable::run(QStringLiteral("/bin/echo"), {QStringLiteral("a;b"), QStringLiteral("$(id)")});
    EXPECT_EQ(literal.standardOutput, QByteArray("a;b $(id)\n"));

    // Far more than a pipe holds: read while the child writes, both channels at once.
    const ProcessRunResult large = ProcessTable::run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("head -c 1000000 /dev/zero; head -c 300000 /dev/zero >&2")});
    EXPECT_TRUE(large.finished);
    EXPECT_EQ(large.standardOutput.size(), 1000000);
    EXPECT_EQ(large.standardError.size(), 300000);
}

TEST(ProcessTable, RunKillsChildStillRunningAfterFinishWait)
{
    ProcessRunOptions options;
    options.finishTimeoutMs = 200;
    qint64 seen = 0;
    options.onStarted = [&](qint64 pid) {
        seen = pid;
    };
    const ProcessRunResult result =
        ProcessTable::run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, options);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(seen, result.pid);
    EXPECT_FALSE(ProcessTable::isAlive(result.pid));
}

TEST(ProcessTable, RunReportsTheEndBeforeTheChildIsReaped)
{
    // The child's /proc entry still exists as an ended, unreaped process while onEnded runs, so
    // its id cannot have gone to another process yet; after run nothing of it is left.
    struct Case
    {
        const char *script;
        int finishTimeoutMs;
        bool finished;
    } cases[] = {{"exit 0", 30000, true}, {"exec sleep 30", 200, false}};
    for (const Case &c : cases) {
        ProcessRunOptions options;
        options.finishTimeoutMs = c.finishTimeoutMs;
        qint64 pid = 0;
        QByteArray stateAtEnd;
        options.onStarted = [&](qint64 started) {
            pid = started;
        };
        options.onEnded = [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (stat.open(QIODevice::ReadOnly))
                stateAtEnd = stat.readAll().split(')').value(1).trimmed().left(1);
        };
        const ProcessRunResult result = ProcessTable::run(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)}, options);
        EXPECT_EQ(result.finished, c.finished) << c.script;
        EXPECT_EQ(stateAtEnd, QByteArray("Z")) << c.script;
        EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid))) << c.script;
    }
}

TEST(ProcessTable, ThreadIdsDifferPerThread)
{
    const quint32 mine = ProcessTable::currentThreadId();
    quint32 other = 0;
    std::thread([&] { other = ProcessTable::currentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(mine, other);
}
