#pragma once

#include <QObject>

class GameBoxContent;

// One work cycle of a box's current account, driven by the main scene. The task layer provides
// the real modes through WorkModeFactory; the base completes a cycle without doing anything.
class WorkMode : public QObject
{
    Q_OBJECT
public:
    // What a cycle answers.
    enum Result : int { Failed = 0, Done = 1, Aborted = 2 };

    WorkMode(GameBoxContent *content, QObject *parent = nullptr);

    // Runs one cycle on the box's thread: Done, Aborted (restart the game) or anything else for a
    // failed cycle.
    virtual int doWork();
    // Resets the current account's per-cycle run values before each cycle.
    virtual void resetAcctFlags();

    GameBoxContent *content() const { return m_content; }

private:
    GameBoxContent *const m_content;
};
