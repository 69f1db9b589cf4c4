#pragma once

#include <QPoint>

#include "runtime/hookaction.h"

// The sina client changes its account inside the running game: from the main city through the
// info, settings and account panels to the login form, where the next account types its password
// and name, and through the two confirmations that the account is taken from another device.
class sinaLoginHookAction : public HookAction
{
    Q_OBJECT
public:
    using HookAction::HookAction;

    // 1 logged in; 2 a form or confirmation never showed, or the form stayed covered (the box
    // restarts the game and the hook runs again); 0 the login was refused (the account is
    // dropped), typing failed, or a Stop ended a wait.
    int performHook() override;
    // While a switch to an account of the sina client is under way.
    bool isHookScene() override;

private:
    // Whether the login form came to the top within its tries.
    bool waitForm();
    // Password, name and Login into the form just shown, checked on top before each.
    Typed typeIntoForm(const GameAcct &acct);
    // Closes what covers the form and the form itself, and opens it empty.
    bool reopenForm();
    // The confirmation button, or a point with x 0 when it never showed.
    QPoint waitConfirmation();
};
