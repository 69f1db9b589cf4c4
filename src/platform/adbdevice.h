#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct AdbDeviceReply
{
    QByteArray output; // what adb prints for the command, standard output and error together
    int exitCode = 0;
    // The command never ended by itself: a kill or the caller's time limit ended it, so the output
    // is no answer of the device.
    bool cutShort = false;
};

// How the caller of a device command watches it while it runs, the way it watches an adb process:
// told the process id once the command runs as a process and told when that process has ended.
// A command that outlives the time limit is ended, as the runner ends an adb that does.
struct AdbCallWatch
{
    std::function<void(qint64 pid)> onStarted;
    std::function<void()> onEnded;
    int timeLimitMs = 30000;
};

// A device that a simulated emulator owns. adb's device commands for its serial are answered
// in-process, in adb's own output format, instead of reaching the adb server.
class AdbDevice
{
public:
    virtual ~AdbDevice() = default;

    // The state "adb devices" lists: "device", "offline", "unauthorized", ...
    virtual QString state() const { return QStringLiteral("device"); }
    // A shell command line as adb hands it to the device's shell: the shell arguments joined by
    // blanks. The device parses it the way its shell would (see DeviceShell).
    virtual AdbDeviceReply shell(const QString &commandLine) = 0;
    // Copies a file of the device to a path of this machine.
    virtual AdbDeviceReply pull(const QString &remotePath, const QString &localPath) = 0;
    // A device that does not answer a command (the arguments after "-s SERIAL") keeps it running
    // as a hung adb would: as a process of its own, told to the watch, until a kill through the
    // process seam or the watch's time limit ends it; then what the command printed, cut short.
    // Nothing for a command the device answers at once, which is every command unless a device
    // says otherwise.
    virtual std::optional<AdbDeviceReply> hold(const QStringList &command, const AdbCallWatch &watch)
    {
        Q_UNUSED(command)
        Q_UNUSED(watch)
        return std::nullopt;
    }
};
