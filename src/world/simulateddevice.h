#pragma once

#include "platform/adbdevice.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

// The Android system inside one simulated emulator instance, as adb reaches it: the packages
// installed, the app that runs and is in front, the files the device holds, and every command
// line it was given. It answers in the output format of the emulators' Android (lines end with
// CR LF, as adb's shell of that era gives them):
//   pm path P              "package:/data/app/P-1/base.apk" when P is installed, else nothing
//   am start [-S] [-n] P/A "Stopping: P" (with -S) and "Starting: Intent { cmp=P/A }"; the app
//                          runs and is in front. An app that is not installed gives Android's error.
//   am force-stop P        nothing; P stops
//   input ...              nothing ("input keyevent 3", HOME, puts the launcher in front; text and
//                          other keys go to the app listener)
//   screencap -p PATH      nothing; PATH holds a PNG of the screen (black unless a screen source is set)
//   getprop sys.boot_completed   "1"
//   pull PATH LOCAL        copies the device file; adb's transfer line, or its error for a missing file
// Anything else is unknown to the device's shell ("/system/bin/sh: WORD: not found", exit code 127).
// A device told to hold commands (holdCalls, holdTyping) answers nothing: each held command runs as
// a process of its own (an "adb.exe" of the process seam) until a kill through the seam or the
// caller's time limit ends it, and then prints nothing.
// A line that is not a simple command (DeviceShell::parse) is refused with a shell error and
// recorded, so a test sees text that escaped its quoting.
// Thread-safe.
class SimulatedDevice : public AdbDevice
{
public:
    // The package family of the game: with gameInstalled, every package of it is installed.
    static const QString kGamePackageFamily;

    // What happens to the apps, told to whoever draws the screen (the simulated game). Called
    // on the thread of the command, outside the device's lock, after the device changed.
    class AppListener
    {
    public:
        virtual ~AppListener() = default;
        // An app came to the front by "am start" (stoppedFirst: "-S" stopped it first) or
        // from the launcher; component is "package/class".
        virtual void appStarted(const QString &component, bool stoppedFirst) = 0;
        virtual void appStopped(const QString &package) = 0;
        // HOME: the launcher is in front, the app keeps running.
        virtual void homePressed() = 0;
        // "input text": the argument as the tool got it ("%s" stands for a blank).
        virtual void textTyped(const QString &text) = 0;
        // "input keyevent" with any other code than HOME.
        virtual void keyEvent(int code) = 0;
        // The device booted or went down: nothing runs.
        virtual void deviceReset() = 0;
    };

    explicit SimulatedDevice(QSize screenSize = QSize(517, 642));

    // "device" unless the world says "offline" or "unauthorized": adb then refuses its commands.
    QString state() const override;
    void setState(const QString &state);
    AdbDeviceReply shell(const QString &commandLine) override;
    AdbDeviceReply pull(const QString &remotePath, const QString &localPath) override;
    std::optional<AdbDeviceReply> hold(const QStringList &command, const AdbCallWatch &watch) override;

    // One command the device held: when it began and ended on the clock, and whether a kill
    // through the process seam ended it (else the caller's time limit did).
    struct HeldCall
    {
        QString command;
        qint64 startMs = 0;
        qint64 endMs = 0;
        bool killed = false;
    };
    // The next count commands hang; 0 answers every command again.
    void holdCalls(int count);
    // The next "input text" command whose argument is exactly text (as the tool gets it, "%s" for
    // a blank) hangs, whatever other commands come first; an empty text holds none.
    void holdTyping(const QString &text);
    int callsToHold() const;
    QList<HeldCall> heldCalls() const; // the latest ones, in order of their end
    // The app stops without being asked, as when Android closes it; false when it did not run.
    bool closeApp();

    // Which packages are installed: the whole game family, or exactly the listed ones.
    void setGameInstalled(bool installed);
    void setPackages(const QStringList &packages);
    bool isInstalled(const QString &package) const;

    // The app running now ("" for none) and the one in front ("" for the launcher).
    QString runningPackage() const;
    QString foregroundPackage() const;
    // A boot: nothing runs, the launcher is in front.
    void reset();
    // Starts an app the way the launcher does; false when it is not installed.
    bool startApp(const QString &component);
    // The activity class a package starts with; "am start" of another class of it fails as
    // Android's does. Packages without one start whatever is asked.
    void setLaunchActivity(const QString &package, const QString &activityClass);
    void setAppListener(std::shared_ptr<AppListener> listener);

    // What the device shows, for screen captures; black of the screen size without one.
    void setScreenSource(std::function<QImage()> source);

    QStringList commands() const; // every shell command line and every "pull REMOTE LOCAL", in order
    QStringList refused() const;  // the lines refused as not simple
    QByteArray file(const QString &path) const;

private:
    AdbDeviceReply run(const QStringList &words);
    AdbDeviceReply startActivity(const QStringList &arguments);
    bool stopApp(const QString &package);
    bool start(const QString &component, bool stopFirst);
    std::shared_ptr<AppListener> listener() const;
    QImage screen() const;

    mutable QMutex m_mutex;
    const QSize m_screenSize;
    bool m_gameInstalled = true;
    bool m_explicitPackages = false;
    QStringList m_packages;
    QString m_running;
    QString m_foreground;
    QMap<QString, QByteArray> m_files;
    QStringList m_commands;
    QStringList m_refused;
    std::function<QImage()> m_screenSource;
    QMap<QString, QString> m_launchActivities;
    QString m_state = QStringLiteral("device");
    std::shared_ptr<AppListener> m_listener;
    int m_callsToHold = 0;
    QString m_typingToHold;
    QList<HeldCall> m_heldCalls;
};
