#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

// One emulator line of the simulated world (BlueStacks, Nox, TianTian): what its installation
// holds and what its executables do when they are started. The world keeps what runs; a line
// only answers questions about its installation. Its names, sizes and ports are its own tables,
// written from what the emulators show.
class SimulatedEmulator
{
public:
    struct Instance
    {
        QString id;
        int number = 0; // the clone number in the id ("Nox_2": 2), 0 for the default instance
        qint64 bootMs = 20000;
        bool boots = true;
        bool running = false; // up when the world loads, opened by the player
        QSize clientSize;
        QSize renderSize{517, 642};
        bool gameInstalled = true;
        bool explicitPackages = false;
        QStringList packages;
        int adbPort = 0;
        bool forwardingEntry = true;
        QString adbState = QStringLiteral("device"); // as "adb devices" lists the device
        QJsonValue game;                             // the instance's "game" object, read by the world
    };

    // What a start of one of the line's executables does.
    struct Launch
    {
        enum class Action { Start, Quit, Restart, Refuse };
        Action action = Action::Refuse;
        QString instanceId;
        // The started process is the emulator itself (Nox.exe), not a launcher that ends at once.
        bool isEmulator = false;
        QStringList processArguments; // the emulator process's arguments, as its command line shows them
        QString title;                // top window title asked for on the command line
        QString app;                  // "package/activity" to start once the instance is up
    };

    struct Windows
    {
        QString topClass;
        QString topTitle;
        QSize topSize;
        QString renderClass;
        QString renderTitle;
        QSize renderSize;
        QPoint renderOffset; // where the render window stands in the top window's client area
    };

    struct RegistryValue
    {
        const char *key;
        const char *name;
    };

    // Bounds of what a world file may ask for: a window side in pixels and a boot time in seconds.
    // Windows are allocated from their sizes, and times become clock milliseconds.
    static constexpr int kMaxWindowSide = 4096;
    static constexpr int kMaxBootSeconds = 24 * 3600;

    static std::unique_ptr<SimulatedEmulator> create(const QString &type);
    static QStringList types();
    virtual ~SimulatedEmulator() = default;

    virtual QString type() const = 0;

    // Reads the installation's fields under the simulated root (ends with "/"); false with a
    // reason on a bad object.
    bool parse(const QJsonObject &object, const QString &simulatedRoot, QString *error);

    QString version() const { return m_version; }
    // The folder of the executables, ending with "/".
    QString installDir() const { return m_installDir; }
    const QList<Instance> &instances() const { return m_instances; }
    const Instance *instance(const QString &id) const;
    Instance *instance(const QString &id);

    // Writes the registry values and files of the installation; false when one could not be written.
    virtual bool install() const = 0;
    // Every registry value (under HKEY_LOCAL_MACHINE) a line's installation or its engines write.
    virtual QList<RegistryValue> registryValues() const = 0;
    // Environment variables the installation needs while it is loaded, with their values.
    virtual QList<QPair<QByteArray, QString>> environment() const { return {}; }

    // The executables (this machine's paths) whose start the line answers.
    virtual QStringList executables() const = 0;
    virtual Launch launchOf(const QString &executable, const QStringList &arguments) const = 0;
    // The executable of an instance's emulator process.
    virtual QString emulatorExecutable(const Instance &instance) const = 0;
    // How the player's own start of an instance runs that executable.
    virtual QStringList openingArguments(const Instance &) const { return {}; }
    // The windows of an instance that has booted.
    virtual Windows windows(const Instance &instance, const Launch &launch) const = 0;
    // The account whose copy of the Android data the instance booted (an index from 0); -1 for
    // its own data.
    virtual int bootedDataDisk(const Instance &) const { return -1; }

    QString adbSerial(const Instance &instance) const;

protected:
    virtual QString defaultVersion() const = 0;
    virtual QString defaultInstanceId() const = 0;
    virtual int maxInstances() const { return 1000; }
    // The clone number of an id, or -1 when the line has no such instance name.
    virtual int instanceNumber(const QString &id) const = 0;
    // In 64 bits: a clone number may be anything up to the largest int.
    virtual qint64 defaultAdbPort(int number) const = 0;
    virtual QSize defaultClientSize() const = 0;
    virtual QString installFolder() const = 0; // relative to the simulated root
    virtual bool parseLine(const QJsonObject &object, QString *error);

    // Helpers for the lines.
    // 0 for the default id, n for prefix + n ("Nox_" + "2"), -1 for anything else.
    static int cloneNumber(const QString &id, const QString &defaultId, const QString &prefix);
    bool writeFile(const QString &path, const QByteArray &contents) const;
    bool writeTool(const QString &path) const;
    // A VirtualBox machine file with a port forwarding rule of that name for the adb port, after
    // another rule, or without the adb rule when the instance has none.
    QByteArray machineFile(const Instance &instance, const QString &adbRuleName) const;
    // Writes every instance's machine file as <folder><id>/<id>.vbox; false when one could not be.
    bool writeMachineFiles(const QString &folder, const QString &adbRuleName) const;

    QString m_root;
    QString m_version;
    QString m_installDir;
    QList<Instance> m_instances;
};
