#pragma once

#include "device/engine.h"

#include <QMutex>
#include <QObject>
#include <atomic>

// Starts the program's adb server once, then watches every adb call of the program: a call
// that has hung for about 22 seconds is killed and its engine marked offline, so the box's
// next device command connects again.
class EngineKeeper : public QObject
{
    Q_OBJECT
public:
    explicit EngineKeeper(QObject *parent = nullptr);

    // Ends the watchdog loop at once, its pause cut short: every way out of the program waits
    // for it.
    void stop();
    bool isRunning() const { return m_running.load(); }

    // One watchdog check: kills the adb calls that have hung for too long and marks their engines
    // offline. The number of calls killed.
    int killStuckCalls();

    // The program found on the adb port and left running at the server's start (pid 0 when none):
    // the likely cause of a server that did not start. Set before started() goes out.
    Engine::AdbPortHolder adbPortHolder() const;
    // What adb printed when the server did not start (empty when it started): the cause the user
    // can act on, such as a temp folder adb cannot write its log into. Set before started() goes out.
    QString adbStartFailure() const;

public slots:
    void restartADBServer();

signals:
    void started(int result);

private:
    std::atomic<bool> m_running{true};
    mutable QMutex m_mutex;
    Engine::AdbPortHolder m_adbPortHolder;
    QString m_adbStartFailure;
};
