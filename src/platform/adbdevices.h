#pragma once

#include "platform/adbdevice.h"

#include <QStringList>
#include <memory>
#include <optional>

// The simulated devices by serial. Server commands ("start-server", "kill-server", "devices")
// still go to the real adb; device commands for a registered serial never do.
class AdbDevices
{
public:
    static void attach(const QString &serial, std::shared_ptr<AdbDevice> device);
    static void detach(const QString &serial);
    // Serials a simulated emulator owns also while its device is down: adb's answers for them
    // (a refused connect, a device not found) come from here, and the real adb never tries them.
    static void reserve(const QString &serial);
    static void release(const QString &serial);
    static std::shared_ptr<AdbDevice> find(const QString &serial);
    static QStringList serials();

    // adb's answer to an argument list that addresses a simulated device ("-s SERIAL ...",
    // "connect SERIAL": "connected to" the first time after the device was attached, "already
    // connected to" after); nothing when the real adb must answer. A device that is not in the
    // state "device" refuses its commands as adb does ("offline", "unauthorized"); one that holds a
    // command (AdbDevice::hold) answers once the held command has ended, told to the watch.
    static std::optional<AdbDeviceReply> answer(const QStringList &arguments, const AdbCallWatch &watch = {});
    // The output of "adb devices" with a line for every simulated device added to the list.
    static QString withSimulatedDevices(const QString &devicesOutput);
};
