#include "platform/adbdevices.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {
QMutex g_mutex;
QMap<QString, std::shared_ptr<AdbDevice>> g_devices;
QSet<QString> g_connected; // serials "adb connect" has reached since they were attached
QSet<QString> g_reserved;  // serials of simulated emulators, attached or not

AdbDeviceReply reply(const QString &text, int exitCode = 0)
{
    return AdbDeviceReply{text.toLocal8Bit(), exitCode};
}

AdbDeviceReply runOnDevice(const QString &serial, AdbDevice &device, const QStringList &command,
                           const AdbCallWatch &watch)
{
    // A device that answers nothing answers nothing whatever its state.
    if (std::optional<AdbDeviceReply> held = device.hold(command, watch))
        return *held;
    const QString state = device.state();
    if (state == QLatin1String("unauthorized"))
        return reply(QStringLiteral("error: device unauthorized.\n"
                                    "This adb server's $ADB_VENDOR_KEYS is not set\n"
                                    "Try 'adb kill-server' if that seems wrong.\n"
                                    "Otherwise check for a confirmation dialog on your device.\n"),
                     1);
    if (state != QLatin1String("device"))
        return reply(QStringLiteral("error: device offline\n"), 1);
    const QString verb = command.value(0);
    if (verb == QLatin1String("shell"))
        return device.shell(command.mid(1).join(QLatin1Char(' ')));
    if (verb == QLatin1String("pull") && command.size() == 3)
        return device.pull(command.at(1), command.at(2));
    if (verb == QLatin1String("get-state"))
        return reply(device.state() + QLatin1Char('\n'));
    return reply(QStringLiteral("adb: unknown command %1 for %2\n").arg(verb, serial), 1);
}
} // namespace

void AdbDevices::attach(const QString &serial, std::shared_ptr<AdbDevice> device)
{
    QMutexLocker lock(&g_mutex);
    g_devices.insert(serial, std::move(device));
    g_connected.remove(serial);
}

void AdbDevices::detach(const QString &serial)
{
    QMutexLocker lock(&g_mutex);
    g_devices.remove(serial);
    g_connected.remove(serial);
}

void AdbDevices::reserve(const QString &serial)
{
    QMutexLocker lock(&g_mutex);
    g_reserved.insert(serial);
}

void AdbDevices::release(const QString &serial)
{
    QMutexLocker lock(&g_mutex);
    g_reserved.remove(serial);
}

std::shared_ptr<AdbDevice> AdbDevices::find(const QString &serial)
{
    QMutexLocker lock(&g_mutex);
    return g_devices.value(serial);
}

QStringList AdbDevices::serials()
{
    QMutexLocker lock(&g_mutex);
    return g_devices.keys();
}

std::optional<AdbDeviceReply> AdbDevices::answer(const QStringList &arguments, const AdbCallWatch &watch)
{
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("connect")) {
        const QString serial = arguments.at(1);
        QMutexLocker lock(&g_mutex);
        if (!g_devices.contains(serial)) {
            if (g_reserved.contains(serial)) // an emulator that is not up: nothing listens there
                return reply(QStringLiteral("failed to connect to '%1': Connection refused\n").arg(serial),
                             1);
            return std::nullopt;
        }
        // As adb answers: the first connect makes the connection, later ones find it made.
        const bool first = !g_connected.contains(serial);
        g_connected.insert(serial);
        return reply(
            (first ? QStringLiteral("connected to %1\n") : QStringLiteral("already connected to %1\n"))
                .arg(serial));
    }
    if (arguments.size() >= 2 && arguments.at(0) == QLatin1String("-s")) {
        const QString serial = arguments.at(1);
        const std::shared_ptr<AdbDevice> device = find(serial);
        if (!device) {
            QMutexLocker lock(&g_mutex);
            if (g_reserved.contains(serial))
                return reply(QStringLiteral("error: device '%1' not found\n").arg(serial), 1);
            return std::nullopt;
        }
        return runOnDevice(serial, *device, arguments.mid(2), watch);
    }
    return std::nullopt;
}

QString AdbDevices::withSimulatedDevices(const QString &devicesOutput)
{
    QMap<QString, std::shared_ptr<AdbDevice>> devices;
    {
        QMutexLocker lock(&g_mutex);
        devices = g_devices;
    }
    if (devices.isEmpty())
        return devicesOutput;
    const QString header = QStringLiteral("List of devices attached");
    QString lines;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        lines += it.key() + QLatin1Char('\t') + it.value()->state() + QLatin1Char('\n');
    const int at = devicesOutput.indexOf(header);
    if (at < 0) // no server answer: list the simulated devices alone, as adb would
        return devicesOutput + header + QLatin1Char('\n') + lines + QLatin1Char('\n');
    const int lineEnd = devicesOutput.indexOf(QLatin1Char('\n'), at);
    if (lineEnd < 0)
        return devicesOutput + QLatin1Char('\n') + lines + QLatin1Char('\n');
    QString merged = devicesOutput;
    merged.insert(lineEnd + 1, lines);
    return merged;
}
