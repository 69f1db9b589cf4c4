#pragma once

#include "platform/shelltools.h"

#include <QList>
#include <QString>

// Runs adb and the few shell tool commands of the program, and keeps the table of which
// thread waits for which adb process, so that hung calls can be found and killed.

// "mode|path": the launch mode (0 watched process, 1 through the command runner, 2 plain
// process; anything not a number is 0) and the full path of the adb executable.
void setAdbExePath(const QString &modeAndPath);
QString adbExePath();

// How long one adb call may run before its adb is killed: 30 s.
int adbTimeLimitMs();
// Shortens (or lengthens) the adb time limit while it lives; tests use it so that no test waits
// half a minute for a hung adb.
class ScopedAdbTimeLimit
{
public:
    explicit ScopedAdbTimeLimit(int ms);
    ~ScopedAdbTimeLimit();
    ScopedAdbTimeLimit(const ScopedAdbTimeLimit &) = delete;
    ScopedAdbTimeLimit &operator=(const ScopedAdbTimeLimit &) = delete;

private:
    int m_previous;
};

// One adb call: what adb printed, and whether that is adb's answer.
struct AdbCall
{
    QString output; // standard output then standard error; of a cut-short call, what came before its end
    // adb ran and ended by itself. False when it could not run, outlived the time limit, or was
    // killed as hung (killStuckAdbCall): whatever it printed, the device may never have had the
    // command, or may have had it half.
    bool answered = false;
};
// Every mode kills an adb that outlives the time limit.
AdbCall runAdbCall(const QString &arguments);
// adb's output (standard output then standard error), empty on failure: runAdbCall's output, for
// the callers that read an empty or partial output as no answer.
QString runAdb(const QString &arguments);
// The output of one of the command texts the platform layer answers; empty when refused.
QString runCmdCaptured(const QString &command);
// The command line the Windows command interpreter would be given for a command text.
QString cmdCommandLine(const QString &command);
// Runs one command text through the platform's tools. A "taskkill /f /pid" of the program's own
// id ends the program through its final steps, as killProcess does.
ShellResult runSystemTool(const QString &command, int timeoutMs);

// Thread ids whose adb call has been seen running in more than 10 consecutive checks. Checks
// are counted per call: a thread's count starts again whenever its recorded process changes.
// When pids is given it receives, in the same order, the adb process each reported call was
// running, so the caller can kill exactly that process (killStuckAdbCall) and never a later call's.
QList<quint32> collectStuckAdbThreads(QList<qint64> *pids = nullptr);
qint64 adbPidOfThread(quint32 threadId);
// Kills the adb process of a thread only while the table still records that very process. A
// call forgets its process before the process is reaped, so an id the system has given to
// another process is never hit. True when it was killed.
bool killStuckAdbCall(quint32 threadId, qint64 pid);
// Forgets the idle entries and counters of the table.
void clearAdbProcessTable();

// Ends a process at once (exit code 4). The program's own id ends the program through its
// final steps. False for 0 or a process that cannot be ended.
bool killProcess(qint64 pid);
