#pragma once

#include "world/worldfault.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class SimulatedDevice;
class SimulatedEmulator;
class SimulatedGame;
class WorldScheduler;

// The emulators installed on the simulated Windows desktop: on Linux the program finds, starts,
// watches and quits these instead of real emulators, through its ordinary seams (registry, files,
// process table, wmic texts, desktop windows, adb). Tests load their own worlds and drive the
// same code on the virtual clock.
//
// World file (JSON):
//   { "os": "10",
//     "emulators": [ { "type": "BlueStacks", "version": "0.9.30.4239",
//                      "instances": [ { "id": "Android", "bootSeconds": 20 } ] } ] }
// Every field is optional except an emulator's "type"; unknown fields are kept (worldObject())
// for the parts of the world that read their own.
//   os               "XP", "7", "8", "8.1" or "10" (default)
//   type             "BlueStacks", "Nox" or "TianTian", each at most once
//   version          default 0.9.30.4239, 3.1.0.0, 3.7.1.1037
//   keyMappings      BlueStacks: packages with a key-mapping file, default ["com.hcg.cok.cn1"]
//   instances        default one instance with the default id
//   id               BlueStacks "Android" (its only instance); Nox "nox", "Nox_1", ...;
//                    TianTian "TianTian", "TianTian_1", ...
//   bootSeconds      clock time from the start to the windows and the device, default 20,
//                    at most 86400
//   boots            false: the process runs, nothing else ever comes up (default true)
//   running          true: the instance is up when the world loads, as if the player had opened
//                    it before the program started (no tool start is recorded); default false
//   clientSize       top window; default BlueStacks 517 x 690 (0.8 line 517 x 726),
//                    Nox 557 x 676, TianTian 517 x 676; each side 1 to 4096
//   renderSize       render window, default 517 x 642; each side 1 to 4096
//   gameInstalled    every package of the game ("com.hcg.cok" and "com.hcg.cok.*"), default true
//   packages         instead: exactly these packages are installed
//   adbPort          default BlueStacks 5555, Nox 62001 + 24 n, TianTian 6555 + 2 n (n: clone number);
//                    a clone whose derived port is above 65535 needs its own. No two instances
//                    may share a serial.
//   forwardingEntry  false: the machine file has no adb forwarding rule (default true)
//   adbState         "device" (default), "offline" or "unauthorized": as adb lists the device;
//                    adb refuses its commands unless it is "device"
//   game             what the game inside the instance holds: its clients, accounts, fields,
//                    timings, switches and changes of its screen tables; see
//                    src/world/game/gamesetup.h (default: the sina and ewan clients, two sina
//                    accounts)
//   faults           what goes wrong on purpose and when (times in seconds after the load):
//                    {"list": [faults, see worldfault.h], "schedule": {a seeded plan, see
//                    faultschedule.h}, "sceneTexts": [{key: text}: the texts scene-line faults
//                    deal]}; an instance is named "type/id" ("Nox/Nox_1")
//
// What an installation holds, under Paths::dataRoot() + "Corvid/Simulated/" (registry key paths are
// Windows texts, every value that names a file is this machine's path):
//   BlueStacks: HKLM "SOFTWARE\BlueStacks" Version, InstallDir, DataDir; its keys
//     "Guests\Android\FrameBuffer\0" (guest size: the top window takes WindowWidth x
//     WindowHeight at each boot, so a repair written there shows at the next start) and
//     "Guests\Android\BlockDevice\1" and "...\2" (Path); BlueStacks/ with HD-StartLauncher.exe,
//     HD-Quit.exe, HD-RunApp.exe, HD-Restart.exe and the emulator HD-Frontend.exe;
//     BlueStacksData/ with Android/Data.sparsefs/, Android/SDCard.sparsefs/ and
//     UserData/InputMapper/<package>.cfg.
//   Nox: HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Nox" UninstallString
//     (Nox/bin/uninst.exe); Nox/bin/Nox.exe; Nox/bin/BignoxVMS/<id>/<id>.vbox (adb rule "port2");
//     conf.ini ([system] version) under $LOCALAPPDATA/Nox/ and, for XP, under
//     $USERPROFILE/Local Settings/Application Data/Nox/: while a world is loaded both variables
//     point at its own Users/corvid/ folder.
//   TianTian: HKLM "SOFTWARE\TianTian\Setup" InstallPath, Version; TianTian/TianTian.exe,
//     TianTian/TianTianPlayer.exe, TianTian/deployed/<id>/<id>.vbox (adb rule "AdbPort").
//
// Starting an executable of an installation through the process seam acts as the real tool:
//   HD-StartLauncher.exe and HD-Frontend.exe start BlueStacks; HD-RunApp.exe -p P -a A starts it
//   and then the app; HD-Quit.exe ends it; HD-Restart.exe ends and starts it. Nox.exe -clone:ID
//   starts clone ID (no argument: "nox") and is itself the emulator process.
//   TianTianPlayer.exe -n ID -t TITLE starts instance ID ("default": "TianTian") and is the
//   emulator process; the launcher TianTian.exe starts the default instance. Launchers end at
//   once with exit code 0; a start of an unknown instance ends at once with exit code 1.
// The emulator process is listed with its command line in Windows form, the data root standing
// for "C:\ProgramData\": "C:\ProgramData\Corvid\Simulated\Nox\bin\Nox.exe" -clone:Nox_1 (quoted).
// After bootSeconds on the clock its windows appear and its adb device is attached on
// "127.0.0.1:<adbPort>"; killing the process or a quit tool removes both. While an instance is
// down, adb answers for its serial as for an emulator not up (a refused connect, no such device);
// the real adb is never asked about it. Windows (class, title):
//   BlueStacks: top-level "BlueStacksApp" "BlueStacks App Player", with a child render window
//     "BlueStacksApp" "BlueStacks Android Plugin";
//   Nox: top-level "Qt5QWindowIcon" "夜神模拟器" (followed by n for clone n >= 1), with a child
//     "Qt5QWindowIcon" "ScreenBoardClassWindow";
//   TianTian: top-level "Qt5QWindowIcon" titled by -t (after "天天模拟器 - " when the text lacks
//     that name), with a child "Qt5QWindowIcon" "kaopu001_tiantianplayer_opengl_wndWindow".
// The windows show the game's screen (SimulatedGame; the top window with the render window's
// screen at its offset) and hand it their input, keeping the latest events (RecordingWindow);
// the device's screen captures show it too.
//
// Faults (inject(), or planned by the world file) act through the same seams: a kill of the
// emulator process, a device that lists offline or holds its commands, a game that closes or shows
// a pop-up; scene-line faults go to the receiver the program's driver set. Each injected fault is
// kept in the fault log with its clock time and appended to "faults.log" in the simulated folder.
//
// Boot times run on the clock seam: under a VirtualClock through VirtualClock::callAt (a sleep
// that passes the time boots the instance), under the system clock on a timer thread.
// Thread-safe: one mutex, never held while calling something that may call back in.
class SimulatedWorld
{
public:
    // A start of one of the installations' executables, as the world received it.
    struct ToolStart
    {
        QString program; // the path as started
        QStringList arguments;
        qint64 msecs = 0; // clock time of the start
    };

    // One instance of the loaded world and what runs of it now.
    struct InstanceInfo
    {
        QString type;
        QString id;
        QString version;
        QString adbSerial;
        int adbPort = 0;
        qint64 processId = 0; // the emulator process, 0 while it is not running
        bool booted = false;  // windows up and device attached
        int topWindow = 0;    // desktop handles, 0 before the boot
        int renderWindow = 0;
        std::shared_ptr<SimulatedDevice> device; // the instance's device, also while it is down
        std::shared_ptr<SimulatedGame> game;     // the game its screen shows
    };

    // One fault as the world injected it.
    struct FaultRecord
    {
        qint64 msecs = 0; // clock time of the injection
        WorldFault::Kind kind = WorldFault::Kind::EmulatorKilled;
        QString instance; // "type/id", empty for scene lines
        QString detail;   // the fault's own detail, then what it found ("not running", ...)
    };
    // Receives replaced scene texts: a key of WorldFault::kSceneTextKeys and the new text.
    using SceneTextReceiver = std::function<void(const QString &key, const QString &text)>;

    static SimulatedWorld &instance();

    // Replaces the whole world: removes everything the previous world created (processes,
    // windows, adb devices, registry values it wrote, installation folders), then builds this
    // one under Paths::dataRoot() + "Corvid/Simulated/". False (and an empty world) on a bad object;
    // lastError() says why.
    bool load(const QJsonObject &world);
    bool loadFile(const QString &path);
    // The embedded default world: one BlueStacks 0.9 instance with the game installed.
    void loadDefault();
    static QJsonObject defaultWorld();
    // The default world with every instance "running", as the program finds it without a file.
    static QJsonObject openedDefaultWorld();
    // Loads $CORVID_WORLD_FILE when set, else the opened default world, when no world is loaded
    // now (none was, or it was cleared or refused); a loaded world stays as it is.
    void ensureLoaded();
    void clear();

    // The Windows version the engines test: "XP", "7", "8", "10" (default "10").
    QString osVersion() const;

    // Makes the platform's seams reach the world (its virtual processes, its OS version); the
    // world's constructor does it, the program entry says it explicitly. Idempotent.
    static void registerWithPlatform();
    // Installation folder of an emulator type ("BlueStacks", "Nox", "TianTian"), "" if not
    // installed. The folder of the executables, ending with "/" (Nox: its "bin/" folder).
    QString installDir(const QString &type) const;

    // Every start of an installation's executable since the world was loaded, in order; refused
    // starts too.
    QList<ToolStart> toolStarts() const;

    QString lastError() const;
    // The world object last loaded, with the fields of other parts of the world.
    QJsonObject worldObject() const;
    QList<InstanceInfo> instances() const;
    std::optional<InstanceInfo> findInstance(const QString &type, const QString &id) const;
    // Whether later starts of the instance finish booting (a start already under way keeps what
    // it had). False when there is no such instance.
    bool setBoots(const QString &type, const QString &id, bool boots);

    // Injects a fault now, whatever its time; false (and nothing logged) when its instance is not
    // in the world.
    bool inject(const WorldFault &fault);
    // The faults the world file planned, in order of time (their times after the load).
    QList<WorldFault> plannedFaults() const;
    // Every fault injected since the load, in order.
    QList<FaultRecord> faultLog() const;
    void setSceneTextReceiver(SceneTextReceiver receiver);

private:
    struct Run;
    struct Launched;

    SimulatedWorld();
    ~SimulatedWorld();

    void clearLocked();
    qint64 launch(const QString &type, const QString &program, const QStringList &arguments);
    Launched launchLocked(const QString &type, const QString &program, const QStringList &arguments);
    void bootFinished(const QString &key, quint64 token);
    void processKilled(qint64 pid);
    // The next count starts of the instance never finish booting.
    void failNextBoots(const QString &key, int count);
    QString applyFault(const WorldFault &fault, const InstanceInfo *instance);
    void recordFault(const WorldFault &fault, const QString &detail);
    static bool parseFaults(const QJsonValue &value, const QStringList &instances, QList<WorldFault> *faults,
                            QString *error);
    void endRunLocked(Run &run, bool endProcess);
    SimulatedEmulator *emulatorLocked(const QString &type) const;
    std::optional<InstanceInfo> infoLocked(const QString &key) const;
    QString windowsCommandLine(const QString &executable, const QStringList &arguments) const;

    mutable QMutex m_mutex;
    std::unique_ptr<WorldScheduler> m_scheduler;
    std::map<QString, std::unique_ptr<SimulatedEmulator>> m_emulators; // by type
    std::map<QString, std::unique_ptr<Run>> m_runs;                    // by type + "/" + id
    QJsonObject m_world;
    QString m_os = QStringLiteral("10");
    QString m_root;     // the "Corvid/Simulated/" folder of the loaded world; empty without one
    QString m_dataRoot; // the data root the world was built under
    QString m_lastError;
    QStringList m_launchers;       // executable paths registered with the process table
    QStringList m_reservedSerials; // every instance's adb serial, also while it is down
    QList<ToolStart> m_toolStarts;
    QList<WorldFault> m_plannedFaults;
    QList<FaultRecord> m_faultLog;
    SceneTextReceiver m_sceneTextReceiver;
    bool m_loaded = false; // a world is loaded now
    QMutex m_ensureMutex;  // one ensureLoaded() at a time, so two callers never load twice
    QMap<QByteArray, std::optional<QByteArray>> m_savedEnvironment;
};
