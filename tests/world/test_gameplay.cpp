// The game's logins, app control and switches, driven as the box drives them: clicks and keys
// through the box's plug-in object, typed text through the engine's adb.
#include "core/properties.h"
#include "core/tracecapture.h"
#include "device/bluestacks_926.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "gamefixture.h"
#include "platform/desktop.h"
#include "runtime/gameboxcontent.h"
#include "world/simulatedworld.h"

#include <QJsonArray>
#include <atomic>
#include <thread>
#include <vector>

namespace {
const QString kSina = QStringLiteral("com.hcg.cok.cn1");
const QString kEwan = QStringLiteral("com.hcg.cok.ewan");

QJsonObject account(const char *name, const char *password, const QString &client = kSina)
{
    return QJsonObject{
        {"name", QString::fromUtf8(name)}, {"password", QString::fromUtf8(password)}, {"client", client}};
}

class PlayTest : public GameFixture
{
protected:
    void TearDown() override
    {
        engine.reset();
        GameFixture::TearDown();
    }

    // The box's engine for the booted BlueStacks, found as the box manager finds it: the road
    // typed text takes.
    void makeEngine()
    {
        engine = std::make_unique<BlueStacks_926>(BlueStacks_926::installedDir(),
                                                  BlueStacks_926::installedVersion());
        engine->setContent(&content());
        ASSERT_TRUE(engine->find());
    }
    int type(const QString &text) { return engine->inputText(text); }

    // From the city to the sina login form, by the clicks the sina login makes.
    void openSinaForm()
    {
        GameBoxContent &box = content();
        box.clickBack();
        for (const QPoint &p : {QPoint(477, 597), QPoint(71, 217), QPoint(248, 562), QPoint(264, 75)})
            box.clickAt(p);
        ASSERT_GT(colourCount(127, 421, 207, 444, "ff8200-0f0f0f"), 1000);
    }
    void fillSinaForm(const QString &name, const QString &password)
    {
        Qdmsoft &dm = *content().dm();
        dm.clickAt(77, 363, 1, 30);
        EXPECT_EQ(type(password), 1);
        dm.clickAt(76, 320, 1, 30);
        EXPECT_EQ(type(name), 1);
        content().clickAtXY(201, 429);
    }
    // The name strip of the info panel, as the main scene captures it.
    QImage nameStrip()
    {
        content().clickBack();
        const QImage strip = capture(173, 17, 343, 45);
        content().clickBack();
        return strip;
    }
    // The ewan login as the box makes it.
    void ewanLogin(const QString &name, const QString &password, int backs = 30)
    {
        Qdmsoft &dm = *content().dm();
        dm.clickAt(68, 439, 1, 30);
        dm.clickAt(280, 205, 1, 30);
        for (int i = 0; i < backs; ++i)
            dm.KeyPressChar(QStringLiteral("back"));
        EXPECT_EQ(type(name), 1);
        dm.clickAt(261, 247, 1, 30);
        EXPECT_EQ(type(password), 1);
        dm.KeyPressChar(QStringLiteral("enter"));
        dm.KeyPressChar(QStringLiteral("enter"));
    }

    std::unique_ptr<BlueStacks_926> engine;
};
} // namespace

TEST_F(PlayTest, TheSinaPathLogsInTheSecondAccountWithATypedPassword)
{
    boot(QJsonObject{{"accounts", QJsonArray{account("alpha", "pw one"), account("beta", "it's a secret")}}});
    makeEngine();
    setSetting("MaxWaitLoadingTime", 60);
    startClient();
    ASSERT_EQ(state().account, QStringLiteral("alpha"));
    GameBoxContent &box = content();
    const QImage first = nameStrip();
    ASSERT_FALSE(first.isNull());

    {
        TraceCapture messages; // typed texts must not be among them
        openSinaForm();
        fillSinaForm(QStringLiteral("beta"), QStringLiteral("it's a secret"));
        EXPECT_FALSE(messages.anyLineContains(QStringLiteral("secret")))
            << messages.lines().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(state().fieldTexts.value(QStringLiteral("password")),
              QString()); // the form went with the login
    EXPECT_LE(colourCount(15, 394, 125, 405, "e5553b-0f0f0f|ea816d-0f0f0f"), 5);
    EXPECT_LE(colourCount(9, 397, 108, 423, "8181fe-0f0f0f|9595fe-0f0f0f|b2b2fe-0f0f0f"), 10);
    // The login loads and asks twice to take the account over from another device.
    for (int dialog = 0; dialog < 2; ++dialog) {
        clock.sleepMs(1000);
        EXPECT_EQ(box.waitLoading(), GameBoxContent::kWaitDone);
        const QPoint ok =
            box.vesk()->findPic(188, 365, 312, 467, QStringLiteral("ab_override_game_acct_but_ok.bmp"), 0.9);
        ASSERT_GT(ok.x(), 0) << dialog;
        box.clickAt(ok);
    }
    // The second confirmation completes the login: the client plays as the new account while
    // the city loads, and a restart before it shows comes back as that account too.
    EXPECT_EQ(state().screen, QStringLiteral("loading"));
    EXPECT_EQ(state().account, QStringLiteral("beta"));
    startClient();
    EXPECT_EQ(box.waitLoading(), GameBoxContent::kWaitDone);
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_EQ(state().account, QStringLiteral("beta"));
    EXPECT_TRUE(box.isMainScene());

    // Each account shows its own name: the strip differs from the first account's and is the
    // same each time it is looked at.
    const QImage second = nameStrip();
    EXPECT_FALSE(Vesk::isSameImage(first, second, 0.98));
    EXPECT_TRUE(Vesk::isSameImage(second, nameStrip(), 0.98));

    // The sina client keeps its account across a restart.
    startClient();
    EXPECT_EQ(state().account, QStringLiteral("beta"));
}

TEST_F(PlayTest, AWrongPasswordOrAVerifyCodeShowsItsMarkerAndKeepsTheAccount)
{
    QJsonObject coded = account("gamma", "g pass");
    coded.insert(QStringLiteral("verifyCode"), true);
    boot(QJsonObject{{"accounts", QJsonArray{account("alpha", "pw one"), account("beta", "b pass"), coded}}});
    makeEngine();
    const struct
    {
        const char *name;
        const char *password;
        bool wrong;
        bool verify;
    } cases[] = {
        {"beta", "b pas", true, false},
        {"beta ", "b pass", true, false},
        {"nobody", "b pass", true, false},
        {"gamma", "g pass", false, true},
    };
    for (const auto &c : cases) {
        startClient();
        openSinaForm();
        fillSinaForm(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(colourCount(15, 394, 125, 405, "e5553b-0f0f0f|ea816d-0f0f0f") > 5, c.wrong) << c.name;
        EXPECT_EQ(colourCount(9, 397, 108, 423, "8181fe-0f0f0f|9595fe-0f0f0f|b2b2fe-0f0f0f") > 10, c.verify)
            << c.name;
        clock.advance(10000);
        EXPECT_EQ(state().screen, QStringLiteral("sinaForm")) << c.name;
        EXPECT_EQ(state().account, QStringLiteral("alpha")) << c.name;
    }
}

TEST_F(PlayTest, TheEwanClientAsksAtEveryStart)
{
    boot(QJsonObject{{"accounts", QJsonArray{account("alpha", "pw one"), account("eve", "e pass", kEwan),
                                             account("eddie", "ed's pass", kEwan)}}});
    makeEngine();
    const auto ewanForm = [this] {
        return colourCount(141, 420, 379, 452, "fe6700-0f0f0f") > 4000;
    };
    startClient(kEwan);
    ASSERT_TRUE(ewanForm());
    // The form holds the last name; 30 deletions clear it, the new one is typed.
    EXPECT_EQ(state().fieldTexts.value(QStringLiteral("name")), QStringLiteral("eve"));
    ewanLogin(QStringLiteral("eddie"), QStringLiteral("ed's pass"));
    EXPECT_FALSE(ewanForm());
    clock.advance(8000);
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_EQ(state().account, QStringLiteral("eddie"));

    // A restart asks again; what stays on the form or a wrong password keeps it there.
    const struct
    {
        const char *name;
        const char *password;
        int backs;
        const char *account; // logged in afterwards, "" when the form stays
    } cases[] = {
        {"eddie", "wrong", 30, ""},
        {"eve", "e pass", 3, ""}, // "eddi" + "eve": the old name was not cleared
        {"eve", "e pass", 30, "eve"},
    };
    for (const auto &c : cases) {
        startClient(kEwan);
        ASSERT_TRUE(ewanForm()) << c.name;
        EXPECT_TRUE(state().account.isEmpty());
        ewanLogin(QString::fromUtf8(c.name), QString::fromUtf8(c.password), c.backs);
        clock.advance(8000);
        EXPECT_EQ(ewanForm(), !*c.account) << c.name;
        EXPECT_EQ(state().account, QLatin1String(c.account)) << c.name;
    }
    // Typing with nothing focused goes nowhere.
    startClient(kEwan);
    EXPECT_EQ(type(QStringLiteral("stray")), 1);
    EXPECT_EQ(state().fieldTexts.value(QStringLiteral("name")), QStringLiteral("eve"));
}

// The ewan form remembers the last account that logged in, with its password: a restart that is
// no switch logs in again by "enter" alone. A change of the name forgets the password.
TEST_F(PlayTest, TheEwanFormRemembersItsLastAccountWithItsPassword)
{
    boot(QJsonObject{{"accounts", QJsonArray{account("alpha", "pw one"), account("eve", "e pass", kEwan),
                                             account("eddie", "ed's pass", kEwan)}}});
    makeEngine();
    Qdmsoft &dm = *content().dm();
    const auto enterOnly = [&](const char *expected) {
        startClient(kEwan);
        ASSERT_EQ(state().screen, QStringLiteral("ewanForm"));
        dm.KeyPressChar(QStringLiteral("enter"));
        clock.advance(8000);
        EXPECT_EQ(state().account, QLatin1String(expected));
    };
    enterOnly("eve"); // the form as the player left it
    startClient(kEwan);
    ewanLogin(QStringLiteral("eddie"), QStringLiteral("ed's pass"));
    clock.advance(8000);
    ASSERT_EQ(state().account, QStringLiteral("eddie"));
    enterOnly("eddie");
    enterOnly("eddie");

    // The name edited back to what it was: the password must be typed again.
    startClient(kEwan);
    dm.clickAt(280, 205, 1, 30);
    dm.KeyPressChar(QStringLiteral("back"));
    EXPECT_EQ(type(QStringLiteral("e")), 1);
    EXPECT_EQ(state().fieldTexts.value(QStringLiteral("name")), QStringLiteral("eddie"));
    dm.KeyPressChar(QStringLiteral("enter"));
    clock.advance(8000);
    EXPECT_EQ(state().screen, QStringLiteral("ewanForm"));
    EXPECT_TRUE(state().account.isEmpty());
}

TEST_F(PlayTest, StopsStartsHomeAndTheIcon)
{
    boot();
    GameBoxContent &box = content();
    const auto desktop = [this] {
        return colourCount(36, 127, 121, 210, "f38025-0f0f0f") > 3000;
    };
    startClient();
    ASSERT_EQ(state().screen, QStringLiteral("city"));

    shell(QStringLiteral("am force-stop com.hcg.cok.cn1"));
    EXPECT_TRUE(desktop());
    EXPECT_FALSE(state().running);
    shell(QStringLiteral("am start -S com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
    EXPECT_EQ(state().screen, QStringLiteral("loading"));
    EXPECT_TRUE(box.isSceneLoading());
    clock.advance(8000);
    box.clickAtXY(34, 588);
    clock.advance(5000);
    ASSERT_EQ(state().screen, QStringLiteral("worldMap"));

    // HOME keeps the game running behind the desktop; the icon brings back the screen it left,
    // and so does a start without -S.
    shell(QStringLiteral("input keyevent 3"));
    EXPECT_TRUE(desktop());
    EXPECT_TRUE(state().running);
    box.clickAtXY(78, 168);
    EXPECT_EQ(state().screen, QStringLiteral("worldMap"));
    EXPECT_TRUE(box.isWorldMap());
    shell(QStringLiteral("input keyevent 3"));
    shell(QStringLiteral("am start com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
    EXPECT_EQ(state().screen, QStringLiteral("worldMap"));
    // -S starts it over.
    shell(QStringLiteral("am start -S com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
    EXPECT_EQ(state().screen, QStringLiteral("loading"));
    // The device's screen captures show the game too.
    shell(QStringLiteral("screencap -p /sdcard/shot.png"));
    const QImage shot = QImage::fromData(device()->file(QStringLiteral("/sdcard/shot.png")), "PNG");
    EXPECT_EQ(shot.convertToFormat(QImage::Format_RGB32), game().frame());
}

// The avatar at the back arrow's place opens the info panel in the city and on the world map
// alike (a work cycle ends on the world map, and the account switch starts there).
TEST_F(PlayTest, TheAvatarOpensTheInfoPanelUnlessItHangs)
{
    for (const char *base : {"city", "worldMap"}) {
        for (const bool hung : {false, true}) {
            SCOPED_TRACE(std::string(base) + (hung ? " hung" : ""));
            boot(QJsonObject{{"switches", QJsonObject{{"hungPanel", hung}}}});
            startClient();
            game().show(QLatin1String(base));
            content().clickBack();
            EXPECT_EQ(state().overlays.isEmpty(), hung);
            EXPECT_EQ(content().vesk()->hasPic(94, 562, 121, 588, QStringLiteral("ab_info.bmp"), 0.9), !hung);
            content().clickBack();
            EXPECT_EQ(state().screen, QLatin1String(base)); // back closes it again
        }
    }
}

TEST_F(PlayTest, EachPopUpClosesOnItsOwnInput)
{
    enum class Input { FoundPoint, Downloaded, Esc, Close, Back, Space };
    const struct
    {
        const char *popup;
        Input input;
        int x1, y1, x2, y2; // where the found point is searched
        const char *picture;
        double sim;
    } cases[] = {
        {"1", Input::Esc, 0, 0, 0, 0, "", 0},
        {"2", Input::Downloaded, 0, 0, 0, 0, "", 0},
        {"3", Input::FoundPoint, 14, 257, 163, 457, "but_ok.bmp", 0.9},
        {"4", Input::Esc, 0, 0, 0, 0, "", 0},
        {"5", Input::FoundPoint, 54, 88, 137, 606, "ab_girl_tip.bmp", 0.8},
        {"6", Input::Close, 0, 0, 0, 0, "", 0},
        {"7", Input::Back, 0, 0, 0, 0, "", 0},
        {"8", Input::FoundPoint, 74, 282, 267, 367, "ab_engine_ok_but.bmp", 0.9},
        {"9", Input::FoundPoint, 58, 400, 140, 434, "ab_score_alert.bmp", 0.9},
        {"9", Input::Space, 0, 0, 0, 0, "", 0},
    };
    for (const auto &c : cases) {
        boot(QJsonObject{{"switches", QJsonObject{{"popup", QString::fromLatin1(c.popup).toInt()}}}});
        startClient();
        GameBoxContent &box = content();
        const QString popup = QStringLiteral("popup") + QLatin1String(c.popup);
        ASSERT_EQ(state().screen, popup);
        // The pop-up hides the main scene's markers, so the box gets to clear it.
        EXPECT_FALSE(box.isMainScene()) << c.popup;
        // Another pop-up's input leaves it.
        box.clickAtXY(c.input == Input::Downloaded ? 440 : 361, c.input == Input::Downloaded ? 39 : 419);
        EXPECT_EQ(state().screen, popup) << c.popup;
        switch (c.input) {
        case Input::FoundPoint: {
            const QPoint p = box.vesk()->findPic(c.x1, c.y1, c.x2, c.y2, QLatin1String(c.picture), c.sim);
            ASSERT_GT(p.x(), 0) << c.popup;
            box.dm()->clickAtPoint(p, 1, 30);
            break;
        }
        case Input::Downloaded:
            box.dm()->clickAt(361, 419, 1, 30);
            break;
        case Input::Esc:
            box.pressEsc();
            break;
        case Input::Close:
            box.clickClose();
            break;
        case Input::Back:
            box.clickBack();
            break;
        case Input::Space:
            box.dm()->KeyPressChar(QStringLiteral("space"));
            break;
        }
        EXPECT_EQ(state().screen, QStringLiteral("city")) << c.popup;
        EXPECT_TRUE(box.isMainScene()) << c.popup;
    }
}

TEST_F(PlayTest, TheVersionPromptInstallsAndAnUnknownScreenIsNothingKnown)
{
    boot(QJsonObject{{"switches", QJsonObject{{"popup", "version"}}}});
    startClient();
    EXPECT_EQ(state().screen, QStringLiteral("versionPrompt"));
    EXPECT_TRUE(content().handleVersionUpdate());
    EXPECT_EQ(state().screen, QStringLiteral("install"));

    boot(QJsonObject{{"switches", QJsonObject{{"unknownScreen", true}}}});
    startClient();
    EXPECT_EQ(state().screen, QStringLiteral("unknown"));
    EXPECT_FALSE(content().isMainScene());
    EXPECT_FALSE(content().isSceneLoading());
}

// Without a world file the program finds one BlueStacks with the game: its engine starts it,
// restarts the game, and the box waits out the loading into the city as the first account.
TEST_F(PlayTest, WithoutAWorldFileTheEngineRestartsTheGameIntoTheCity)
{
    qunsetenv("CORVID_WORLD_FILE");
    SimulatedWorld::instance().clear();
    SimulatedWorld::instance().ensureLoaded();
    GameBoxContent box(0);
    box.setStarting();
    BlueStacks_926 blueStacks(BlueStacks_926::installedDir(), BlueStacks_926::installedVersion());
    blueStacks.setContent(&box);
    Engine::setGameClients(
        {{0,
          {0, QStringLiteral("sina"), 0, kSina, kSina + QStringLiteral("/org.cocos2dx.lib.MainActivity")}}});
    box.properties()->setValue(QStringLiteral("GameClientType"), 0, false);
    ASSERT_TRUE(blueStacks.startEmulator());
    ASSERT_TRUE(blueStacks.lock());
    box.setRunning();
    EXPECT_TRUE(blueStacks.restartGame());
    EXPECT_EQ(box.waitLoading(), GameBoxContent::kWaitDone);
    const SimulatedGame::Snapshot game =
        SimulatedWorld::instance()
            .findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"))
            ->game->snapshot();
    EXPECT_EQ(game.screen, QStringLiteral("city"));
    EXPECT_EQ(game.account, QStringLiteral("corvid_one"));
    EXPECT_TRUE(box.isMainScene());
    blueStacks.unlock();
    Engine::setGameClients({});
}

// Captures of a game whose state did not change reuse the frame; a change draws it once.
TEST_F(PlayTest, AFrameIsDrawnAgainOnlyAfterAChange)
{
    boot();
    shell(QStringLiteral("am start -S com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
    capture(0, 0, 517, 642);
    const int loading = game().renders();
    clock.advance(7000); // still loading: nothing to draw
    capture(0, 0, 517, 642);
    capture(0, 0, 517, 642);
    EXPECT_EQ(game().renders(), loading);
    clock.advance(1000); // the city
    capture(0, 0, 517, 642);
    capture(0, 0, 517, 642);
    EXPECT_EQ(game().renders(), loading + 1);
    content().dm()->clickAt(200, 300, 1, 30); // nothing there
    capture(0, 0, 517, 642);
    const int city = game().renders();
    EXPECT_EQ(city, loading + 1);
    content().clickBack(); // the info panel
    capture(0, 0, 517, 642);
    capture(0, 0, 517, 642);
    EXPECT_EQ(game().renders(), city + 1);
}

// Either window shows the game at its client size of the moment: a capture neither pads nor cuts
// the frame, and a size no window can have gets no picture at all.
TEST_F(PlayTest, TheWindowsShowTheGameAtTheirCurrentSize)
{
    boot();
    startClient();
    const SimulatedWorld::InstanceInfo info =
        *SimulatedWorld::instance().findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"));
    const std::shared_ptr<DesktopWindow> top = Desktop::instance().window(info.topWindow);
    const std::shared_ptr<DesktopWindow> render = Desktop::instance().window(info.renderWindow);
    EXPECT_EQ(top->frame().size(), QSize(517, 690));
    EXPECT_EQ(top->frame().copy(0, 0, 517, 642), game().frame());
    EXPECT_EQ(top->frame().pixel(10, 660), qRgb(0, 0, 0));
    top->setClientSize(QSize(600, 700));
    EXPECT_EQ(top->frame().size(), QSize(600, 700));
    EXPECT_EQ(top->frame().copy(0, 0, 517, 642), game().frame());
    render->setClientSize(QSize(400, 400));
    EXPECT_EQ(render->frame(), game().frame().copy(0, 0, 400, 400));
    render->setClientSize(QSize(100000, 100000));
    EXPECT_TRUE(render->frame().isNull());
}

// Captures, input and adb commands from several threads at once: the game stays whole, and the
// lock is never held across a call to the device (a launch from the icon would deadlock).
TEST_F(PlayTest, CapturesInputAndCommandsFromManyThreadsAtOnce)
{
    boot();
    startClient();
    const SimulatedWorld::InstanceInfo info =
        *SimulatedWorld::instance().findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"));
    const std::shared_ptr<DesktopWindow> top = Desktop::instance().window(info.topWindow);
    const std::shared_ptr<DesktopWindow> render = Desktop::instance().window(info.renderWindow);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        while (!stop.load())
            EXPECT_EQ(top->frame().size(), QSize(517, 690));
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            const QPoint at = i % 2 ? QPoint(500, 330) : QPoint(78, 168); // a slide, or the icon
            render->sendInput(WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, at));
            render->sendInput(WindowInputEvent::mouseMove(at + QPoint(i % 2 ? -410 : 0, 0)));
            render->sendInput(
                WindowInputEvent::buttonUp(WindowInputEvent::Button::Left, at + QPoint(i % 2 ? -410 : 0, 0)));
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 100; ++i)
            info.device->shell(
                i % 2 ? QStringLiteral("input keyevent 3")
                      : QStringLiteral("am start com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
    });
    threads[1].join();
    threads[2].join();
    stop.store(true);
    threads[0].join();
    info.device->shell(QStringLiteral("am start com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
    EXPECT_EQ(state().screen, QStringLiteral("city"));
    EXPECT_EQ(render->frame(), game().frame());
}
