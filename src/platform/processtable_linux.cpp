#include "platform/processtable.h"

#include "platform/clock.h"
#include "platform/virtualprocessprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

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
    if (!result.finished)
        ProcessTable::kill(pid, -1); // a killed child has no exit code of its own
    if (options.onEnded)
        options.onEnded();
    if (!result.finished)
        return result;
    VirtualProcessProvider *owner = providerOwning(pid);
    result.exitCode = owner ? owner->exitCode(pid).value_or(-1) : -1;
    return result;
}

// A file descriptor that closes itself.
class OwnedFd
{
public:
    explicit OwnedFd(int fd = -1) : m_fd(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// A pipe whose read end never blocks; neither end leaks into children started meanwhile.
bool makePipe(OwnedFd &readEnd, OwnedFd &writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return ::fcntl(fds[0], F_SETFL, O_NONBLOCK) == 0;
}

// Appends what the pipe holds now; false once the pipe has reached its end.
bool readAvailable(int fd, QByteArray &sink)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            sink.append(buffer, static_cast<int>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return n < 0 && errno == EAGAIN;
    }
}

// True once the child has ended. It is not reaped (WNOWAIT): its id stays taken until waitpid.
bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR; // no such child any more: nothing left to wait for
    return info.si_pid == pid;
}

int processFdOf(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid)
    return -1;
#endif
}

pid_t spawn(const QString &program, const QStringList &arguments, int outFd, int errFd)
{
    QList<QByteArray> texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    // The child starts with no blocked signals and SIGPIPE as the system sets it, whatever the
    // calling thread does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

// The child is reaped here, not by Qt, so the moment its id goes back to the system is known:
// onEnded runs before it.
ProcessRunResult runReal(const QString &program, const QStringList &arguments,
                         const ProcessRunOptions &options)
{
    ProcessRunResult result;
    OwnedFd outRead, outWrite, errRead, errWrite;
    if (!makePipe(outRead, outWrite) || (!options.mergeChannels && !makePipe(errRead, errWrite)))
        return result;
    const pid_t pid =
        spawn(program, arguments, outWrite.get(), options.mergeChannels ? outWrite.get() : errWrite.get());
    outWrite.reset();
    errWrite.reset();
    if (pid <= 0)
        return result;
    result.started = true;
    result.pid = pid;
    if (options.onStarted)
        options.onStarted(pid);

    struct Channel
    {
        int fd;
        QByteArray *sink;
    };
    std::vector<Channel> openChannels{{outRead.get(), &result.standardOutput}};
    if (errRead.get() >= 0)
        openChannels.push_back({errRead.get(), &result.standardError});
    // Readable once the child has ended; without it the end is looked for every few ms.
    const OwnedFd processFd(processFdOf(pid));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, options.finishTimeoutMs));
    bool ended = false;
    while (!(ended = hasEnded(pid))) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            break;
        std::vector<pollfd> watched;
        for (const Channel &channel : openChannels)
            watched.push_back({channel.fd, POLLIN, 0});
        if (processFd.get() >= 0)
            watched.push_back({processFd.get(), POLLIN, 0});
        const long long timeout = processFd.get() >= 0 ? left : std::min<long long>(left, 10);
        ::poll(watched.data(), watched.size(), static_cast<int>(std::min<long long>(timeout, INT_MAX)));
        for (size_t i = openChannels.size(); i-- > 0;) {
            if (watched[i].revents != 0 && !readAvailable(openChannels[i].fd, *openChannels[i].sink))
                openChannels.erase(openChannels.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!ended) {
        // Not reaped yet, so the id is still this child's.
        ::kill(pid, SIGKILL);
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
    }
    result.finished = ended;
    for (const Channel &channel : openChannels)
        readAvailable(channel.fd, *channel.sink);
    if (options.onEnded)
        options.onEnded();
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    result.exitCode = reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    return runReal(program, arguments, options);
}

qint64 ProcessTable::currentProcessId()
{
    return QCoreApplication::applicationPid();
}

quint32 ProcessTable::currentThreadId()
{
    return static_cast<quint32>(::syscall(SYS_gettid));
}
