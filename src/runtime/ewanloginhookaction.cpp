#include "runtime/ewanloginhookaction.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"

namespace {
constexpr int kEwanClient = 5;
// The login form's orange button; still showing after the login means it was refused.
const char kLoginButton[] = "fe6700-0f0f0f";
constexpr int kLoginButtonPixels = 4000;
constexpr int kClearedCharacters = 30;
// Ticks of the form's own Enter before the box gives up on logging in from what the form remembers.
constexpr int kRememberedLoginTicks = 3;

} // namespace

bool ewanLoginHookAction::isHookScene()
{
    return switchingTo(kEwanClient) != nullptr;
}

bool ewanLoginHookAction::handleOutsideSwitch(int ticksShown)
{
    // Once for each time the form shows: left alone, a form that stays still times out as a
    // scene does. A switch to an account of another client is left to go its own way.
    GameBoxContent *box = content();
    if (ticksShown != kRememberedLoginTicks || box->properties()->changeAcctFlag() == ChangeAcctSwitching)
        return false;
    const GameAcct *acct = box->currentAcct();
    box->logger()->logLevel1(
        tr("acct %1 is not logged in by the ewan login form it remembers,change next acct")
            .arg(acct ? acct->index() + 1 : 0));
    box->properties()->setChangeAcctFlag(ChangeAcctWanted);
    return true;
}

int ewanLoginHookAction::performHook()
{
    GameBoxContent *box = content();
    GameAcct *acct = box->currentAcct();
    if (!acct)
        return 0;
    box->setAborted(false);
    switch (
        typeUntilVerdict([this, acct] { return typeIntoForm(*acct); }, [this] { return uncoverForm(); })) {
    case Typed::Taken:
        finishSwitch();
        return 1;
    case Typed::Refused:
        // The password never appears in a log line: the key keeps its place, the text is masked.
        box->logger()->logLevel1(
            tr("%1|%2 acct and password are invalid,set the acct invalid!change next acct")
                .arg(acct->name(), QStringLiteral("***")));
        dropAccount(acct);
        return 0;
    case Typed::GoneAstray:
        box->logger()->logLevel1(
            tr("%1 did not come into its city after the ewan login,restart the game and login again")
                .arg(acct->name()));
        return restartUnlessStopped();
    case Typed::Covered:
        return restartUnlessStopped();
    default:
        return 0;
    }
}

bool ewanLoginHookAction::formShows() const
{
    return content()->dm()->GetColorNum(141, 420, 379, 452, QString::fromLatin1(kLoginButton), 1.0) >
           kLoginButtonPixels;
}

HookAction::Typed ewanLoginHookAction::typeIntoForm(const GameAcct &acct)
{
    GameBoxContent *box = content();
    Qdmsoft *dm = box->dm();
    dm->clickAt(68, 439, 1, 30); // the account tab
    sleepMs(500);
    if (!formShows())
        return Typed::Covered;
    dm->clickAt(280, 205, 1, 30); // the name field
    sleepMs(200);
    for (int i = 0; i < kClearedCharacters; ++i) {
        dm->KeyPressChar(QStringLiteral("back"));
        sleepMs(20);
    }
    if (!typeText(acct.name()))
        return Typed::TypingFailed;
    if (!formShows())
        return Typed::Covered;
    dm->clickAt(261, 247, 1, 30); // the password field
    sleepMs(200);
    if (!typeText(acct.password()))
        return Typed::TypingFailed;
    if (!formShows())
        return Typed::Covered;
    dm->KeyPressChar(QStringLiteral("enter"));
    sleepMs(200);
    dm->KeyPressChar(QStringLiteral("enter"));
    sleepMs(1000);
    return awaitCity();
}

HookAction::Typed ewanLoginHookAction::awaitCity()
{
    // The client has the account only once its loading ends in the account's city: a crash or a
    // strange screen before that takes the form away too, and after a restart the client shows the
    // account it remembers. So the hook waits, as the wait to enter the game does, closing the
    // game's pop-ups on the way (over the city they hide it); its loading has the loading's own
    // bound. One look at least, whatever the settings: the form may have gone or come back already.
    GameBoxContent *box = content();
    const int strayTries = qMax(1, box->enterGameTries());
    const int loadingTries = qMax(1, box->loadingTries());
    int stray = 0;
    int loading = 0;
    for (;;) {
        // After a Stop the form or its absence says nothing about the account.
        if (!box->isRunning())
            return Typed::Covered;
        if (box->isMainScene())
            return Typed::Taken;
        if (formShows())
            return Typed::Refused;
        if (box->isSceneLoading() || box->isLoadingColour()) {
            if (++loading >= loadingTries)
                return Typed::GoneAstray;
        } else if (box->isDesktop()) {
            return Typed::GoneAstray;
        } else {
            box->emitHandleGamePopups();
            if (++stray >= strayTries)
                return Typed::GoneAstray;
        }
        sleepMs(1000);
    }
}

bool ewanLoginHookAction::uncoverForm()
{
    // The form is the screen itself: Escape closes what covers it, and the next typing clears
    // the name (and with it the password) before it types.
    if (!formShows()) {
        content()->pressEsc();
        sleepMs(500);
    }
    return formShows();
}
