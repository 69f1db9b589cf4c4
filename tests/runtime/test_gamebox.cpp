#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/remotedatasource.h"
#include "runtime/boxfixture.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescene.h"
#include "runtime/gamescenedesktop.h"
#include "runtime/gamescenemain.h"
#include "runtime/gametask.h"

#include <QDebug>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <thread>

namespace {
// A remote scene that matches while 50 white pixels show at the window's top-left, and presses
// Esc as its work.
const char kQuizScene[] = "Quiz/2/true/GetColorNum:0,0,9,9:ffffff-000000:1.0:5/key:esc:0/QuizScene";

QImage quizScreen()
{
    return Screen().colour(QRect(0, 0, 10, 10), qRgb(255, 255, 255), 50);
}

int keyPresses(RecordingWindow &window, const char *key)
{
    return window.describedEvents().filter(QStringLiteral("key ") + QLatin1String(key)).size();
}

int escPresses(RecordingWindow &window)
{
    return keyPresses(window, "esc");
}

class CountingTask : public GameTask
{
public:
    CountingTask(GameBoxContent *content, const QString &scene) : GameTask(nullptr, content, 0, scene) {}
    std::atomic<int> runs{0};

protected:
    int work() override
    {
        ++runs;
        return 0;
    }
};

int runInt(GameBox &box, const QString &key)
{
    return box.content()->properties()->runInt(key);
}
} // namespace

// 31 unknown ticks: a line with the ticks left on every tenth, then a counted restart of the game;
// a recognised scene in between starts the count again. The pop-up scene asks for the zoom alert
// to be dismissed on every unknown tick.
TEST_F(BoxFixture, UnknownScreensCountToARestartThatARecognisedSceneResets)
{
    startLoop();
    afterTick(30);
    EXPECT_EQ(log.lines().filter(QStringLiteral("unknown_scene_will_restart_game")),
              (QStringList{"unknown_scene_will_restart_game 20", "unknown_scene_will_restart_game 10",
                           "unknown_scene_will_restart_game 0"}));
    EXPECT_EQ(engine->restartGames, 0);
    afterTick(31);
    EXPECT_EQ(runInt(*box, "ExceptionNum"), 1);
    EXPECT_EQ(engine->restartGames, 1);
    EXPECT_EQ(engine->zoomAlerts, 31);

    afterTick(39); // nine unknown ticks
    show(mainScreen());
    afterTick(40);
    show(unknownScreen());
    afterTick(49); // nine more: no line, the count began again
    EXPECT_EQ(log.lines().filter(QStringLiteral("unknown_scene_will_restart_game")).size(), 3);
    afterTick(50);
    EXPECT_EQ(log.lines().filter(QStringLiteral("unknown_scene_will_restart_game")).size(), 4);
}

// A scene with a limit of two ticks is entered on the first (not counted) and times out on the
// fourth: logged, counted restart, and its work is not run on that tick.
TEST_F(BoxFixture, ASceneThatLastsTooLongRestartsTheGameInsteadOfItsWork)
{
    box->parseRemoteScenes(QLatin1String(kQuizScene));
    show(quizScreen());
    startLoop();
    afterTick(3);
    EXPECT_EQ(escPresses(window), 3);
    EXPECT_EQ(box->sceneTicks(QStringLiteral("QuizScene")), 2);
    afterTick(4);
    EXPECT_EQ(escPresses(window), 3);
    EXPECT_EQ(log.count(QStringLiteral("Quiz time out")), 1);
    EXPECT_EQ(engine->restartGames, 1);
    EXPECT_EQ(box->sceneTicks(QStringLiteral("QuizScene")), 0);
    afterTick(5);
    EXPECT_EQ(escPresses(window), 4);
    EXPECT_EQ(runInt(*box, "COUNT_QuizScene"), 1);
}

// The main scene has no limit; one seen again after unknown ticks is the same scene (entered
// once). Periodic tasks run after the work while their scene shows.
TEST_F(BoxFixture, TheMainSceneIsEnteredOnceAndRunsItsCycleAndTasksEveryTick)
{
    auto *anyScene = new CountingTask(box->content(), QString());
    auto *onMain = new CountingTask(box->content(), QStringLiteral("GameSceneMain"));
    auto *onDesktop = new CountingTask(box->content(), QStringLiteral("GameSceneOK"));
    box->addTask(anyScene);
    box->addTask(onMain);
    box->addTask(onDesktop);
    show(mainScreen());
    startLoop();
    box->content()->setRunTasks(true);
    afterTick(3);
    show(unknownScreen());
    afterTick(5);
    show(mainScreen());
    afterTick(100);
    EXPECT_EQ(log.count(QStringLiteral("scene main ui")), 1);
    EXPECT_EQ(runInt(*box, "COUNT_GameSceneMain"), 1);
    EXPECT_EQ(box->sceneTicks(QStringLiteral("GameSceneMain")), 0);
    EXPECT_EQ(modes.cycles, 98);
    EXPECT_EQ(anyScene->runs, 98);
    EXPECT_EQ(onMain->runs, 98);
    EXPECT_EQ(onDesktop->runs, 0);
    EXPECT_EQ(engine->restartGames, 0);
}

TEST_F(BoxFixture, AFailedBindEndsTheRunWithBothLines)
{
    engine->failLocks = 1;
    startLoop();
    afterTick(2);
    box->joinThread();
    EXPECT_EQ(log.lines(), (QStringList{"game_box_start", "bind_failed", "game_stopped"}));
    EXPECT_TRUE(box->content()->isStopped());
    EXPECT_EQ(modes.cycles, 0);
}

// A Stop that arrives while the run binds used to be overwritten by "running"; the run now ends
// without a tick.
TEST_F(BoxFixture, AStopBeforeTheLoopEndsTheRun)
{
    show(mainScreen());
    engine->onLock = [this] {
        box->requestStop();
    };
    startLoop();
    afterTick(3);
    EXPECT_TRUE(box->content()->isStopped());
    EXPECT_FALSE(box->isThreadRunning());
    EXPECT_EQ(log.count(QStringLiteral("game_stopped")), 1);
    EXPECT_EQ(modes.cycles, 0);
}

// A box stopped from outside ends its run at its next tick; started again (after the old run, as
// a linking pass waits for it), the same box runs a new loop on a new thread.
TEST_F(BoxFixture, AStoppedBoxStartsAgain)
{
    show(mainScreen());
    startLoop();
    afterTick(2);
    box->stopBox(-1);
    EXPECT_EQ(log.count(QStringLiteral("[0][-1]")), 1);
    box->joinThread();
    EXPECT_EQ(log.count(QStringLiteral("game_stopped")), 1);
    startLoop();
    afterTick(2);
    EXPECT_TRUE(box->content()->isRunning());
    EXPECT_EQ(log.count(QStringLiteral("game_box_start")), 2);
    stopAndJoin();
    EXPECT_EQ(log.count(QStringLiteral("game_stopped")), 2);
    EXPECT_EQ(modes.cycles, 4);
}

// Scenes replaced from another thread while the box runs are freed on the box's thread at its
// next tick, except the one it saw last, which goes once another scene has taken its place.
TEST_F(BoxFixture, ReplacedRemoteScenesAreFreedOnTheBoxThread)
{
    box->parseRemoteScenes(QLatin1String(kQuizScene));
    const QList<GameScene *> first = box->remoteScenes().scenes();
    ASSERT_EQ(first.size(), 1);
    std::atomic<Qt::HANDLE> freedOn{nullptr};
    QObject::connect(first.at(0), &QObject::destroyed, [&] { freedOn = QThread::currentThreadId(); });
    std::atomic<Qt::HANDLE> boxThread{nullptr};
    engine->onLock = [&] {
        boxThread = QThread::currentThreadId();
    };
    show(quizScreen());
    startLoop();
    afterTick(2);
    std::thread refresh([this] {
        box->parseRemoteScenes(QString::fromLatin1(kQuizScene).replace(QLatin1String("Quiz"), "Exam"));
    });
    refresh.join();
    EXPECT_EQ(box->remoteScenes().retiredCount(), 1);
    afterTick(3); // kept at this tick's start: the last scene seen; then the new one is seen
    EXPECT_EQ(freedOn.load(), nullptr);
    afterTick(4);
    EXPECT_EQ(box->remoteScenes().retiredCount(), 0);
    EXPECT_NE(boxThread.load(), nullptr);
    EXPECT_EQ(freedOn.load(), boxThread.load());
    EXPECT_EQ(log.lines().filter(QRegularExpression(QStringLiteral("^(Quiz|Exam)$"))),
              (QStringList{"Quiz", "Exam"}));
}

// A pop-up on the world map that a world-map child scene knows: the box clears it on its own
// thread before it goes on from entering the map (the child scenes share the box's picture search,
// which serves one thread). The map shows with the pop-up when the city/world button is pressed;
// Esc closes the pop-up.
TEST_F(BoxFixture, AWorldMapPopupIsClearedOnTheBoxThreadBeforeTheBoxGoesOn)
{
    box->parseWorldMapChildScenes(QLatin1String(kQuizScene));
    const QImage map = worldMapScreen();
    QImage mapWithPopup = map;
    QPainter(&mapWithPopup).fillRect(QRect(0, 0, 10, 10), Qt::white);
    std::atomic<Qt::HANDLE> escThread{nullptr};
    window.setInputForward([&](const WindowInputEvent &event) {
        if (event.kind == WindowInputEvent::Kind::ButtonDown && event.pos == QPoint(34, 588))
            window.setImage(mapWithPopup);
        if (event.kind == WindowInputEvent::Kind::KeyPress && event.key == QLatin1String("esc")) {
            escThread = QThread::currentThreadId();
            window.setImage(map);
        }
    });
    std::atomic<int> entered{0};
    std::atomic<int> escsWhenEntered{-1};
    std::atomic<Qt::HANDLE> boxThread{nullptr};
    modes.duringCycle = [&](GameBoxContent *content) {
        if (entered++ > 0)
            return;
        boxThread = QThread::currentThreadId();
        content->enterWorldMap();
        escsWhenEntered = escPresses(window);
    };
    show(mainScreen());
    startLoop();
    afterTick(6);
    stopAndJoin();
    window.setInputForward({});
    ASSERT_GT(entered, 0);
    EXPECT_EQ(escsWhenEntered, 1);
    EXPECT_EQ(escThread.load(), boxThread.load());
}

// The ewan client's login form after a restart of the game that was no switch (account a was in
// the game), remembering nothing that Enter logs in: after three Enters of the form's own scene the
// box says why and switches to the next account, whose switch logs it in by typing, instead of
// waiting for the form to time out and restarting the game on it again.
TEST_F(BoxFixture, AnEwanFormThatEnterDoesNotLogInMovesTheBoxToTheNextAccount)
{
    Properties *properties = box->content()->properties();
    properties->setValue(QStringLiteral("GameAccts"), QStringLiteral("a|1||b|2"), false);
    properties->setValue(QStringLiteral("TotalVliadAcctNum"), 2, false);
    properties->buildGameAccts();
    for (GameAcct *acct : properties->gameAccts())
        acct->setSetting(QStringLiteral("GameClientType"), 5);
    const QJsonObject remote = RemoteDataSource::builtInDefault().value(QLatin1String("data")).toObject();
    box->parseRemoteScenes(remote.value(QLatin1String("RemoteScenes")).toString());
    show(Screen().colour(QRect(141, 420, 238, 32), qRgb(0xfe, 0x67, 0x00), 4001));
    startLoop();
    properties->setRunValue(QStringLiteral("FirstChangedAcct"), true);
    properties->setChangeAcctFlag(ChangeAcctDone);
    const QString why =
        QStringLiteral("acct 1 is not logged in by the ewan login form it remembers,change next acct");

    // The form's Enter waits a second after it: its ticks come at 1, 3 and 5 s, the fourth at 7 s.
    afterTick(5);
    EXPECT_EQ(keyPresses(window, "enter"), 3);
    EXPECT_FALSE(log.lines().contains(why));
    afterTick(7);
    EXPECT_EQ(keyPresses(window, "enter"), 3);
    EXPECT_EQ(log.count(why), 1);
    EXPECT_EQ(properties->changeAcctFlag(), ChangeAcctWanted);
    EXPECT_EQ(engine->restartGames, 0);
    afterTick(8);
    EXPECT_EQ(log.count(QStringLiteral("change ewan next acct b")), 1);
    EXPECT_EQ(properties->currentAcctIndex(), 1);
    EXPECT_EQ(engine->restartGames, 1);
    stopAndJoin();
    EXPECT_EQ(log.lines().filter(QStringLiteral("time out")), QStringList());
}

// The restart policy by mode, from a fresh start: mode 1 restarts the game three times, the fourth
// restarts the emulator; mode 2 restarts the emulator and starts the count again; any other mode
// restarts the emulator every time.
TEST_F(BoxFixture, RestartPolicyByMode)
{
    const struct
    {
        std::vector<int> modes;
        int gameRestarts;
        int emulatorRestarts;
        QStringList lines;
    } cases[] = {
        {{1, 1, 1}, 3, 0, {}},
        {{1, 1, 1, 1}, 3, 1, {"restart_game_failed_too_many_then_restart_engine"}},
        {{1, 1, 2, 1, 1, 1}, 5, 1, {}},
        {{0, 0, 0, 0, 0}, 5, 0, {}},
        {{3}, 0, 1, {"restart_engine"}},
        {{9, 9}, 0, 2, {"restart_engine", "restart_engine"}},
    };
    for (const auto &c : cases) {
        box->resetBox();
        box->content()->setRunning();
        engine->restartGames = 0;
        engine->restartsWithGame = 0;
        const int linesBefore = log.lines().size();
        for (int mode : c.modes)
            box->fixGameRunStatus(mode);
        EXPECT_EQ(engine->restartGames, c.gameRestarts);
        EXPECT_EQ(engine->restartsWithGame, c.emulatorRestarts);
        EXPECT_EQ(log.lines().mid(linesBefore), c.lines);
        EXPECT_EQ(runInt(*box, "LastRestartGameNum"), 0);
    }
}

// Rebinding after an emulator restart: only an unbind when the box does not run; a bind that
// fails is tried again up to six times, then the box stops.
TEST_F(BoxFixture, RebindTriesSixTimesThenStopsTheBox)
{
    const struct
    {
        bool running;
        int failures;
        bool rebound;
        int restarts;
        int bindFailedLines;
        bool stoppedAfter;
    } cases[] = {
        {false, 0, false, 0, 0, true},
        {true, 0, true, 1, 0, false},
        {true, 5, true, 6, 5, false},
        {true, 6, false, 6, 6, true},
    };
    for (const auto &c : cases) {
        box->resetBox();
        c.running ? box->content()->setRunning() : box->content()->stop(false);
        engine->restartsWithGame = 0;
        engine->failLocks = c.failures;
        const int linesBefore = log.lines().size();
        EXPECT_EQ(box->restartEngineAndRebind(), c.rebound);
        EXPECT_EQ(engine->restartsWithGame, c.restarts);
        EXPECT_EQ(log.lines().mid(linesBefore).count(QStringLiteral("bind_failed")), c.bindFailedLines);
        EXPECT_EQ(box->content()->isStopped(), c.stoppedAfter);
        EXPECT_EQ(log.lines().mid(linesBefore).count(QStringLiteral("game_stopped")),
                  c.failures == 6 ? 1 : 0);
        engine->failLocks = 0;
    }
}

// The content's operation codes: 11 and 13 are the window's; 55 to 58 act on the box before the
// emitter goes on.
TEST_F(BoxFixture, OperationCodesActBeforeTheEmitterContinues)
{
    box->content()->setRunning();
    box->parseMainChildScenes(
        QStringLiteral("City/90/true/GetColorNum:0,0,9,9:ffffff-000000:1.0:5/key:esc:0"));
    show(quizScreen());
    const struct
    {
        int code;
        int emulatorRestarts, zoomAlerts, quits, childRuns;
    } cases[] = {
        {11, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {55, 1, 0, 0, 0},
        {56, 0, 1, 0, 0}, {57, 0, 0, 1, 0}, {58, 0, 0, 0, 1},
    };
    for (const auto &c : cases) {
        engine->restartsWithGame = 0;
        engine->zoomAlerts = 0;
        engine->quits = 0;
        window.clearEvents();
        box->content()->emitOperation(c.code);
        EXPECT_EQ(engine->restartsWithGame, c.emulatorRestarts) << c.code;
        EXPECT_EQ(engine->zoomAlerts, c.zoomAlerts) << c.code;
        EXPECT_EQ(engine->quits, c.quits) << c.code;
        EXPECT_EQ(escPresses(window), c.childRuns) << c.code;
    }
}

// Built-in scenes first (main, pop-ups, desktop), then the remote ones. The pop-up scene clears a
// pop-up and never matches, so the desktop under it is found on the same tick.
TEST_F(BoxFixture, RecognitionTriesTheBuiltInScenesBeforeTheRemoteOnes)
{
    box->parseRemoteScenes(QLatin1String(kQuizScene));
    box->content()->setRunning();
    const QImage desktopWithQuiz = Screen()
                                       .colour(QRect(36, 127, 85, 83), qRgb(0xf3, 0x80, 0x25), 3001)
                                       .colour(QRect(0, 0, 10, 10), qRgb(255, 255, 255), 50);
    const struct
    {
        const char *what;
        QImage screen;
        const char *scene; // object name, "" for none
    } cases[] = {
        {"main", mainScreen(), "GameSceneMain"},
        {"desktop under a quiz", desktopWithQuiz, "GameSceneOK"},
        {"quiz", quizScreen(), "QuizScene"},
        {"nothing", unknownScreen(), ""},
    };
    for (const auto &c : cases) {
        show(c.screen);
        GameScene *scene = box->detectScene();
        EXPECT_EQ(scene ? scene->objectName() : QString(), QLatin1String(c.scene)) << c.what;
    }
}

// stopBox used to unbind through an engine a box still linking may not have.
TEST_F(BoxFixture, StoppingALinkingBoxWithoutAnEngineOnlyStopsIt)
{
    box->setEngine(static_cast<Engine *>(nullptr));
    box->markStarting();
    box->stopBox(5);
    EXPECT_TRUE(box->content()->isStopped());
    EXPECT_EQ(log.lines(), (QStringList{"[0][5]"}));
    box->stopBox(6); // a stopped box logs nothing
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_FALSE(box->startBox());
    EXPECT_FALSE(box->isThreadRunning());
}

// The GUI reads the engine while the worker replaces it: a reader's reference keeps the old engine
// alive until the reader lets it go.
TEST_F(BoxFixture, AReplacedEngineLivesAsLongAsAReaderHoldsIt)
{
    std::shared_ptr<Engine> held = box->engine();
    bool destroyed = false;
    QObject::connect(held.get(), &QObject::destroyed, [&] { destroyed = true; });
    box->setEngine(new TestEngine(QStringLiteral("/emulators/other")));
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(held->emulatorName(), QStringLiteral("Test 1.0"));
    held.reset();
    EXPECT_TRUE(destroyed);

    std::atomic<bool> done{false};
    std::thread replacer([&] {
        for (int i = 0; i < 300; ++i)
            box->setEngine(new TestEngine(QStringLiteral("/emulators/%1").arg(i)));
        done = true;
    });
    int reads = 0;
    while (!done) {
        if (const std::shared_ptr<Engine> current = box->engine())
            reads += current->emulatorPath().startsWith(QLatin1String("/emulators/")) ? 1 : 0;
    }
    replacer.join();
    EXPECT_GT(reads, 0);
}

TEST_F(BoxFixture, TheSettingsListGoesOutForTheShownBoxOnly)
{
    QSignalSpy spy(box.get(), &GameBox::active_settings_updated);
    box->content()->setCurrent(false);
    box->emitActiveSettingUpdated();
    EXPECT_EQ(spy.size(), 0);
    box->content()->setCurrent(true);
    box->emitActiveSettingUpdated();
    ASSERT_EQ(spy.size(), 1);
    const auto items = spy.at(0).at(1).value<QList<SettingItem>>();
    const Configuration &configuration = Configuration::instance();
    QStringList keys;
    for (const SettingItem &item : items) {
        keys << item.key();
        EXPECT_EQ(item.scope(), SettingScope::Share);
    }
    QStringList expected;
    for (const QString &key : configuration.keysOfScope(-1))
        if (configuration.itemScope(key) != SettingScope::Acct)
            expected << key;
    EXPECT_EQ(keys, expected);
}
