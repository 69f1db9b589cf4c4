#pragma once

#include <QObject>

class GameBoxContent;

// A login step of the account switch that runs in place of a scene's work while the scene shows
// (the login screens of the game's clients). The box asks isHookScene first.
class HookAction : public QObject
{
public:
    HookAction(GameBoxContent *content, QObject *parent = nullptr) : QObject(parent), m_content(content) {}

    // Runs the login: 1 the account is in the game, 2 the box must restart the game, 0 nothing
    // more to do. The base does nothing.
    virtual int performHook() { return 0; }
    // Whether the hook applies now; the base: while a switch is under way.
    virtual bool isHookScene();

    GameBoxContent *content() const { return m_content; }

private:
    GameBoxContent *const m_content;
};
