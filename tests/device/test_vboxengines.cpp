// The steps Nox and TianTian share, and the lifecycle every one of their four engine lines goes
// through in the simulated world (the lines are listed by test_nox.cpp and test_tiantian.cpp).
#include "core/adbrunner.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/nox_3_1.h"
#include "device/qdmsoft.h"
#include "device/vboxengines.h"
#include "enginefixture.h"
#include "platform/desktop.h"
#include "platform/desktopwindow.h"
#include "platform/processtable.h"
#include "platform/recordingwindow.h"
#include "support/barekeys.h"
#include "tracingserver.h"
#include "vboxlinetest.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QJsonObject>
#include <QTranslator>
#include <memory>

namespace {
const QString kWaitSetting = QStringLiteral("SettingMaxWaitStartEmulatorTime");

// An engine whose restarts always come up; counts what a settings repair asks of it.
class RestartingEngine : public TestEngine
{
public:
    bool quitEmulator() override
    {
        ++quits;
        return true;
    }
    bool startEmulator() override
    {
        ++starts;
        m_processId = static_cast<int>(ProcessTable::currentProcessId()); // alive
        return true;
    }
    bool restartGame() override
    {
        ++gameRestarts;
        return true;
    }

    int quits = 0;
    int starts = 0;
    int gameRestarts = 0;
};
} // namespace

TEST(VBoxEngines, ForwardedPortOfTheNamedRuleOnly)
{
    struct Case
    {
        QString machine;
        const char *rule;
        const char *defaultPort;
        const char *port;
    } cases[] = {
        {fixtureText("vbox/nox-port2.vbox"), "port2", "62001", "62025"},
        {fixtureText("vbox/nox-no-port2.vbox"), "port2", "62001", "62001"}, // "port20" is another rule
        {fixtureText("vbox/tiantian-adbport.vbox"), "AdbPort", "6555", "6557"},
        {fixtureText("vbox/tiantian-no-adbport.vbox"), "AdbPort", "6555", "6555"},
        {fixtureText("vbox/tiantian-adbport-no-hostport.vbox"), "AdbPort", "6555", "6555"},
        {QString(), "AdbPort", "6555", "6555"}, // a file that cannot be read
        // Both rules on one line: the named rule's own host port, whichever comes first.
        {QStringLiteral("<Forwarding name=\"port2\" hostport=\"62049\"/><Forwarding name=\"port1\" "
                        "hostport=\"59001\"/>"),
         "port2", "62001", "62049"},
        {QStringLiteral("<Forwarding name=\"adbport\" hostport=\"7000\"/>"), "AdbPort", "6555", "6555"},
        // A rule without a host port of its own on the same line as the next rule: not the next one's.
        {QStringLiteral("<Forwarding name=\"port2\" proto=\"1\" guestport=\"5555\"/><Forwarding "
                        "name=\"port1\" hostport=\"59001\"/>"),
         "port2", "62001", "62001"},
        {QStringLiteral("<Forwarding name=\"port1\" hostport=\"59001\"/><Forwarding name=\"port2\" "
                        "guesthostport=\"1\" hostport=\"62049\"/>"),
         "port2", "62001", "62049"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VBoxEngines::forwardedPort(c.machine, QLatin1String(c.rule), QLatin1String(c.defaultPort)),
                  QLatin1String(c.port))
            << c.rule << " in " << qPrintable(c.machine.left(80));
    }
}

TEST(VBoxEngines, CommandLineArgumentsLeaveTheProgramOut)
{
    struct Case
    {
        QString output;
        const char *arguments;
    } cases[] = {
        {fixtureText("wmic/tiantian-n-tiantian_3.txt"), " -n TianTian_3 -t \u5929\u5929\u6a21\u62df\u56683"},
        {fixtureText("wmic/tiantian-unquoted.txt"), "-n TianTian_5"},
        {fixtureText("wmic/tiantian-n-in-folder.txt"), " -n TianTian_2 -t \u5929\u5929\u6a21\u62df\u56682"},
        {fixtureText("wmic/nox-no-clone.txt"), ""},
        {fixtureText("wmic/no-instance.txt"), ""},
        {QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VBoxEngines::commandLineArguments(c.output), QString::fromUtf8(c.arguments))
            << qPrintable(c.output);
}

TEST(VBoxEngines, MachineFileAndInstanceNumbers)
{
    EXPECT_EQ(VBoxEngines::machineFile(QStringLiteral("/e/Nox/bin/BignoxVMS//"), QStringLiteral("Nox_1")),
              QStringLiteral("/e/Nox/bin/BignoxVMS//Nox_1/Nox_1.vbox"));
    EXPECT_EQ(
        VBoxEngines::machineFile(QStringLiteral("D:\\TianTian\\deployed\\"), QStringLiteral("TianTian")),
        QStringLiteral("D:/TianTian/deployed/TianTian/TianTian.vbox"));
    EXPECT_TRUE(VBoxEngines::machineFile(QString(), QString()).isEmpty());

    const std::pair<const char *, int> numbers[] = {{"Nox_2", 2},     {"nox", 0},   {"TianTian_12", 12},
                                                    {"a_b_3", 3},     {"Nox_x", 0}, {"", 0},
                                                    {"TianTian_", 0}, {"7", 7}};
    for (const auto &n : numbers)
        EXPECT_EQ(VBoxEngines::numberAfterLastUnderscore(QLatin1String(n.first)), n.second) << n.first;
}

// The wait for a launched instance, on a box whose engine never comes up.
class VBoxWait : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine.setContent(&content);
        content.setStarting();
    }

    GameBoxContent content{0};
    TestEngine engine;
};

TEST_F(VBoxWait, ReadinessIsAskedFromTheTwelfthSecondAndWhenTheTimeIsUp)
{
    struct Case
    {
        int maxWait;
        int readyAtCall; // 0: never ready
        int calls;
        qint64 sleptMs;
    } cases[] = {
        {0, 0, 1, 0},      {5, 1, 1, 5000},    {11, 0, 1, 11000},  {12, 0, 2, 12000},
        {15, 0, 5, 15000}, {120, 1, 1, 12000}, {120, 3, 3, 14000},
    };
    for (const Case &c : cases) {
        content.properties()->setValue(kWaitSetting, c.maxWait, false);
        int calls = 0;
        const qint64 before = clock.totalSleptMs();
        EXPECT_FALSE(VBoxEngines::waitStarted(engine, [&] { return ++calls == c.readyAtCall; }));
        EXPECT_EQ(calls, c.calls) << c.maxWait << " " << c.readyAtCall;
        EXPECT_EQ(clock.totalSleptMs() - before, c.sleptMs) << c.maxWait << " " << c.readyAtCall;
    }
}

TEST_F(VBoxWait, EndsWhenTheBoxStops)
{
    content.properties()->setValue(kWaitSetting, 120, false);
    clock.callAt(clock.msecsSinceEpoch() + 5000, [this] { content.stop(false); });
    int calls = 0;
    EXPECT_FALSE(VBoxEngines::waitStarted(engine, [&] { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clock.totalSleptMs(), 5000);

    // A stopped box launches nothing.
    int launches = 0;
    EXPECT_FALSE(VBoxEngines::startUntilUp(
        engine, "Nox_3_1", [&] { ++launches; }, [] { return true; }));
    EXPECT_EQ(launches, 0);
}

// A render window that is not there (yet) is no wrong size: the box goes on and nothing is logged.
TEST_F(VBoxWait, ARenderWindowNotThereIsNotReady)
{
    QSignalSpy lines(content.logger(), &Logger::active_logger_updated);
    content.logger()->activate();
    RecordingWindow right(QImage(517, 642, QImage::Format_RGB32));
    auto closed = std::make_unique<RecordingWindow>(QImage(517, 642, QImage::Format_RGB32));
    const int closedHandle = closed->handle();
    closed.reset();
    for (int hwnd : {0, closedHandle}) {
        EXPECT_FALSE(VBoxEngines::checkResolution(engine, hwnd, "Nox_3_1")) << hwnd;
        EXPECT_TRUE(content.isStarting()) << hwnd;
    }
    EXPECT_EQ(lines.size(), 0);
    EXPECT_TRUE(VBoxEngines::checkResolution(engine, right.handle(), "Nox_3_1"));

    RecordingWindow wrong(QImage(517, 600, QImage::Format_RGB32));
    EXPECT_FALSE(VBoxEngines::checkResolution(engine, wrong.handle(), "Nox_3_1"));
    EXPECT_TRUE(content.isStopped());
    EXPECT_EQ(countLogged(lines, QStringLiteral(
                                     "now_resolution_is_517*600__please_modify_to_517*642_and_restart_me")),
              1);
}

TEST_F(EngineFixture, SettingsRepairCountsOnlySettingsSeenRight)
{
    struct Case
    {
        const char *what;
        QList<bool> checks; // the answers of the settings check, in turn
        bool active;
        bool checkStopsBox;
        bool repaired;
        int restarts;
        int gameRestarts;
    } cases[] = {
        {"right at once", {true}, true, false, true, 0, 0},
        {"right after the restart", {false, true}, true, false, true, 1, 1},
        {"still wrong after the restart", {false, false}, true, false, false, 1, 0},
        {"a wrong size stopped the box", {false}, true, true, false, 0, 0},
        {"box not active", {true}, false, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        GameBoxContent box(0);
        QSignalSpy lines(box.logger(), &Logger::active_logger_updated);
        box.logger()->activate();
        RestartingEngine engine;
        engine.setContent(&box);
        if (c.active)
            box.setStarting();
        int asked = 0;
        const bool repaired = VBoxEngines::repairSettings(engine, "Nox_3_1", [&] {
            if (c.checkStopsBox)
                box.stop(true);
            return c.checks.value(asked++, false);
        });
        EXPECT_EQ(repaired, c.repaired) << c.what;
        EXPECT_EQ(asked, c.active ? c.checks.size() : 0) << c.what;
        EXPECT_EQ(engine.quits, c.restarts) << c.what;
        EXPECT_EQ(engine.starts, c.restarts) << c.what;
        EXPECT_EQ(engine.gameRestarts, c.gameRestarts) << c.what;
        EXPECT_EQ(countLogged(lines, QStringLiteral("modify_engine_settings")), c.restarts) << c.what;
    }
}

// Binding to the render window takes the mode of the system: 6 from Windows 8 on, else 0.
TEST_F(VBoxWorldTest, LockBindsTheRenderWindowOnceWithTheSystemsMode)
{
    const std::pair<const char *, int> systems[] = {{"XP", 0}, {"7", 0}, {"8", 6}, {"10", 6}};
    for (const auto &system : systems) {
        // On XP only the default instance can be told from its process.
        loadEmulator(QStringLiteral("Nox"), QStringLiteral("3.1.0.0"), {QJsonObject{{"id", "nox"}}},
                     QLatin1String(system.first));
        TracingServer tracing;
        GameBoxContent box(1);
        box.setStarting();
        const QString dir = installDir(QStringLiteral("Nox"));
        Nox_3_1 engine(dir, dir + QStringLiteral("BignoxVMS/"), QStringLiteral("nox"));
        engine.setContent(&box);
        engine.launchClone();
        engine.refreshWindows();
        const int render = instance(QStringLiteral("Nox"), QStringLiteral("nox")).renderWindow;
        ASSERT_NE(render, 0) << system.first;

        ASSERT_TRUE(engine.lock()) << system.first;
        EXPECT_TRUE(engine.lock()); // bound already: nothing to do
        EXPECT_EQ(box.dm()->IsBind(render), 1);
        EXPECT_EQ(tracing.calls(QStringLiteral("BindWindowEx")),
                  QStringList{QStringLiteral("BindWindowEx %1 \"dx.graphic.opengl\" \"dx\" \"dx\" "
                                             "\"dx.public.fake.window.min\" %2")
                                  .arg(render)
                                  .arg(system.second)})
            << system.first;
        EXPECT_EQ(tracing.calls(QStringLiteral("SetDisplayDelay")), QStringList{"SetDisplayDelay 500"});
        EXPECT_EQ(tracing.calls(QStringLiteral("SetWindowState")),
                  QStringList{QStringLiteral("SetWindowState %1 1").arg(render)});
        engine.unlock();
    }
}

TEST_P(VBoxLineTest, InstanceLivesThroughItsEngine)
{
    const VBoxLine &line = GetParam();
    loadLine();
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    EXPECT_TRUE(engine->exists());
    EXPECT_FALSE(listedEngine(QStringLiteral("missing"))->exists());
    EXPECT_EQ(engine->typeName(), QLatin1String(line.typeName));
    EXPECT_EQ(engine->name(), line.listedName);
    EXPECT_EQ(engine->serial(), driven().adbSerial);
    EXPECT_FALSE(engine->isAlive());

    engine->setContent(&content);
    EXPECT_EQ(content.gameSettingValue(QStringLiteral("EmulatorType")), QLatin1String(line.typeName));
    EXPECT_EQ(content.gameSettingValue(QStringLiteral("EmulatorVBoxID")), QLatin1String(line.instanceId));
    EXPECT_EQ(content.gameSettingValue(QStringLiteral("EmulatorVBoxDirectory")), machinesFolder());

    // Start: the instance boots, its render window has the size, its device is online.
    ASSERT_TRUE(engine->startEmulator());
    const SimulatedWorld::InstanceInfo up = driven();
    EXPECT_TRUE(up.booted);
    EXPECT_EQ(engine->processId(), up.processId);
    EXPECT_EQ(clientSize(up.renderWindow), QSize(517, 642));
    EXPECT_EQ(engine->deviceStatus(), DeviceOnline);
    EXPECT_EQ(engine->serial(), up.adbSerial);
    EXPECT_TRUE(engine->isAlive());
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator_failed_then_try_again")), 0);
    EXPECT_GE(elapsedMs(), 20000); // the boot
    EXPECT_LT(elapsedMs(), 60000); // no second try

    // Detection: an empty engine finds the running instance from its render window.
    std::unique_ptr<Engine> probe = line.make(QString(), QString(), QString());
    ASSERT_TRUE(probe->find());
    EXPECT_EQ(probe->vboxId(), QLatin1String(line.instanceId));
    EXPECT_EQ(probe->emulatorPath(), path());
    EXPECT_EQ(probe->version(), QLatin1String(line.version));
    EXPECT_EQ(probe->name(), line.foundName);
    EXPECT_EQ(probe->serial(), up.adbSerial);
    EXPECT_EQ(probe->processId(), up.processId);
    EXPECT_TRUE(probe->isSameEngine(engine.get()));
    EXPECT_TRUE(probe->exists()); // its paths name the same installation

    ASSERT_TRUE(engine->lock());
    EXPECT_EQ(content.dm()->IsBind(up.renderWindow), 1);
    EXPECT_TRUE(engine->autoFixEmulatorSettings()); // right already: nothing restarts
    EXPECT_EQ(driven().processId, up.processId);
    EXPECT_EQ(loggedCount(QStringLiteral("modify_engine_settings")), 0);

    EXPECT_TRUE(engine->quitEmulator());
    EXPECT_FALSE(engine->isAlive());
    EXPECT_EQ(driven().processId, 0);
    EXPECT_EQ(runningProcesses(QLatin1String(line.processName)), 0);

    // Restarting with the game: the emulator comes up again and the account's client runs.
    Engine::setGameClients(gameClients({{0, QStringLiteral("com.hcg.cok.cn1")}}));
    content.properties()->setValue(QStringLiteral("ConfigWaitEnterGameTime"), 1, false);
    EXPECT_TRUE(engine->restartWithGame());
    EXPECT_TRUE(engine->isAlive());
    EXPECT_TRUE(driven().booted);
    EXPECT_EQ(driven().device->runningPackage(), QStringLiteral("com.hcg.cok.cn1"));
    EXPECT_NE(driven().processId, up.processId);
    EXPECT_EQ(engine->processId(), driven().processId);
    EXPECT_EQ(runningProcesses(QLatin1String(line.processName)), 1);
}

TEST_P(VBoxLineTest, WrongRenderSizeStopsTheBoxWithTheResolutionMessage)
{
    const VBoxLine &line = GetParam();
    loadLine({{"renderSize", QJsonArray{517, 600}}});
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    line.launch(*engine);
    clock.advance(30000); // a launcher ends before the boot
    engine->refreshWindows();
    ASSERT_TRUE(engine->isAlive());

    EXPECT_FALSE(engine->autoFixEmulatorSettings());
    EXPECT_TRUE(content.isStopped());
    EXPECT_EQ(
        loggedCount(QStringLiteral("now_resolution_is_517*600__please_modify_to_517*642_and_restart_me")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("game_stopped")), 1);
    // The user must change the size: nothing is restarted for it.
    EXPECT_EQ(loggedCount(QStringLiteral("modify_engine_settings")), 0);
    EXPECT_TRUE(engine->isAlive());
}

TEST_P(VBoxLineTest, ABootThatNeverFinishesIsRetriedUntilTheBoxStops)
{
    const VBoxLine &line = GetParam();
    loadLine({{"boots", false}});
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    // Past the first wait (120 s by default) and into the second start.
    clock.callAt(clock.msecsSinceEpoch() + 200000, [this] { content.stop(false); });

    EXPECT_FALSE(engine->startEmulator()); // whatever runs now is no longer the box's
    EXPECT_TRUE(content.isStopped());
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator")), 2);
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator_failed_then_try_again")), 1);
    EXPECT_LT(elapsedMs(), 210000);
    // The first launch was quit before the second.
    EXPECT_EQ(runningProcesses(QLatin1String(line.processName)), 1);
    EXPECT_FALSE(driven().booted);
}

// An emulator that died with its device online: the next start must see its own device come up,
// not take the dead one's status for it, or a start that never boots passes for up.
TEST_P(VBoxLineTest, AStartAfterTheEmulatorDiedWaitsForItsOwnDevice)
{
    const VBoxLine &line = GetParam();
    loadLine();
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    ASSERT_TRUE(engine->startEmulator());
    ASSERT_EQ(engine->deviceStatus(), DeviceOnline);
    ProcessTable::kill(driven().processId, 1);
    SimulatedWorld::instance().setBoots(QLatin1String(line.emulator), QLatin1String(line.instanceId), false);
    clock.callAt(clock.msecsSinceEpoch() + 100000, [&line] {
        SimulatedWorld::instance().setBoots(QLatin1String(line.emulator), QLatin1String(line.instanceId),
                                            true);
    });

    EXPECT_TRUE(engine->startEmulator());
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator_failed_then_try_again")), 1);
    EXPECT_TRUE(driven().booted);
    EXPECT_EQ(engine->processId(), driven().processId);
    EXPECT_NE(engine->renderWindow(), 0);
}

TEST_P(VBoxLineTest, AnInstanceThatBootsOnTheSecondStartIsUp)
{
    const VBoxLine &line = GetParam();
    loadLine({{"boots", false}});
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    // During the first wait: the start under way keeps not booting, the next one boots.
    clock.callAt(clock.msecsSinceEpoch() + 100000, [&line] {
        SimulatedWorld::instance().setBoots(QLatin1String(line.emulator), QLatin1String(line.instanceId),
                                            true);
    });

    EXPECT_TRUE(engine->startEmulator());
    EXPECT_TRUE(content.isStarting());
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator")), 2);
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator_failed_then_try_again")), 1);
    EXPECT_TRUE(driven().booted);
    EXPECT_EQ(engine->processId(), driven().processId);
    EXPECT_EQ(engine->deviceStatus(), DeviceOnline);
    EXPECT_EQ(runningProcesses(QLatin1String(line.processName)), 1);
}

TEST_P(VBoxLineTest, WithoutAForwardingRuleTheDefaultPort)
{
    const VBoxLine &line = GetParam();
    loadLine({{"forwardingEntry", false}});
    const std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    EXPECT_TRUE(engine->exists());
    EXPECT_EQ(engine->serial(), QStringLiteral("127.0.0.1:") + QLatin1String(line.defaultPort));
    EXPECT_EQ(engine->adbSerial(), engine->serial());
}

TEST_P(VBoxLineTest, RefreshFollowsTheInstancesProcess)
{
    const VBoxLine &line = GetParam();
    loadLine();
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    line.launch(*engine);
    clock.advance(30000); // a launcher ends before the boot
    engine->refreshWindows();
    const SimulatedWorld::InstanceInfo up = driven();
    EXPECT_EQ(engine->processId(), up.processId);
    EXPECT_EQ(engine->serial(), up.adbSerial);
    EXPECT_EQ(engine->topWindow(), up.topWindow);
    EXPECT_TRUE(engine->isAlive());

    // Ended from outside: nothing of the instance is left to find.
    ASSERT_TRUE(killProcess(up.processId));
    engine->refreshWindows();
    EXPECT_EQ(engine->processId(), 0);
    EXPECT_FALSE(engine->isAlive());
    EXPECT_FALSE(content.isStopped()); // the box decides what to do about it
}

// A start wait shorter than the readiness questions still sees an instance that came up.
TEST_P(VBoxLineTest, AShortStartWaitSeesTheInstanceUp)
{
    const VBoxLine &line = GetParam();
    loadLine({{"bootSeconds", 2}});
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    content.properties()->setValue(kWaitSetting, 5, false);

    EXPECT_TRUE(engine->startEmulator());
    EXPECT_TRUE(driven().booted);
    EXPECT_EQ(engine->deviceStatus(), DeviceOnline);
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("start_emulator_failed_then_try_again")), 0);
}

// Settings checked while the render window is not there yet: the emulator is started, the box is
// not stopped for a wrong size.
TEST_P(VBoxLineTest, SettingsCheckedBeforeTheRenderWindowIsThereStartTheEmulator)
{
    const VBoxLine &line = GetParam();
    loadLine();
    std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
    engine->setContent(&content);
    ASSERT_EQ(engine->renderWindow(), 0);

    EXPECT_TRUE(engine->autoFixEmulatorSettings());
    EXPECT_TRUE(content.isStarting());
    EXPECT_EQ(loggedCount(QStringLiteral("game_stopped")), 0);
    EXPECT_EQ(loggedCount(QStringLiteral("modify_engine_settings")), 1);
    EXPECT_TRUE(driven().booted);
    EXPECT_TRUE(engine->isAlive());
    for (const QString &message : loggedMessages(lines))
        EXPECT_FALSE(message.startsWith(QStringLiteral("now_resolution_is_"))) << qPrintable(message);
}

// The engine steps' lines as the user reads them, in either language: each is looked up in the
// engine's own class, and one looked up where the catalogues do not carry it reaches the log as
// its key.
TEST_P(VBoxLineTest, EngineStepLinesReachTheLogAsCatalogueTexts)
{
    const VBoxLine &line = GetParam();
    const struct
    {
        const char *language;
        QString startFailed;
        QString modifySettings;
        QString resolution;
    } languages[] = {
        {"en", QStringLiteral("The emulator did not start; trying again."),
         QStringLiteral("Changing the emulator settings; the emulator closes."),
         QStringLiteral("The resolution is 517*600; please change it to 517*642 and restart the program.")},
        {"zh", QStringLiteral("启动模拟器失败，正在重试"), QStringLiteral("正在修改模拟器设置，模拟器将关闭"),
         QStringLiteral("当前分辨率为517*600，请改为517*642后重启辅助")},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.language);
        QTranslator catalogue; // removes itself when it goes
        ASSERT_TRUE(
            catalogue.load(QStringLiteral(":/cfg/corvid_%1.qm").arg(QLatin1String(language.language))));
        QCoreApplication::installTranslator(&catalogue);
        GameBoxContent box(1);
        QSignalSpy boxLines(box.logger(), &Logger::active_logger_updated);
        box.logger()->activate();
        box.setStarting();
        // An instance that boots only on its second start, repaired before it ever ran.
        loadLine({{"boots", false}});
        clock.callAt(clock.msecsSinceEpoch() + 100000, [&line] {
            SimulatedWorld::instance().setBoots(QLatin1String(line.emulator), QLatin1String(line.instanceId),
                                                true);
        });
        std::unique_ptr<Engine> engine = listedEngine(QLatin1String(line.instanceId));
        engine->setContent(&box);
        ASSERT_TRUE(engine->autoFixEmulatorSettings());
        // Then its window is given another size.
        const Desktop::WindowPtr render = Desktop::instance().window(driven().renderWindow);
        ASSERT_TRUE(render);
        render->setClientSize(QSize(517, 600));
        EXPECT_FALSE(engine->autoFixEmulatorSettings());
        EXPECT_TRUE(box.isStopped());

        const QStringList logged = loggedMessages(boxLines);
        EXPECT_EQ(logged.count(language.modifySettings), 1) << logged.join(" / ").toStdString();
        EXPECT_EQ(logged.count(language.startFailed), 1) << logged.join(" / ").toStdString();
        EXPECT_EQ(logged.count(language.resolution), 1) << logged.join(" / ").toStdString();
        for (const QString &message : logged)
            EXPECT_FALSE(BareKeys::isBareKey(message)) << message.toStdString();
        engine->quitEmulator();
    }
}
