// Account switching played by a running box against the simulated game: the box's own loop, its
// engine and the login hooks; the game's logged-in account, the box log and the typed text are
// the check.
#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/tracecapture.h"
#include "device/bluestacks_926.h"
#include "device/enginekeeper.h"
#include "gamefixture.h"
#include "platform/desktop.h"
#include "platform/desktopwindow.h"
#include "platform/paths.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRect>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

void PrintTo(const QString &text, std::ostream *out);

namespace {
const QString kSina = QStringLiteral("com.hcg.cok.cn1");
const QString kEwan = QStringLiteral("com.hcg.cok.ewan");
const QString kActivity = QStringLiteral("/org.cocos2dx.lib.MainActivity");

QJsonObject gameAccount(const QString &name, const QString &password, const QString &client = kSina)
{
    return QJsonObject{{"name", name}, {"password", password}, {"client", client}};
}

} // namespace

// One box with a BlueStacks engine on the simulated world, its loop on its own thread in lockstep
// with the test, which moves the time by sleeping.
class SwitchPlay : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        clock.setLockstep(true);
        clock.threadStarted();
        Engine::setGameClients({{0, {0, QStringLiteral("sina"), 0, kSina, kSina + kActivity}},
                                {5, {5, QStringLiteral("ewan"), 0, kEwan, kEwan + kActivity}}});
    }
    void TearDown() override
    {
        {
            Clock::JoinScope joining;
            box.reset();
        }
        Engine::setGameClients({});
        GameFixture::TearDown();
    }

    // Loads a world whose BlueStacks game is the object, makes the box with the account list and
    // each slot's client type, starts the emulator with the game and the box's loop.
    void run(const QJsonObject &game, const QString &accountList, int clientType,
             const std::function<void(GameBox &)> &prepare = {})
    {
        const QJsonObject instance{{"id", "Android"}, {"bootSeconds", 20}, {"game", game}};
        ASSERT_TRUE(SimulatedWorld::instance().load(QJsonObject{
            {"emulators",
             QJsonArray{QJsonObject{{"type", "BlueStacks"}, {"instances", QJsonArray{instance}}}}}}))
            << SimulatedWorld::instance().lastError().toStdString();
        box = std::make_unique<GameBox>(0);
        engine = new BlueStacks_926(BlueStacks_926::installedDir(), BlueStacks_926::installedVersion());
        box->setEngine(engine);
        box->initOnce();
        Properties &properties = *box->content()->properties();
        properties.setValue(QStringLiteral("GameAccts"), accountList, true);
        properties.setValue(QStringLiteral("TotalVliadAcctNum"), 2, true);
        properties.buildGameAccts();
        properties.onWriteItemsTimer();
        for (GameAcct *acct : properties.gameAccts()) {
            acct->setSetting(QStringLiteral("GameClientType"), clientType);
            // A saved name picture: the main scene's account check then opens no panel.
            QImage name(170, 28, QImage::Format_RGB888);
            name.fill(Qt::black);
            acct->saveNameImage(name);
        }
        lines.listen(box->content()->logger());
        if (prepare)
            prepare(*box);
        box->content()->properties()->setValue(QStringLiteral("GameClientType"), clientType, false);
        box->markStarting();
        ASSERT_TRUE(engine->restartWithGame());
        clock.sleepMs(10'000); // the game loads
        box->resetBox();
        ASSERT_TRUE(box->startBox());
    }
    // The box's emulator instance as the world has it now.
    static SimulatedWorld::InstanceInfo instance()
    {
        return *SimulatedWorld::instance().findInstance(QStringLiteral("BlueStacks"),
                                                        QStringLiteral("Android"));
    }
    SimulatedGame::Snapshot game() { return instance().game->snapshot(); }
    // Lets the game run until it shows the screen, at most a minute; false when it did not.
    bool reachScreen(const QString &screen)
    {
        for (int i = 0; i < 600 && game().screen != screen; ++i)
            clock.sleepMs(100);
        return game().screen == screen;
    }
    // The texts typed into the device, in order.
    QStringList typed() const
    {
        QStringList texts;
        for (const QString &command : instance().device->commands())
            if (command.startsWith(QLatin1String("input text ")))
                texts << command.mid(11).remove(QLatin1Char('\'')); // the shell's quotes go
        return texts;
    }
    // Sleeps a second at a time until the condition holds; false when it did not within the time.
    bool waitFor(const std::function<bool()> &holds, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            if (holds())
                return true;
            clock.sleepMs(1000);
        }
        return holds();
    }
    bool logged(const QString &line) { return lines.get().contains(line); }
    Properties &properties() { return *box->content()->properties(); }
    GameAcct *slot(int i) { return properties().gameAccts().at(i); }

    // A box's log lines as they are logged, from any thread.
    struct Lines
    {
        void listen(Logger *logger)
        {
            logger->activate();
            QObject::connect(logger, &Logger::active_logger_updated, [this](const Line &line) {
                std::lock_guard<std::mutex> lock(mutex);
                all << line.text().section(QLatin1Char(' '), 2);
            });
        }
        QStringList get()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return all;
        }
        std::mutex mutex;
        QStringList all;
    } lines;

    std::unique_ptr<GameBox> box;
    BlueStacks_926 *engine = nullptr; // the box's
};

TEST_F(SwitchPlay, TheSinaHookLogsInTheFirstAccountThenTheNextAfterItsCycle)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("b", "2")}},
                    {"loggedIn", "b"}},
        QStringLiteral("a|1||b|2"), 0);
    // The first tick picks the first slot; the main scene's hook types its password, then its name.
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("change acct success a|***")); }, 60));
    EXPECT_TRUE(logged(QStringLiteral("change sina next acct a")));
    EXPECT_EQ(typed(), QStringList({"1", "a"}));
    EXPECT_EQ(properties().changeAcctFlag(), ChangeAcctDone);
    EXPECT_TRUE(waitFor([&] { return game().account == QLatin1String("a"); }, 15));
    // After the account's cycle the next one comes in.
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("change acct success b|***")); }, 60));
    EXPECT_EQ(typed(), QStringList({"1", "a", "2", "b"}));
    EXPECT_TRUE(waitFor([&] { return game().account == QLatin1String("b"); }, 15));
    EXPECT_EQ(properties().currentAcctIndex(), 1);
}

TEST_F(SwitchPlay, ARefusedPasswordDropsTheAccountAndTheNextOneComesIn)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "not 1"), gameAccount("b", "2")}},
                    {"loggedIn", "b"}},
        QStringLiteral("a|1||b|2"), 0);
    const QString cfg = Configuration::instance().iniPath();
    QFile file(cfg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    ASSERT_TRUE(waitFor([&] { return slot(0)->state() == GameAcct::Invalid; }, 60));
    EXPECT_TRUE(
        logged(QStringLiteral("a|*** acct and password are invalid,set the acct invalid!change next acct")));
    EXPECT_FALSE(slot(0)->isValid());
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("change acct success b|***")); }, 60));
    // Refused twice, the form opened afresh for the second typing.
    EXPECT_EQ(typed(), QStringList({"1", "a", "1", "a", "2", "b"}));
    EXPECT_TRUE(waitFor([&] { return game().account == QLatin1String("b"); }, 15));

    // The account list stays as the user typed it.
    properties().onWriteItemsTimer();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SwitchPlay, AFormThatNeverShowsRestartsTheGameAndTheHookRunsAgain)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("b", "2")}},
                    {"loggedIn", "b"},
                    {"switches", QJsonObject{{"hungPanel", true}}}},
        QStringLiteral("a|1||b|2"), 0);
    const auto gameStarts = [] {
        return instance().device->commands().filter(QStringLiteral("am start")).size();
    };
    const int starts = gameStarts();
    clock.sleepMs(120'000);
    EXPECT_GE(gameStarts() - starts, 2); // restarted after each wait for the form
    EXPECT_TRUE(typed().isEmpty());
    EXPECT_EQ(properties().changeAcctFlag(), ChangeAcctSwitching);
    EXPECT_TRUE(slot(0)->isValid());
}

TEST_F(SwitchPlay, TypingOnAnOfflineDeviceRestartsTheEmulatorAndKeepsTheAccount)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("b", "2")}},
                    {"loggedIn", "b"}},
        QStringLiteral("a|1||b|2"), 0);
    // The hook looks for the form a second after it opens: the device goes offline before.
    ASSERT_TRUE(reachScreen(QStringLiteral("sinaForm"))) << game().screen.toStdString();
    const qint64 emulator = instance().processId;
    instance().device->setState(QStringLiteral("offline"));
    ASSERT_TRUE(waitFor([&] { return instance().processId != emulator && instance().booted; }, 120));
    EXPECT_TRUE(slot(0)->isValid());
    EXPECT_EQ(slot(0)->state(), int(GameAcct::NotLoggedIn));
    EXPECT_EQ(properties().changeAcctFlag(), ChangeAcctSwitching);
    EXPECT_FALSE(
        logged(QStringLiteral("a|*** acct and password are invalid,set the acct invalid!change next acct")));
    instance().device->setState(QStringLiteral("device"));
}

// A Stop while the sina hook is at its form leaves the game there, and the next Start switches to
// the same account on the same client: the game starts afresh at that switch rather than show a
// screen the box counts down as unknown, and the account logs in.
TEST_F(SwitchPlay, AStartAfterAStopInTheSinaFormStartsFromAKnownScreen)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("b", "2")}},
                    {"loggedIn", "b"}},
        QStringLiteral("a|1||b|2"), 0);
    ASSERT_TRUE(reachScreen(QStringLiteral("sinaForm"))) << game().screen.toStdString();
    box->requestStop();
    ASSERT_TRUE(waitFor([&] { return box->content()->isStopped(); }, 5));
    ASSERT_EQ(game().screen, QStringLiteral("sinaForm"));
    const int stoppedAt = lines.get().size();

    box->markStarting();
    box->resetBox();
    ASSERT_TRUE(box->startBox());
    const auto since = [&] {
        return lines.get().mid(stoppedAt);
    };
    ASSERT_TRUE(waitFor([&] { return since().contains(QStringLiteral("change acct success a|***")); }, 120))
        << since().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(waitFor([&] { return game().account == QLatin1String("a"); }, 15));
    const QStringList unknown = since().filter(QStringLiteral("unknown_scene"));
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(slot(0)->isValid());
}

TEST_F(SwitchPlay, ALoginDelayStopsTheGameForItsMinutesAndAStopEndsTheWait)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("b", "2")}},
                    {"loggedIn", "b"}},
        QStringLiteral("a|1||b|2"), 0);
    // The restart requests the box gets, with their times.
    std::mutex requestsMutex;
    QList<QPair<int, qint64>> requests;
    QObject::connect(box->content(), &GameBoxContent::fixGameStatus, [&](int mode) {
        std::lock_guard<std::mutex> lock(requestsMutex);
        requests << qMakePair(mode, clock.msecsSinceEpoch());
    });
    const auto modes = [&] {
        std::lock_guard<std::mutex> lock(requestsMutex);
        QList<int> all;
        for (const auto &request : requests)
            all << request.first;
        return all;
    };
    // At the first tick, a second from now, the first account may log in again in 90 s.
    slot(0)->setRankSlot(0, RankSlot(int(clock.msecsSinceEpoch() / 1000) + 91, 0, 0, 3));
    slot(0)->updateTimeMarkers();
    ASSERT_TRUE(waitFor([&] { return modes().size() >= 2; }, 200));
    EXPECT_TRUE(logged(QStringLiteral("wait 2 minutes then login")));
    {
        std::lock_guard<std::mutex> lock(requestsMutex);
        EXPECT_EQ(requests.at(0).first, 7);
        EXPECT_EQ(requests.at(1).first, 0);
        EXPECT_EQ(requests.at(1).second - requests.at(0).second, 120'000);
    }

    // A stop during a second delay ends it at once, and the stopped box starts nothing.
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("change acct success a|***")); }, 60));
    for (int i : {0, 1}) {
        slot(i)->setRankSlot(0, RankSlot(int(clock.msecsSinceEpoch() / 1000) + 600, 0, 0, 3));
        slot(i)->updateTimeMarkers();
    }
    ASSERT_TRUE(waitFor([&] { return modes().size() >= 3; }, 60));
    const qint64 stoppedAt = clock.msecsSinceEpoch();
    box->requestStop();
    ASSERT_TRUE(waitFor([&] { return box->content()->isStopped(); }, 5));
    EXPECT_LE(clock.msecsSinceEpoch() - stoppedAt, 5000);
    clock.sleepMs(5000);
    std::lock_guard<std::mutex> lock(requestsMutex);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(2).first, 7);
}

namespace {
const char kEwanScene[] =
    "ewan/90/true/GetColorNum:141,420,378,451:fe6700-0f0f0f:1.0:4000/key:esc:0/ewan_login";

// Readies a box of three accounts taking part, the one in the slot on the ewan client, the others
// on the sina client.
std::function<void(GameBox &)> threeAccountsOneOnEwan(int ewanSlot)
{
    return [ewanSlot](GameBox &box) {
        box.parseRemoteScenes(QLatin1String(kEwanScene));
        Properties &properties = *box.content()->properties();
        properties.setValue(QStringLiteral("TotalVliadAcctNum"), 3, true);
        properties.gameAccts().at(ewanSlot)->setSetting(QStringLiteral("GameClientType"), 5);
    };
}
} // namespace

TEST_F(SwitchPlay, TheEwanHookLogsInAtTheClientsLoginScreen)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("e1", "p1", kEwan), gameAccount("e2", "p2", kEwan)}}},
        QStringLiteral("e1|p1||e2|p2"), 5,
        [](GameBox &box) { box.parseRemoteScenes(QLatin1String(kEwanScene)); });
    ASSERT_TRUE(waitFor([&] { return game().account == QLatin1String("e1"); }, 60));
    EXPECT_TRUE(logged(QStringLiteral("change ewan next acct e1")));
    EXPECT_EQ(typed().mid(0, 2), QStringList({"e1", "p1"}));
    EXPECT_TRUE(waitFor([&] { return properties().changeAcctFlag() != ChangeAcctSwitching; }, 5));
    EXPECT_EQ(properties().currentAcctIndex(), 0);
}

TEST_F(SwitchPlay, ARefusedEwanLoginDropsTheAccount)
{
    run(QJsonObject{{"accounts",
                     QJsonArray{gameAccount("e1", "other", kEwan), gameAccount("e2", "p2", kEwan)}}},
        QStringLiteral("e1|p1||e2|p2"), 5,
        [](GameBox &box) { box.parseRemoteScenes(QLatin1String(kEwanScene)); });
    ASSERT_TRUE(waitFor([&] { return slot(0)->state() == GameAcct::Invalid; }, 60));
    EXPECT_TRUE(
        logged(QStringLiteral("e1|*** acct and password are invalid,set the acct invalid!change next acct")));
    ASSERT_TRUE(waitFor([&] { return game().account == QLatin1String("e2"); }, 90));
}

// A box whose accounts play on both clients, without login waits: a switch to an account of the
// other client starts that account's client before anything is typed, so the sina account after
// the ewan one logs in on the sina client, and every account plays its cycles in turn.
TEST_F(SwitchPlay, AccountsOfBothClientsTakeTurnsEachOnItsOwnClient)
{
    run(QJsonObject{{"accounts",
                     QJsonArray{gameAccount("a", "1"), gameAccount("e", "p", kEwan), gameAccount("b", "2")}},
                    {"loggedIn", "a"}},
        QStringLiteral("a|1||e|p||b|2"), 0, threeAccountsOneOnEwan(1));
    // At each switch, the account that had the turn and the client it played on.
    struct Played
    {
        std::mutex mutex;
        QStringList turns;
    };
    const auto played = std::make_shared<Played>(); // the box may log on after the test's end
    QObject::connect(
        box->content()->logger(), &Logger::active_logger_updated, [this, played](const Line &line) {
            if (!line.text().contains(QLatin1String(" next acct ")))
                return;
            const SimulatedGame::Snapshot now = game();
            std::lock_guard<std::mutex> lock(played->mutex);
            played->turns << now.account + QLatin1Char('/') + now.package.section(QLatin1Char('.'), -1);
        });
    const auto turns = [played] {
        std::lock_guard<std::mutex> lock(played->mutex);
        return played->turns;
    };
    ASSERT_TRUE(waitFor([&] { return turns().size() >= 8; }, 3600));
    // The first switch finds the sina client's own account in the game.
    EXPECT_EQ(turns().mid(0, 8),
              QStringList({"a/cn1", "a/cn1", "e/ewan", "b/cn1", "a/cn1", "e/ewan", "b/cn1", "a/cn1"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(slot(i)->isValid()) << i;
    EXPECT_TRUE(lines.get().filter(QStringLiteral("acct and password are invalid")).isEmpty());
}

// A Stop during the switch to the ewan account leaves that client part-way through its login; the
// Start's first switch, to a sina account, restarts the game for its client anyway and so settles
// what the Stop left. The next switch, between two sina accounts, restarts nothing.
TEST_F(SwitchPlay, AStopsRestartIsUsedUpByTheNextSwitchWhateverItsClient)
{
    run(QJsonObject{{"accounts",
                     QJsonArray{gameAccount("a", "1"), gameAccount("b", "2"), gameAccount("e", "p", kEwan)}},
                    {"loggedIn", "a"}},
        QStringLiteral("a|1||b|2||e|p"), 0, threeAccountsOneOnEwan(2));
    const QString restart = QStringLiteral("restart_game");
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("change ewan next acct e")); }, 3600));
    box->requestStop();
    ASSERT_TRUE(waitFor([&] { return box->content()->isStopped(); }, 5));
    ASSERT_EQ(properties().changeAcctFlag(), ChangeAcctSwitching);
    const int stoppedAt = lines.get().size();

    box->markStarting();
    box->resetBox();
    ASSERT_TRUE(box->startBox());
    const QString inB = QStringLiteral("change acct success b|***");
    ASSERT_TRUE(waitFor([&] { return lines.get().mid(stoppedAt).contains(inB); }, 3600));
    const QStringList since = lines.get().mid(stoppedAt);
    const int toA = since.indexOf(QStringLiteral("change sina next acct a"));
    const int toB = since.indexOf(QStringLiteral("change sina next acct b"));
    ASSERT_GE(toA, 0);
    ASSERT_GT(toB, toA) << qPrintable(since.join(QLatin1Char('\n')));
    EXPECT_EQ(since.value(toA + 1), restart);
    EXPECT_FALSE(since.mid(toB, since.indexOf(inB) - toB).contains(restart))
        << qPrintable(since.mid(toB).join(QLatin1Char('\n')));
}

// Without a switch under way the login screen's own action runs: escape, nothing typed.
TEST_F(SwitchPlay, WithoutASwitchTheEwanScenesOwnActionRuns)
{
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("e1", "p1", kEwan)}}}, QStringLiteral("e1|p1"), 5,
        [](GameBox &box) { box.parseRemoteScenes(QLatin1String(kEwanScene)); });
    // One account taking part, already current: the switch is done at the first tick.
    properties().setValue(QStringLiteral("TotalVliadAcctNum"), 1, false);
    QStringList keys;
    const std::shared_ptr<DesktopWindow> window = Desktop::instance().window(engine->renderWindow());
    SimulatedGame *shown = instance().game.get();
    std::mutex keysMutex;
    window->setInputSink([&](const WindowInputEvent &event) {
        if (event.kind == WindowInputEvent::Kind::KeyPress) {
            std::lock_guard<std::mutex> lock(keysMutex);
            keys << event.key;
        }
        shown->input(event);
    });
    ASSERT_TRUE(waitFor([&] { return properties().changeAcctFlag() == ChangeAcctDone; }, 10));
    clock.sleepMs(5000);
    EXPECT_EQ(game().screen, QStringLiteral("ewanForm"));
    std::lock_guard<std::mutex> lock(keysMutex);
    EXPECT_TRUE(keys.contains(QStringLiteral("esc")));
    EXPECT_TRUE(typed().isEmpty());
}

// Passwords with blanks and the shell's own characters reach the game's form as typed, and no
// log line, Qt message or file but the settings file holds them.
TEST_F(SwitchPlay, PasswordsReachTheGameExactlyAndNowhereElse)
{
    const QString first = QStringLiteral("it's a \"p$w\"; rm x & y");
    const QString second = QStringLiteral("two  blanks $(id) `id` 'q'");
    TraceCapture messages;
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", first), gameAccount("b", second)}},
                    {"loggedIn", "b"}},
        QStringLiteral("a|%1||b|%2").arg(first, second), 0);
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("change acct success b|***")); }, 120));
    EXPECT_TRUE(waitFor([&] { return game().account == QLatin1String("b"); }, 15));
    EXPECT_FALSE(slot(0)->state() == GameAcct::Invalid);

    box->content()->logger()->flush();
    properties().onWriteItemsTimer();
    for (const QString &secret : {first, second}) {
        const QByteArray bytes = secret.toUtf8();
        EXPECT_FALSE(lines.get().join(QLatin1Char('\n')).contains(secret));
        EXPECT_FALSE(messages.anyLineContains(secret));
        for (const QString &folder : {root.dataRoot(), root.programDir()}) {
            QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                if (QFileInfo(path) == QFileInfo(Configuration::instance().iniPath()))
                    continue;
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
                EXPECT_FALSE(file.readAll().contains(bytes)) << path.toStdString();
            }
        }
    }
    // The settings file is where they belong.
    QFile cfg(Configuration::instance().iniPath());
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cfg.readAll().contains("rm x & y"));
}

namespace {
// Where the sina form's Login button and the account panel's button that opens the form are clicked.
const QRect kSinaLoginButton(QPoint(127, 421), QPoint(207, 444));
const QRect kSinaFormOpener(QPoint(244, 55), QPoint(284, 95));

// An adb command typing into a login form that hangs, ended by the adb time limit or killed by the
// adb keeper.
struct HungTypingCase
{
    const char *form;    // "sina" or "ewan"
    const char *hung;    // "password" or "name"
    bool killedByKeeper; // else the time limit ends it
};

void PrintTo(const HungTypingCase &c, std::ostream *out)
{
    *out << c.form << " " << c.hung << (c.killedByKeeper ? " killed by the keeper" : " past the time limit");
}
} // namespace

class HungTyping : public SwitchPlay, public ::testing::WithParamInterface<HungTypingCase>
{
};

// What a hung adb command was to type never reached the form: the form's refusal of what it holds
// says nothing about the account. The emulator restarts, the account stays valid and logs in.
TEST_P(HungTyping, KeepsTheAccountAndLogsItInAfterARestart)
{
    const HungTypingCase c = GetParam();
    const bool sina = QLatin1String(c.form) == QLatin1String("sina");
    const QString name = sina ? QStringLiteral("a") : QStringLiteral("e1");
    const QString password = sina ? QStringLiteral("1") : QStringLiteral("p1");
    const QString hung = QLatin1String(c.hung) == QLatin1String("name") ? name : password;
    const ScopedAdbTimeLimit limit(5000);
    const auto holdTyping = [&](GameBox &) {
        instance().device->holdTyping(hung);
    };
    if (sina)
        run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("b", "2")}},
                        {"loggedIn", "b"}},
            QStringLiteral("a|1||b|2"), 0, holdTyping);
    else
        run(QJsonObject{{"accounts",
                         QJsonArray{gameAccount("e1", "p1", kEwan), gameAccount("e2", "p2", kEwan)}}},
            QStringLiteral("e1|p1||e2|p2"), 5, [&](GameBox &box) {
                box.parseRemoteScenes(QLatin1String(kEwanScene));
                holdTyping(box);
            });
    const qint64 emulator = instance().processId;
    // The keeper checks four times a second, so its eleventh check comes before the time limit.
    EngineKeeper keeper;
    const auto held = [&] {
        return instance().device->heldCalls();
    };
    for (int i = 0; i < 600 && held().isEmpty(); ++i) {
        clock.sleepMs(c.killedByKeeper ? 250 : 1000);
        if (c.killedByKeeper)
            keeper.killStuckCalls();
    }
    ASSERT_EQ(held().size(), 1);
    EXPECT_TRUE(held().first().command.startsWith(QLatin1String("shell input text ")))
        << qPrintable(held().first().command);
    EXPECT_EQ(held().first().killed, c.killedByKeeper);

    ASSERT_TRUE(waitFor([&] { return game().account == name; }, 300));
    EXPECT_NE(instance().processId, emulator);
    EXPECT_TRUE(slot(0)->isValid());
    EXPECT_NE(slot(0)->state(), int(GameAcct::Invalid));
    EXPECT_TRUE(lines.get().filter(QStringLiteral("acct and password are invalid")).isEmpty())
        << qPrintable(lines.get().join(QLatin1Char('\n')));

    // The login the hung command cut short went no further: nothing typed after the held text (the
    // device records the typing it answered), and the sina form's Login not clicked until the hook
    // had opened the form afresh.
    const QStringList fields = sina ? QStringList{password, name} : QStringList{name, password};
    EXPECT_EQ(typed(), fields.mid(0, fields.indexOf(hung)) + fields)
        << qPrintable(typed().join(QLatin1Char('|')));
    if (sina) {
        const QVector<QPoint> clicks = game().clicks;
        const auto login =
            std::find_if(clicks.begin(), clicks.end(), [](QPoint p) { return kSinaLoginButton.contains(p); });
        ASSERT_NE(login, clicks.end());
        EXPECT_EQ(std::count_if(clicks.begin(), login, [](QPoint p) { return kSinaFormOpener.contains(p); }),
                  2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LoginForms, HungTyping,
    ::testing::Values(HungTypingCase{"sina", "password", false}, HungTypingCase{"sina", "name", false},
                      HungTypingCase{"sina", "password", true}, HungTypingCase{"ewan", "password", false},
                      HungTypingCase{"ewan", "name", false}, HungTypingCase{"ewan", "name", true}));

namespace {
// The pop-up of the soak that covered the sina form: its close box lies on the form's name field.
constexpr int kTipPopup = 5;

// When a pop-up lands over a login form while the hook types into it: right after the click on a
// field, as that click comes (so the click itself closes it and leaves no trace), or right after a
// field's text is typed. Each lands once, the first time its moment comes.
enum class Landing { AfterClick, AsClicked, AfterTyping };

struct PopupCase
{
    const char *form;  // "sina" or "ewan"
    const char *field; // "password" or "name": the field whose click or typing the pop-up meets
    Landing landing;
    bool rightPassword; // else the game knows another password for the account
    QStringList typed;  // the texts the device got for the account
    int logins;         // presses of the sina form's Login, or of the ewan form's Enter pairs
};

void PrintTo(const PopupCase &c, std::ostream *out)
{
    const char *landings[] = {"after the click on", "as the click comes on", "after the typing of"};
    *out << c.form << " " << landings[int(c.landing)] << " " << c.field
         << (c.rightPassword ? "" : ", wrong password");
}

// The moment of the pop-up as the input reaches the game, and what the test learns of it, shared
// with the box's thread and the device's.
struct PopupLanding
{
    PopupLanding(std::shared_ptr<SimulatedGame> game, const PopupCase &c, QPoint field, QString text)
        : game(std::move(game)), landing(c.landing), field(field), text(std::move(text))
    {}
    // Lands the pop-up when the moment is this one and it has not landed yet.
    void at(Landing moment)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (moment != landing || startsAtLanding >= 0 || !game->coverWithPopup(kTipPopup))
            return;
        startsAtLanding = gameStarts();
    }
    static int gameStarts()
    {
        return SimulatedWorld::instance()
            .findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"))
            ->device->commands()
            .filter(QStringLiteral("am start"))
            .size();
    }

    const std::shared_ptr<SimulatedGame> game;
    const Landing landing;
    const QPoint field; // where the field's click comes
    const QString text; // what its typing sends
    std::mutex mutex;
    int startsAtLanding = -1; // the game's starts so far when the pop-up landed
    QStringList keys;         // the keys pressed in the game's window
};

// Passes the device's news on to the game; once the text is typed, the pop-up lands over it.
class TypingWatch : public SimulatedDevice::AppListener
{
public:
    explicit TypingWatch(std::shared_ptr<PopupLanding> landing) : m_landing(std::move(landing)) {}
    void appStarted(const QString &component, bool stoppedFirst) override
    {
        m_landing->game->appStarted(component, stoppedFirst);
    }
    void appStopped(const QString &package) override { m_landing->game->appStopped(package); }
    void homePressed() override { m_landing->game->homePressed(); }
    void textTyped(const QString &text) override
    {
        m_landing->game->textTyped(text);
        if (text == m_landing->text)
            m_landing->at(Landing::AfterTyping);
    }
    void keyEvent(int code) override { m_landing->game->keyEvent(code); }
    void deviceReset() override { m_landing->game->deviceReset(); }

private:
    const std::shared_ptr<PopupLanding> m_landing;
};
} // namespace

class PopupOverLoginForm : public SwitchPlay, public ::testing::WithParamInterface<PopupCase>
{
};

// A pop-up that covers the login form while the hook types makes the typing go nowhere, or into
// the wrong field: the form's refusal of it says nothing about the account. The hook closes the
// pop-up, opens the form afresh and types the account whole once more, without a restart of the
// game: the right account stays valid and logs in. A wrong password is still refused, after one
// more whole typing at most, with its one log line.
TEST_P(PopupOverLoginForm, NeitherDropsARightAccountNorKeepsAWrongOne)
{
    const PopupCase c = GetParam();
    const bool sina = QLatin1String(c.form) == QLatin1String("sina");
    const bool onName = QLatin1String(c.field) == QLatin1String("name");
    const QString name = sina ? QStringLiteral("a") : QStringLiteral("e1");
    const QString known =
        c.rightPassword ? (sina ? QStringLiteral("1") : QStringLiteral("p1")) : QStringLiteral("x");
    // The ewan form remembers the world's first ewan account: only the typing logs e1 in.
    if (sina)
        run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", known), gameAccount("b", "2")}},
                        {"loggedIn", "b"}},
            QStringLiteral("a|1||b|2"), 0);
    else
        run(QJsonObject{{"accounts",
                         QJsonArray{gameAccount("e2", "p2", kEwan), gameAccount("e1", known, kEwan)}}},
            QStringLiteral("e1|p1||e2|p2"), 5,
            [](GameBox &box) { box.parseRemoteScenes(QLatin1String(kEwanScene)); });

    const QPoint field =
        sina ? (onName ? QPoint(76, 320) : QPoint(77, 363)) : (onName ? QPoint(280, 205) : QPoint(261, 247));
    const QString text = onName ? name : (sina ? QStringLiteral("1") : QStringLiteral("p1"));
    const auto landing = std::make_shared<PopupLanding>(instance().game, c, field, text);
    instance().device->setAppListener(std::make_shared<TypingWatch>(landing));
    Desktop::instance()
        .window(engine->renderWindow())
        ->setInputSink([landing](const WindowInputEvent &event) {
            using Kind = WindowInputEvent::Kind;
            const bool atField = event.pos == landing->field;
            if (atField && event.kind == Kind::ButtonDown)
                landing->at(Landing::AsClicked);
            landing->game->input(event);
            if (atField && event.kind == Kind::ButtonUp)
                landing->at(Landing::AfterClick);
            if (event.kind == Kind::KeyPress) {
                std::lock_guard<std::mutex> lock(landing->mutex);
                landing->keys << event.key;
            }
        });
    const auto landed = [landing] {
        std::lock_guard<std::mutex> lock(landing->mutex);
        return landing->startsAtLanding;
    };
    const auto logins = [&] {
        if (!sina) {
            std::lock_guard<std::mutex> lock(landing->mutex);
            return int(landing->keys.count(QStringLiteral("enter"))) / 2;
        }
        const QVector<QPoint> clicks = game().clicks;
        return int(std::count_if(clicks.begin(), clicks.end(),
                                 [](QPoint p) { return kSinaLoginButton.contains(p); }));
    };
    const QString refused =
        name + QStringLiteral("|*** acct and password are invalid,set the acct invalid!change next acct");

    ASSERT_TRUE(waitFor([&] { return landed() >= 0; }, 120));
    if (c.rightPassword) {
        ASSERT_TRUE(waitFor([&] { return game().account == name; }, 60))
            << "on " << game().screen.toStdString() << ": "
            << qPrintable(lines.get().join(QLatin1Char('\n')));
        EXPECT_TRUE(slot(0)->isValid());
        EXPECT_NE(slot(0)->state(), int(GameAcct::Invalid));
        EXPECT_FALSE(logged(refused));
        // Logged in at its own switch, the box never moved on to another account, and the game
        // did not restart for it.
        EXPECT_EQ(lines.get().filter(QStringLiteral("next acct")).size(), 1)
            << qPrintable(lines.get().join(QLatin1Char('\n')));
        EXPECT_EQ(PopupLanding::gameStarts(), landed());
    } else {
        ASSERT_TRUE(waitFor([&] { return slot(0)->state() == GameAcct::Invalid; }, 60));
        EXPECT_FALSE(slot(0)->isValid());
        EXPECT_EQ(lines.get().count(refused), 1);
    }
    EXPECT_EQ(typed().mid(0, c.typed.size()), c.typed) << qPrintable(typed().join(QLatin1Char('|')));
    EXPECT_EQ(logins(), c.logins);
    if (!c.rightPassword)
        EXPECT_TRUE(waitFor([&] { return game().account == QLatin1String(sina ? "b" : "e2"); }, 120));
}

INSTANTIATE_TEST_SUITE_P(
    AtEachStep, PopupOverLoginForm,
    ::testing::Values(
        // The soak's: the password goes nowhere, the name field's click closes the pop-up.
        PopupCase{"sina", "password", Landing::AfterClick, true, {"1", "1", "a"}, 1},
        PopupCase{"sina", "password", Landing::AfterTyping, true, {"1", "1", "a"}, 1},
        // Nothing shows it: the name goes into the password field and the form refuses.
        PopupCase{"sina", "name", Landing::AsClicked, true, {"1", "a", "1", "a"}, 2},
        PopupCase{"sina", "name", Landing::AfterTyping, true, {"1", "a", "1", "a"}, 1},
        PopupCase{"ewan", "name", Landing::AfterClick, true, {"e1", "e1", "p1"}, 1},
        PopupCase{"ewan", "name", Landing::AfterTyping, true, {"e1", "e1", "p1"}, 1},
        PopupCase{"ewan", "password", Landing::AfterTyping, true, {"e1", "p1", "e1", "p1"}, 1},
        PopupCase{"sina", "password", Landing::AfterTyping, false, {"1", "1", "a", "1", "a"}, 2},
        PopupCase{"sina", "name", Landing::AsClicked, false, {"1", "a", "1", "a"}, 2},
        PopupCase{"ewan", "name", Landing::AfterTyping, false, {"e1", "e1", "p1", "e1", "p1"}, 2}));

namespace {
// What takes the ewan form away after the Enter of the first typing: the game crashes, or a
// screen no scene knows comes (over the form at once; over the game's loading only when the loading
// ends).
enum class Astray { GameCrash, UnknownScreen };

// The program's own ewan scene: a box that is not switching logs in with what the form holds.
const char kEwanEnterScene[] =
    "ewan/90/true/GetColorNum:141,420,378,451:fe6700-0f0f0f:1.0:4000/key:enter:1000/ewan_login";

struct AstrayCase
{
    Astray astray;
    bool rightPassword;
    QStringList typed;         // the texts the device got, in order, until the verdict
    qint64 afterEnterMs = 500; // when the fault comes: before the hook's first look, or in the loading
};

void PrintTo(const AstrayCase &c, std::ostream *out)
{
    *out << (c.astray == Astray::GameCrash ? "game crash" : "unknown screen")
         << (c.rightPassword ? "" : ", wrong password") << " " << c.afterEnterMs << " ms after the Enter";
}
} // namespace

class EwanFormGoneAstray : public SwitchPlay, public ::testing::WithParamInterface<AstrayCase>
{
};

// The ewan client has the account only once its loading ends in the account's city: the form gone
// says nothing before that. A crash before the city, in the loading or before it, brings the form
// back after a restart with the account the client remembers, and the box would play that
// account's city under the row of the one it switched to. So the game restarts, with a line that
// says why, and the account is typed again whole: a right account logs in as itself, a wrong one is
// refused at its next login. At no time is the switch done while the game plays another account
// than the box's.
TEST_P(EwanFormGoneAstray, NeverLetsTheBoxPlayAnotherAccountsCity)
{
    const AstrayCase c = GetParam();
    // The client remembers e2; only the typing logs e1 in.
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("e2", "p2", kEwan),
                                            gameAccount("e1", c.rightPassword ? "p1" : "x", kEwan)}}},
        QStringLiteral("e1|p1||e2|p2"), 5,
        [](GameBox &box) { box.parseRemoteScenes(QLatin1String(kEwanScene)); });
    const std::shared_ptr<SimulatedGame> simulated = instance().game;
    const auto enters = std::make_shared<std::atomic<int>>(0);
    Desktop::instance()
        .window(engine->renderWindow())
        ->setInputSink([simulated, enters](const WindowInputEvent &event) {
            simulated->input(event);
            if (event.kind == WindowInputEvent::Kind::KeyPress && event.key == QLatin1String("enter"))
                ++*enters;
        });
    for (int i = 0; i < 1200 && *enters < 2; ++i)
        clock.sleepMs(100);
    ASSERT_EQ(*enters, 2);
    clock.sleepMs(c.afterEnterMs);
    if (c.astray == Astray::GameCrash)
        ASSERT_TRUE(instance().device->closeApp());
    else
        simulated->showUnknownScreen();

    const QString wanted = c.rightPassword ? QStringLiteral("e1") : QStringLiteral("e2");
    QStringList played;        // the accounts the game played from the fault on, in turn
    bool refusedFirst = false; // e1 was set invalid before another account played
    QStringList astray;        // the moments the switch was done with another account in the game
    const auto settled = [&] {
        const QString account = game().account;
        if (!account.isEmpty() && (played.isEmpty() || played.last() != account)) {
            played << account;
            if (played.size() == 1)
                refusedFirst = !slot(0)->isValid();
        }
        const int index = account == QLatin1String("e1") ? 0 : account == QLatin1String("e2") ? 1 : -1;
        if (properties().changeAcctFlag() == ChangeAcctDone && index >= 0 &&
            index != properties().currentAcctIndex())
            astray << QStringLiteral("%1 in the game, slot %2 current")
                          .arg(account)
                          .arg(properties().currentAcctIndex());
        return account == wanted && properties().changeAcctFlag() == ChangeAcctDone;
    };
    ASSERT_TRUE(waitFor(settled, 180))
        << "on " << game().screen.toStdString() << ": " << qPrintable(lines.get().join(QLatin1Char('\n')));
    EXPECT_EQ(played.value(0), wanted) << qPrintable(played.join(QLatin1Char(' ')));
    EXPECT_TRUE(astray.isEmpty()) << qPrintable(astray.join(QLatin1Char('\n')));
    const QString refused =
        QStringLiteral("e1|*** acct and password are invalid,set the acct invalid!change next acct");
    EXPECT_EQ(lines.get().count(refused), c.rightPassword ? 0 : 1);
    const QString astrayLine =
        QStringLiteral("e1 did not come into its city after the ewan login,restart the game and login again");
    EXPECT_EQ(lines.get().count(astrayLine), 1);
    EXPECT_EQ(slot(0)->isValid(), c.rightPassword);
    EXPECT_EQ(refusedFirst, !c.rightPassword);
    EXPECT_EQ(typed().mid(0, c.typed.size()), c.typed) << qPrintable(typed().join(QLatin1Char('|')));
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheEnter, EwanFormGoneAstray,
    ::testing::Values(AstrayCase{Astray::GameCrash, true, {"e1", "p1", "e1", "p1"}},
                      AstrayCase{Astray::GameCrash, false, {"e1", "p1", "e1", "p1", "e1", "p1", "e2", "p2"}},
                      // The loading goes on to its end and the account is in, but the strange
                      // screen that stays after it is no city: the game restarts, and the form
                      // logs the account in again.
                      AstrayCase{Astray::UnknownScreen, true, {"e1", "p1"}},
                      AstrayCase{
                          Astray::UnknownScreen, false, {"e1", "p1", "e1", "p1", "e1", "p1", "e2", "p2"}},
                      // Inside the game's loading of 8 s.
                      AstrayCase{Astray::GameCrash, true, {"e1", "p1", "e1", "p1"}, 1500},
                      AstrayCase{Astray::GameCrash, true, {"e1", "p1", "e1", "p1"}, 4000}));

// A game that loads in a second and puts a pop-up over the city it enters: the ewan login waits for
// the account's city, closing what the game puts up on the way, so the account plays after its
// first typing instead of being typed again and again.
class FastLoadingPopup : public SwitchPlay, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(FastLoadingPopup, LetsTheEwanAccountPlayAfterItsFirstTyping)
{
    const QString popup = QLatin1String(GetParam());
    bool isNumber = false;
    const int number = popup.toInt(&isNumber);
    run(QJsonObject{{"accounts", QJsonArray{gameAccount("e2", "p2", kEwan), gameAccount("e1", "p1", kEwan)}},
                    {"timings", QJsonObject{{"loading", 1}}},
                    {"switches", QJsonObject{{"popup", isNumber ? QJsonValue(number) : QJsonValue(popup)}}}},
        QStringLiteral("e1|p1||e2|p2"), 5,
        [](GameBox &box) { box.parseRemoteScenes(QLatin1String(kEwanScene)); });
    ASSERT_TRUE(waitFor(
        [&] {
            return game().account == QLatin1String("e1") && properties().changeAcctFlag() == ChangeAcctDone &&
                   properties().currentAcctIndex() == 0;
        },
        180))
        << "on " << game().screen.toStdString() << ": " << qPrintable(lines.get().join(QLatin1Char('\n')));
    EXPECT_EQ(typed(), QStringList({"e1", "p1"}));
    EXPECT_TRUE(slot(0)->isValid());
}

// Every pop-up the box knows how to close: the first ("too many operations") has no way to close,
// and the version offer's install never ends in this world.
INSTANTIATE_TEST_SUITE_P(OnEnteringTheCity, FastLoadingPopup,
                         ::testing::Values("2", "3", "4", "5", "6", "7", "8", "9"));

namespace {
// A switch to an account of the other client whose game start hangs in adb and ends with no
// answer: the client before stays in front, in its own account's city.
struct HungStartCase
{
    const char *name;
    bool toEwan; // from a sina account to an ewan one, or the other way
};

void PrintTo(const HungStartCase &c, std::ostream *out)
{
    *out << c.name;
}
} // namespace

class HungGameStart : public SwitchPlay, public ::testing::WithParamInterface<HungStartCase>
{
};

// The city of the client before is no verdict on the switch: nothing is typed into it for the
// new account and nothing is played in it under the new account's row; the game is started again
// until the new account's own login brings it in.
TEST_P(HungGameStart, NeverPlaysTheCityBeforeAsTheSwitchedToAccount)
{
    const HungStartCase c = GetParam();
    const ScopedAdbTimeLimit limit(5000);
    const QString from = c.toEwan ? QStringLiteral("a") : QStringLiteral("e");
    const QString to = c.toEwan ? QStringLiteral("e") : QStringLiteral("b");
    // The first account plays on the client the box starts with.
    const auto secondOnOtherClient = [](int clientType) {
        return [clientType](GameBox &box) {
            box.parseRemoteScenes(QLatin1String(kEwanScene));
            box.content()->properties()->gameAccts().at(1)->setSetting(QStringLiteral("GameClientType"),
                                                                       clientType);
        };
    };
    if (c.toEwan)
        run(QJsonObject{{"accounts", QJsonArray{gameAccount("a", "1"), gameAccount("e", "p", kEwan)}},
                        {"loggedIn", "a"}},
            QStringLiteral("a|1||e|p"), 0, secondOnOtherClient(5));
    else
        run(QJsonObject{{"accounts", QJsonArray{gameAccount("e", "p", kEwan), gameAccount("b", "2")}},
                        {"loggedIn", "b"}},
            QStringLiteral("e|p||b|2"), 5, secondOnOtherClient(0));
    ASSERT_TRUE(waitFor([&] { return game().account == from; }, 600));

    // The switch's game start is the next adb command after its line.
    const QString switchLine = QStringLiteral("change %1 next acct %2").arg(c.toEwan ? "ewan" : "sina", to);
    const std::shared_ptr<SimulatedDevice> device = instance().device;
    QObject::connect(box->content()->logger(), &Logger::active_logger_updated,
                     [device, switchLine](const Line &line) {
                         if (line.text().endsWith(switchLine))
                             device->holdCalls(1);
                     });
    const auto held = [&] {
        return device->heldCalls();
    };
    ASSERT_TRUE(waitFor([&] { return !held().isEmpty(); }, 3600));
    EXPECT_TRUE(held().first().command.contains(QLatin1String("am start")))
        << qPrintable(held().first().command);

    // Until the new account is in its own city, the switch is never done with its row current.
    const int heldAt = lines.get().indexOf(switchLine);
    QStringList astray;
    const auto settled = [&] {
        const bool done = properties().changeAcctFlag() == ChangeAcctDone;
        if (done && properties().currentAcctIndex() == 1 && game().account != to)
            astray << game().account;
        return done && game().account == to && properties().currentAcctIndex() == 1;
    };
    ASSERT_TRUE(waitFor(settled, 600))
        << "on " << game().screen.toStdString() << " as " << game().account.toStdString() << ": "
        << qPrintable(lines.get().mid(heldAt).join(QLatin1Char('\n')));
    EXPECT_TRUE(astray.isEmpty()) << qPrintable(astray.join(QLatin1Char(' ')));
    EXPECT_TRUE(slot(1)->isValid());
    EXPECT_TRUE(lines.get().filter(QStringLiteral("acct and password are invalid")).isEmpty());
    const QStringList since = lines.get().mid(heldAt);
    EXPECT_TRUE(
        since.contains(QStringLiteral("the city shows before acct %1 logged in,restart the game").arg(to)))
        << qPrintable(since.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(OtherClient, HungGameStart,
                         ::testing::Values(HungStartCase{"sina to ewan", true},
                                           HungStartCase{"ewan to sina", false}));
