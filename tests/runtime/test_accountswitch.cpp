#include "core/gameacct.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "runtime/boxfixture.h"
#include "runtime/boxscreen.h"
#include "runtime/changeacctadapter.h"
#include "runtime/gamesceneexception.h"
#include "runtime/gamescenemain.h"
#include "runtime/hookaction.h"

#include <functional>

using BoxScreen::paint;
using BoxScreen::pasteCentred;

namespace {
const QString kClientType = QStringLiteral("GameClientType");
constexpr int kSina = 0;
constexpr int kEwan = 5;
} // namespace

// A box content with its login adapter, accounts "a|1||b|2", the typing of the box recorded
// (answered by the script, 1 when it runs out) and the restart requests the box would act on.
class AccountSwitch : public BoxScreenTest
{
protected:
    void SetUp() override
    {
        BoxScreenTest::SetUp();
        setAccounts(QStringLiteral("a|1||b|2"));
        setSetting(QStringLiteral("TotalVliadAcctNum"), 2);
        QObject::connect(&content, &GameBoxContent::inputText, [this](const QString &text) {
            typed << text;
            return typingAnswers.isEmpty() ? 1 : typingAnswers.takeFirst();
        });
        QObject::connect(&content, &GameBoxContent::fixGameStatus, [this](int mode) {
            restarts << mode;
            restartsAt << clock.msecsSinceEpoch();
        });
    }
    // The switch to account b is under way.
    void switchingTo(int clientType)
    {
        account(1)->setSetting(kClientType, clientType);
        content.setNextAcct(account(1));
        content.properties()->setChangeAcctFlag(ChangeAcctSwitching);
    }
    ChangeAcctFlag flag() const { return content.properties()->changeAcctFlag(); }

    ChangeAcctAdapter adapter{&content};
    QStringList typed;
    QList<int> typingAnswers;
    QList<int> restarts;
    QList<qint64> restartsAt;
};

TEST_F(AccountSwitch, TheAdapterMakesTheAccountCurrentByItsClientAndWaitsItsLoginDelay)
{
    EXPECT_EQ(adapter.changeNextAcct(), 0); // no account picked

    const struct
    {
        const char *name;
        int clientType;
        int wait;
        int current;
        QStringList lines;
        QList<int> restarts;
        qint64 slept;
    } cases[] = {
        {"ewan", kEwan, 0, 1, {"change ewan next acct b"}, {0}, 0},
        {"sina", kSina, 0, 1, {"change sina next acct b"}, {}, 0},
        {"another client", 3, 0, 0, {}, {}, 0},
        {"sina, 90 s to wait",
         kSina,
         90,
         1,
         {"change sina next acct b", "wait 2 minutes then login"},
         {7, 0},
         120'000},
        {"another client, 1 s to wait", 3, 1, 0, {"wait 0.51 minutes then login"}, {7, 0}, 31'000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        content.properties()->setCurrentAcctIndex(0);
        switchingTo(c.clientType);
        account(1)->setRankSlot(0, RankSlot(c.wait ? int(QTool::currentSecs()) + c.wait : -1, 0, 0, 3));
        account(1)->updateTimeMarkers();
        restarts.clear();
        const int lines = logLines().size();
        const qint64 before = slept();
        EXPECT_EQ(adapter.changeNextAcct(), 1);
        EXPECT_EQ(content.properties()->currentAcctIndex(), c.current);
        EXPECT_EQ(logLines().mid(lines), c.lines);
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(slept() - before, c.slept);
        EXPECT_TRUE(typed.isEmpty());
    }

    // A stopped box brings nothing in; a stop during the wait ends it, and the stopped box starts
    // nothing.
    content.setStopRequested();
    EXPECT_EQ(adapter.changeNextAcct(), 0);
    content.setRunning();
    restarts.clear();
    account(1)->setRankSlot(0, RankSlot(int(QTool::currentSecs()) + 90, 0, 0, 3));
    account(1)->updateTimeMarkers();
    clock.callAt(clock.msecsSinceEpoch() + 10'000, [this] { content.setStopRequested(); });
    const qint64 before = slept();
    EXPECT_EQ(adapter.changeNextAcct(), 1);
    EXPECT_EQ(slept() - before, 10'000);
    EXPECT_EQ(restarts, QList<int>({7}));
}

TEST_F(AccountSwitch, EachHookAppliesToItsOwnClientWhileASwitchIsUnderWay)
{
    EXPECT_TRUE(adapter.hasHook(QStringLiteral("ewan_login")));
    EXPECT_TRUE(adapter.hasHook(QStringLiteral("GameSceneMain")));
    EXPECT_FALSE(adapter.hasHook(QStringLiteral("GameSceneDesktop")));
    EXPECT_EQ(adapter.hook(QStringLiteral("nothing")), nullptr);
    HookAction *ewan = adapter.hook(QStringLiteral("ewan_login"));
    HookAction *sina = adapter.hook(QStringLiteral("GameSceneMain"));
    // And whether a city that shows is one the switch has not brought in: an ewan account logs in
    // at its form, and a sina account from its client's city only when the game start of the
    // switch went through (no lost start).
    const struct
    {
        int clientType;
        ChangeAcctFlag flag;
        bool withNext;
        bool gameStartLost;
        bool ewan;
        bool sina;
        bool cityBeforeSwitch;
    } cases[] = {
        {kEwan, ChangeAcctSwitching, true, false, true, false, true},
        {kEwan, ChangeAcctSwitching, true, true, true, false, true},
        {kSina, ChangeAcctSwitching, true, false, false, true, false},
        {kSina, ChangeAcctSwitching, true, true, false, true, true},
        {3, ChangeAcctSwitching, true, true, false, false, false},
        {kEwan, ChangeAcctDone, true, true, false, false, false},
        {kSina, ChangeAcctWanted, true, true, false, false, false},
        {kSina, ChangeAcctSwitching, false, true, false, false, false},
        {kEwan, ChangeAcctSwitching, false, true, false, false, false},
    };
    for (const auto &c : cases) {
        switchingTo(c.clientType);
        content.properties()->setChangeAcctFlag(c.flag);
        if (!c.withNext)
            content.setNextAcct(nullptr);
        const std::string row = std::to_string(c.clientType) + " " + std::to_string(c.flag) + " " +
                                std::to_string(c.withNext) + " " + std::to_string(c.gameStartLost);
        EXPECT_EQ(ewan->isHookScene(), c.ewan) << row;
        EXPECT_EQ(sina->isHookScene(), c.sina) << row;
        EXPECT_EQ(adapter.isCityBeforeSwitch(c.gameStartLost), c.cityBeforeSwitch) << row;
    }
}

namespace {
// One login by a hook: the screen it meets, how the typing goes (1 when the script runs out),
// and what the switch then holds.
struct HookCase
{
    const char *name;
    QImage screen;
    QList<int> answers;
    int result;
    QStringList typed;
    ChangeAcctFlag flag;
    QList<int> restarts;
    bool valid;
    int current;
    QStringList lines;
};

QImage ewanForm(bool showing)
{
    QImage frame = BoxScreen::blank();
    if (showing)
        paint(frame, 141, 420, 379, 452, qRgb(0xfe, 0x67, 0x00), 4001);
    return frame;
}

// The game's loading screen, by its yellow.
QImage loading()
{
    QImage frame = BoxScreen::blank();
    paint(frame, 5, 483, 43, 521, qRgb(0xfa, 0xfa, 0x2e), 51);
    return frame;
}

// The sina client's screens as the hook meets them: the login form, what shows under it after
// the login (the wrong-password or verify-code marker) and the confirmation button.
QImage sinaScreen(bool form, bool wrong, bool verify, bool confirmation)
{
    QImage frame = BoxScreen::blank();
    if (form)
        paint(frame, 127, 421, 207, 444, qRgb(0xff, 0x82, 0x00), 1001);
    if (wrong)
        paint(frame, 15, 394, 125, 405, qRgb(0xe5, 0x55, 0x3b), 6);
    if (verify)
        paint(frame, 9, 397, 108, 423, qRgb(0x81, 0x81, 0xfe), 11);
    if (confirmation)
        pasteCentred(frame, QStringLiteral("ab_override_game_acct_but_ok.bmp"), QPoint(251, 413));
    return frame;
}
} // namespace

// Runs the hook for account b (a switch under way, account a in the game unless the adapter made
// b current already) and checks what the case says; the input it sent is answered.
class HookLogin : public AccountSwitch
{
protected:
    QStringList login(const HookCase &c, const char *hookName, int clientType, int currentBefore)
    {
        SCOPED_TRACE(c.name);
        setAccounts(QStringLiteral("a|1||b|2"));
        account(1)->setMirrorFlag(true);
        switchingTo(clientType);
        content.properties()->setCurrentAcctIndex(currentBefore);
        content.properties()->setRunValue(QStringLiteral("SameAcctLastDoWorkCycleNum"), 3);
        content.setAborted(true); // left over from the cycle before
        show(c.screen);
        typed.clear();
        typingAnswers = c.answers;
        restarts.clear();
        takeInput();
        const int lines = logLines().size();
        EXPECT_EQ(adapter.hook(QLatin1String(hookName))->performHook(), c.result);
        verdictAt = clock.msecsSinceEpoch();
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(flag(), c.flag);
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(account(1)->isValid(), c.valid);
        EXPECT_EQ(account(1)->state(), c.valid ? 0 : int(GameAcct::Invalid));
        EXPECT_EQ(content.properties()->currentAcctIndex(), c.current);
        EXPECT_EQ(logLines().mid(lines), c.lines);
        EXPECT_EQ(content.properties()->runInt(QStringLiteral("SameAcctLastDoWorkCycleNum")),
                  c.result == 1 ? 0 : 3);
        content.clearAborted();
        clock.advance(60'000);
        return takeInput();
    }

    qint64 verdictAt = 0; // when the last login's hook answered
};

namespace {
const QString kAstray =
    QStringLiteral("b did not come into its city after the ewan login,restart the game and login again");
}

TEST_F(HookLogin, TheEwanHookTypesTheAccountAndDropsItWhenTheFormStays)
{
    const QString refused =
        QStringLiteral("b|*** acct and password are invalid,set the acct invalid!change next acct");
    const HookCase cases[] = {
        {"logged in", ewanForm(true), {}, 1, {"b", "2"}, ChangeAcctDone, {}, true, 1, {}},
        // The form went, and the game shows no loading and no city: no verdict, the game restarts
        // with the switch still under way.
        {"gone astray", ewanForm(true), {}, 2, {"b", "2"}, ChangeAcctSwitching, {}, true, 1, {kAstray}},
        // Refused twice: the second typing is whole, the form on top throughout.
        {"refused", ewanForm(true), {}, 0, {"b", "2", "b", "2"}, ChangeAcctWanted, {0}, false, 1, {refused}},
        // adb failing is no verdict on the account: the emulator restarts, the switch goes on.
        {"name not typed", ewanForm(true), {-1}, 0, {"b"}, ChangeAcctSwitching, {2}, true, 1, {}},
        {"password not typed", ewanForm(true), {1, -1}, 0, {"b", "2"}, ChangeAcctSwitching, {2}, true, 1, {}},
    };
    for (const HookCase &c : cases) {
        // A login that goes through takes the form away at its Enter, for the loading and then
        // the account's city.
        window.setInputForward([this, &c](const WindowInputEvent &event) {
            if (c.result != 0 && event.kind == WindowInputEvent::Kind::KeyPress &&
                event.key == QLatin1String("enter")) {
                show(c.result == 1 ? loading() : ewanForm(false));
                if (c.result == 1)
                    showAfter(3000, mainScreen());
            }
        });
        const QStringList input = login(c, "ewan_login", kEwan, 1);
        const int typings = (int(c.typed.size()) + 1) / 2;
        // Each typing clears the name field first.
        EXPECT_EQ(input.count(QStringLiteral("key back")), 30 * typings) << c.name;
        EXPECT_EQ(input.count(QStringLiteral("key enter")), c.answers.isEmpty() ? 2 * typings : 0) << c.name;
    }
    window.setInputForward({});
}

// What the ewan hook makes of the screens after its Enter: the account is in only once its city
// shows (the client has it only when its loading ends); the form back is a refusal; the loading is
// on its way, for the loading's wait; the game's pop-ups are closed on the way; the desktop at once,
// or any other screen past the wait to enter the game, is no verdict (the game restarts and the
// account is typed again).
TEST_F(HookLogin, TheEwanLoginIsTakenOnlyInTheAccountsCity)
{
    setSetting(QStringLiteral("ConfigWaitEnterGameTime"), 10);
    setSetting(QStringLiteral("MaxWaitLoadingTime"), 30);
    // The box's own handling of the game's pop-ups.
    GameSceneException popups(&content);
    QObject::connect(&content, &GameBoxContent::handleGamePopups, &popups, &GameSceneException::handlePopups);
    const QImage loadingPicture = Screen().picture("scene_loading.bmp", QPoint(290, 600));
    const QImage yellowNotice = Screen().colour(QRect(50, 40, 364, 189), qRgb(0xff, 0xd1, 0x4b), 801);
    const QString refused =
        QStringLiteral("b|*** acct and password are invalid,set the acct invalid!change next acct");
    const struct
    {
        const char *name;
        QList<QPair<qint64, QImage>> shown; // after the first Enter of each typing, ms after it
        int result;
        QStringList typed;
        ChangeAcctFlag flag;
        QStringList lines;
        qint64 verdictMs; // from the first Enter to the verdict, within a second
    } cases[] = {
        {"loading picture, the city past the wait to enter",
         {{0, loadingPicture}, {20'000, mainScreen()}},
         1,
         {"b", "2"},
         ChangeAcctDone,
         {},
         21'000},
        {"loading colour, the city past the wait to enter",
         {{0, loading()}, {20'000, mainScreen()}},
         1,
         {"b", "2"},
         ChangeAcctDone,
         {},
         21'000},
        {"a loading past its own wait",
         {{0, loading()}},
         2,
         {"b", "2"},
         ChangeAcctSwitching,
         {kAstray},
         31'000},
        {"the desktop, the city after it",
         {{0, desktopScreen()}, {5'000, mainScreen()}},
         2,
         {"b", "2"},
         ChangeAcctSwitching,
         {kAstray},
         1'000},
        {"a strange screen, the city within the wait",
         {{0, unknownScreen()}, {5'000, mainScreen()}},
         1,
         {"b", "2"},
         ChangeAcctDone,
         {},
         6'000},
        {"a strange screen past the wait",
         {{0, unknownScreen()}, {15'000, mainScreen()}},
         2,
         {"b", "2"},
         ChangeAcctSwitching,
         {kAstray},
         11'000},
        {"a yellow notice over the city until closed",
         {{0, yellowNotice}},
         1,
         {"b", "2"},
         ChangeAcctDone,
         {},
         2'000},
        {"the form back after the loading",
         {{0, loading()}, {3'000, ewanForm(true)}},
         0,
         {"b", "2", "b", "2"},
         ChangeAcctWanted,
         {refused},
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int enters = 0;
        qint64 firstEnter = -1;
        window.setInputForward([&](const WindowInputEvent &event) {
            if (event.kind != WindowInputEvent::Kind::KeyPress)
                return;
            if (event.key == QLatin1String("esc") && window.image() == yellowNotice)
                show(mainScreen());
            if (event.key != QLatin1String("enter") || enters++ % 2 != 0)
                return;
            if (firstEnter < 0)
                firstEnter = clock.msecsSinceEpoch();
            for (const auto &shown : c.shown)
                showAfter(shown.first, shown.second);
        });
        HookCase hook{c.name, ewanForm(true), {}, c.result, c.typed, c.flag, {}, c.result != 0, 1, c.lines};
        if (c.result == 0)
            hook.restarts = {0};
        login(hook, "ewan_login", kEwan, 1);
        if (c.verdictMs >= 0) {
            EXPECT_NEAR(double(verdictAt - firstEnter), double(c.verdictMs), 1000.0);
        }
    }
    window.setInputForward({});
}

TEST_F(HookLogin, TheSinaHookLogsInFromTheCityOrSaysWhyNot)
{
    setSetting(QStringLiteral("MaxWaitLoadingTime"), 3);
    const QString refused =
        QStringLiteral("b|*** acct and password are invalid,set the acct invalid!change next acct");
    const HookCase cases[] = {
        {"logged in",
         sinaScreen(true, false, false, true),
         {},
         1,
         {"2", "b"},
         ChangeAcctDone,
         {},
         true,
         1,
         {"change acct success b|***"}},
        {"wrong password",
         sinaScreen(true, true, false, true),
         {},
         0,
         {"2", "b", "2", "b"},
         ChangeAcctWanted,
         {0},
         false,
         0,
         {refused}},
        {"verify code",
         sinaScreen(true, false, true, true),
         {},
         0,
         {"2", "b"},
         ChangeAcctWanted,
         {0},
         false,
         0,
         {"verify code change next acct"}},
        {"no form", sinaScreen(false, false, false, true), {}, 2, {}, ChangeAcctSwitching, {}, true, 0, {}},
        {"no confirmation",
         sinaScreen(true, false, false, false),
         {},
         2,
         {"2", "b"},
         ChangeAcctSwitching,
         {},
         true,
         0,
         {}},
        {"password not typed",
         sinaScreen(true, false, false, true),
         {-1},
         0,
         {"2"},
         ChangeAcctSwitching,
         {2},
         true,
         0,
         {}},
        {"name not typed",
         sinaScreen(true, false, false, true),
         {1, -1},
         0,
         {"2", "b"},
         ChangeAcctSwitching,
         {2},
         true,
         0,
         {}},
    };
    for (const HookCase &c : cases)
        login(c, "GameSceneMain", kSina, 0);

    // With data-disk switching the refused account is no longer switched to either.
    setSetting(QStringLiteral("AcctChangeMode"), 1);
    for (const HookCase &c : {cases[1], cases[2], cases[0]}) {
        login(c, "GameSceneMain", kSina, 0);
        EXPECT_EQ(account(1)->mirrorFlag(), c.valid) << c.name;
    }
}

// The long waits of the login and of the game's start poll once a second for a fixed number of
// tries (30 for the account panel and the sina form, 60 for the sina confirmation, 300 for a
// version's install); a Stop ends each within one poll, at whichever moment of a poll it comes,
// and the sina hook then asks for no restart.
TEST_F(HookLogin, TheLongWaitsEndWithinAPollOfAStop)
{
    QImage versionUpdate = BoxScreen::blank();
    BoxScreen::paste(versionUpdate, QStringLiteral("ab_version_update.bmp"), QPoint(8, 460));
    paint(versionUpdate, 435, 557, 468, 602, qRgb(0x05, 0x06, 0x06), 1001);
    GameSceneMain scene(&content);
    const struct
    {
        const char *name;
        QImage screen;
        std::function<void()> run;
    } cases[] = {
        {"version install", versionUpdate,
         [&] {
             EXPECT_FALSE(content.handleVersionUpdate());
         }},
        {"account panel", BoxScreen::blank(),
         [&] {
             EXPECT_FALSE(scene.waitInfoOpened());
         }},
        {"sina form", sinaScreen(false, false, false, false),
         [&] {
             EXPECT_EQ(adapter.hook(QStringLiteral("GameSceneMain"))->performHook(), HookAction::NothingMore);
         }},
        {"sina confirmation", sinaScreen(true, false, false, false),
         [&] {
             EXPECT_EQ(adapter.hook(QStringLiteral("GameSceneMain"))->performHook(), HookAction::NothingMore);
         }},
    };
    for (const auto &c : cases) {
        for (qint64 intoPoll : {0, 500, 999}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(intoPoll));
            content.setRunning();
            switchingTo(kSina);
            show(c.screen);
            // Every wait has begun by then and goes on for longer.
            const qint64 stopAt = clock.msecsSinceEpoch() + 20'000 + intoPoll;
            clock.callAt(stopAt, [this] { content.setStopRequested(); });
            c.run();
            EXPECT_GE(clock.msecsSinceEpoch(), stopAt);
            EXPECT_LE(clock.msecsSinceEpoch(), stopAt + 1000);
            clock.advance(60'000);
        }
    }
}
