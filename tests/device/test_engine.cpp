#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "enginefixture.h"
#include "fixturetext.h"
#include "platform/deviceshell.h"
#include "platform/processtable.h"
#include "platform/recordingwindow.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace {
const QString kGiveUp = QStringLiteral("last hook emulator failed to much,restart emulator later");

QStringList loggedTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << args.at(0).value<Line>().text();
    return texts;
}

struct BoxEngine : EngineFixture
{
    GameBoxContent content{0};
    TestEngine engine;

    void SetUp() override
    {
        EngineFixture::SetUp();
        engine.setContent(&content);
        content.setStarting();
        content.logger()->activate();
    }
};
} // namespace

TEST_F(BoxEngine, DeviceCommandRetriesAfterAReconnect)
{
    device->replies = QStringList{QStringLiteral("error: device '127.0.0.1:6555' not found\n"),
                                  QStringLiteral("Success\n")};
    EXPECT_EQ(engine.runDeviceCmd(QStringLiteral(" shell input keyevent 3")), QStringLiteral("Success\n"));
    EXPECT_EQ(device->commands(), (QStringList{"input keyevent 3", "input keyevent 3"}));
    EXPECT_EQ(adbRuns(QStringLiteral("devices")), 1); // one reconnect
    EXPECT_FALSE(content.isAborted());
}

TEST_F(BoxEngine, FourOfflineAnswersGiveUpAndAbortTheCycle)
{
    QSignalSpy lines(content.logger(), &Logger::active_logger_updated);
    device->replies = QStringList{QStringLiteral("error: device offline\n")};
    EXPECT_EQ(engine.runDeviceCmd(QStringLiteral(" shell input keyevent 3")), QStringLiteral("-1"));
    EXPECT_EQ(device->commands().size(), 4);
    EXPECT_EQ(adbRuns(QStringLiteral("devices")), 4);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(loggedTexts(lines).first().endsWith(kGiveUp));
    EXPECT_EQ(lines.at(0).at(0).value<Line>().level(), 1);
    EXPECT_TRUE(content.isAborted());
    EXPECT_EQ(engine.inputText(QStringLiteral("x")), -1);
}

// A hung command may have reached the device, or half of it: it is neither an answer nor sent
// again, and what comes of it is its caller's to say.
TEST_F(BoxEngine, AHungCommandIsNoAnswerAndIsNotSentAgain)
{
    QSignalSpy lines(content.logger(), &Logger::active_logger_updated);
    device->callsToHang = 1;
    EXPECT_EQ(engine.runDeviceCmd(QStringLiteral(" shell input keyevent 3")), QStringLiteral("-1"));
    EXPECT_EQ(device->commands(), QStringList{"input keyevent 3"});
    EXPECT_EQ(adbRuns(QStringLiteral("devices")), 0);
    EXPECT_EQ(lines.size(), 0);
    EXPECT_FALSE(content.isAborted());
    // A text typed in two commands whose second hangs reached the device only in part.
    device->onShell = [&](int) {
        device->callsToHang = 1;
    };
    EXPECT_EQ(engine.inputText(QStringLiteral("a%sb")), -1);
    EXPECT_EQ(device->commands().size(), 3);
}

TEST_F(BoxEngine, StoppingDuringRetriesEndsWithoutGivingUp)
{
    QSignalSpy lines(content.logger(), &Logger::active_logger_updated);
    device->replies = QStringList{QStringLiteral("error: device offline\n")};
    device->onShell = [&](int call) {
        if (call == 1)
            content.stop(false);
    };
    EXPECT_EQ(engine.runDeviceCmd(QStringLiteral(" shell ls")), QStringLiteral("error: device offline\n"));
    EXPECT_EQ(device->commands().size(), 2);
    EXPECT_FALSE(loggedTexts(lines).join(QLatin1Char('\n')).contains(kGiveUp));
    EXPECT_FALSE(content.isAborted());
}

TEST_F(BoxEngine, NothingIsSentForAnInactiveBox)
{
    content.stop(false);
    EXPECT_TRUE(engine.runDeviceCmd(QStringLiteral(" shell ls")).isNull());
    EXPECT_EQ(engine.inputText(QStringLiteral("abc")), 0); // nothing was typed
    EXPECT_EQ(engine.inputText(QString()), 0);
    EXPECT_TRUE(device->commands().isEmpty());
}

// What Android's "input text" types for its argument: "%s" is a blank, any other "%" stays.
QString typedByInputTool(QString argument)
{
    bool escape = false;
    for (int i = 0; i < argument.size(); ++i) {
        if (escape) {
            escape = false;
            if (argument.at(i) == QLatin1Char('s')) {
                argument[i] = QLatin1Char(' ');
                argument.remove(--i, 1);
            }
        }
        if (argument.at(i) == QLatin1Char('%'))
            escape = true;
    }
    return argument;
}

TEST_F(BoxEngine, TypedTextArrivesExactlyAndRunsNothingElse)
{
    for (const char *text :
         {"p@ss w0rd", "it's \"quoted\"", "$HOME;reboot", "a&b|c", "`id` $(id)", "  two  blanks ",
          "\u5bc6\u7801 \\n", "100%", "a%sb", "%s%s", "% s", "50% off"}) {
        const QString typed = QString::fromUtf8(text);
        const int before = device->commands().size();
        EXPECT_EQ(engine.inputText(typed), 1) << text;
        QString arrived;
        for (const QString &line : device->commands().mid(before)) {
            const DeviceShell::Command command = DeviceShell::parse(line);
            EXPECT_TRUE(command.simple) << text;
            ASSERT_EQ(command.words.size(), 3) << text;
            EXPECT_EQ(command.words.mid(0, 2), (QStringList{"input", "text"}));
            arrived += typedByInputTool(command.words.at(2));
        }
        EXPECT_EQ(arrived, typed) << text;
    }
}

TEST_F(BoxEngine, TextWithALineBreakIsNotTyped)
{
    for (const char *text : {"name\nsecond", "password\r\n", "\r"})
        EXPECT_EQ(engine.inputText(QString::fromLatin1(text)), 0) << text;
    EXPECT_TRUE(device->commands().isEmpty()) << qPrintable(device->commands().join(QLatin1Char('|')));
}

TEST_F(BoxEngine, GameClientCommandsUseOnlyValidNames)
{
    Engine::setGameClients({{0, {0, "CoK", 0, "com.hcg.cok.cn1", "com.hcg.cok.cn1/.MainActivity"}},
                            {1, {1, "Bad", 0, "com.x;reboot", "com.x/.A;reboot"}}});
    EXPECT_EQ(engine.forceStop(0), 1);
    EXPECT_EQ(device->commands(), (QStringList{"am force-stop com.hcg.cok.cn1", "input keyevent 3"}));
    EXPECT_EQ(engine.forceStop(1), 0);
    EXPECT_EQ(engine.forceStop(3), 0);
    engine.startGameByActivity(QStringLiteral("com.x/.A;reboot"));
    engine.startGameByActivity(QStringLiteral("com.hcg.cok.cn1/.MainActivity"));
    EXPECT_EQ(device->commands().last(), QStringLiteral("am start -S 'com.hcg.cok.cn1/.MainActivity'"));
    EXPECT_EQ(device->commands().size(), 3);

    device->replies = QStringList{QStringLiteral("package:/data/app/com.hcg.cok.cn1-1/base.apk\n")};
    EXPECT_TRUE(engine.isPackageInstalled(QStringLiteral("com.hcg.cok.cn1")));
    device->replies = QStringList{QString()};
    EXPECT_FALSE(engine.isPackageInstalled(QStringLiteral("com.hcg.cok.cn1")));
    EXPECT_FALSE(engine.isPackageInstalled(QString()));
    Engine::setGameClients({});
}

TEST_F(BoxEngine, RestartGameDecidesTheIconBeforeStoppingTheGame)
{
    Engine::setGameClients({{0, {0, "Icon", 1, "com.hcg.cok.cn1", "com.hcg.cok.cn1/.Main"}},
                            {1, {1, "Adb", 0, "com.hcg.cok.cn1", "com.hcg.cok.cn1/.Main"}},
                            {2, {2, "Bad", 0, "com.hcg.cok.cn1", "com.hcg.cok.cn1/.Main;reboot"}}});
    EXPECT_FALSE(engine.restartGame()); // type 0 has no icon position
    EXPECT_TRUE(device->commands().isEmpty());

    // A refused activity starts nothing, so there is no game to wait for.
    content.properties()->setValue(QStringLiteral("GameClientType"), 2, false);
    EXPECT_FALSE(engine.restartGame());
    EXPECT_TRUE(device->commands().isEmpty());
    EXPECT_EQ(clock.totalSleptMs(), 0);

    content.properties()->setValue(QStringLiteral("GameClientType"), 1, false);
    content.properties()->setValue(QStringLiteral("ConfigWaitEnterGameTime"), 3, false);
    EXPECT_TRUE(engine.restartGame());
    EXPECT_EQ(device->commands(), QStringList{QStringLiteral("am start -S 'com.hcg.cok.cn1/.Main'")});
    EXPECT_EQ(clock.totalSleptMs(), 3000); // the wait for the game
    Engine::setGameClients({});
}

TEST_F(BoxEngine, RestartGameThroughTheDesktopIcon)
{
    RecordingWindow window(QImage(517, 642, QImage::Format_RGB32));
    engine.setWindow(window.handle());
    ASSERT_TRUE(engine.lock());
    Engine::setGameClients({{0, {0, "Icon", 1, "com.hcg.cok.cn1", "com.hcg.cok.cn1/.Main"}}});
    Properties *settings = content.properties();
    settings->setValue(QStringLiteral("ConfigWaitEnterGameTime"), 2, false);
    const struct
    {
        const char *what;
        bool ownIcon; // "ClickDesktopGameIconToStartGame"
        QPoint own;   // "DesktopGameIcon_X", "DesktopGameIcon_Y"
        QPoint found; // the run values "GuoPanDestopIcon_X", "GuoPanDestopIcon_Y"
        QPoint click; // null: no position to click
    } cases[] = {
        {"the user's own icon", true, {120, 340}, {60, 70}, {120, 340}},
        {"own icon switched off", false, {120, 340}, {60, 70}, {60, 70}},
        {"own icon without a position", true, {0, 340}, {60, 70}, {60, 70}},
        {"no position at all", true, {0, 0}, {0, 90}, {}},
    };
    for (const auto &c : cases) {
        settings->setValue(QStringLiteral("ClickDesktopGameIconToStartGame"), c.ownIcon, false);
        settings->setValue(QStringLiteral("DesktopGameIcon_X"), c.own.x(), false);
        settings->setValue(QStringLiteral("DesktopGameIcon_Y"), c.own.y(), false);
        settings->setRunValue(QStringLiteral("GuoPanDestopIcon_X"), c.found.x());
        settings->setRunValue(QStringLiteral("GuoPanDestopIcon_Y"), c.found.y());
        window.clearEvents();
        const int sent = device->commands().size();
        const qint64 start = clock.msecsSinceEpoch();

        EXPECT_EQ(engine.restartGame(), !c.click.isNull()) << c.what;
        if (c.click.isNull()) {
            EXPECT_EQ(device->commands().size(), sent) << c.what; // the game keeps running
            EXPECT_TRUE(window.events().isEmpty()) << c.what;
            continue;
        }
        // The game stopped and the home screen shown, then the icon clicked once and the game awaited.
        EXPECT_EQ(device->commands().mid(sent),
                  (QStringList{"am force-stop com.hcg.cok.cn1", "input keyevent 3"}))
            << c.what;
        const QString at = QStringLiteral("%1,%2").arg(c.click.x()).arg(c.click.y());
        EXPECT_EQ(window.describedEvents(), (QStringList{"move " + at, "down left " + at, "up left " + at}))
            << c.what;
        ASSERT_FALSE(window.records().isEmpty());
        EXPECT_EQ(window.records().first().atMs - start, 2000) << c.what;
        EXPECT_EQ(clock.msecsSinceEpoch() - start, 2000 + 60 + 2000) << c.what;
    }
    engine.unlock();
    Engine::setGameClients({});
}

TEST_F(EngineFixture, SameEngineTruthTable)
{
    TestEngine a(QStringLiteral("/bs")), b(QStringLiteral("/bs")),
        c(QStringLiteral("/nox"), QStringLiteral("Nox_1")),
        d(QStringLiteral("/nox"), QStringLiteral("Nox_2")),
        e(QStringLiteral("/nox"), QStringLiteral("Nox_1"));
    EXPECT_FALSE(a.isSameEngine(nullptr));
    EXPECT_TRUE(a.isSameEngine(&b));
    EXPECT_TRUE(c.isSameEngine(&e));
    EXPECT_FALSE(c.isSameEngine(&d));
    EXPECT_FALSE(a.isSameEngine(&c));
    d.setRenderWindowField(7);
    c.setRenderWindowField(7);
    EXPECT_TRUE(c.isSameEngine(&d)); // one window: one instance
}

TEST_F(EngineFixture, WindowsArrangeByBoxAndHideOnlyWhenAlive)
{
    RecordingWindow top(QImage(517, 690, QImage::Format_RGB32));
    GameBoxContent content(12);
    TestEngine engine;
    engine.setContent(&content);
    engine.setTopWindowField(top.handle());
    engine.arrangeWindow();
    EXPECT_EQ(top.window()->position(), QPoint(100, 120));
    EXPECT_EQ(engine.show(), 0); // already visible
    EXPECT_EQ(engine.hide(), 0); // no process: not alive
    EXPECT_EQ(engine.visible(), 1);
}

TEST_F(EngineFixture, ContentIsSetOnceAndWritesTheEngineKeys)
{
    GameBoxContent first(0), second(1);
    TestEngine engine;
    engine.setContent(&first);
    engine.setContent(&second);
    EXPECT_EQ(engine.content(), &first);
    EXPECT_EQ(first.gameSettingValue(QStringLiteral("EmulatorType")), QStringLiteral("TestEngine"));
    EXPECT_EQ(first.gameSettingValue(QStringLiteral("EmulatorPath")), QStringLiteral("/emulators/test"));
    EXPECT_EQ(second.gameSettingValue(QStringLiteral("EmulatorType")), QString());
}

TEST(Engine, GameClientNamesFillGapsAndTheTableIsReplacedWhole)
{
    Engine::setGameClients({{0, {0, "a", 0, "p.a", "p.a/.M"}},
                            {1, {1, "b", 0, "p.b", "p.b/.M"}},
                            {3, {3, "d", 0, "p.d", "p.d/.M"}}});
    EXPECT_EQ(Engine::gameClientNames(), (QStringList{"a", "b", "||||"}));
    EXPECT_EQ(Engine::gameClient(3).name, QStringLiteral("d"));
    EXPECT_EQ(Engine::gameClient(2), GameClient{});
    Engine::setGameClients({});
    EXPECT_TRUE(Engine::gameClientNames().isEmpty());
}

TEST(Engine, DeviceListsOfEitherAdb)
{
    struct Case
    {
        QString output;
        QList<AdbDeviceEntry> expected;
    } cases[] = {
        {fixtureText("adb/devices-none.out"), {}},
        {fixtureText("adb/devices-autostart.out"), {}},
        {QStringLiteral("List of devices attached\n127.0.0.1:5555\tdevice\n127.0.0.1:62001\toffline\n\n"),
         {{"127.0.0.1:5555", 1}, {"127.0.0.1:62001", 0}}},
        {QStringLiteral(
             "List of devices attached \r\n127.0.0.1:5555\tdevice\r\n127.0.0.1:62001\toffline\r\n\r\n"),
         {{"127.0.0.1:5555", 1}, {"127.0.0.1:62001", 0}}},
        {QStringLiteral(
             "* daemon started successfully\nList of devices attached\nemulator-5554\tunauthorized\n\n"),
         {{"emulator-5554", 0}}},
        {fixtureText("adb/shell-no-device.out"), {}},
        {QStringLiteral("List of devices attached\nList of devices attached\n"), {}},
        // A serial of blanks is no device.
        {QStringLiteral("List of devices attached\n \tdevice\n"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Engine::parseDeviceList(c.output), c.expected) << qPrintable(c.output);
    EXPECT_FALSE(fixtureText("adb/devices-none.out").isEmpty());
}

TEST(Engine, AdbPortListenerIgnoresOtherPortsAndClients)
{
    const QString lines =
        QStringLiteral("  TCP    127.0.0.1:15037        0.0.0.0:0              LISTENING       111\r\n"
                       "  TCP    127.0.0.1:50370        127.0.0.1:5037         ESTABLISHED     222\r\n"
                       "  TCP    10.0.0.2:5037          0.0.0.0:0              TIME_WAIT       0\r\n"
                       "  TCP    127.0.0.1:5037         0.0.0.0:0              LISTENING       4321\r\n");
    EXPECT_EQ(Engine::adbPortListener(lines, QStringLiteral("5037")), 4321);
    EXPECT_EQ(Engine::adbPortListener(lines.section(QStringLiteral("\r\n"), 0, 2), QStringLiteral("5037")),
              0);
    EXPECT_EQ(Engine::adbPortListener(QString(), QStringLiteral("5037")), 0);
    EXPECT_EQ(
        Engine::adbPortListener(
            QStringLiteral("  TCP    [::]:5037              [::]:0                 LISTENING       9\r\n"),
            QStringLiteral("5037")),
        9);
}

TEST_F(EngineFixture, CaptureOfARunningBoxIsANewFileEachTime)
{
    QImage frame(517, 690, QImage::Format_RGB32);
    frame.fill(qRgb(10, 20, 30));
    RecordingWindow window(frame);
    QDir().mkpath(Configuration::instance().assetDir()); // made by the start-up
    GameBoxContent content(0);
    TestEngine engine;
    engine.setWindow(window.handle());
    engine.setContent(&content);
    ASSERT_TRUE(engine.lock());
    content.setRunning();
    const QString first = engine.captureToFile();
    const QString second = engine.captureToFile();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(root.programDir() + QStringLiteral("/Corvid/pic/capture/")));
    EXPECT_GT(QFile(first).size(), 517 * 690 * 3);
    EXPECT_TRUE(QDir(Configuration::instance().assetDir()).entryList(QDir::Files).filter(".bmp").isEmpty());

    content.stop(false);
    EXPECT_TRUE(engine.captureToFile().isEmpty()); // not running and no emulator process
}

namespace {
// Whether a thread other than the caller could take the lock now.
bool freeForAnotherThread(std::mutex &lock)
{
    return std::async(std::launch::async,
                      [&lock] {
                          if (!lock.try_lock())
                              return false;
                          lock.unlock();
                          return true;
                      })
        .get();
}

// Notes whether the capture lock was held while the window was bound and unbound.
class CaptureProbe : public TestEngine
{
public:
    bool lock() override
    {
        ++binds;
        heldWhileBinding = !freeForAnotherThread(captureLock());
        return TestEngine::lock();
    }
    bool unlock() override
    {
        heldWhileUnbinding = !freeForAnotherThread(captureLock());
        return TestEngine::unlock();
    }

    int binds = 0;
    bool heldWhileBinding = false;
    bool heldWhileUnbinding = false;
};
} // namespace

// The GUI's capture of a stopped box binds and unbinds the emulator itself: a start of the box
// must neither happen in between nor be undone by the unbind.
TEST_F(EngineFixture, CaptureOfAStoppedBoxAndTheBoxStartExcludeEachOther)
{
    RecordingWindow window(QImage(517, 690, QImage::Format_RGB32));
    QDir().mkpath(Configuration::instance().assetDir());
    GameBox box(0);
    auto *engine = new CaptureProbe;
    engine->setWindow(window.handle());
    engine->setProcessId(static_cast<int>(ProcessTable::currentProcessId())); // the emulator runs
    box.setEngine(engine);

    EXPECT_FALSE(engine->captureToFile().isEmpty());
    EXPECT_EQ(engine->binds, 1);
    EXPECT_TRUE(engine->heldWhileBinding);
    EXPECT_TRUE(engine->heldWhileUnbinding);
    EXPECT_EQ(box.content()->dm()->IsBind(window.handle()), 0);

    bool heldWhileStarting = false;
    box.content()->setCurrent(true);
    QObject::connect(box.content(), &GameBoxContent::gameContent_status_changed,
                     [&] { heldWhileStarting = !freeForAnotherThread(engine->captureLock()); });
    box.markStarting();
    EXPECT_TRUE(box.content()->isStarting());
    EXPECT_TRUE(heldWhileStarting);
    EXPECT_TRUE(freeForAnotherThread(engine->captureLock()));

    // A box that has started owns the binding: a capture now leaves it alone.
    engine->captureToFile();
    EXPECT_EQ(engine->binds, 1);
}

// The GUI thread reads an engine's texts while a box thread rewrites them: every read is one
// whole text that was written.
TEST(Engine, TextFieldsAreReadWholeWhileAnotherThreadWritesThem)
{
    EngineText text;
    constexpr int kWrites = 200000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i)
            text = QString::number(i).repeated(4);
        done = true;
    });
    int torn = 0;
    while (!done) {
        const QString read = text;
        const int part = read.size() / 4;
        if (!read.isEmpty() && (read.size() % 4 != 0 || read.left(part).repeated(4) != read))
            ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(text.value(), QString::number(kWrites - 1).repeated(4));
}
