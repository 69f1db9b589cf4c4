#pragma once

#include <QObject>
#include <functional>

class GameAcct;
class GameBoxContent;

// A login step of the account switch that runs in place of a scene's work while the scene shows
// (the login screens of the game's clients). The box asks isHookScene first.
class HookAction : public QObject
{
public:
    // What performHook answers.
    enum Result : int {
        NothingMore = 0, // the hook asked for what it needs, if anything
        InGame = 1,      // the account is in the game
        RestartGame = 2, // the box must restart the game
    };

    HookAction(GameBoxContent *content, QObject *parent = nullptr) : QObject(parent), m_content(content) {}

    // Runs the login (a Result). The base does nothing.
    virtual int performHook() { return 0; }
    // Whether the hook applies now; the base: while a switch is under way.
    virtual bool isHookScene();
    // The hook's scene shows while the hook does not apply and has lasted that many ticks since it
    // came: true when the hook dealt with it in place of the scene's own work. The base never does.
    virtual bool handleOutsideSwitch(int ticksShown)
    {
        Q_UNUSED(ticksShown)
        return false;
    }

    GameBoxContent *content() const { return m_content; }

protected:
    // What one whole typing of an account into a login form came to.
    enum class Typed {
        Taken,        // the form took the account
        Refused,      // the form, on top at each step, refused what it was given
        VerifyCode,   // the form asks for a verification code
        Covered,      // something covered the form at a step: what reached it is not known
        TypingFailed, // a text may not have reached the game whole (typeText restarted the emulator)
        Aborted,      // the cycle was aborted while typing
        GoneAstray,   // the form went away, yet the game did not come to the account's city (it
                      // crashed, or a screen no scene knows stayed): no verdict, typed again
                      // after a restart of the game
    };
    // Types the account into its login form until the form answers a whole typing that is known to
    // have reached it: the form is checked on top before each field and before the login, yet
    // something can cover it and go again between a check and a step (a pop-up closed by the very
    // click on a field). So after a typing that found the form covered, and after the first
    // refusal, reopen closes what covers the form and opens it afresh (false when it does not show
    // again), and typeOnce types it all once more: only a second refusal is Refused, and a wrong
    // password costs one more typing. Covered when the form stayed covered, did not show again or
    // the box stopped before a verdict; any other result of a typing ends it at once.
    Typed typeUntilVerdict(const std::function<Typed()> &typeOnce, const std::function<bool()> &reopen);
    // What a wait that saw nothing answers: restart the game, unless the box no longer runs.
    int restartUnlessStopped() const;
    // The account the switch brings in, when a switch is under way and the account plays through
    // the client type given; else null.
    GameAcct *switchingTo(int clientType) const;
    // Types a text into the game. False, with the emulator restarted (the switch stays under way),
    // when the text may not have reached the game whole (adb gave up, hung or ran past its time
    // limit): what the form then says of the account is no verdict, and a good account must not
    // be marked invalid for it.
    bool typeText(const QString &text);
    // The account is not in the game: not valid, invalid in the account table, the next switch
    // wanted and the game restarted.
    void dropAccount(GameAcct *acct);
    // The account is in the game: the switch is done and its cycle count starts again.
    void finishSwitch();

private:
    GameBoxContent *const m_content;
};
