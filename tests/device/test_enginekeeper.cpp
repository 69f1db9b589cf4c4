#include "core/adbrunner.h"
#include "debugcapture.h"
#include "device/enginekeeper.h"
#include "enginefixture.h"
#include "platform/processtable.h"
#include "platform/virtualclock.h"
#include "platform/virtualprocessprovider.h"
#include "support/localports.h"
#include "support/scopedenv.h"
#include "world/virtualprocesses.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <future>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// An adb call of an engine's thread that hangs until it is killed.
struct HungEngineCall
{
    std::atomic<quint32> tid{0};
    std::future<QString> call;
    qint64 pid = 0;

    explicit HungEngineCall(TestEngine &engine)
    {
        call = std::async(std::launch::async, [this, &engine] {
            engine.connectDevice(); // records this thread for the engine
            engine.setDeviceStatus(DeviceOnline);
            tid = ProcessTable::currentThreadId();
            return runAdb(QStringLiteral("hang"));
        });
        // The stand-in adb starts on its own; give it ten real seconds at most.
        for (int i = 0; i < 10000 && (tid == 0 || adbPidOfThread(tid) == 0); ++i)
            QThread::msleep(1);
        pid = adbPidOfThread(tid);
    }
};

// While it lives, a kill of the given process finds nothing to end, as when the call ended on its
// own just before the keeper's kill.
struct KillMissesProcess : VirtualProcessProvider
{
    const qint64 missed;

    explicit KillMissesProcess(qint64 pid) : missed(pid) { ProcessTable::setVirtualProvider(this); }
    ~KillMissesProcess() override
    {
        ProcessTable::setVirtualProvider(nullptr);
        VirtualProcesses::registerWithProcessTable(); // the world's processes, for later tests
    }
    bool owns(qint64 pid) const override { return pid == missed; }
    bool isAlive(qint64) const override { return false; }
    bool kill(qint64, int) override { return false; }
    std::optional<int> exitCode(qint64) const override { return 0; }
    QList<ProcessInfo> list() const override { return {}; }
    std::optional<qint64> launch(const QString &, const QStringList &) override { return std::nullopt; }
};
} // namespace

TEST(EngineKeeper, StartsARealAdbServerOnItsOwnPort)
{
    const QString adb = QStringLiteral("/usr/bin/adb");
    if (!QFileInfo(adb).isExecutable())
        GTEST_SKIP() << "adb is not installed";
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ScopedEnv portEnv("ANDROID_ADB_SERVER_PORT", QByteArray::number(LocalPorts::freePort()));
    setAdbExePath(QStringLiteral("0|") + adb);

    // Whatever happens below, the server started on our port is stopped again.
    struct StopServer
    {
        ~StopServer()
        {
            runAdb(QStringLiteral("kill-server"));
            setAdbExePath(QString());
        }
    } stopServer;

    VirtualClock clock;
    ScopedClock installed(clock);
    EngineKeeper keeper;
    std::atomic<int> result{-1};
    std::atomic<int> reports{0};
    QObject::connect(&keeper, &EngineKeeper::started, [&](int started) {
        result = started; // runs on the keeper's thread
        ++reports;
    });
    auto run = std::async(std::launch::async, [&] { keeper.restartADBServer(); });
    for (int i = 0; i < 3000 && reports == 0; ++i)
        QThread::msleep(10); // adb's own start-up, not a wait of the program
    keeper.stop();
    run.get();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(result, 1);
}

TEST(EngineKeeper, NoServerStartReportsZero)
{
    QTemporaryDir dir;
    setAdbExePath(QStringLiteral("0|") + dir.filePath(QStringLiteral("missing-adb")));
    VirtualClock clock;
    ScopedClock installed(clock);
    EngineKeeper keeper;
    QSignalSpy started(&keeper, &EngineKeeper::started);
    keeper.stop(); // start-up only, no watchdog rounds
    keeper.restartADBServer();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.at(0).at(0).toInt(), 0);
    setAdbExePath(QString());
}

// Every way out of the program waits for the keeper: its stop cuts the watch's pause short, with
// the time where it was, and the window that waits for the way out is not held for a pause. The
// stop's own wake-up ends the pause: the test thread holds the time and has not begun its join,
// whose wake-up would end the pause too.
TEST(EngineKeeper, AStopEndsTheWatchAtOnce)
{
    setAdbExePath(QStringLiteral("0|/bin/true"));
    VirtualClock clock(0);
    ScopedClock installed(clock);
    clock.setLockstep(true);
    clock.threadStarted();
    EngineKeeper keeper;
    std::atomic<bool> watchEnded{false};
    clock.announceThread();
    std::thread watch([&keeper, &watchEnded] {
        Clock::instance().threadStarted();
        keeper.restartADBServer();
        watchEnded = true;
    });
    clock.sleepMs(2500); // inside the second pause of the watch
    // The end of that sleep woke the watch to look at its pause again; it is back in the pause
    // before the stop, so that only the stop's own wake-up can end it.
    QThread::msleep(20);
    keeper.stop();
    // The woken thread's own turn to run; five real seconds at most.
    for (int i = 0; i < 5000 && !watchEnded; ++i)
        QThread::msleep(1);
    EXPECT_TRUE(watchEnded);
    {
        Clock::JoinScope joining;
        watch.join();
    }
    EXPECT_EQ(clock.msecsSinceEpoch(), 2500);
    clock.setLockstep(false);
    setAdbExePath(QString());
}

TEST_F(EngineFixture, HungCallIsKilledOnTheEleventhCheckAndItsEngineGoesOffline)
{
    TestEngine engine;
    HungEngineCall hung(engine);
    ASSERT_NE(hung.pid, 0);

    EngineKeeper keeper;
    for (int check = 1; check <= 10; ++check)
        EXPECT_EQ(keeper.killStuckCalls(), 0) << "check " << check;
    EXPECT_EQ(engine.deviceStatus(), DeviceOnline);
    EXPECT_EQ(keeper.killStuckCalls(), 1);
    hung.call.get(); // the hung call returns once its adb is killed
    EXPECT_EQ(engine.deviceStatus(), DeviceOffline);
    EXPECT_EQ(adbPidOfThread(hung.tid), 0);
}

// The watch of the real clock pauses two seconds between its checks: a call is killed as hung
// only after eleven of them, never one that has run for a fraction of that time.
TEST_F(EngineFixture, TheWatchKillsNoCallYoungerThanItsHangLimit)
{
    TestEngine engine;
    HungEngineCall hung(engine);
    ASSERT_NE(hung.pid, 0);

    SystemClock realTime; // the watch's own pause is under test
    ScopedClock installedRealTime(realTime);
    EngineKeeper keeper;
    std::atomic<bool> started{false};
    QObject::connect(&keeper, &EngineKeeper::started, [&started] { started = true; });
    auto watch = std::async(std::launch::async, [&keeper] { keeper.restartADBServer(); });
    // The stand-in adb's start-up, ten real seconds at most; then a sliver of the first pause.
    for (int i = 0; i < 10000 && !started; ++i)
        QThread::msleep(1);
    QThread::msleep(100);
    keeper.stop();
    watch.get();
    EXPECT_TRUE(started);
    EXPECT_EQ(engine.deviceStatus(), DeviceOnline);
    EXPECT_EQ(adbPidOfThread(hung.tid), hung.pid);
    EXPECT_TRUE(killStuckAdbCall(hung.tid, hung.pid));
    hung.call.get();
}

TEST_F(EngineFixture, AStuckCallThatWasNotKilledLeavesItsEngineOnline)
{
    TestEngine engine;
    HungEngineCall hung(engine);
    ASSERT_NE(hung.pid, 0);

    EngineKeeper keeper;
    {
        KillMissesProcess missed(hung.pid);
        for (int check = 1; check <= 11; ++check)
            EXPECT_EQ(keeper.killStuckCalls(), 0) << "check " << check;
    }
    EXPECT_EQ(engine.deviceStatus(), DeviceOnline);
    EXPECT_TRUE(killStuckAdbCall(hung.tid, hung.pid));
    hung.call.get();
}

TEST(EngineKeeper, TasklistImageNameReadsTheRowOfThePid)
{
    const QString listed =
        QStringLiteral("\r\nImage Name                     PID Session Name        Session#    Mem Usage\r\n"
                       "========================= ======== ================ =========== ============\r\n"
                       "adb.exe                       4321 Console                    1      5,124 K\r\n"
                       "My Web Server.exe              777 Services                   0     12,000 K\r\n");
    struct Case
    {
        QString output;
        qint64 pid;
        QString image;
    };
    const QList<Case> cases = {
        {listed, 4321, QStringLiteral("adb.exe")},
        {listed, 777, QStringLiteral("My Web Server.exe")},
        {listed, 43, QString()}, // a pid inside another pid's digits is not that row
        {QStringLiteral("INFO: No tasks are running which match the specified criteria.\r\n"), 4321,
         QString()},
        {QString(), 1, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Engine::tasklistImageName(c.output, c.pid), c.image) << c.pid;
    EXPECT_TRUE(Engine::isAdbImageName(QStringLiteral("ADB.EXE")));
    EXPECT_TRUE(Engine::isAdbImageName(QStringLiteral("adb")));
    EXPECT_FALSE(Engine::isAdbImageName(QStringLiteral("adbd")));
    EXPECT_FALSE(Engine::isAdbImageName(QString()));
}

namespace {
// A process of the user's own (not adb) that listens on a port until it is killed. Given a
// program, the process becomes that program once it listens, keeping the socket.
struct ForeignListener
{
    pid_t pid = -1;

    explicit ForeignListener(quint16 port, const QString &program = QString())
    {
        // Prepared before the fork: the child of a threaded process may only make
        // async-signal-safe calls.
        const QByteArray path = QFile::encodeName(program);
        char seconds[] = "1000";
        char *const arguments[] = {const_cast<char *>(path.constData()), seconds, nullptr};
        int ready[2];
        // The write end closes on a successful exec, which the parent reads as the end of the pipe.
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            char ok =
                bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(fd, 1) == 0
                    ? 1
                    : 0;
            if (ok && !path.isEmpty()) {
                execv(arguments[0], arguments);
                ok = 0;
            }
            (void)!write(ready[1], &ok, 1);
            if (!ok)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char ok = 0;
        const ssize_t got = pid > 0 ? read(ready[0], &ok, 1) : -1;
        const bool listening = path.isEmpty() ? got == 1 && ok == 1 : got == 0;
        if (!listening)
            stop();
        close(ready[0]);
    }
    ~ForeignListener() { stop(); }
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    // Whether something killed the process before this call. A kill is delivered after it is
    // sent, so a look at the process could still find it; but the kernel keeps the first fatal
    // signal as the exit status, so ending it here by another one tells the two apart.
    bool wasKilled()
    {
        if (pid <= 0)
            return false;
        ::kill(pid, SIGTERM);
        int status = 0;
        const bool reaped = waitpid(pid, &status, 0) == pid;
        pid = -1;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};
} // namespace

// Whatever holds the adb port and is not known to be adb is the user's: a program whose tasklist
// row names it, and one whose row cannot be read (its image name starts with a blank here).
TEST(EngineKeeper, FreeingTheAdbPortLeavesAnyOtherProgramRunningAndSaysSo)
{
    QTemporaryDir dir;
    const QString unreadable = dir.filePath(QStringLiteral(" listener"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), unreadable));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::ExeOwner | QFileDevice::ReadOwner));
    const struct
    {
        QString program;
        QString line;
    } cases[] = {
        {QString(), QStringLiteral("(pid %1), not adb: left running")},
        {unreadable, QStringLiteral("is held by an unknown process (pid %1), not adb: left running")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const quint16 port = LocalPorts::freePort();
        ScopedEnv portEnv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
        ForeignListener listener(port, c.program);
        const qint64 pid = listener.pid;
        ASSERT_GT(pid, 0);
        DebugCapture capture;
        const Engine::AdbPortHolder holder = Engine::fixAdbPort();
        EXPECT_FALSE(listener.wasKilled());
        EXPECT_EQ(holder.pid, pid);
        EXPECT_EQ(holder.port, QString::number(port));
        const QString log = capture.lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(c.line.arg(pid))) << qPrintable(log);
    }
}

TEST(EngineKeeper, FreeingTheAdbPortEndsAnAdbServerThereAndSaysSo)
{
    const QString adb = QStringLiteral("/usr/bin/adb");
    if (!QFileInfo(adb).isExecutable())
        GTEST_SKIP() << "adb is not installed";
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    const quint16 port = LocalPorts::freePort();
    ScopedEnv portEnv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
    ASSERT_EQ(QProcess::execute(adb, {QStringLiteral("start-server")}), 0);
    ASSERT_TRUE(LocalPorts::listens(port));
    DebugCapture capture;
    EXPECT_EQ(Engine::fixAdbPort().pid, 0); // ended, so it holds the port no longer
    // The kill is asynchronous to the port's release; adb's own exit, not a wait of the program.
    for (int i = 0; i < 500 && LocalPorts::listens(port); ++i)
        QThread::msleep(10);
    const bool stillListens = LocalPorts::listens(port);
    if (stillListens)
        QProcess::execute(adb, {QStringLiteral("kill-server")});
    EXPECT_FALSE(stillListens);
    EXPECT_TRUE(capture.lines().join(QLatin1Char('\n')).contains(QStringLiteral("FixAdbPort: killing adb")))
        << qPrintable(capture.lines().join(QLatin1Char('\n')));
}
