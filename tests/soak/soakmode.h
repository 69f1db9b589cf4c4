#pragma once

#include "runtime/gametask.h"
#include "runtime/workmode.h"
#include "runtime/workmodefactory.h"

class SoakRecord;

// The account's work cycle of a soak run, scripted: it notes its start, writes a numbered line to
// the box's log and queues a box setting and an account setting with the cycle's number, then works
// for a while in one-second steps, looking at the screen each second as a real cycle does, and
// gives back to the box loop as soon as the city is gone or the box stops.
class SoakMode : public WorkMode
{
public:
    static constexpr int kWorkSeconds = 20;

    SoakMode(GameBoxContent *content, QObject *parent, SoakRecord *record);
    int doWork() override;

    static WorkModeFactory::Maker maker(SoakRecord *record);

private:
    SoakRecord *const m_record;
};

// Counts the box's ticks on which a scene was recognised (a task runs after the scene's work).
class SoakTickTask : public GameTask
{
public:
    SoakTickTask(QObject *parent, GameBoxContent *content, SoakRecord *record);

protected:
    int work() override;

private:
    SoakRecord *const m_record;
};
