#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class VirtualProcessProvider;

struct ProcessInfo
{
    qint64 pid = 0;
    QString exePath;     // full path of the executable
    QString commandLine; // the command line as the system reports it
};

struct ProcessRunOptions
{
    int startTimeoutMs = 30000; // where a start can hang; on Linux it succeeds or fails at once
    int finishTimeoutMs = 30000;
    // Standard error goes into the same stream as standard output, in the order written.
    bool mergeChannels = false;
    // Called on the calling thread with the child's process id once it runs.
    std::function<void(qint64 pid)> onStarted;
    // Called on the calling thread once a started child has ended (by itself, by a kill or at
    // the finish wait) and before its process id goes back to the system, so whoever keeps the
    // id can forget it while no other process can have it yet.
    std::function<void()> onEnded;
};

struct ProcessRunResult
{
    bool started = false;
    bool finished = false; // ended by itself (or by a kill) within the time limit
    int exitCode = -1;
    qint64 pid = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

// The process seam: every process the program lists, tests, starts or kills goes through here.
// Programs are always started with an argument list, never through a shell. The processes of a
// registered provider (the simulated world's programs) are listed, tested, killed and started
// here beside the system's, so callers never tell them apart.
class ProcessTable
{
public:
    // The provider lives as long as the process; nullptr removes it.
    static void setVirtualProvider(VirtualProcessProvider *provider);

    static QList<ProcessInfo> list();
    static bool isAlive(qint64 pid);
    // Ends the process at once. On Linux the exit code cannot be chosen for a real process;
    // it is kept for processes that carry one. False when there is no such process or it
    // cannot be signalled.
    static bool kill(qint64 pid, int exitCode);

    // Starts a program that lives on by itself; its process id, 0 when it could not start.
    static qint64 startDetached(const QString &program, const QStringList &arguments);
    // Waits, through the clock, until the process has ended; false when it still runs after timeoutMs.
    static bool waitForExit(qint64 pid, int timeoutMs);

    // Starts a program with an empty input and waits for its end; a child still running when
    // the finish wait ends is killed before this returns.
    static ProcessRunResult run(const QString &program, const QStringList &arguments,
                                const ProcessRunOptions &options = {});

    static qint64 currentProcessId();
    // The system's id of the calling thread.
    static quint32 currentThreadId();
};
