#pragma once

#include <QObject>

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
