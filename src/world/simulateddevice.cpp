#include "world/simulateddevice.h"

#include "platform/clock.h"
#include "platform/deviceshell.h"
#include "world/virtualprocesses.h"

#include <QBuffer>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
// A device lives as long as its emulator runs: keep only the latest commands, for tests to read.
constexpr int kRememberedCommands = 256;
constexpr int kRememberedHeldCalls = 64;
// A held command looks at its process this often on the clock: a kill ends it within a step.
constexpr qint64 kHoldStepMs = 200;
// What a kill and the caller's time limit leave as the exit code of a held command.
constexpr int kEndedExitCode = 4;

void remember(QStringList &list, const QString &line)
{
    list << line;
    if (list.size() > kRememberedCommands)
        list.removeFirst();
}

const QString kCrLf = QStringLiteral("\r\n");

AdbDeviceReply reply(const QString &text, int exitCode = 0)
{
    return AdbDeviceReply{text.toUtf8(), exitCode};
}

QString packageOf(const QString &component)
{
    return component.section(QLatin1Char('/'), 0, 0);
}

// The argument of an "input text" command as adb hands it on ("shell input text ARG"); empty for
// any other command.
QString typedArgument(const QStringList &command)
{
    if (command.value(0) != QLatin1String("shell"))
        return QString();
    const DeviceShell::Command line = DeviceShell::parse(command.mid(1).join(QLatin1Char(' ')));
    if (!line.simple || line.words.size() != 3 || line.words.at(0) != QLatin1String("input") ||
        line.words.at(1) != QLatin1String("text"))
        return QString();
    return line.words.at(2);
}
} // namespace

const QString SimulatedDevice::kGamePackageFamily = QStringLiteral("com.hcg.cok");

SimulatedDevice::SimulatedDevice(QSize screenSize) : m_screenSize(screenSize) {}

QString SimulatedDevice::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void SimulatedDevice::setState(const QString &state)
{
    QMutexLocker lock(&m_mutex);
    m_state = state;
}

void SimulatedDevice::setGameInstalled(bool installed)
{
    QMutexLocker lock(&m_mutex);
    m_gameInstalled = installed;
    m_explicitPackages = false;
}

void SimulatedDevice::setPackages(const QStringList &packages)
{
    QMutexLocker lock(&m_mutex);
    m_packages = packages;
    m_explicitPackages = true;
}

bool SimulatedDevice::isInstalled(const QString &package) const
{
    QMutexLocker lock(&m_mutex);
    if (package.isEmpty())
        return false;
    if (m_explicitPackages)
        return m_packages.contains(package);
    return m_gameInstalled &&
           (package == kGamePackageFamily || package.startsWith(kGamePackageFamily + QLatin1Char('.')));
}

QString SimulatedDevice::runningPackage() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

QString SimulatedDevice::foregroundPackage() const
{
    QMutexLocker lock(&m_mutex);
    return m_foreground;
}

void SimulatedDevice::reset()
{
    {
        QMutexLocker lock(&m_mutex);
        m_running.clear();
        m_foreground.clear();
    }
    if (const std::shared_ptr<AppListener> told = listener())
        told->deviceReset();
}

bool SimulatedDevice::startApp(const QString &component)
{
    return start(component, false);
}

bool SimulatedDevice::start(const QString &component, bool stopFirst)
{
    const QString package = packageOf(component);
    if (!isInstalled(package))
        return false;
    QString stopped;
    {
        QMutexLocker lock(&m_mutex);
        if (stopFirst && m_running == package)
            stopped = package;
        m_running = package;
        m_foreground = package;
    }
    if (const std::shared_ptr<AppListener> told = listener()) {
        if (!stopped.isEmpty())
            told->appStopped(stopped);
        told->appStarted(component, stopFirst);
    }
    return true;
}

void SimulatedDevice::setLaunchActivity(const QString &package, const QString &activityClass)
{
    QMutexLocker lock(&m_mutex);
    m_launchActivities.insert(package, activityClass);
}

void SimulatedDevice::setAppListener(std::shared_ptr<AppListener> listener)
{
    QMutexLocker lock(&m_mutex);
    m_listener = std::move(listener);
}

std::shared_ptr<SimulatedDevice::AppListener> SimulatedDevice::listener() const
{
    QMutexLocker lock(&m_mutex);
    return m_listener;
}

void SimulatedDevice::setScreenSource(std::function<QImage()> source)
{
    QMutexLocker lock(&m_mutex);
    m_screenSource = std::move(source);
}

QStringList SimulatedDevice::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QStringList SimulatedDevice::refused() const
{
    QMutexLocker lock(&m_mutex);
    return m_refused;
}

QByteArray SimulatedDevice::file(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_files.value(path);
}

AdbDeviceReply SimulatedDevice::shell(const QString &commandLine)
{
    const DeviceShell::Command command = DeviceShell::parse(commandLine);
    {
        QMutexLocker lock(&m_mutex);
        remember(m_commands, commandLine);
        if (!command.simple) {
            // The device runs one plain command per line; anything the shell would do more with
            // is a fault of the caller's quoting.
            remember(m_refused, commandLine);
            return reply(
                QStringLiteral("/system/bin/sh: syntax error: refused to run '%1'").arg(commandLine) + kCrLf,
                2);
        }
    }
    return run(command.words);
}

AdbDeviceReply SimulatedDevice::run(const QStringList &words)
{
    const QString program = words.value(0).section(QLatin1Char('/'), -1);
    if (program.isEmpty())
        return reply(QString());
    if (program == QLatin1String("pm") && words.value(1) == QLatin1String("path")) {
        const QString package = words.value(2);
        if (!isInstalled(package))
            return reply(QString(), 1);
        return reply(QStringLiteral("package:/data/app/%1-1/base.apk").arg(package) + kCrLf);
    }
    if (program == QLatin1String("am") && words.value(1) == QLatin1String("start"))
        return startActivity(words.mid(2));
    if (program == QLatin1String("am") && words.value(1) == QLatin1String("force-stop")) {
        stopApp(words.value(2));
        return reply(QString());
    }
    if (program == QLatin1String("input")) {
        const std::shared_ptr<AppListener> told = listener();
        if (words.value(1) == QLatin1String("keyevent") && words.value(2) == QLatin1String("3")) {
            {
                QMutexLocker lock(&m_mutex);
                m_foreground.clear(); // HOME: the launcher comes to the front, the app keeps running
            }
            if (told)
                told->homePressed();
        } else if (words.value(1) == QLatin1String("keyevent") && told) {
            bool ok = false;
            const int code = words.value(2).toInt(&ok);
            if (ok)
                told->keyEvent(code);
        } else if (words.value(1) == QLatin1String("text") && words.size() == 3 && told) {
            told->textTyped(words.value(2));
        }
        return reply(QString());
    }
    if (program == QLatin1String("screencap")) {
        const QString path = words.mid(1).filter(QRegularExpression(QStringLiteral("^[^-]"))).value(0);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        screen().save(&buffer, "PNG");
        if (path.isEmpty()) // without a file the picture goes to standard output
            return AdbDeviceReply{png, 0};
        QMutexLocker lock(&m_mutex);
        m_files.insert(path, png);
        return reply(QString());
    }
    if (program == QLatin1String("getprop") && words.value(1) == QLatin1String("sys.boot_completed"))
        return reply(QStringLiteral("1") + kCrLf);
    return reply(QStringLiteral("/system/bin/sh: %1: not found").arg(words.value(0)) + kCrLf, 127);
}

bool SimulatedDevice::stopApp(const QString &package)
{
    {
        QMutexLocker lock(&m_mutex);
        if (package.isEmpty() || m_running != package)
            return false;
        m_running.clear();
        m_foreground.clear();
    }
    if (const std::shared_ptr<AppListener> told = listener())
        told->appStopped(package);
    return true;
}

bool SimulatedDevice::closeApp()
{
    return stopApp(runningPackage());
}

void SimulatedDevice::holdCalls(int count)
{
    QMutexLocker lock(&m_mutex);
    m_callsToHold = qMax(0, count);
}

void SimulatedDevice::holdTyping(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_typingToHold = text;
}

int SimulatedDevice::callsToHold() const
{
    QMutexLocker lock(&m_mutex);
    return m_callsToHold;
}

QList<SimulatedDevice::HeldCall> SimulatedDevice::heldCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_heldCalls;
}

std::optional<AdbDeviceReply> SimulatedDevice::hold(const QStringList &command, const AdbCallWatch &watch)
{
    HeldCall call;
    call.command = command.join(QLatin1Char(' '));
    const QString typed = typedArgument(command);
    {
        QMutexLocker lock(&m_mutex);
        if (m_callsToHold > 0)
            --m_callsToHold;
        else if (!typed.isEmpty() && typed == m_typingToHold)
            m_typingToHold.clear();
        else
            return std::nullopt;
    }
    Clock &clock = Clock::instance();
    const qint64 pid =
        VirtualProcesses::add(QStringLiteral("adb.exe"), QStringLiteral("adb ") + call.command);
    call.startMs = clock.msecsSinceEpoch();
    if (watch.onStarted)
        watch.onStarted(pid);
    // Sleeps on the clock, so a test clock moves on while the command hangs.
    while (VirtualProcesses::isAlive(pid) && clock.msecsSinceEpoch() - call.startMs < watch.timeLimitMs)
        clock.sleepMs(kHoldStepMs);
    // Ended by the time limit: the caller kills it, as it kills an adb that outlives the limit.
    call.killed = !VirtualProcesses::finish(pid, kEndedExitCode);
    call.endMs = clock.msecsSinceEpoch();
    if (watch.onEnded)
        watch.onEnded();
    {
        QMutexLocker lock(&m_mutex);
        m_heldCalls << call;
        while (m_heldCalls.size() > kRememberedHeldCalls)
            m_heldCalls.removeFirst();
    }
    return AdbDeviceReply{QByteArray(), VirtualProcesses::exitCode(pid).value_or(kEndedExitCode), true};
}

AdbDeviceReply SimulatedDevice::startActivity(const QStringList &arguments)
{
    bool stopFirst = false;
    QString component;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("-S"))
            stopFirst = true;
        else if (argument == QLatin1String("-n"))
            component = arguments.value(++i);
        else if (!argument.startsWith(QLatin1Char('-')) && component.isEmpty())
            component = argument;
    }
    if (!component.contains(QLatin1Char('/')))
        return reply(QStringLiteral("Error: Activity not started, unable to resolve Intent") + kCrLf, 1);
    const QString package = packageOf(component);
    QString activity = component.section(QLatin1Char('/'), 1);
    if (activity.startsWith(QLatin1Char('.')))
        activity.prepend(package);
    QString launchable;
    {
        QMutexLocker lock(&m_mutex);
        launchable = m_launchActivities.value(package);
    }
    QString text;
    if (stopFirst && isInstalled(package))
        text += QStringLiteral("Stopping: %1").arg(package) + kCrLf;
    text += QStringLiteral("Starting: Intent { cmp=%1 }").arg(component) + kCrLf;
    if ((!launchable.isEmpty() && activity != launchable) || !start(component, stopFirst)) {
        text += QStringLiteral("Error type 3") + kCrLf +
                QStringLiteral("Error: Activity class {%1} does not exist.").arg(component) + kCrLf;
        return reply(text, 1);
    }
    return reply(text);
}

AdbDeviceReply SimulatedDevice::pull(const QString &remotePath, const QString &localPath)
{
    QByteArray contents;
    {
        QMutexLocker lock(&m_mutex);
        remember(m_commands, QStringLiteral("pull %1 %2").arg(remotePath, localPath));
        if (!m_files.contains(remotePath))
            return reply(QStringLiteral("remote object '%1' does not exist\n").arg(remotePath), 1);
        contents = m_files.value(remotePath);
    }
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        return reply(QStringLiteral("cannot create '%1': No such file or directory\n").arg(localPath), 1);
    return reply(
        QStringLiteral("%1 KB/s (%2 bytes in 0.010s)\n").arg(contents.size() / 10).arg(contents.size()));
}

QImage SimulatedDevice::screen() const
{
    std::function<QImage()> source;
    {
        QMutexLocker lock(&m_mutex);
        source = m_screenSource;
    }
    QImage image = source ? source() : QImage();
    if (image.isNull()) {
        image = QImage(m_screenSize, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    return image;
}
