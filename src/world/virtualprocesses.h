#pragma once

#include "platform/processtable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The processes of simulated programs. They live only in this table, under process ids far above
// any id the system gives out, and once registered the process seam (ProcessTable) lists, tests,
// kills and starts them beside the real ones: starting an executable path that a simulated program registered
// runs that program's launcher instead of a real process.
//
// Thread-safe. Launchers and kill handlers are called outside the table's lock, so they may use
// the table and the process seam.
class VirtualProcesses
{
public:
    // Ids of virtual processes start here; the system never gives out ids this high (its limit
    // is 2^22), and they still fit the 32-bit ids the window layer reports.
    static constexpr qint64 kFirstPid = 1'000'000'000;

    // Runs a start of the program; answers the id of the process the start made (it may have
    // ended already, as a launcher that hands over to another process does), 0 when it could not
    // start.
    using Launcher = std::function<qint64(const QString &program, const QStringList &arguments)>;
    // Told that the process was killed through the seam.
    using KillHandler = std::function<void(qint64 pid)>;

    // Paths compare after "\" became "/" and the path was cleaned ("a//b/../c" is "a/c").
    static void setLauncher(const QString &exePath, Launcher launcher);
    static void removeLauncher(const QString &exePath);
    // Nothing when no simulated program owns the path; otherwise what its launcher answered.
    // A registered path whose file no longer exists cannot start (0), as a real program could not.
    static std::optional<qint64> launch(const QString &program, const QStringList &arguments);

    // A running process; its id.
    static qint64 add(const QString &exePath, const QString &commandLine, KillHandler onKilled = {});
    // A process that already ended with that exit code (a tool that did its work at once).
    static qint64 addFinished(const QString &exePath, const QString &commandLine, int exitCode);
    // Ends a process the way its own program ends it; the kill handler is not called.
    static bool finish(qint64 pid, int exitCode);
    // Ends a process as a kill through the seam does; the kill handler is called. False when it
    // was not running.
    static bool kill(qint64 pid, int exitCode);

    static bool isVirtual(qint64 pid) { return pid >= kFirstPid; }
    static bool isAlive(qint64 pid);
    // The exit code of an ended process; nothing while it runs or when it is unknown.
    static std::optional<int> exitCode(qint64 pid);
    // The running processes, in the order they started.
    static QList<ProcessInfo> list();

    static QString normalPath(const QString &path);

    // Makes the process seam list, test, start and kill these processes; idempotent.
    static void registerWithProcessTable();
};
