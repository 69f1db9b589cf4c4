#include "core/adbrunner.h"
#include "device/enginekeeper.h"
#include "enginefixture.h"
#include "platform/processtable.h"
#include "platform/virtualclock.h"
#include "platform/virtualprocessprovider.h"
#include "support/localports.h"
#include "support/scopedenv.h"
#include "world/virtualprocesses.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <future>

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
