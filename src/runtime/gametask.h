#pragma once

#include <QObject>
#include <QString>
#include <atomic>

class GameBoxContent;

// A unit of periodic work a box runs after its scene's work: at most once per interval and, when
// it names a scene, only while that scene shows. A subclass gives the body (work).
//
// Runs on its box's thread only.
class GameTask : public QObject
{
    Q_OBJECT
public:
    GameTask(QObject *parent, GameBoxContent *content, int intervalSecs, const QString &sceneName);

    // Runs the task when the box runs and the task is due; true when it ran. Whatever the body
    // throws ends in the debug log, and the task is rescheduled all the same.
    bool execute();
    // Due at once.
    void resetTimer() { m_nextRunTime.store(0); }
    // The object name of the scene the task waits for; empty for any scene.
    QString sceneName() const { return m_sceneName; }
    qint64 nextRunTime() const { return m_nextRunTime.load(); }
    bool isExecuting() const { return m_executing.load(); }

protected:
    // The task's body; the base does nothing.
    virtual int work() { return 0; }
    GameBoxContent *taskContent() const { return m_content; }

private:
    GameBoxContent *const m_content;
    const int m_interval;
    std::atomic<qint64> m_nextRunTime{0};
    const QString m_sceneName;
    std::atomic<bool> m_executing{false};
};
