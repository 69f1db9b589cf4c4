#pragma once

#include <QObject>
#include <QString>

class GameBoxContent;

// One recognisable screen of the game and the box's reaction to it. The box asks its scenes in a
// fixed order whether the screen is theirs (match) and runs the work of the first that says yes.
// The object name keys the box's per-scene counters and the account switcher's login hooks.
//
// Scenes live on the box's thread: match and work run there. Nothing in a scene changes after
// construction, so other threads may read its name, limits and description.
class GameScene : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxTick = 90;
    static constexpr int kNoTickLimit = -1;

    GameScene(GameBoxContent *content, QObject *parent = nullptr);

    // Does the screen show this scene. A match may act on the screen (the pop-up scene does).
    virtual bool match();
    // The scene's reaction, once per tick while it shows; the box ignores the result.
    virtual int work();
    // 1 for scenes built from a definition line, 0 for the built-in ones.
    virtual int isDynamic() const;
    // What the box logs when the scene is entered and when it lasts too long.
    virtual QString description() const;

    GameBoxContent *content() const { return m_content; }
    // The most consecutive ticks the scene may last before the box restarts the game;
    // kNoTickLimit for none.
    int maxTick() const { return m_maxTick; }
    // Tested in the box's first detection pass.
    bool quickMatch() const { return m_quickMatch; }

protected:
    void setMaxTick(int ticks) { m_maxTick = ticks; }
    void setQuickMatch(bool quick) { m_quickMatch = quick; }

private:
    GameBoxContent *const m_content;
    int m_maxTick = kDefaultMaxTick;
    bool m_quickMatch = true;
};
