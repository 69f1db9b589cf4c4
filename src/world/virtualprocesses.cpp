#include "world/virtualprocesses.h"

#include "platform/virtualprocessprovider.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <map>

namespace {
struct Entry
{
    ProcessInfo info;
    bool alive = true;
    int exitCode = 0;
    VirtualProcesses::KillHandler onKilled;
};

// Ended processes are kept for their exit codes; only the latest few, so a long run with many
// tool starts does not grow the table without end.
constexpr int kEndedKept = 256;

struct Table
{
    QMutex mutex;
    qint64 nextPid = VirtualProcesses::kFirstPid;
    std::map<qint64, Entry> processes; // ids grow, so map order is the order of starting
    QList<qint64> ended;
    QMap<QString, VirtualProcesses::Launcher> launchers;
};

Table &table()
{
    // Never destroyed: threads that outlive static destruction may still ask about processes.
    static Table *instance = new Table;
    return *instance;
}

void forgetOldEndedLocked(Table &t)
{
    while (t.ended.size() > kEndedKept)
        t.processes.erase(t.ended.takeFirst());
}

qint64 addLocked(Table &t, const QString &exePath, const QString &commandLine)
{
    const qint64 pid = t.nextPid++;
    Entry entry;
    entry.info.pid = pid;
    entry.info.exePath = exePath;
    entry.info.commandLine = commandLine;
    t.processes.emplace(pid, std::move(entry));
    return pid;
}

// Marks the process ended; its kill handler when it was running, else an empty one.
bool endLocked(Table &t, qint64 pid, int exitCode, VirtualProcesses::KillHandler *handler)
{
    const auto it = t.processes.find(pid);
    if (it == t.processes.end() || !it->second.alive)
        return false;
    it->second.alive = false;
    it->second.exitCode = exitCode;
    if (handler)
        *handler = std::move(it->second.onKilled);
    it->second.onKilled = nullptr;
    t.ended << pid;
    forgetOldEndedLocked(t);
    return true;
}
} // namespace

QString VirtualProcesses::normalPath(const QString &path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(normal);
}

void VirtualProcesses::setLauncher(const QString &exePath, Launcher launcher)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    t.launchers.insert(normalPath(exePath), std::move(launcher));
}

void VirtualProcesses::removeLauncher(const QString &exePath)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    t.launchers.remove(normalPath(exePath));
}

std::optional<qint64> VirtualProcesses::launch(const QString &program, const QStringList &arguments)
{
    const QString path = normalPath(program);
    Launcher launcher;
    {
        Table &t = table();
        QMutexLocker lock(&t.mutex);
        const auto it = t.launchers.constFind(path);
        if (it == t.launchers.constEnd())
            return std::nullopt;
        launcher = it.value();
    }
    if (!QFileInfo(path).isFile() || !launcher)
        return qint64(0);
    return launcher(path, arguments);
}

qint64 VirtualProcesses::add(const QString &exePath, const QString &commandLine, KillHandler onKilled)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    const qint64 pid = addLocked(t, exePath, commandLine);
    t.processes[pid].onKilled = std::move(onKilled);
    return pid;
}

qint64 VirtualProcesses::addFinished(const QString &exePath, const QString &commandLine, int exitCode)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    const qint64 pid = addLocked(t, exePath, commandLine);
    endLocked(t, pid, exitCode, nullptr);
    return pid;
}

bool VirtualProcesses::finish(qint64 pid, int exitCode)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    return endLocked(t, pid, exitCode, nullptr);
}

bool VirtualProcesses::kill(qint64 pid, int exitCode)
{
    KillHandler handler;
    {
        Table &t = table();
        QMutexLocker lock(&t.mutex);
        if (!endLocked(t, pid, exitCode, &handler))
            return false;
    }
    if (handler)
        handler(pid);
    return true;
}

bool VirtualProcesses::isAlive(qint64 pid)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    const auto it = t.processes.find(pid);
    return it != t.processes.end() && it->second.alive;
}

std::optional<int> VirtualProcesses::exitCode(qint64 pid)
{
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    const auto it = t.processes.find(pid);
    if (it == t.processes.end() || it->second.alive)
        return std::nullopt;
    return it->second.exitCode;
}

QList<ProcessInfo> VirtualProcesses::list()
{
    QList<ProcessInfo> result;
    Table &t = table();
    QMutexLocker lock(&t.mutex);
    for (const auto &entry : t.processes)
        if (entry.second.alive)
            result << entry.second.info;
    return result;
}

namespace {
class VirtualProcessTable : public VirtualProcessProvider
{
public:
    bool owns(qint64 pid) const override { return VirtualProcesses::isVirtual(pid); }
    bool isAlive(qint64 pid) const override { return VirtualProcesses::isAlive(pid); }
    bool kill(qint64 pid, int exitCode) override { return VirtualProcesses::kill(pid, exitCode); }
    std::optional<int> exitCode(qint64 pid) const override { return VirtualProcesses::exitCode(pid); }
    QList<ProcessInfo> list() const override { return VirtualProcesses::list(); }
    std::optional<qint64> launch(const QString &program, const QStringList &arguments) override
    {
        return VirtualProcesses::launch(program, arguments);
    }
};
} // namespace

void VirtualProcesses::registerWithProcessTable()
{
    static VirtualProcessTable table; // lives to the end of the process, as the seam needs
    ProcessTable::setVirtualProvider(&table);
}
