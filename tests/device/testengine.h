#pragma once

#include "device/engine.h"
#include "platform/adbdevice.h"

#include <QMutex>
#include <QStringList>
#include <functional>

// The smallest emulator line: an engine with fixed installation facts whose render window is
// whatever the test names.
class TestEngine : public Engine
{
public:
    explicit TestEngine(const QString &path = QStringLiteral("/emulators/test"),
                        const QString &vboxId = QString());

    bool isSupportedVersion(const QString &) override { return true; }
    int renderWindow() override { return m_window; }
    bool lock() override;

    void setWindow(int handle) { m_window = handle; }
    void setProcessId(int pid) { m_processId = pid; }
    void setRenderWindowField(int handle) { m_renderWindow = handle; }
    void setTopWindowField(int handle) { m_topWindow = handle; }

private:
    int m_window = 0;
};

// A device that answers shell commands from a script, one reply per call (the last repeats),
// and keeps every command line it got.
class ScriptedDevice : public AdbDevice
{
public:
    QStringList replies{QString()};        // a command that prints nothing, as most do
    std::function<void(int call)> onShell; // runs before the reply of each call
    int callsToHang = 0; // the next commands end as a hung adb's: cut short, printing nothing

    AdbDeviceReply shell(const QString &commandLine) override;
    std::optional<AdbDeviceReply> hold(const QStringList &command, const AdbCallWatch &watch) override;
    AdbDeviceReply pull(const QString &remote, const QString &local) override;
    QStringList commands() const;

private:
    mutable QMutex m_mutex;
    QStringList m_commands;
};
