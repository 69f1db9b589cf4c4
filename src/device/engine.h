#pragma once

#include "core/gameclient.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

class BoxContext;

// The last known adb state of an emulator's device.
enum DeviceStatus : int {
    DeviceOffline = 0, // not listed by adb, or listed in another state than "device"
    DeviceOnline = 1,
};
Q_DECLARE_METATYPE(DeviceStatus)

// One line of adb's device list.
struct AdbDeviceEntry
{
    QString serial;
    int online = 0; // 1 when adb lists the device as "device"

    bool operator==(const AdbDeviceEntry &other) const
    {
        return serial == other.serial && online == other.online;
    }
};

// A text field of an engine that the box's threads write while the GUI thread reads it: every
// read is a copy taken under the field's own lock.
class EngineText
{
public:
    EngineText() = default;
    EngineText(const EngineText &) = delete;
    EngineText &operator=(const EngineText &) = delete;

    EngineText &operator=(const QString &text);
    operator QString() const { return value(); }
    QString value() const;
    bool isEmpty() const { return value().isEmpty(); }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};

// One Android emulator instance on this machine: where it is installed, its version, windows,
// process and adb device, and how the game is started inside it. Each emulator line is a
// subclass; the base gives the shared behaviour and answers false for what a line must supply.
//
// An engine serves one box (setContent) and runs on that box's thread, on the box manager's
// worker while the box is linked, and on the GUI thread for its name and captures. The device
// status is also written by the adb keeper's thread. So the fields are atomics or guarded texts,
// and the GUI's capture of a stopped box, which binds the window itself, excludes the box's start
// through the capture lock.
class Engine : public QObject
{
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    // Forgets every thread-table entry that refers to this engine.
    ~Engine() override;

    virtual void setContent(BoxContext *content);
    virtual bool instanceFlag();
    virtual QString emulatorPath();
    virtual bool isAlive();
    virtual void refreshWindows();
    virtual bool restartWithGame();
    virtual bool autoFixEmulatorSettings();
    virtual void arrangeWindow();
    virtual bool restartEmulator();
    virtual bool quitEmulator();
    virtual bool startEmulator();
    virtual bool restartGame();
    virtual bool exists();
    virtual bool find();
    virtual bool lock();
    virtual bool unlock();
    virtual bool isSameEngine(Engine *other);
    virtual int renderWindow();
    virtual int topWindow();
    virtual bool zoomViewAngle();
    virtual QString name();
    virtual int dismissZoomAlert();
    virtual QString connectDevice();
    virtual QString adbSerial();
    // Every emulator line says which of its versions it drives.
    virtual bool isSupportedVersion(const QString &version) = 0;

    // adb device layer.
    // adb's output for a command to the box's device, sent again after a reconnect while adb says
    // the device is not there. "-1" when the command never had the device's answer: adb was cut
    // short (killed as hung, past its time limit, or it could not run), or the device stayed away
    // through every try (then the box's cycle is aborted too). Nothing is sent for a box that is
    // not active.
    QString runDeviceCmd(const QString &command);
    static QList<AdbDeviceEntry> adbDevices(const QString &serial);
    static QList<AdbDeviceEntry> parseDeviceList(const QString &output);
    bool isPackageInstalled(const QString &package);
    bool forceCheckGameVersion();
    // False when the activity is refused or adb gave no answer: the start may not have happened.
    bool startGameByActivity(const QString &activity);
    void startGameByAdb();
    QString screencap();
    // The text as the arguments of one or more "input text" commands: each quoted so the device's
    // shell passes it on unchanged, with blanks as "%s". The tool reads every "%s" as a blank, so a
    // "%s" of the text itself is split between two commands.
    static QStringList inputTextArguments(const QString &text);

    // A picture of the box's emulator in a new file of the capture folder; empty when there is
    // none. A running box is captured through its own binding. A stopped box's emulator is bound,
    // captured and unbound here, under the capture lock.
    QString captureToFile();
    // Held while a capture of the stopped box binds, captures and unbinds. Whatever starts the box
    // takes it for the change of status, so the start waits for such a capture to end and a
    // capture never binds, rewrites the window fields of, or unbinds a box that has started.
    std::mutex &captureLock() { return m_captureLock; }
    QString packageName(int type);

    static GameClient gameClient(int type);
    static QStringList gameClientNames();
    static void setGameClients(const QMap<int, GameClient> &clients);
    static QMap<int, GameClient> gameClientTable();

    // Sets the device status of the thread's engine, if it has one; safe against the engine
    // being destroyed meanwhile.
    static bool setDeviceStatusOfThread(quint32 threadId, DeviceStatus status);

    // The adb server's port: ANDROID_ADB_SERVER_PORT when set, else 5037.
    static QString adbServerPort();
    // Another program listening on the adb port, which fixAdbPort left running.
    struct AdbPortHolder
    {
        QString port;
        qint64 pid = 0;    // 0: none (the port was free, or an adb server held it and was ended)
        QString imageName; // empty when the process list does not name it
    };
    // Frees the adb port: kills the adb process listening on it; any other program is left
    // running and returned, and both cases are logged.
    static AdbPortHolder fixAdbPort();
    // Stops the adb server this program uses.
    static void forceKillAdb();
    // The process listening on the port in "netstat -ano" output, 0 when none.
    static qint64 adbPortListener(const QString &netstatOutput, const QString &port);
    // The image name of the process in "tasklist /fi" output, empty when it is not listed.
    static QString tasklistImageName(const QString &tasklistOutput, qint64 pid);
    static bool isAdbImageName(const QString &imageName);

    // The client size of a window, as the window system tells it; an invalid size when there is
    // no such window (none found yet, or closed).
    static QSize clientSizeOf(int hwnd);

    BoxContext *content() const { return m_content; }
    DeviceStatus deviceStatus() const { return static_cast<DeviceStatus>(m_deviceStatus.load()); }
    void setDeviceStatus(DeviceStatus status) { m_deviceStatus.store(status); }
    int processId() const { return m_processId; }
    int visible() const { return m_visible; }
    QString vboxId() const { return m_vboxId; }
    QString vboxDirectory() const { return m_vboxDirectory; }
    QString version() const { return m_version; }
    QString typeName() const { return m_typeName; }
    QString serial() const { return m_adbSerial; }

public slots:
    void on_zoomViewAngle();
    QString emulatorName();
    int hide();
    int show();
    void setDeviceStatusByTid(int tid, DeviceStatus status);
    // 1 typed, 0 nothing typed (empty text, box not active, or a line break in the text: the tool
    // cannot type one, and an Enter key would submit the field half filled), -1 the text may not
    // have reached the device whole (a piece's runDeviceCmd answered "-1").
    int inputText(const QString &text);
    int forceStop(int type);
    int forceStop();

protected:
    bool isBoxActive() const;
    // Records the calling thread against this engine, so a hung adb call of the thread can be
    // traced back to it.
    void recordCallingThread();
    // Captures the box's emulator into a uniquely named file of the capture folder.
    QString captureBoundWindow(const QString &targetDir);

    std::atomic<int> m_visible{1};
    std::atomic<int> m_renderWindow{0};
    std::atomic<int> m_topWindow{0};
    std::atomic<int> m_processId{0};
    EngineText m_vboxId;
    EngineText m_vboxDirectory;
    EngineText m_version;
    EngineText m_path;
    EngineText m_displayName;
    EngineText m_adbSerial;
    EngineText m_typeName;
    BoxContext *m_content = nullptr;
    bool m_contentSet = false;
    std::atomic<int> m_deviceStatus{DeviceOffline};

private:
    std::mutex m_captureLock;
};
