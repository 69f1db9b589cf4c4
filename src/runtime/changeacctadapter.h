#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class GameBoxContent;
class HookAction;

// Brings the account the box content picked into the game: makes it the box's current account,
// restarts the game where the account's client needs it, waits out the account's login delay,
// and holds the login hooks the box runs in place of a scene's work, keyed by the scene's object
// name: "ewan_login" (the ewan client's login screen, a remote scene) and "GameSceneMain" (the
// sina client changes its account from the main city).
//
// Runs on the box's thread: the content's changeNextAcctAdapter() reaches it directly.
class ChangeAcctAdapter : public QObject
{
    Q_OBJECT
public:
    ChangeAcctAdapter(GameBoxContent *content, QObject *parent = nullptr);

    bool hasHook(const QString &sceneName) const { return m_hooks.contains(sceneName); }
    // The hook of the scene; null when there is none.
    HookAction *hook(const QString &sceneName) const { return m_hooks.value(sceneName, nullptr); }
    // The game was left part-way through a login (a Stop cut the switch short): the next switch
    // that brings an account in starts the game afresh, whatever client runs. Called between runs.
    void restartGameAtNextSwitch() { m_gameLeftMidLogin = true; }
    // While a switch is under way, the city that shows is one the switch has not brought in: the
    // switched-to account logs in at the ewan form (whose hook finishes the switch only in the
    // account's city), or the last start of the game did not go through, so the client in front
    // may be the one before (gameStartLost). Its work would be credited to the wrong account.
    bool isCityBeforeSwitch(bool gameStartLost) const;

public slots:
    // 1 when the content's next account was brought in (after its login delay), 0 when there is
    // none or the box does not run.
    int changeNextAcct();

private:
    GameBoxContent *const m_content;
    QMap<QString, HookAction *> m_hooks; // children of the adapter
    bool m_gameLeftMidLogin = false;
};
