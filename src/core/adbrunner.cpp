#include "core/adbrunner.h"

#include "core/programexit.h"
#include "platform/adbdevices.h"
#include "platform/processtable.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace {
constexpr int kStartTimeoutMs = 30000;
constexpr int kAdbTimeLimitMs = 30000;
constexpr int kCommandTimeoutMs = 60000;
constexpr int kStuckChecks = 10;
constexpr int kKilledExitCode = 4;
// What "taskkill /f" leaves as the exit code of the process it ends.
constexpr int kTaskkillExitCode = 1;

// Standard library locks throughout: the thread sanitizer follows them, not Qt's.
std::shared_mutex g_pathMutex;
QString g_adbExePath;
std::atomic<int> g_adbTimeLimitMs{kAdbTimeLimitMs};

// The process a thread's current adb call was last seen running and in how many checks in a row.
struct StuckWatch
{
    qint64 pid = 0;
    int checks = 0;
};

std::mutex g_tableMutex;
QHash<quint32, qint64> g_adbPids;
QHash<quint32, StuckWatch> g_watches;
// Threads whose running adb call killStuckAdbCall has killed, until the call has seen it.
QSet<quint32> g_killedCalls;

QString decodeOutput(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLocal8Bit(bytes);
}

void recordAdbPid(quint32 tid, qint64 pid)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    g_adbPids[tid] = pid;
}

// Keeps the calling thread's adb process in the table the keeper checks while it runs. The id
// goes when the process has ended and before it is reaped: until then it cannot belong to
// another process.
AdbCallWatch tableWatch()
{
    const quint32 tid = ProcessTable::currentThreadId();
    AdbCallWatch watch;
    watch.onStarted = [tid](qint64 pid) {
        recordAdbPid(tid, pid);
    };
    watch.onEnded = [tid] {
        recordAdbPid(tid, 0);
    };
    return watch;
}

// Whether killStuckAdbCall killed the calling thread's adb call that has just ended; forgets it.
bool takeKilledCall()
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return g_killedCalls.remove(ProcessTable::currentThreadId());
}

AdbCall runWatched(const QString &path, const QString &arguments, const AdbCallWatch &watch)
{
    ProcessRunOptions options;
    options.startTimeoutMs = kStartTimeoutMs;
    options.finishTimeoutMs = watch.timeLimitMs;
    options.onStarted = [&watch](qint64 pid) {
        watch.onStarted(pid);
        qDebug().noquote()
            << QStringLiteral(" adb tid %1 pid %2").arg(ProcessTable::currentThreadId()).arg(pid);
    };
    options.onEnded = watch.onEnded;
    const ProcessRunResult result = ProcessTable::run(path, ShellTools::splitArguments(arguments), options);
    return AdbCall{decodeOutput(result.standardOutput + result.standardError),
                   result.started && result.finished};
}

AdbCall runPlain(const QString &path, const QString &arguments)
{
    ProcessRunOptions options;
    options.startTimeoutMs = kStartTimeoutMs;
    options.finishTimeoutMs = adbTimeLimitMs();
    options.mergeChannels = true;
    const ProcessRunResult result = ProcessTable::run(path, ShellTools::splitArguments(arguments), options);
    return AdbCall{decodeOutput(result.standardOutput), result.started && result.finished};
}

// The program and the first word of a command, and nothing after them: the rest may be text
// typed for the user (a name, a password).
QString commandHead(const QString &command)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]"));
    const QStringList words = ShellTools::splitArguments(command.section(lineBreak, 0, 0));
    return words.mid(0, 2).join(QLatin1Char(' '));
}

AdbCall runCaptured(const QString &command, int timeoutMs)
{
    const ShellResult result = runSystemTool(command, timeoutMs);
    if (!result.accepted) {
        qDebug().noquote() << QStringLiteral("refused command: ") + cmdCommandLine(commandHead(command));
        return {};
    }
    return AdbCall{decodeOutput(result.output), result.ok};
}
} // namespace

void setAdbExePath(const QString &modeAndPath)
{
    std::unique_lock<std::shared_mutex> lock(g_pathMutex);
    g_adbExePath = modeAndPath;
}

QString adbExePath()
{
    std::shared_lock<std::shared_mutex> lock(g_pathMutex);
    return g_adbExePath;
}

int adbTimeLimitMs()
{
    return g_adbTimeLimitMs.load();
}

ScopedAdbTimeLimit::ScopedAdbTimeLimit(int ms) : m_previous(g_adbTimeLimitMs.exchange(ms)) {}

ScopedAdbTimeLimit::~ScopedAdbTimeLimit()
{
    g_adbTimeLimitMs.store(m_previous);
}

AdbCall runAdbCall(const QString &arguments)
{
    const QString modeAndPath = adbExePath();
    if (modeAndPath.isEmpty()) {
        qDebug().noquote() << QStringLiteral("_ADB_EXE_PATH is null");
        return {};
    }
    const int bar = modeAndPath.indexOf(QLatin1Char('|'));
    const int mode = bar < 0 ? 0 : modeAndPath.left(bar).toInt();
    const QString path = bar < 0 ? modeAndPath : modeAndPath.mid(bar + 1);

    // A device that a simulated emulator owns answers in-process; only the adb server's own
    // commands reach the adb executable for it. A command it holds is watched as an adb process.
    const QStringList argumentList = ShellTools::splitArguments(arguments);
    AdbCallWatch watch = mode == 1 || mode == 2 ? AdbCallWatch() : tableWatch();
    watch.timeLimitMs = adbTimeLimitMs();
    if (const std::optional<AdbDeviceReply> reply = AdbDevices::answer(argumentList, watch)) {
        const bool killed = takeKilledCall();
        return AdbCall{decodeOutput(reply->output), !reply->cutShort && !killed};
    }
    const bool listsDevices = argumentList == QStringList{QStringLiteral("devices")};
    AdbCall call;
    switch (mode) {
    case 1:
        call = runCaptured(QLatin1Char('"') + path + QStringLiteral("\" ") + arguments, adbTimeLimitMs());
        break;
    case 2:
        call = runPlain(path, arguments);
        break;
    default:
        call = runWatched(path, arguments, watch);
        break;
    }
    if (takeKilledCall())
        call.answered = false;
    if (listsDevices)
        call.output = AdbDevices::withSimulatedDevices(call.output);
    return call;
}

QString runAdb(const QString &arguments)
{
    return runAdbCall(arguments).output;
}

QString cmdCommandLine(const QString &command)
{
    return QStringLiteral("Cmd.exe /C ") + command;
}

QString runCmdCaptured(const QString &command)
{
    return runCaptured(command, kCommandTimeoutMs).output;
}

ShellResult runSystemTool(const QString &command, int timeoutMs)
{
    static const QRegularExpression killByPid(QStringLiteral("^taskkill /f /pid (\\d+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = killByPid.match(command.trimmed());
    if (m.hasMatch() && m.captured(1).toLongLong() == ProcessTable::currentProcessId())
        ProgramExit::exitNow(kTaskkillExitCode);
    return ShellTools::run(command, timeoutMs);
}

QList<quint32> collectStuckAdbThreads(QList<qint64> *pids)
{
    QList<quint32> stuck;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    for (auto it = g_adbPids.cbegin(); it != g_adbPids.cend(); ++it) {
        const quint32 tid = it.key();
        const qint64 pid = it.value();
        StuckWatch &watch = g_watches[tid];
        if (pid == 0) {
            watch = StuckWatch();
            continue;
        }
        // Back-to-back calls may never be seen idle: a new process is a new call.
        if (watch.pid != pid)
            watch = StuckWatch{pid, 0};
        ++watch.checks;
        qDebug().noquote()
            << QStringLiteral("adb tid   %1 pid %2 num %3").arg(tid).arg(pid).arg(watch.checks);
        if (watch.checks > kStuckChecks) {
            watch.checks = 0;
            stuck << tid;
            if (pids)
                *pids << pid;
        }
    }
    return stuck;
}

qint64 adbPidOfThread(quint32 threadId)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return g_adbPids.value(threadId, 0);
}

bool killStuckAdbCall(quint32 threadId, qint64 pid)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (pid == 0 || g_adbPids.value(threadId, 0) != pid)
        return false;
    if (!ProcessTable::kill(pid, kKilledExitCode))
        return false;
    g_killedCalls.insert(threadId);
    return true;
}

void clearAdbProcessTable()
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    for (auto it = g_adbPids.begin(); it != g_adbPids.end();) {
        if (it.value() == 0) {
            g_watches.remove(it.key());
            it = g_adbPids.erase(it);
        } else {
            ++it;
        }
    }
}

bool killProcess(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == ProcessTable::currentProcessId())
        ProgramExit::exitNow(kKilledExitCode);
    return ProcessTable::kill(pid, kKilledExitCode);
}
