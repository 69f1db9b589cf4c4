// The box runtime end to end on the simulated game: the real manager, its adb keeper with an adb
// server of the test's own, its flusher and the box's thread, all in the virtual clock's lockstep.
#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "device/engine.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/processtable.h"
#include "runtime/boxfixture.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/remotescenetexts.h"
#include "runtime/workstation.h"
#include "support/localports.h"
#include "support/resourcecopy.h"
#include "support/scopedenv.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// The account's work cycle as a scripted mode: one line, then done.
class LineMode : public WorkMode
{
public:
    using WorkMode::WorkMode;
    int doWork() override
    {
        content()->logger()->logLevel0(QStringLiteral("scripted cycle"));
        return Done;
    }
};

WorkModeFactory::Maker lineMaker()
{
    return [](GameBoxContent *content, QObject *parent) {
        return new LineMode(content, parent);
    };
}

// Whether the lines hold the wanted ones in this order (others may come between).
bool holdsInOrder(const QStringList &lines, const QStringList &wanted)
{
    int next = 0;
    for (const QString &line : lines)
        if (next < wanted.size() && QRegularExpression(wanted.at(next)).match(line).hasMatch())
            ++next;
    return next == wanted.size();
}

// One run of the program's box side on the default world's BlueStacks: the emulator up at the
// Android desktop, the manager made and initialised, box 0 started by a linking pass.
class BoxScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/adb")).isExecutable())
            GTEST_SKIP() << "adb is not installed";
        clock.setLockstep(true);
        clock.threadStarted();
        RemoteSceneTexts::clear();
        const QJsonObject remote = RemoteDataSource::builtInDefault().value(QLatin1String("data")).toObject();
        Engine::setGameClients(parseGameClients(remote.value(QLatin1String("GameClients")).toString()));
        // The plug-in reads its dictionaries from the asset folder, where start-up puts them.
        copyResourceFiles(QStringLiteral(":/res/asset"), Configuration::instance().assetDir());
    }

    void TearDown() override
    {
        delete station;
        if (!adbExePath().isEmpty())
            runAdb(QStringLiteral("kill-server")); // the test's own server
        setAdbExePath(QString());
        SimulatedWorld::instance().clear();
        Engine::setGameClients({});
        RemoteSceneTexts::clear();
        Vesk::loadTemplates();
    }

    // Loads the default world, its game changed by the object, and boots its BlueStacks.
    void bootBlueStacks(const QJsonObject &game = {})
    {
        QJsonObject world = SimulatedWorld::defaultWorld();
        QJsonArray emulators = world.value(QLatin1String("emulators")).toArray();
        QJsonObject blueStacks = emulators.at(0).toObject();
        // Key mappings for every client, as a BlueStacks set up for the game has them: the
        // engine's settings check then finds nothing to repair.
        QJsonArray mappings;
        for (const GameClient &client : Engine::gameClientTable())
            mappings.append(client.package);
        blueStacks.insert(QStringLiteral("keyMappings"), mappings);
        emulators[0] = blueStacks;
        world.insert(QStringLiteral("emulators"), emulators);
        if (!game.isEmpty()) {
            QJsonArray instances = blueStacks.value(QLatin1String("instances")).toArray();
            QJsonObject instance = instances.at(0).toObject();
            instance.insert(QStringLiteral("game"), game);
            instances[0] = instance;
            blueStacks.insert(QStringLiteral("instances"), instances);
            emulators[0] = blueStacks;
            world.insert(QStringLiteral("emulators"), emulators);
        }
        SimulatedWorld &simulated = SimulatedWorld::instance();
        ASSERT_TRUE(simulated.load(world)) << simulated.lastError().toStdString();
        ASSERT_GT(ProcessTable::startDetached(simulated.installDir(QStringLiteral("BlueStacks")) +
                                                  QStringLiteral("HD-StartLauncher.exe"),
                                              {}),
                  0);
        clock.sleepMs(21000);
        ASSERT_TRUE(instance().booted);
    }

    SimulatedWorld::InstanceInfo instance() const
    {
        return *SimulatedWorld::instance().findInstance(QStringLiteral("BlueStacks"),
                                                        QStringLiteral("Android"));
    }

    // The manager made and initialised as the main window does, then a Start.
    void startBox()
    {
        station = Workstation::instance();
        station->init();
        station->initBoxes();
        box()->content()->logger()->activate();
        lines.listen(box()->content()->logger());
        station->start();
        // The pass and the box start at this moment, the box's ticks on the whole seconds from
        // it; the test looks between ticks, so nothing it does meets a tick at the same moment.
        clock.sleepMs(500);
    }

    GameBox *box() const { return station->boxAt(0); }
    // Lets seconds of clock time pass.
    void runFor(int seconds) { clock.sleepMs(seconds * 1000LL); }
    // Lets the clock run, a second at a time, until the box has logged the line; false when it has
    // not after that many seconds.
    bool runUntilLogged(const QString &line, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            if (lines.lines().contains(line))
                return true;
            runFor(1);
        }
        return lines.lines().contains(line);
    }
    int amStarts() const
    {
        return instance().device->commands().filter(QStringLiteral("am start -S ")).size();
    }
    QString logFile() const
    {
        QFile file(box()->content()->logger()->logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir home;
    ScopedEnv homeEnv{"HOME", home.path().toUtf8()};
    ScopedEnv portEnv{"ANDROID_ADB_SERVER_PORT", QByteArray::number(LocalPorts::freePort())};
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    ScopedWorkModeMaker normal{WorkModeFactory::Normal, lineMaker()};
    ScopedWorkModeMaker harvest{WorkModeFactory::Harvest, lineMaker()};
    Workstation *station = nullptr;
    LogLines lines;
};

const char kPackage[] = "com.hcg.cok.cn1";
const char kActivity[] = "com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity";
} // namespace

// From the Android desktop to the account's work cycle: the box links the running BlueStacks,
// sees the desktop, starts the game by its activity, waits out the loading and recognises the
// city, saves the account's name picture and runs the cycle.
TEST_F(BoxScenario, FromTheDesktopToTheWorkCycle)
{
    bootBlueStacks();
    startBox();
    ASSERT_TRUE(runUntilLogged(QStringLiteral("scripted cycle"), 60))
        << lines.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(holdsInOrder(lines.lines(),
                             {"^try_to_link_emulator$", "^emulator BlueStacks", "^game_box_start$",
                              "^scene desktop$", "^restart_game$", "^scene main ui$", "^scripted cycle$"}))
        << lines.lines().join(QLatin1Char('\n')).toStdString();
    const QStringList starts = instance().device->commands().filter(QStringLiteral("am start -S "));
    ASSERT_FALSE(starts.isEmpty());
    EXPECT_EQ(QString(starts.first()).remove(QLatin1Char('\'')),
              QStringLiteral("am start -S ") + QLatin1String(kActivity));
    EXPECT_TRUE(QFile::exists(root.programDir() + QStringLiteral("/Corvid/name/0_0.bmp")));
    EXPECT_EQ(instance().game->snapshot().package, QLatin1String(kPackage));
}

// An unknown screen where the city should be: a line on every tenth unknown tick with the ticks
// left, and on the 31st a counted restart of the game.
TEST_F(BoxScenario, AnUnknownScreenRestartsTheGameOnTheThirtyFirstTick)
{
    bootBlueStacks(QJsonObject{{"switches", QJsonObject{{"unknownScreen", true}}}});
    startBox();
    ASSERT_TRUE(runUntilLogged(QStringLiteral("restart_game"), 10));
    const int startsAfterFirst = amStarts();
    ASSERT_TRUE(runUntilLogged(QStringLiteral("unknown_scene_will_restart_game 0"), 40));
    EXPECT_EQ(box()->content()->properties()->runInt(QStringLiteral("ExceptionNum")), 0);
    EXPECT_EQ(amStarts(), startsAfterFirst);
    runFor(1);
    EXPECT_EQ(box()->content()->properties()->runInt(QStringLiteral("ExceptionNum")), 1);
    EXPECT_EQ(amStarts(), startsAfterFirst + 1);
    runFor(3); // a flusher's pass
    // The lines came ten seconds apart, after the first restart's ticks.
    const QStringList logged = logFile().split(QStringLiteral("\r\n"));
    QList<QTime> times;
    for (const QString &line : logged)
        if (line.contains(QLatin1String("unknown_scene_will_restart_game")))
            times << QTime::fromString(line.section(QLatin1Char(' '), 1, 1), QStringLiteral("hh:mm:ss"));
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times.at(0).secsTo(times.at(1)), 10);
    EXPECT_EQ(times.at(1).secsTo(times.at(2)), 10);
    EXPECT_TRUE(holdsInOrder(lines.lines(), {"^restart_game$", "^unknown_scene_will_restart_game 20$",
                                             "^unknown_scene_will_restart_game 10$",
                                             "^unknown_scene_will_restart_game 0$", "^restart_game$"}));
}

// A game that never ends loading: three restarts of the game, then the fourth asks for the
// emulator, which comes back under a new process and is bound again.
TEST_F(BoxScenario, AGameStuckLoadingRestartsTheEmulatorOnTheFourthTime)
{
    bootBlueStacks(QJsonObject{{"timings", QJsonObject{{"loading", 3600}}}});
    const qint64 firstPid = instance().processId;
    startBox();
    ASSERT_TRUE(runUntilLogged(QStringLiteral("restart_game_failed_too_many_then_restart_engine"), 200))
        << lines.lines().join(QLatin1Char('\n')).toStdString();
    // The desktop's restart was the first counted one.
    EXPECT_EQ(lines.count(QStringLiteral("restart_game")), 3);
    runFor(60);
    const SimulatedWorld::InstanceInfo now = instance();
    EXPECT_TRUE(now.booted);
    EXPECT_NE(now.processId, firstPid);
    EXPECT_EQ(box()->engine()->processId(), now.processId);
    EXPECT_EQ(box()->content()->dm()->IsBind(now.topWindow), 1);
    EXPECT_TRUE(box()->content()->isRunning());
    EXPECT_EQ(lines.count(QStringLiteral("bind_failed")), 0);
}

// A remote scene for the loading screen with a limit of five ticks: entered, then timed out on its
// seventh tick.
TEST_F(BoxScenario, ARemoteLoadingSceneTimesOutOnItsSeventhTick)
{
    RemoteSceneTexts::setText(RemoteSceneTexts::Scenes,
                              QStringLiteral("loading/5/true/function:isSceneLoading/key:esc:0"));
    bootBlueStacks(QJsonObject{{"timings", QJsonObject{{"loading", 60}}}});
    startBox();
    ASSERT_TRUE(runUntilLogged(QStringLiteral("loading time out"), 30))
        << lines.lines().join(QLatin1Char('\n')).toStdString();
    runFor(3); // a flusher's pass
    const QStringList logged = logFile().split(QStringLiteral("\r\n"));
    QTime entered, timedOut;
    for (const QString &line : logged) {
        const QTime at = QTime::fromString(line.section(QLatin1Char(' '), 1, 1), QStringLiteral("hh:mm:ss"));
        if (line.endsWith(QLatin1String(" loading")) && !entered.isValid())
            entered = at;
        if (line.endsWith(QLatin1String(" loading time out")))
            timedOut = at;
    }
    ASSERT_TRUE(entered.isValid() && timedOut.isValid()) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(entered.secsTo(timedOut), 6); // ticks 1 to 7
}

// Everything runs on the clock's lockstep: two runs of the same scenario write the same log.
TEST(BoxScenarioRepeat, TwoRunsWriteTheSameLog)
{
    QStringList logs;
    for (int run = 0; run < 2; ++run) {
        struct Run : BoxScenario
        {
            void TestBody() override {}
            QString play()
            {
                SetUp();
                bootBlueStacks();
                startBox();
                runUntilLogged(QStringLiteral("scripted cycle"), 60);
                runFor(10);
                delete station;
                station = nullptr;
                QDirIterator it(root.programDir() + QStringLiteral("/Corvid/logs"),
                                {QStringLiteral("*.log")});
                QString text;
                while (it.hasNext()) {
                    QFile file(it.next());
                    if (file.open(QIODevice::ReadOnly))
                        text += QString::fromLocal8Bit(file.readAll());
                }
                TearDown();
                return text;
            }
        } scenario;
        logs << scenario.play();
    }
    EXPECT_FALSE(logs.at(0).isEmpty());
    EXPECT_EQ(logs.at(0).toStdString(), logs.at(1).toStdString());
}
