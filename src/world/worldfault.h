#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One thing the simulated world does wrong on purpose, where and when: the outside trouble a box
// must get over by itself. The world injects it (SimulatedWorld::inject) at its time or at once.
//
// World file: an entry of "faults": {"list": [...]} (see SimulatedWorld):
//   {"at": seconds after the world's load, "kind": a kind name, "instance": "Nox/Nox_1", ...}
// Kinds and their fields:
//   "emulatorKilled"  the emulator process is killed
//   "bootHangs"       the emulator process is killed, and its next "count" starts (default 1)
//                     never finish booting: the process runs, no window or device ever comes
//   "deviceOffline"   adb lists the device offline for "seconds" (default 0: until the instance
//                     next boots)
//   "adbHangs"        the device answers none of its next "count" commands (default 1): each hangs
//                     until its adb process is killed or outlives the caller's time limit
//   "gameClosed"      the game stops without being asked
//   "panelHangs"      until the game next starts, its info panel never opens
//   "popup"           pop-up "popup" (1 to 9, default 1) over the city
//   "unknownScreen"   a screen no scene knows, until the game next starts
//   "sceneLines"      the remote scene texts are replaced: "texts" maps "RemoteScenes",
//                     "RemoteMainChildScenes" and "RemoteWorldMapChildScenes" to their new text;
//                     no "instance", it reaches every box
// "closeGame": true with "deviceOffline" or "adbHangs" closes the game as well, so that only adb
// brings it back.
struct WorldFault
{
    enum class Kind {
        EmulatorKilled,
        BootHangs,
        DeviceOffline,
        AdbHangs,
        GameClosed,
        PanelHangs,
        Popup,
        UnknownScreen,
        SceneLines,
    };

    // The keys of the scene texts a "sceneLines" fault replaces.
    static const QStringList kSceneTextKeys;
    static constexpr int kMaxCount = 1000;
    static constexpr int kMaxPopup = 9;

    Kind kind = Kind::EmulatorKilled;
    qint64 atMs = 0;  // after the world's load
    QString instance; // "type/id"; empty for scene lines
    int count = 1;
    int popup = 1;
    qint64 durationMs = 0;
    bool closeGame = false;
    QMap<QString, QString> sceneTexts;

    static QList<Kind> kinds();
    static QString kindName(Kind kind);
    static std::optional<Kind> kindOf(const QString &name);
    // Whether the fault happens on one instance (all but scene lines).
    static bool isPerInstance(Kind kind) { return kind != Kind::SceneLines; }

    // Reads a set of scene texts: an object mapping some of kSceneTextKeys to texts, not empty.
    static bool parseSceneTexts(const QJsonValue &value, QMap<QString, QString> *texts);
    // Reads one entry of the world file; false with a reason on a bad one.
    static bool parse(const QJsonObject &object, WorldFault *fault, QString *error);
    QJsonObject toJson() const;
    // What the fault is beyond its kind and instance, for the world's fault log.
    QString detail() const;
};
