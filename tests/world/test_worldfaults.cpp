// The world's faults, each seen the way a box meets it: through the box content's screen tests,
// the adb runner and its table of hung calls, and the process seam.
#include "core/adbrunner.h"
#include "gamefixture.h"
#include "platform/adbdevices.h"
#include "platform/processtable.h"
#include "runtime/gameboxcontent.h"
#include "world/faultschedule.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"
#include "world/virtualprocesses.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <functional>
#include <set>

namespace {
const QString kBlueStacks = QStringLiteral("BlueStacks/Android");
const QString kStartGame = QStringLiteral("am start -S com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity");

WorldFault fault(const char *json)
{
    WorldFault parsed;
    QString error;
    EXPECT_TRUE(WorldFault::parse(QJsonDocument::fromJson(QByteArray(json)).object(), &parsed, &error))
        << error.toStdString();
    return parsed;
}

QJsonObject blueStacksWorld(const QJsonValue &faults = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject world{
        {"emulators", QJsonArray{QJsonObject{
                          {"type", "BlueStacks"},
                          {"instances", QJsonArray{QJsonObject{{"id", "Android"}, {"bootSeconds", 20}}}}}}}};
    if (!faults.isUndefined())
        world.insert(QStringLiteral("faults"), faults);
    return world;
}

class WorldFaultTest : public GameFixture
{
protected:
    SimulatedWorld &world = SimulatedWorld::instance();

    // The instance booted, the game in the city.
    void playing()
    {
        bootWorld(blueStacksWorld());
        startClient();
        ASSERT_EQ(state().screen, QStringLiteral("city"));
    }
    SimulatedWorld::InstanceInfo info()
    {
        return world.findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android")).value();
    }
    bool desktopShows() { return colourCount(36, 127, 121, 210, "f38025-0f0f0f") > 3000; }
    void startLauncher()
    {
        ASSERT_GT(ProcessTable::startDetached(world.installDir(QStringLiteral("BlueStacks")) +
                                                  QStringLiteral("HD-StartLauncher.exe"),
                                              {}),
                  0);
    }
};
} // namespace

// A game fault shows the way the box's scenes meet it, and a restart of the game clears it.
TEST_F(WorldFaultTest, GameFaultsShowToTheBoxAndGoWithTheNextStartOfTheGame)
{
    const struct
    {
        const char *fault;
        std::function<void()> shows;
    } cases[] = {
        {R"({"at": 0, "kind": "gameClosed", "instance": "BlueStacks/Android"})",
         [this] {
             EXPECT_FALSE(state().running);
             EXPECT_TRUE(desktopShows());
         }},
        {R"({"at": 0, "kind": "panelHangs", "instance": "BlueStacks/Android"})",
         [this] {
             EXPECT_TRUE(content().isMainScene());
             content().clickBack();
             EXPECT_TRUE(state().overlays.isEmpty()) << "the info panel opened";
         }},
        {R"({"at": 0, "kind": "popup", "instance": "BlueStacks/Android", "popup": 4})",
         [this] {
             EXPECT_EQ(state().screen, QStringLiteral("popup4"));
             EXPECT_FALSE(content().isMainScene());
         }},
        {R"({"at": 0, "kind": "popup", "instance": "BlueStacks/Android", "popup": 9})",
         [this] {
             EXPECT_EQ(state().screen, QStringLiteral("popup9"));
         }},
        {R"({"at": 0, "kind": "unknownScreen", "instance": "BlueStacks/Android"})",
         [this] {
             EXPECT_EQ(state().screen, QStringLiteral("unknown"));
             EXPECT_FALSE(content().isMainScene());
             clock.advance(60000); // it stays
             EXPECT_EQ(state().screen, QStringLiteral("unknown"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        playing();
        const WorldFault injected = fault(c.fault);
        ASSERT_TRUE(world.inject(injected));
        c.shows();
        shell(kStartGame);
        clock.advance(8000);
        EXPECT_EQ(state().screen, QStringLiteral("city"));
        EXPECT_TRUE(content().isMainScene());
        content().clickBack();
        EXPECT_EQ(state().overlays, QStringList{QStringLiteral("infoPanel")});
        ASSERT_EQ(world.faultLog().size(), 1);
        EXPECT_EQ(world.faultLog().first().kind, injected.kind);
        EXPECT_EQ(world.faultLog().first().instance, kBlueStacks);
    }
}

// A pop-up or unknown screen that comes while the game cannot show it shows at the first moment
// it can, once.
TEST_F(WorldFaultTest, AGameFaultThatCannotShowYetWaitsForTheGame)
{
    bootWorld(blueStacksWorld());
    ASSERT_TRUE(
        world.inject(fault(R"({"at": 0, "kind": "popup", "instance": "BlueStacks/Android", "popup": 3})")));
    ASSERT_TRUE(
        world.inject(fault(R"({"at": 0, "kind": "unknownScreen", "instance": "BlueStacks/Android"})")));
    EXPECT_EQ(world.faultLog().at(0).detail, QStringLiteral("3; at the next city"));
    EXPECT_EQ(world.faultLog().at(1).detail, QStringLiteral("after the next loading"));
    startClient();
    EXPECT_EQ(state().screen, QStringLiteral("unknown"));
    startClient();
    EXPECT_EQ(state().screen, QStringLiteral("popup3"));
    startClient();
    EXPECT_EQ(state().screen, QStringLiteral("city"));
}

// A killed emulator is gone with its windows and device; one whose boots hang runs without them
// for as many starts as the fault says, and the start after that boots.
TEST_F(WorldFaultTest, KilledEmulatorsAndBootsThatNeverFinish)
{
    playing();
    const qint64 pid = info().processId;
    ASSERT_TRUE(
        world.inject(fault(R"({"at": 0, "kind": "emulatorKilled", "instance": "BlueStacks/Android"})")));
    EXPECT_FALSE(ProcessTable::isAlive(pid));
    EXPECT_EQ(info().processId, 0);
    EXPECT_EQ(info().renderWindow, 0);
    EXPECT_FALSE(AdbDevices::find(QStringLiteral("127.0.0.1:5555")));
    // adb answers for the instance that is down as for an emulator not up; the real one is never asked.
    EXPECT_EQ(runAdb(QStringLiteral("connect 127.0.0.1:5555")),
              QStringLiteral("failed to connect to '127.0.0.1:5555': Connection refused\n"));
    EXPECT_EQ(shell(QStringLiteral("input keyevent 3")),
              QStringLiteral("error: device '127.0.0.1:5555' not found\n"));
    EXPECT_EQ(world.faultLog().last().detail, QStringLiteral("process %1 killed").arg(pid));
    ASSERT_TRUE(
        world.inject(fault(R"({"at": 0, "kind": "emulatorKilled", "instance": "BlueStacks/Android"})")));
    EXPECT_EQ(world.faultLog().last().detail, QStringLiteral("not running"));

    startLauncher();
    clock.advance(20000);
    ASSERT_TRUE(info().booted);
    ASSERT_TRUE(world.inject(
        fault(R"({"at": 0, "kind": "bootHangs", "instance": "BlueStacks/Android", "count": 2})")));
    EXPECT_EQ(info().processId, 0);
    for (int start = 1; start <= 3; ++start) {
        startLauncher();
        clock.advance(10 * 60 * 1000);
        EXPECT_NE(info().processId, 0) << start;
        EXPECT_EQ(info().booted, start == 3) << start;
        EXPECT_EQ(info().renderWindow != 0, start == 3) << start;
        if (start < 3)
            ProcessTable::kill(info().processId, 1); // the program's quit before its next start
    }
    world.clear(); // the serial is no simulated emulator's any more: adb itself answers
    EXPECT_EQ(runAdb(QStringLiteral("connect 127.0.0.1:5555")), QString());
}

// An offline device refuses every command until the fault's time is up or, without one, until
// the instance boots again; with closeGame the game is closed as well.
TEST_F(WorldFaultTest, AnOfflineDeviceComesBackAfterItsTimeOrTheNextBoot)
{
    const QString offline = QStringLiteral("error: device offline\n");
    const QString probe = QStringLiteral("pm path com.hcg.cok.cn1");
    playing();
    ASSERT_TRUE(world.inject(
        fault(R"({"at": 0, "kind": "deviceOffline", "instance": "BlueStacks/Android", "seconds": 60})")));
    EXPECT_TRUE(state().running);
    EXPECT_EQ(shell(probe), offline);
    clock.advance(59000);
    EXPECT_EQ(shell(probe), offline);
    clock.advance(1000);
    EXPECT_TRUE(shell(probe).startsWith(QStringLiteral("package:")));

    ASSERT_TRUE(world.inject(
        fault(R"({"at": 0, "kind": "deviceOffline", "instance": "BlueStacks/Android", "closeGame": true})")));
    EXPECT_FALSE(state().running);
    EXPECT_EQ(world.faultLog().last().detail, QStringLiteral("until boot; game closed"));
    clock.advance(3600 * 1000);
    EXPECT_EQ(shell(kStartGame), offline);
    ProcessTable::kill(info().processId, 1);
    startLauncher();
    clock.advance(20000);
    EXPECT_TRUE(shell(probe).startsWith(QStringLiteral("package:")));
}

// A device that answers nothing holds the command as an adb process: the runner's table shows it
// hung, and the keeper's kill at the eleventh check (every two seconds) ends it with no output. A
// held command nobody kills ends at the runner's time limit. Commands after the held ones are
// answered.
TEST_F(WorldFaultTest, AHeldAdbCommandHangsUntilTheKeeperKillsItsProcess)
{
    playing();
    ASSERT_TRUE(world.inject(fault(
        R"({"at": 0, "kind": "adbHangs", "instance": "BlueStacks/Android", "count": 2, "closeGame": true})")));
    EXPECT_FALSE(state().running);

    // The keeper's watchdog, on the clock: the hung call's own sleeps move the time.
    int checks = 0;
    bool keeping = true;
    std::function<void()> check = [&] {
        if (!keeping)
            return;
        ++checks;
        QList<qint64> pids;
        const QList<quint32> stuck = collectStuckAdbThreads(&pids);
        for (int i = 0; i < stuck.size(); ++i) {
            EXPECT_TRUE(ProcessTable::isAlive(pids.at(i)));
            EXPECT_TRUE(killStuckAdbCall(stuck.at(i), pids.at(i)));
        }
        clock.callAt(clock.msecsSinceEpoch() + 2000, check);
    };
    clock.callAt(clock.msecsSinceEpoch() + 2000, check);
    const qint64 start = clock.msecsSinceEpoch();
    EXPECT_EQ(shell(kStartGame), QString());
    keeping = false;
    EXPECT_EQ(clock.msecsSinceEpoch() - start, 22000);
    EXPECT_EQ(checks, 11);
    EXPECT_EQ(adbPidOfThread(ProcessTable::currentThreadId()), 0);
    EXPECT_FALSE(state().running);

    {
        ScopedAdbTimeLimit limit(5000);
        const qint64 second = clock.msecsSinceEpoch();
        EXPECT_EQ(shell(kStartGame), QString());
        EXPECT_EQ(clock.msecsSinceEpoch() - second, 5000);
    }
    const QList<SimulatedDevice::HeldCall> held = device()->heldCalls();
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held.at(0).command, QStringLiteral("shell ") + kStartGame);
    EXPECT_TRUE(held.at(0).killed);
    EXPECT_EQ(held.at(0).endMs - held.at(0).startMs, 22000);
    EXPECT_FALSE(held.at(1).killed);
    for (const ProcessInfo &process : VirtualProcesses::list())
        EXPECT_NE(process.exePath, QStringLiteral("adb.exe")) << "a held command's process outlived it";

    shell(kStartGame);
    clock.advance(8000);
    EXPECT_EQ(state().screen, QStringLiteral("city"));
}

// New scene texts go to the receiver the driver set, key by key; without one the log says so.
TEST_F(WorldFaultTest, SceneLinesReachTheReceiver)
{
    bootWorld(blueStacksWorld());
    const WorldFault lines = fault(
        R"j({"at": 0, "kind": "sceneLines", "texts": {"RemoteScenes": "a/1/k/FindPic(1,2,3,4,x.bmp,0.9)/click(1,2)", "RemoteMainChildScenes": ""}})j");
    ASSERT_TRUE(world.inject(lines));
    EXPECT_EQ(world.faultLog().last().detail,
              QStringLiteral("RemoteMainChildScenes RemoteScenes; no receiver"));
    QStringList received;
    world.setSceneTextReceiver(
        [&](const QString &key, const QString &text) { received << key + QLatin1Char('=') + text; });
    ASSERT_TRUE(world.inject(lines));
    world.setSceneTextReceiver({});
    EXPECT_EQ(received,
              (QStringList{QStringLiteral("RemoteMainChildScenes="),
                           QStringLiteral("RemoteScenes=a/1/k/FindPic(1,2,3,4,x.bmp,0.9)/click(1,2)")}));
    EXPECT_TRUE(world.faultLog().last().instance.isEmpty());
}

// The world file's faults are injected at their times after the load, logged with the clock time,
// and written to the simulated folder's fault log; a fault for an instance the world lacks is not.
TEST_F(WorldFaultTest, PlannedFaultsComeAtTheirTimesAndAreLogged)
{
    const QJsonObject faults{
        {"list",
         QJsonArray{QJsonObject{{"at", 90}, {"kind", "popup"}, {"instance", kBlueStacks}, {"popup", 2}},
                    QJsonObject{{"at", 30}, {"kind", "gameClosed"}, {"instance", kBlueStacks}}}}};
    const qint64 loaded = clock.msecsSinceEpoch();
    bootWorld(blueStacksWorld(faults)); // the boot takes 20 s
    ASSERT_EQ(world.plannedFaults().size(), 2);
    EXPECT_EQ(world.plannedFaults().first().kind, WorldFault::Kind::GameClosed);
    startClient();
    EXPECT_TRUE(world.faultLog().isEmpty());
    clock.advance(2000); // 30 s
    ASSERT_EQ(world.faultLog().size(), 1);
    EXPECT_EQ(world.faultLog().at(0).msecs, loaded + 30000);
    EXPECT_FALSE(state().running);
    startClient();        // 38 s
    clock.advance(52000); // 90 s
    ASSERT_EQ(world.faultLog().size(), 2);
    EXPECT_EQ(world.faultLog().at(1).msecs, loaded + 90000);
    EXPECT_EQ(state().screen, QStringLiteral("popup2"));

    QFile log(root.dataRoot() + QStringLiteral("Corvid/Simulated/faults.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" gameClosed BlueStacks/Android closed")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" popup BlueStacks/Android 2; shown")));

    EXPECT_FALSE(world.inject(fault(R"({"at": 0, "kind": "gameClosed", "instance": "Nox/nox"})")));
    EXPECT_EQ(world.faultLog().size(), 2);
}

TEST_F(WorldFaultTest, BadFaultEntriesRefuseTheWorld)
{
    const char *bad[] = {
        R"({"list": [{"at": 0, "kind": "meteor", "instance": "BlueStacks/Android"}]})",
        R"({"list": [{"at": 0, "kind": "gameClosed", "instance": "Nox/nox"}]})",
        R"({"list": [{"at": 0, "kind": "gameClosed"}]})",
        R"({"list": [{"at": -5, "kind": "gameClosed", "instance": "BlueStacks/Android"}]})",
        R"({"list": [{"at": 0, "kind": "popup", "instance": "BlueStacks/Android", "popup": 10}]})",
        R"({"list": [{"at": 0, "kind": "gameClosed", "instance": "BlueStacks/Android", "count": 2}]})",
        R"({"list": [{"at": 0, "kind": "sceneLines", "instance": "BlueStacks/Android", "texts": {"RemoteScenes": ""}}]})",
        R"({"list": [{"at": 0, "kind": "sceneLines", "texts": {"Other": ""}}]})",
        R"({"schedule": {"gapSeconds": 10}})",
        R"({"schedule": {"kinds": ["meteor"]}})",
        R"({"schedule": {"instances": ["Nox/nox"]}})",
        R"({"sceneTexts": [{"RemoteScenes": 5}]})",
        R"({"plan": []})",
    };
    for (const char *faults : bad) {
        EXPECT_FALSE(world.load(blueStacksWorld(QJsonDocument::fromJson(QByteArray(faults)).object())))
            << faults;
        EXPECT_FALSE(world.lastError().isEmpty());
    }
}

// A schedule that would plan no fault, or more than the world can hold, is refused with its
// reason; a sound one plans faults.
TEST_F(WorldFaultTest, SchedulesThatPlanNothingOrWithoutBoundAreRefusedWithTheirReason)
{
    const struct
    {
        const char *faults;
        const char *reason;
    } cases[] = {
        {R"({"schedule": {}})", "\"toSeconds\" is missing"},
        {R"({"schedule": {"fromSeconds": 600, "gapSeconds": 60}})", "\"toSeconds\" is missing"},
        {R"({"schedule": {"fromSeconds": 600, "toSeconds": 300}})", "\"toSeconds\" must come after"},
        {R"({"schedule": {"fromSeconds": 600, "toSeconds": 600}})", "\"toSeconds\" must come after"},
        {R"({"schedule": {"toSeconds": 600, "kinds": []}})", "\"kinds\" must be a list of names, not empty"},
        {R"({"schedule": {"toSeconds": 600, "kinds": "popup"}})", "\"kinds\" must be a list of names"},
        {R"({"schedule": {"toSeconds": 600, "kinds": [7]}})", "\"kinds\" must hold names only"},
        {R"({"schedule": {"toSeconds": 600, "kinds": ["popUp"]}})", "unknown kind \"popUp\""},
        {R"({"schedule": {"toSeconds": 600, "kind": ["popup"]}})", "unknown field \"kind\""},
        {R"({"schedule": {"toSeconds": 600, "kinds": ["sceneLines"]}})",
         "\"sceneLines\" needs \"sceneTexts\""},
        {R"({"schedule": {"toSeconds": 600, "instances": []}})", "\"instances\" must be a list of names"},
        {R"({"schedule": {"toSeconds": 600, "instances": "BlueStacks/Android"}})",
         "\"instances\" must be a list of names"},
        {R"({"schedule": {"toSeconds": 600, "instances": ["BlueStacks/android"]}})",
         "no instance \"BlueStacks/android\""},
        {R"({"schedule": {"toSeconds": 600, "instances": ["BlueStacks/Android", "BlueStacks/Android"]}})",
         "instance \"BlueStacks/Android\" is listed twice"},
        {R"({"schedule": {"toSeconds": 31536000, "gapSeconds": 60}})",
         "it would plan up to 525600 faults, at most 10000"},
        {R"({"schedule": {"seed": 1, "fromSeconds": 0, "toSeconds": 1}})", "no fault falls between"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(world.load(blueStacksWorld(QJsonDocument::fromJson(QByteArray(c.faults)).object())))
            << c.faults;
        EXPECT_TRUE(world.lastError().contains(QLatin1String(c.reason))) << world.lastError().toStdString();
        EXPECT_TRUE(world.plannedFaults().isEmpty()) << c.faults;
    }
    ASSERT_TRUE(world.load(blueStacksWorld(QJsonDocument::fromJson(R"({"schedule": {"toSeconds": 3600,
        "instances": ["BlueStacks/Android"], "kinds": ["popup", "gameClosed"]}})")
                                               .object())))
        << world.lastError().toStdString();
    EXPECT_EQ(world.plannedFaults().size(), 12);
    // With no instance in the world, a schedule has nothing to plan for.
    EXPECT_FALSE(
        world.load(QJsonObject{{"faults", QJsonObject{{"schedule", QJsonObject{{"toSeconds", 600}}}}}}));
    EXPECT_TRUE(world.lastError().contains(QLatin1String("no instance to plan faults for")))
        << world.lastError().toStdString();
}

// A seeded plan: the same seed gives the same faults; every kind comes once the plan has as many
// faults as kinds, each pop-up once in nine pop-ups; faults of one instance keep their distance;
// scene lines come only with texts to deal, and device faults close the game.
TEST(FaultSchedule, APlanIsSeededSpacedAndDealsEveryKind)
{
    FaultSchedule::Options options;
    options.seed = 42;
    options.fromMs = 10 * 60 * 1000;
    options.toMs = 4 * 3600 * 1000;
    options.gapMs = 5 * 60 * 1000;
    options.instances = QStringList{QStringLiteral("Nox/nox"), QStringLiteral("Nox/Nox_1"),
                                    QStringLiteral("TianTian/TianTian"), kBlueStacks};
    options.sceneTexts = {{{QStringLiteral("RemoteScenes"), QString()}}};
    const QList<WorldFault> plan = FaultSchedule::plan(options);
    ASSERT_GT(plan.size(), 150);
    const auto same = [](const QList<WorldFault> &a, const QList<WorldFault> &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i).toJson() != b.at(i).toJson())
                return false;
        return true;
    };
    EXPECT_TRUE(same(plan, FaultSchedule::plan(options)));
    FaultSchedule::Options other = options;
    other.seed = 43;
    EXPECT_FALSE(same(plan, FaultSchedule::plan(other)));

    QMap<QString, qint64> lastAt;
    std::set<WorldFault::Kind> firstRound;
    QList<int> popups;
    for (int i = 0; i < plan.size(); ++i) {
        const WorldFault &f = plan.at(i);
        EXPECT_GE(f.atMs, options.fromMs);
        EXPECT_LT(f.atMs, options.toMs);
        EXPECT_EQ(f.atMs % 1000, 0);
        if (i > 0) {
            EXPECT_GE(f.atMs, plan.at(i - 1).atMs);
        }
        if (i < WorldFault::kinds().size())
            firstRound.insert(f.kind);
        if (f.kind == WorldFault::Kind::Popup)
            popups << f.popup;
        EXPECT_EQ(f.closeGame,
                  f.kind == WorldFault::Kind::DeviceOffline || f.kind == WorldFault::Kind::AdbHangs);
        EXPECT_EQ(f.instance.isEmpty(), f.kind == WorldFault::Kind::SceneLines);
        if (!f.instance.isEmpty()) {
            if (lastAt.contains(f.instance)) {
                EXPECT_GE(f.atMs - lastAt.value(f.instance), options.gapMs * 3 / 4)
                    << f.instance.toStdString();
            }
            lastAt.insert(f.instance, f.atMs);
        }
    }
    EXPECT_EQ(int(firstRound.size()), WorldFault::kinds().size());
    ASSERT_GE(popups.size(), 9);
    EXPECT_EQ(QSet<int>(popups.begin(), popups.begin() + 9), (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    options.sceneTexts.clear();
    for (const WorldFault &f : FaultSchedule::plan(options))
        EXPECT_NE(f.kind, WorldFault::Kind::SceneLines);
}

// The bound holds for the whole plan: a hundred instances with a hundred and one faults each
// are refused, though no one instance comes near it.
TEST(FaultSchedule, TheBoundCountsTheFaultsOfEveryInstance)
{
    QStringList instances;
    for (int i = 0; i < 100; ++i)
        instances << QStringLiteral("Nox/Nox_%1").arg(i);
    const struct
    {
        int toSeconds; // a fault a minute for each instance
        const char *reason;
    } cases[] = {
        {99 * 60, nullptr},
        {101 * 60, "it would plan up to 10100 faults, at most 10000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toSeconds);
        FaultSchedule::Options options;
        QString error;
        const bool accepted = FaultSchedule::parse(
            QJsonObject{{"toSeconds", c.toSeconds}, {"gapSeconds", 60}}, instances, {}, &options, &error);
        EXPECT_EQ(accepted, c.reason == nullptr) << error.toStdString();
        if (c.reason) {
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        } else {
            const int planned = FaultSchedule::plan(options).size();
            EXPECT_GT(planned, 9000);
            EXPECT_LE(planned, FaultSchedule::kMaxPlannedFaults);
        }
    }
}
