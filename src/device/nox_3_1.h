#pragma once

#include "device/engine.h"

#include <QString>

// The engine of a Nox instance, for Nox from 3.1.0.0 on. Nox runs each instance (a clone) as a
// VirtualBox machine under its "BignoxVMS" folder and names it in the process's "-clone:" argument;
// the default instance is "nox". The installed version lives in Nox's own "conf.ini", the adb
// port in the machine file's "port2" forwarding rule.
class Nox_3_1 : public Engine
{
    Q_OBJECT
public:
    // An instance of a known installation (the box's stored keys, the emulator list); detection
    // passes empty texts and lets find() fill the engine.
    Nox_3_1(const QString &path, const QString &vboxDirectory, const QString &vboxId);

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

    // The instance name of a running Nox process.
    static QString instanceFromCommandLine(qint64 processId);
    // The instance name in what wmic printed for a Nox process.
    static QString instanceFromWmicOutput(const QString &output);
    // The installed Nox version, from Nox's settings file; empty when it cannot be read.
    static QString readConfIni();
    // Nox's settings file of the current user; empty when the system names no profile folder.
    static QString confIniPath();
    static QString processDirectory(int hwnd);
    // True when the window owns a pop-up or dialog of its own.
    static bool windowEnumNotEmpty(int hwnd);
    // The machine file of the instance.
    QString machineFile() const;
    QString vboxAdbPort() const;
    bool checkResolution();
    void launchClone();
    // Waits for the launched instance; true when it is up.
    bool waitStarted();
    // Whether a process of this instance shows its windows at the right size, owns no pop-up and
    // has its device online; takes that process's windows and id.
    bool isEmulatorStarted();
    // The first version of this line, below which Nox_2_5 takes over.
    static QString lowestVersion();

protected:
    Nox_3_1(const QString &typeName, const QString &path, const QString &vboxDirectory,
            const QString &vboxId);
    // Whether the version lies in [from, below); an empty below means no upper bound.
    static bool isVersionWithin(const QString &version, const QString &from, const QString &below);
    // The settings repair, with the line's own text context and whether the device must be online.
    bool repairSettings(const char *context, bool requireOnline);
};
