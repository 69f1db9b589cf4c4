#pragma once

#include "runtime/hookaction.h"

// The ewan client's login screen, which shows after every start of the game: the current account
// (made current when the switch began) types its name and password into it.
class ewanLoginHookAction : public HookAction
{
    Q_OBJECT
public:
    using HookAction::HookAction;

    // 1 logged in (the account's city shows); 0 the login failed (the account is dropped), typing
    // failed or the box stopped; 2 the form stayed covered, or the game went elsewhere after the
    // login (the box restarts the game and the hook runs again).
    int performHook() override;
    // While a switch to an account of the ewan client is under way.
    bool isHookScene() override;
    // The form after a start of the game that was no switch (a closed game, an adb hang, an
    // emulator restart): the scene's own action presses Enter, which logs in only the account the
    // form remembers with its password. A form still there after a few ticks of that cannot log
    // the current account in: the box says why and moves on to the next account, whose switch
    // types its name and password, instead of restarting the game on the same form again and again.
    bool handleOutsideSwitch(int ticksShown) override;

private:
    // Whether the form's orange login button shows.
    bool formShows() const;
    // Name, password and the login into the form, checked on top before each.
    Typed typeIntoForm(const GameAcct &acct);
    // After the login: the account's city (Taken), the form back (Refused), or the desktop, a
    // loading past its wait or anything else past the wait to enter the game (GoneAstray).
    Typed awaitCity();
    // Closes what covers the form: whether the form then shows.
    bool uncoverForm();
};
