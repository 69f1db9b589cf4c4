#pragma once

#include "runtime/hookaction.h"

// The ewan client's login screen, which shows after every start of the game: the current account
// (made current when the switch began) types its name and password into it.
class ewanLoginHookAction : public HookAction
{
    Q_OBJECT
public:
    using HookAction::HookAction;

    // 1 logged in; 0 the login failed (the account is dropped) or typing failed.
    int performHook() override;
    // While a switch to an account of the ewan client is under way.
    bool isHookScene() override;
};
