#pragma once

#include "device/engine.h"

#include <QString>

// The engine of a TianTian instance, for TianTian 3.5. TianTian runs each instance as a
// VirtualBox machine under its "deployed" folder and names it in the player process's "-n"
// argument; the default instance is "TianTian" and is started through "TianTian.exe". The
// installed version lives in the registry, the adb port in the machine file's "AdbPort"
// forwarding rule.
class TianTian_35 : public Engine
{
    Q_OBJECT
public:
    // What starts an instance: a program of the installation folder and its argument text.
    struct Launch
    {
        QString program;
        QString arguments;
    };

    // An instance of a known installation (the box's stored keys, the emulator list); detection
    // passes empty texts and lets find() fill the engine.
    TianTian_35(const QString &path, const QString &vboxDirectory, const QString &vboxId);

    void setContent(BoxContext *content) override;
    void refreshWindows() override;
    bool autoFixEmulatorSettings() override;
    bool startEmulator() override;
    bool exists() override;
    bool find() override;
    bool lock() override;
    int renderWindow() override;
    int topWindow() override;
    QString adbSerial() override;
    bool isSupportedVersion(const QString &version) override;

    // The instance name of a running TianTian player process.
    static QString processCommandLine(qint64 processId);
    // The instance name in what wmic printed for a TianTian player process.
    static QString instanceFromWmicOutput(const QString &output);
    static QString processDirectory(int hwnd);
    // The machine file of the instance.
    QString machineFile() const;
    QString vboxAdbPort() const;
    bool checkResolution();
    // What launchProcess runs for this instance.
    Launch launchCommand() const;
    void launchProcess();
    // Waits for the launched instance; true when it is up.
    bool waitStarted();
    // Whether a player process of this instance shows its render window at the right size with
    // its device online; takes that process's windows and id.
    bool isEmulatorStarted();

protected:
    TianTian_35(const QString &typeName, const QString &path, const QString &vboxDirectory,
                const QString &vboxId);

private:
    // Takes the render window, the id and the top window of a player process.
    void takeWindowsOf(qint64 processId);
};
