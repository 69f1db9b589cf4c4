#include "platform/processtable.h"

#include "platform/clock.h"
#include "platform/virtualprocessprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>

#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
std::atomic<VirtualProcessProvider *> g_provider{nullptr};

VirtualProcessProvider *provider()
{
    return g_provider.load(std::memory_order_acquire);
}

VirtualProcessProvider *providerOwning(qint64 pid)
{
    VirtualProcessProvider *virtualProcesses = provider();
    return virtualProcesses && virtualProcesses->owns(pid) ? virtualProcesses : nullptr;
}

std::optional<qint64> launchVirtual(const QString &program, const QStringList &arguments)
{
    VirtualProcessProvider *virtualProcesses = provider();
    return virtualProcesses ? virtualProcesses->launch(program, arguments) : std::nullopt;
}

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// State letter of /proc/PID/stat; the command name in parentheses may itself hold ") ".
char processState(qint64 pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return 0;
    return stat.at(close + 2);
}

QString commandLineOf(qint64 pid)
{
    const QByteArray raw = readProcFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QStringList parts;
    for (const QByteArray &part : raw.split('\0')) {
        if (part.isEmpty())
            continue;
        QString text = QString::fromLocal8Bit(part);
        if (text.contains(QLatin1Char(' ')))
            text = QLatin1Char('"') + text + QLatin1Char('"');
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

// A simulated program writes nothing to standard output; it is waited for through the clock like
// a real one and killed when it outlives the finish wait.
ProcessRunResult runSimulated(qint64 pid, const ProcessRunOptions &options)
{
    ProcessRunResult result;
    if (pid == 0)
        return result;
    result.started = true;
    result.pid = pid;
    if (options.onStarted)
        options.onStarted(pid);
    result.finished = ProcessTable::waitForExit(pid, options.finishTimeoutMs);
    if (!result.finished) {
        ProcessTable::kill(pid, -1);
        return result; // a killed child has no exit code of its own
    }
    VirtualProcessProvider *owner = providerOwning(pid);
    result.exitCode = owner ? owner->exitCode(pid).value_or(-1) : -1;
    return result;
}
} // namespace

void ProcessTable::setVirtualProvider(VirtualProcessProvider *provider)
{
    g_provider.store(provider, std::memory_order_release);
}

QList<ProcessInfo> ProcessTable::list()
{
    QList<ProcessInfo> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (exe.isEmpty())
            continue; // kernel threads, zombies and processes we may not inspect
        ProcessInfo info;
        info.pid = pid;
        info.exePath = exe;
        info.commandLine = commandLineOf(pid);
        result << info;
    }
    // The processes of simulated programs come after the system's, as they started.
    if (VirtualProcessProvider *virtualProcesses = provider())
        result << virtualProcesses->list();
    return result;
}

bool ProcessTable::isAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (VirtualProcessProvider *owner = providerOwning(pid))
        return owner->isAlive(pid);
    const char state = processState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

bool ProcessTable::kill(qint64 pid, int exitCode)
{
    if (VirtualProcessProvider *owner = providerOwning(pid))
        return owner->kill(pid, exitCode);
    if (pid <= 0 || !isAlive(pid))
        return false;
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

qint64 ProcessTable::startDetached(const QString &program, const QStringList &arguments)
{
    if (const std::optional<qint64> simulated = launchVirtual(program, arguments))
        return *simulated;
    qint64 pid = 0;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached(&pid))
        return 0;
    return pid;
}

bool ProcessTable::waitForExit(qint64 pid, int timeoutMs)
{
    Clock &clock = Clock::instance();
    const qint64 deadline = clock.msecsSinceEpoch() + timeoutMs;
    for (;;) {
        if (!isAlive(pid))
            return true;
        if (clock.msecsSinceEpoch() >= deadline)
            return false;
        clock.sleepMs(50);
    }
}

ProcessRunResult ProcessTable::run(const QString &program, const QStringList &arguments,
                                   const ProcessRunOptions &options)
{
    if (const std::optional<qint64> simulated = launchVirtual(program, arguments))
        return runSimulated(*simulated, options);
    ProcessRunResult result;
    QProcess process;
    if (options.mergeChannels)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(options.startTimeoutMs))
        return result;
    result.started = true;
    result.pid = process.processId();
    if (options.onStarted)
        options.onStarted(result.pid);
    process.closeWriteChannel();
    result.finished = process.waitForFinished(options.finishTimeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

qint64 ProcessTable::currentProcessId()
{
    return QCoreApplication::applicationPid();
}

quint32 ProcessTable::currentThreadId()
{
    return static_cast<quint32>(::syscall(SYS_gettid));
}
