#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/programexit.h"
#include "core/properties.h"
#include "core/tracecapture.h"
#include "device/enginekeeper.h"
#include "device/vesk.h"
#include "runtime/boxfixture.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/gamescenemain.h"
#include "runtime/logwriter.h"
#include "runtime/remotescenetexts.h"
#include "runtime/workstation.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace {
QString logFileText(Logger *logger)
{
    QFile file(logger->logFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The manager on the lockstep clock, the test thread taking part; boxes get recording engines
// bound to one window of fixed frames. adb is a program that prints nothing.
struct StationFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    RecordingWindow window{mainScreen()};
    CountingModes modes;
    Workstation *station = nullptr;
    QList<LogLines *> logs;

    static void SetUpTestSuite() { Vesk::loadTemplates(); }

    void SetUp() override
    {
        clock.setLockstep(true);
        clock.threadStarted();
        station = Workstation::instance();
        setAdbExePath(QStringLiteral("0|/bin/true"));
    }
    void TearDown() override
    {
        delete station;
        qDeleteAll(logs);
        setAdbExePath(QString());
        Vesk::loadTemplates(); // the manager released them
    }

    // count boxes, each with a recording engine of its own emulator (by path), detection off.
    void makeBoxes(int count)
    {
        station->setGameBoxCount(count);
        for (int i = 0; i < count; ++i) {
            GameBox *box = station->boxAt(i);
            giveRecordingEngine(box, window.handle());
            logs << new LogLines;
            logs.last()->listen(box->content()->logger());
        }
    }
    RecordingEngine *engineOf(int index)
    {
        return static_cast<RecordingEngine *>(station->boxAt(index)->engine().get());
    }
    QStringList lines(int index) const { return logs.at(index)->lines(); }
    void pass()
    {
        station->start();
        station->waitForPass();
    }
};
} // namespace

TEST_F(StationFixture, TheBoxCountGrowsWithEnginesFromTheSettingsAndShrinksFromTheEnd)
{
    Configuration &configuration = Configuration::instance();
    configuration.writeIniValueIn(QStringLiteral("GAME_1"), QStringLiteral("EmulatorType"),
                                  QStringLiteral("Nox_3_1"));
    configuration.writeIniValueIn(QStringLiteral("GAME_1"), QStringLiteral("EmulatorVBoxID"),
                                  QStringLiteral("Nox_1"));
    configuration.writeIniValueIn(QStringLiteral("GAME_2"), QStringLiteral("EmulatorType"),
                                  QStringLiteral("nox_3_1"));
    QSignalSpy changed(station, &Workstation::gameBoxes_num_changed);
    station->setGameBoxCount(1);
    station->setGameBoxCount(1);
    EXPECT_EQ(changed.size(), 1);
    station->setGameBoxCount(3);
    EXPECT_EQ(changed.size(), 2);
    ASSERT_EQ(station->boxCount(), 3);
    EXPECT_EQ(station->boxAt(0)->engine(), nullptr);
    ASSERT_NE(station->boxAt(1)->engine(), nullptr);
    EXPECT_STREQ(station->boxAt(1)->engine()->metaObject()->className(), "Nox_3_1");
    EXPECT_EQ(station->boxAt(1)->engine()->vboxId(), QStringLiteral("Nox_1"));
    EXPECT_EQ(station->boxAt(2)->engine(), nullptr); // type names are exact

    QStringList destroyed;
    for (int i = 1; i < 3; ++i)
        QObject::connect(station->boxAt(i), &QObject::destroyed,
                         [&destroyed, i] { destroyed << QString::number(i); });
    station->setGameBoxCount(1);
    EXPECT_EQ(destroyed, (QStringList{"2", "1"}));
    EXPECT_EQ(changed.size(), 3);
}

// A box removed while its loop runs is stopped and its thread ends before the box is deleted.
TEST_F(StationFixture, ARunningBoxIsStoppedAndJoinedBeforeItIsRemoved)
{
    makeBoxes(2);
    station->setCurrentBox(1);
    pass();
    clock.sleepMs(3500);
    ASSERT_TRUE(station->boxAt(1)->content()->isRunning());
    Logger *removedLog = station->boxAt(1)->content()->logger();
    const QString logPath = removedLog->logFilePath();
    station->setGameBoxCount(1);
    EXPECT_EQ(lines(1).mid(lines(1).size() - 2), (QStringList{"[1][0]", "game_stopped"}));
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("game_stopped"));
}

// Only the shown box's log and status reach the window; an index out of range changes nothing
// (it used to reach for a box that is not there).
TEST_F(StationFixture, TheShownBoxIsTheOnlyActiveOneAndAnIndexOutOfRangeIsIgnored)
{
    makeBoxes(3);
    station->setCurrentBox(2);
    for (int index : {7, -1, 3}) {
        station->setCurrentBox(index);
        EXPECT_EQ(station->currentIndex(), 2);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(station->boxAt(i)->content()->isCurrent(), i == 2);
        EXPECT_EQ(station->boxAt(i)->content()->logger()->isActive(), i == 2);
    }
    EXPECT_EQ(station->currentLogger(), station->boxAt(2)->content()->logger());
    station->setGameBoxCount(2);
    EXPECT_EQ(station->currentBox(), nullptr);
    EXPECT_EQ(station->currentLogger(), nullptr);
}

// One linking pass per case: the reason it stops at, in the box's log, and the box stopped; or
// the emulator's name and a running box.
TEST_F(StationFixture, ALinkingPassStartsTheBoxOrStopsItWithTheReason)
{
    const struct
    {
        const char *what;
        std::function<void(StationFixture &)> arrange;
        QStringList lines;
        bool running;
    } cases[] = {
        {"no engine",
         [](StationFixture &f) { f.station->boxAt(0)->setEngine(static_cast<Engine *>(nullptr)); },
         {"try_to_link_emulator", "please_start_one_emulator", "game_stopped"},
         false},
        {"not installed",
         [](StationFixture &f) { f.engineOf(0)->installed = false; },
         {"try_to_link_emulator", "linked_emulator_dont_exists", "game_stopped"},
         false},
        {"another running box has it",
         [](StationFixture &f) {
             f.station->boxAt(1)->setEngine(new RecordingEngine(QStringLiteral("/emulators/box0")));
             f.station->boxAt(1)->content()->setRunning();
         },
         {"try_to_link_emulator", "emulator_dulipcate_linked", "game_stopped"},
         false},
        {"does not come up",
         [](StationFixture &f) {
             f.engineOf(0)->alive = false;
             f.engineOf(0)->comesUp = false;
         },
         {"try_to_link_emulator", "auto_start_emulator_failed", "game_stopped"},
         false},
        {"started with the game",
         [](StationFixture &f) { f.engineOf(0)->alive = false; },
         {"try_to_link_emulator", "emulator Test 1.0", "game_box_start", "scene main ui"},
         true},
        {"running",
         [](StationFixture &) {},
         {"try_to_link_emulator", "emulator Test 1.0", "game_box_start", "scene main ui"},
         true},
    };
    for (const auto &c : cases) {
        makeBoxes(2);
        station->setCurrentBox(0);
        c.arrange(*this);
        pass();
        clock.sleepMs(1500);
        EXPECT_EQ(lines(0).join(QStringLiteral(" | ")), c.lines.join(QStringLiteral(" | "))) << c.what;
        EXPECT_EQ(station->boxAt(0)->content()->isRunning(), c.running) << c.what;
        EXPECT_EQ(station->boxAt(0)->content()->isStopped(), !c.running) << c.what;
        EXPECT_EQ(modes.cycles > 0, c.running) << c.what;
        station->setGameBoxCount(0);
        qDeleteAll(logs);
        logs.clear();
        modes.cycles = 0;
    }
}

// A Start while the shown box runs leaves it running, without a line; it used to be stopped.
TEST_F(StationFixture, APassOnABoxThatIsNotStoppedLeavesItAlone)
{
    makeBoxes(1);
    station->boxAt(0)->content()->setRunning();
    pass();
    EXPECT_TRUE(station->boxAt(0)->content()->isRunning());
    EXPECT_TRUE(lines(0).isEmpty());
}

// A Stop after the linking succeeded and before the box started used to leave it at "stop
// requested" for good: no thread would end it and no Start would take it.
TEST_F(StationFixture, AStopBetweenLinkingAndTheLoopStopsTheBox)
{
    makeBoxes(1);
    RecordingEngine *engine = engineOf(0);
    bool settingsChecked = false;
    engine->onSettings = [&] {
        settingsChecked = true;
    };
    engine->onAlive = [&] {
        if (settingsChecked) // the pass's last check, after the box was found starting
            station->boxAt(0)->requestStop();
    };
    pass();
    EXPECT_TRUE(station->boxAt(0)->content()->isStopped());
    EXPECT_EQ(lines(0).last(), QStringLiteral("game_stopped"));
    EXPECT_FALSE(station->boxAt(0)->isThreadRunning());
}

// A box stopped while its emulator's settings are checked: the pass ends without a reason line,
// it did not fail. It used to log "auto_fix_emulator_resolution_failed".
TEST_F(StationFixture, AStopWhileLinkingEndsThePassWithoutAFailureLine)
{
    const struct
    {
        const char *what;
        std::function<void(GameBox *)> stop;
        QStringList lines;
    } cases[] = {
        {"the Stop button",
         [](GameBox *box) { box->requestStop(); },
         {"try_to_link_emulator", "emulator Test 1.0", "game_stopped"}},
        {"stop all",
         [](GameBox *box) { box->stopBox(-1); },
         {"try_to_link_emulator", "emulator Test 1.0", "[0][-1]", "game_stopped"}},
    };
    for (const auto &c : cases) {
        makeBoxes(1);
        GameBox *box = station->boxAt(0);
        engineOf(0)->onSettings = [&] {
            c.stop(box);
        };
        pass();
        EXPECT_EQ(lines(0).join(QStringLiteral(" | ")), c.lines.join(QStringLiteral(" | "))) << c.what;
        EXPECT_TRUE(box->content()->isStopped()) << c.what;
        EXPECT_FALSE(box->isThreadRunning()) << c.what;
        station->setGameBoxCount(0);
        qDeleteAll(logs);
        logs.clear();
    }
}

// The program ends while a pass still links the box: the final steps wait for the pass, so the
// lines it logs after the stop still reach the box's file.
TEST_F(StationFixture, TheWayOutWaitsForALinkingPassBeforeTheFinalWrites)
{
    makeBoxes(1);
    Logger *log = station->boxAt(0)->content()->logger();
    std::atomic<bool> inside{false};
    engineOf(0)->onSettings = [&] {
        inside = true;
        sleepMs(3000); // a slow settings check
        log->logLevel0(QStringLiteral("checked the settings"));
    };
    station->start();
    while (!inside)
        clock.sleepMs(10);
    station->stopAll(-1); // the close button
    ProgramExit::runFinalSteps();
    EXPECT_FALSE(station->workerThread()->isRunning());
    const QString text = logFileText(log);
    EXPECT_TRUE(text.contains(QStringLiteral("checked the settings"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("game_stopped"))) << qPrintable(text);
}

// A way out through exit() (a lost display) tears down the process's static objects after the
// final steps: the adb keeper, whose watch reads a static table every 2 s, has ended by then, and
// after the boxes, whose adb calls it watches to the last.
TEST_F(StationFixture, TheWayOutEndsTheAdbKeeperAfterTheBoxes)
{
    station->init();
    makeBoxes(1);
    pass();
    clock.sleepMs(2500);
    QThread *keeper = station->engineKeeper()->thread();
    ASSERT_TRUE(keeper->isRunning());
    std::mutex mutex;
    QStringList ended;
    const auto watch = [&](QThread *thread, const QString &name) {
        QObject::connect(
            thread, &QThread::finished, thread,
            [&, name] {
                std::lock_guard<std::mutex> lock(mutex);
                ended << name;
            },
            Qt::DirectConnection);
    };
    watch(station->boxAt(0)->loopThread(), QStringLiteral("box"));
    watch(keeper, QStringLiteral("keeper"));
    ProgramExit::runFinalSteps();
    EXPECT_FALSE(station->boxAt(0)->isThreadRunning());
    EXPECT_FALSE(keeper->isRunning());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(ended, (QStringList{"box", "keeper"}));
}

// The way out while a box's work pauses (the presses of Space, 2.6 s of pauses, then a pause of
// 3 s): a stop ends the pauses of the box's work, so the box ends at once, not after them.
TEST_F(StationFixture, TheWayOutDoesNotWaitForTheBoxsPauses)
{
    std::atomic<bool> pausing{false};
    std::atomic<qint64> workEnded{-1};
    modes.duringCycle = [&](GameBoxContent *content) {
        pausing = true;
        content->pressSpace();
        sleepMs(3000);
        workEnded = Clock::instance().msecsSinceEpoch();
    };
    makeBoxes(1);
    pass();
    for (int i = 0; i < 600 && !pausing; ++i)
        clock.sleepMs(100);
    ASSERT_TRUE(pausing);
    clock.sleepMs(1000); // inside the 2 s pause after the presses
    const qint64 before = clock.msecsSinceEpoch();
    // The box's end, on the box's thread: once it has left the clock's lockstep, the time may move
    // on to the next pause of another thread before the join sees it gone.
    std::atomic<qint64> boxEnded{-1};
    QThread *loop = station->boxAt(0)->loopThread();
    QObject::connect(
        loop, &QThread::finished, loop, [&] { boxEnded = clock.msecsSinceEpoch(); }, Qt::DirectConnection);
    ProgramExit::runFinalSteps();
    EXPECT_FALSE(station->boxAt(0)->isThreadRunning());
    EXPECT_GE(workEnded, before); // the work went on to its end, with no pause left to wait
    EXPECT_LT(workEnded - before, 1000);
    EXPECT_LT(boxEnded - before, 1000);
}

// A pass hung outside the clock (as in a call that never returns): the way out waits the bound on
// the installed clock and goes on.
TEST_F(StationFixture, TheWayOutWaitsForAHungPassOnlyWithinTheBound)
{
    makeBoxes(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> inside{false};
    engineOf(0)->onSettings = [&inside, released] {
        inside = true;
        released.wait();
    };
    // A hung thread that takes part would hold the lockstep time for good: here the time moves on.
    clock.setLockstep(false);
    station->start();
    while (!inside)
        std::this_thread::yield();
    const qint64 before = clock.msecsSinceEpoch();
    std::atomic<bool> done{false};
    std::thread ticking([&] {
        while (!done) {
            clock.advance(100);
            std::this_thread::yield();
        }
    });
    ProgramExit::runFinalSteps();
    done = true;
    ticking.join();
    EXPECT_GE(clock.msecsSinceEpoch() - before, Workstation::SettleBoundMs);
    EXPECT_TRUE(station->workerThread()->isRunning());
    release.set_value();
    station->waitForPass();
}

TEST_F(StationFixture, AStartDuringAPassIsRefused)
{
    makeBoxes(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    engineOf(0)->onSettings = [released] {
        released.wait();
    };
    TraceCapture traces;
    station->start();
    station->start();
    EXPECT_TRUE(traces.anyLineContains(QStringLiteral("duplicate start")));
    release.set_value();
    station->waitForPass();
    EXPECT_EQ(lines(0).count(QStringLiteral("try_to_link_emulator")), 1);
}

// The manager goes while boxes run and the keeper watches: boxes stopped and joined, the keeper
// ended, and the flusher's last pass writes what was queued just before.
TEST_F(StationFixture, DestroyingTheManagerStopsEverythingAndWritesTheLastLines)
{
    station->init();
    makeBoxes(2);
    for (int i = 0; i < 2; ++i) {
        station->setCurrentBox(i);
        pass();
    }
    clock.sleepMs(2500);
    ASSERT_TRUE(station->boxAt(1)->content()->isRunning());
    Logger *first = station->boxAt(0)->content()->logger();
    first->logLevel0(QStringLiteral("just before the end"));
    station->boxAt(1)->content()->properties()->setValue(QStringLiteral("AutoSign"), false, true);
    const QString firstLog = first->logFilePath();
    delete station;
    station = Workstation::instance(); // a new one after the old is gone
    QFile file(firstLog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("just before the end"));
    EXPECT_TRUE(text.contains("[0][-1]"));
    EXPECT_TRUE(text.contains("game_stopped"));
    EXPECT_EQ(Configuration::instance().readIniValueIn(QStringLiteral("SHARE_1"), QStringLiteral("AutoSign")),
              QStringLiteral("false"));
}

// A Start right after a Stop, while the stopped run still sleeps in its tick: the pass waits for
// that run to end, whose end would otherwise stop the box being started (and a thread that still
// runs does not start again).
TEST_F(StationFixture, AStartRightAfterAStopRunsTheBoxAgain)
{
    makeBoxes(1);
    pass();
    clock.sleepMs(2500);
    station->stopAll(-1);
    pass();
    clock.sleepMs(2500);
    EXPECT_TRUE(station->boxAt(0)->content()->isRunning());
    EXPECT_EQ(lines(0).count(QStringLiteral("game_box_start")), 2);
    EXPECT_EQ(lines(0).count(QStringLiteral("game_stopped")), 1);
}

TEST_F(StationFixture, TheBoxCountAndAdbComeFromTheProgramsSettings)
{
    Configuration &configuration = Configuration::instance();
    const struct
    {
        const char *stored; // nullptr: none
        int count;
    } counts[] = {{nullptr, 1}, {"0", 1}, {"-2", 1}, {"many", 1}, {"3", 3}};
    for (const auto &c : counts) {
        configuration.writeGlobalIniValue(QStringLiteral("_gameBoxCount"),
                                          c.stored ? QLatin1String(c.stored) : QString());
        EXPECT_EQ(Workstation::configuredBoxCount(), c.count) << (c.stored ? c.stored : "none");
    }
    const QString adb = QStandardPaths::findExecutable(QStringLiteral("adb"));
    for (const char *mode : {"2", "x"}) {
        configuration.writeGlobalIniValue(QStringLiteral("ADB_RUN_TYPE"), QLatin1String(mode));
        EXPECT_EQ(Workstation::adbLaunchValue(), QStringLiteral("%1|%2")
                                                     .arg(mode[0] == '2' ? 2 : 0)
                                                     .arg(adb.isEmpty() ? QStringLiteral("adb") : adb));
    }
}

// A refreshed scene text from the start-up worker reaches every box.
TEST_F(StationFixture, ARefreshedSceneTextReachesEveryBox)
{
    station->init();
    makeBoxes(2);
    emit GameParams::instance()->sceneTextReplaced(
        RemoteSceneTexts::Scenes,
        QStringLiteral("Quiz/2/true/GetColorNum:0,0,9,9:ffffff-000000:1.0:5/key:esc:0/Q"));
    emit GameParams::instance()->sceneTextReplaced(
        RemoteSceneTexts::MainChildScenes,
        QStringLiteral("City/90/true/GetColorNum:0,0,9,9:ffffff-000000:1.0:5/key:esc:0"));
    for (GameBox *box : station->boxes()) {
        EXPECT_EQ(box->remoteScenes().size(), 1);
        EXPECT_EQ(box->mainScene()->cityChildScenes().size(), 1);
    }
}

// Refreshes come from the start-up worker's thread while the window changes the box count: each
// reaches the boxes on the manager's thread, so none meets a box being deleted.
TEST_F(StationFixture, RefreshesFromAnotherThreadMeetNoBoxBeingRemoved)
{
    station->init();
    makeBoxes(3);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            emit GameParams::instance()->sceneTextReplaced(
                RemoteSceneTexts::Scenes,
                QStringLiteral("Quiz%1/2/true/GetColorNum:0,0,9,9:ffffff-000000:1.0:5/key:esc:0/Q").arg(i));
        done = true;
    });
    for (int round = 0; !done || round < 20; ++round) {
        station->setGameBoxCount(round % 2 ? 1 : 3);
        QCoreApplication::processEvents();
    }
    worker.join();
    station->setGameBoxCount(3);
    std::thread([] {
        emit GameParams::instance()->sceneTextReplaced(
            RemoteSceneTexts::Scenes,
            QStringLiteral("Last/2/true/GetColorNum:0,0,9,9:ffffff-000000:1.0:5/key:esc:0/L"));
    }).join();
    QCoreApplication::processEvents();
    for (GameBox *box : station->boxes())
        EXPECT_EQ(box->remoteScenes().size(), 1);
}
