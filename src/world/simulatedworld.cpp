#include "world/simulatedworld.h"

#include "platform/adbdevices.h"
#include "platform/clock.h"
#include "platform/osversion.h"
#include "platform/paths.h"
#include "platform/recordingwindow.h"
#include "platform/registry.h"
#include "world/game/gamelayout.h"
#include "world/game/gamesetup.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedemulator.h"
#include "world/virtualprocesses.h"
#include "world/worldscheduler.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSet>
#include <cstdlib>

namespace {
const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE");
// Inside the program's own folder of the data root: loading a world empties it.
const QString kSimulatedFolder = QStringLiteral("Corvid/Simulated/");
// The Windows folder the data root stands for, as process command lines show it.
const QString kWindowsDataRoot = QStringLiteral("C:\\ProgramData\\");

// The world the program finds when it is given none: one BlueStacks 0.9 with the game installed.
const char kDefaultWorld[] = R"({
  "os": "10",
  "emulators": [
    { "type": "BlueStacks", "version": "0.9.30.4239",
      "instances": [ { "id": "Android", "bootSeconds": 20, "gameInstalled": true } ] }
  ]
})";

QString runKey(const QString &type, const QString &id)
{
    return type + QLatin1Char('/') + id;
}

QImage blackImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}
} // namespace

struct SimulatedWorld::Run
{
    QString type;
    QString id;
    std::shared_ptr<SimulatedDevice> device;
    qint64 pid = 0;    // the emulator process while it runs
    quint64 token = 0; // changes at every start and end, so a boot of an earlier start does nothing
    bool booted = false;
    int bootsToFail = 0;              // starts that never finish booting, a fault
    SimulatedEmulator::Launch launch; // how the running process was started
    QString pendingApp;               // an app to start once the instance is up
    std::unique_ptr<RecordingWindow> top;
    std::unique_ptr<RecordingWindow> render;
    QString attachedSerial;
    std::shared_ptr<SimulatedGame> game;
};

// What a start did, for the work that must wait until the world's lock is released.
struct SimulatedWorld::Launched
{
    qint64 pid = 0;
    QString bootKey; // empty when no boot is due
    quint64 bootToken = 0;
    qint64 bootMs = 0;
};

SimulatedWorld &SimulatedWorld::instance()
{
    // Never destroyed: box threads and the scheduler's timer thread may outlive static destruction.
    static SimulatedWorld *world = [] {
        auto *created = new SimulatedWorld;
        // Pending boots end before the program's static objects (the adb device table among
        // them) are destroyed, so no boot lands on a torn-down table at exit.
        std::atexit([] { instance().m_scheduler->shutdown(); });
        return created;
    }();
    return *world;
}

SimulatedWorld::SimulatedWorld() : m_scheduler(std::make_unique<WorldScheduler>())
{
    registerWithPlatform();
}

void SimulatedWorld::registerWithPlatform()
{
    VirtualProcesses::registerWithProcessTable();
}

SimulatedWorld::~SimulatedWorld() = default;

QJsonObject SimulatedWorld::defaultWorld()
{
    return QJsonDocument::fromJson(QByteArray(kDefaultWorld)).object();
}

// The default world as a player's desktop has it when the program starts: every instance open.
QJsonObject SimulatedWorld::openedDefaultWorld()
{
    QJsonObject world = defaultWorld();
    QJsonArray emulators = world.value(QLatin1String("emulators")).toArray();
    for (QJsonValueRef emulator : emulators) {
        QJsonObject object = emulator.toObject();
        QJsonArray instances = object.value(QLatin1String("instances")).toArray();
        for (QJsonValueRef instance : instances) {
            QJsonObject marked = instance.toObject();
            marked.insert(QStringLiteral("running"), true);
            instance = marked;
        }
        object.insert(QStringLiteral("instances"), instances);
        emulator = object;
    }
    world.insert(QStringLiteral("emulators"), emulators);
    return world;
}

void SimulatedWorld::loadDefault()
{
    load(defaultWorld());
}

bool SimulatedWorld::loadFile(const QString &path)
{
    QFile file(path);
    QJsonParseError parseError{};
    QJsonDocument document;
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = QStringLiteral("cannot read the world file %1").arg(path);
    else
        document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (error.isEmpty() && (parseError.error != QJsonParseError::NoError || !document.isObject()))
        error =
            QStringLiteral("the world file %1 is not a JSON object: %2").arg(path, parseError.errorString());
    if (!error.isEmpty()) {
        clear();
        QMutexLocker lock(&m_mutex);
        m_lastError = error;
        return false;
    }
    return load(document.object());
}

void SimulatedWorld::ensureLoaded()
{
    QMutexLocker ensuring(&m_ensureMutex);
    {
        QMutexLocker lock(&m_mutex);
        if (m_loaded)
            return;
    }
    const QString path = qEnvironmentVariable("CORVID_WORLD_FILE");
    if (path.isEmpty())
        load(openedDefaultWorld());
    else if (!loadFile(path))
        qWarning().noquote() << "simulated world not loaded:" << lastError();
}

bool SimulatedWorld::load(const QJsonObject &world)
{
    const QString simulatedRoot = Paths::dataRoot() + kSimulatedFolder;
    QString error;
    QString os = QStringLiteral("10");
    std::map<QString, std::unique_ptr<SimulatedEmulator>> emulators;
    QStringList running; // run keys of the instances already up when the world loads

    const QJsonValue osValue = world.value(QLatin1String("os"));
    if (!osValue.isUndefined() && !(osValue.isString() && osVersionFromText(osValue.toString(), nullptr)))
        error = QStringLiteral("\"os\" must be \"XP\", \"7\", \"8\", \"8.1\" or \"10\"");
    OsVersion version = OsVersion::Win10;
    if (osValue.isString() && osVersionFromText(osValue.toString(), &version))
        os = osVersionText(version); // "8.1" reads as "8"
    const QJsonValue list = world.value(QLatin1String("emulators"));
    if (error.isEmpty() && !list.isUndefined() && !list.isArray())
        error = QStringLiteral("\"emulators\" must be a list");
    for (const QJsonValue &value : list.toArray()) {
        if (!error.isEmpty())
            break;
        const QString type = value.toObject().value(QLatin1String("type")).toString();
        std::unique_ptr<SimulatedEmulator> emulator = SimulatedEmulator::create(type);
        if (!value.isObject() || !emulator)
            error = QStringLiteral("unknown emulator type \"%1\"").arg(type);
        else if (emulators.count(type))
            error = QStringLiteral("%1 is listed twice").arg(type);
        else if (emulator->parse(value.toObject(), simulatedRoot, &error)) {
            for (const SimulatedEmulator::Instance &instance : emulator->instances())
                if (instance.running)
                    running << runKey(type, instance.id);
            emulators.emplace(type, std::move(emulator));
        }
    }
    // Each instance's game, read against the screen tables its overrides change.
    std::map<QString, std::pair<GameSetup, GameLayout>> games;
    for (const auto &entry : emulators) {
        for (const SimulatedEmulator::Instance &instance : entry.second->instances()) {
            GameLayout layout = GameLayout::builtIn();
            GameSetup setup;
            QString reason;
            if (error.isEmpty() && !GameSetup::parse(instance.game, &layout, &setup, &reason))
                error = QStringLiteral("%1 %2: %3").arg(entry.first, instance.id, reason);
            games.emplace(runKey(entry.first, instance.id), std::make_pair(setup, layout));
        }
    }
    // One serial is one device: a second instance on it would replace the first one's.
    QMap<QString, QString> serials;
    for (const auto &entry : emulators) {
        for (const SimulatedEmulator::Instance &instance : entry.second->instances()) {
            const QString serial = entry.second->adbSerial(instance);
            const QString name = entry.first + QLatin1Char(' ') + instance.id;
            if (error.isEmpty() && serials.contains(serial))
                error = QStringLiteral("%1 and %2 share the adb serial %3")
                            .arg(serials.value(serial), name, serial);
            serials.insert(serial, name);
        }
    }

    QList<WorldFault> faults;
    if (error.isEmpty()) {
        QStringList instanceKeys;
        for (const auto &entry : emulators)
            for (const SimulatedEmulator::Instance &instance : entry.second->instances())
                instanceKeys << runKey(entry.first, instance.id);
        parseFaults(world.value(QLatin1String("faults")), instanceKeys, &faults, &error);
    }

    QMutexLocker lock(&m_mutex);
    // A damaged store fails every value the installations write, at every start; set aside
    // before the first write, which would turn it into other junk.
    const QString damagedStore = Registry::setAsideDamagedStore();
    if (!damagedStore.isEmpty())
        qWarning().noquote() << "the registry store" << Registry::storePath()
                             << "could not be read; it is kept as" << damagedStore << "and written anew";
    clearLocked();
    // Whatever an earlier run of the program left behind goes too, so every load starts clean.
    QDir(simulatedRoot).removeRecursively();
    if (!error.isEmpty()) {
        m_lastError = error;
        return false;
    }

    m_root = simulatedRoot;
    m_dataRoot = Paths::dataRoot();
    m_os = os;
    setCurrentOsVersion(version);
    m_world = world;
    bool installed = true;
    for (auto &entry : emulators) {
        SimulatedEmulator &emulator = *entry.second;
        installed = emulator.install() && installed;
        for (const auto &variable : emulator.environment()) {
            if (!m_savedEnvironment.contains(variable.first))
                m_savedEnvironment.insert(variable.first,
                                          qEnvironmentVariableIsSet(variable.first.constData())
                                              ? std::optional<QByteArray>(qgetenv(variable.first))
                                              : std::nullopt);
            qputenv(variable.first.constData(), variable.second.toLocal8Bit());
        }
        const QString type = emulator.type();
        for (const QString &executable : emulator.executables()) {
            VirtualProcesses::setLauncher(executable,
                                          [this, type](const QString &program, const QStringList &arguments) {
                                              return launch(type, program, arguments);
                                          });
            m_launchers << executable;
        }
        for (const SimulatedEmulator::Instance &instance : emulator.instances()) {
            auto run = std::make_unique<Run>();
            run->type = type;
            run->id = instance.id;
            run->device = std::make_shared<SimulatedDevice>(instance.renderSize);
            run->device->setState(instance.adbState);
            if (instance.explicitPackages)
                run->device->setPackages(instance.packages);
            else
                run->device->setGameInstalled(instance.gameInstalled);
            const auto &game = games.at(runKey(type, instance.id));
            run->game = std::make_shared<SimulatedGame>(game.first, game.second);
            run->game->setDevice(run->device);
            for (const GameSetup::Client &client : game.first.clients)
                run->device->setLaunchActivity(client.package, client.activity.startsWith(QLatin1Char('.'))
                                                                   ? client.package + client.activity
                                                                   : client.activity);
            run->device->setAppListener(run->game);
            const std::weak_ptr<SimulatedGame> weakGame = run->game;
            run->device->setScreenSource([weakGame] {
                const std::shared_ptr<SimulatedGame> shown = weakGame.lock();
                return shown ? shown->frame() : QImage();
            });
            AdbDevices::reserve(emulator.adbSerial(instance));
            m_reservedSerials << emulator.adbSerial(instance);
            m_runs.emplace(runKey(type, instance.id), std::move(run));
        }
    }
    m_emulators = std::move(emulators);
    if (!installed) {
        const QString root = m_root;
        clearLocked();
        QDir(root).removeRecursively();
        m_lastError =
            QStringLiteral("the installations could not be written under %1 or into the registry store %2")
                .arg(root, Registry::storePath());
        return false;
    }
    m_lastError.clear();
    m_loaded = true;
    m_plannedFaults = faults;
    // The instances a player has opened before the program starts: up at once, started by no tool.
    QList<QPair<QString, quint64>> boots;
    for (const QString &key : qAsConst(running)) {
        Run &run = *m_runs.at(key);
        const SimulatedEmulator &emulator = *m_emulators.at(run.type);
        const SimulatedEmulator::Instance &instance = *emulator.instance(run.id);
        const Launched launched = launchLocked(run.type, emulator.emulatorExecutable(instance),
                                               emulator.openingArguments(instance));
        if (!launched.bootKey.isEmpty())
            boots.append({launched.bootKey, launched.bootToken});
    }
    lock.unlock();
    for (const auto &boot : qAsConst(boots))
        bootFinished(boot.first, boot.second);
    // Outside the lock: a fault already due is injected inside the call.
    for (const WorldFault &fault : qAsConst(faults))
        m_scheduler->schedule(fault.atMs, [this, fault] { inject(fault); });
    return true;
}

void SimulatedWorld::clear()
{
    QMutexLocker lock(&m_mutex);
    clearLocked();
}

void SimulatedWorld::clearLocked()
{
    m_loaded = false;
    m_scheduler->cancelAll();
    for (auto &entry : m_runs)
        endRunLocked(*entry.second, true);
    m_runs.clear();
    for (const QString &serial : m_reservedSerials)
        AdbDevices::release(serial);
    m_reservedSerials.clear();
    for (const QString &executable : m_launchers)
        VirtualProcesses::removeLauncher(executable);
    m_launchers.clear();
    m_toolStarts.clear();
    m_plannedFaults.clear();
    m_faultLog.clear();
    // Every value any line writes, also of lines this world did not install: an earlier world or
    // run of the program may have written them.
    for (const QString &type : SimulatedEmulator::types())
        for (const SimulatedEmulator::RegistryValue &value :
             SimulatedEmulator::create(type)->registryValues())
            Registry::removeValue(kHklm, QLatin1String(value.key), QLatin1String(value.name));
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
    for (auto it = m_savedEnvironment.cbegin(); it != m_savedEnvironment.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
    m_savedEnvironment.clear();
    m_emulators.clear();
    m_world = QJsonObject();
    m_os = QStringLiteral("10");
    setCurrentOsVersion(OsVersion::Win10);
    m_root.clear();
}

QString SimulatedWorld::osVersion() const
{
    QMutexLocker lock(&m_mutex);
    return m_os;
}

QString SimulatedWorld::installDir(const QString &type) const
{
    QMutexLocker lock(&m_mutex);
    const SimulatedEmulator *emulator = emulatorLocked(type);
    return emulator ? emulator->installDir() : QString();
}

QList<SimulatedWorld::ToolStart> SimulatedWorld::toolStarts() const
{
    QMutexLocker lock(&m_mutex);
    return m_toolStarts;
}

QString SimulatedWorld::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

QJsonObject SimulatedWorld::worldObject() const
{
    QMutexLocker lock(&m_mutex);
    return m_world;
}

QList<SimulatedWorld::InstanceInfo> SimulatedWorld::instances() const
{
    QMutexLocker lock(&m_mutex);
    QList<InstanceInfo> result;
    for (const auto &entry : m_emulators)
        for (const SimulatedEmulator::Instance &instance : entry.second->instances())
            if (const std::optional<InstanceInfo> info = infoLocked(runKey(entry.first, instance.id)))
                result << *info;
    return result;
}

std::optional<SimulatedWorld::InstanceInfo> SimulatedWorld::findInstance(const QString &type,
                                                                         const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    return infoLocked(runKey(type, id));
}

bool SimulatedWorld::setBoots(const QString &type, const QString &id, bool boots)
{
    QMutexLocker lock(&m_mutex);
    SimulatedEmulator *emulator = emulatorLocked(type);
    SimulatedEmulator::Instance *instance = emulator ? emulator->instance(id) : nullptr;
    if (!instance)
        return false;
    instance->boots = boots;
    return true;
}

SimulatedEmulator *SimulatedWorld::emulatorLocked(const QString &type) const
{
    const auto it = m_emulators.find(type);
    return it == m_emulators.end() ? nullptr : it->second.get();
}

std::optional<SimulatedWorld::InstanceInfo> SimulatedWorld::infoLocked(const QString &key) const
{
    const auto it = m_runs.find(key);
    if (it == m_runs.end())
        return std::nullopt;
    const Run &run = *it->second;
    const SimulatedEmulator *emulator = emulatorLocked(run.type);
    const SimulatedEmulator::Instance *instance = emulator ? emulator->instance(run.id) : nullptr;
    if (!instance)
        return std::nullopt;
    InstanceInfo info;
    info.type = run.type;
    info.id = run.id;
    info.version = emulator->version();
    info.adbSerial = emulator->adbSerial(*instance);
    info.adbPort = instance->adbPort;
    info.processId = run.pid;
    info.booted = run.booted;
    info.topWindow = run.top ? run.top->handle() : 0;
    info.renderWindow = run.render ? run.render->handle() : 0;
    info.device = run.device;
    info.game = run.game;
    return info;
}

QString SimulatedWorld::windowsCommandLine(const QString &executable, const QStringList &arguments) const
{
    QString path = executable;
    if (!m_dataRoot.isEmpty() && path.startsWith(m_dataRoot))
        path = kWindowsDataRoot + path.mid(m_dataRoot.size());
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString line = QLatin1Char('"') + path + QLatin1Char('"');
    for (const QString &argument : arguments)
        line +=
            QLatin1Char(' ') +
            (argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    return line;
}

qint64 SimulatedWorld::launch(const QString &type, const QString &program, const QStringList &arguments)
{
    Launched launched;
    const qint64 now = Clock::instance().msecsSinceEpoch();
    {
        QMutexLocker lock(&m_mutex);
        m_toolStarts.append(ToolStart{program, arguments, now});
        launched = launchLocked(type, program, arguments);
    }
    // Scheduled outside the lock: under a clock already past the boot time the boot runs at once.
    if (!launched.bootKey.isEmpty()) {
        const QString key = launched.bootKey;
        const quint64 token = launched.bootToken;
        m_scheduler->schedule(launched.bootMs, [this, key, token] { bootFinished(key, token); });
    }
    return launched.pid;
}

SimulatedWorld::Launched SimulatedWorld::launchLocked(const QString &type, const QString &program,
                                                      const QStringList &arguments)
{
    Launched launched;
    SimulatedEmulator *emulator = emulatorLocked(type);
    if (!emulator)
        return launched; // the world changed while the start was on its way
    const SimulatedEmulator::Launch launch = emulator->launchOf(program, arguments);
    const QString toolLine = windowsCommandLine(program, arguments);
    using Action = SimulatedEmulator::Launch::Action;
    if (launch.action == Action::Refuse) {
        launched.pid = VirtualProcesses::addFinished(program, toolLine, 1);
        return launched;
    }

    const auto runIt = m_runs.find(runKey(type, launch.instanceId));
    Run *run = runIt == m_runs.end() ? nullptr : runIt->second.get();
    if (launch.action == Action::Quit || launch.action == Action::Restart) {
        for (auto &entry : m_runs)
            if (entry.second->type == type)
                endRunLocked(*entry.second, true);
    }
    if (launch.action == Action::Quit || !run) {
        launched.pid = VirtualProcesses::addFinished(program, toolLine, 0);
        return launched;
    }

    bool startedNow = false;
    if (run->pid == 0) {
        const SimulatedEmulator::Instance *instance = emulator->instance(run->id);
        const QString executable = emulator->emulatorExecutable(*instance);
        run->token += 1;
        run->launch = launch;
        run->booted = false;
        run->pendingApp.clear();
        run->device->reset();
        run->pid = VirtualProcesses::add(executable, windowsCommandLine(executable, launch.processArguments),
                                         [this](qint64 pid) { processKilled(pid); });
        startedNow = true;
        const bool failsToBoot = run->bootsToFail > 0;
        if (failsToBoot)
            --run->bootsToFail;
        if (instance->boots && !failsToBoot) {
            launched.bootKey = runKey(type, run->id);
            launched.bootToken = run->token;
            launched.bootMs = instance->bootMs;
        }
    }
    if (!launch.app.isEmpty()) {
        if (run->booted)
            run->device->startApp(launch.app);
        else
            run->pendingApp = launch.app;
    }
    // A second start of a running emulator hands over to the running one and ends.
    launched.pid =
        launch.isEmulator && startedNow ? run->pid : VirtualProcesses::addFinished(program, toolLine, 0);
    return launched;
}

void SimulatedWorld::bootFinished(const QString &key, quint64 token)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_runs.find(key);
    if (it == m_runs.end())
        return;
    Run &run = *it->second;
    const SimulatedEmulator *emulator = emulatorLocked(run.type);
    const SimulatedEmulator::Instance *instance = emulator ? emulator->instance(run.id) : nullptr;
    if (!instance || run.token != token || run.pid == 0 || run.booted)
        return;

    const SimulatedEmulator::Windows windows = emulator->windows(*instance, run.launch);
    DesktopWindow::Identity top;
    top.processId = run.pid;
    top.exePath = emulator->emulatorExecutable(*instance);
    top.className = windows.topClass;
    top.title = windows.topTitle;
    top.clientSize = windows.topSize;
    run.top = std::make_unique<RecordingWindow>(blackImage(windows.topSize), top);
    DesktopWindow::Identity render = top;
    render.className = windows.renderClass;
    render.title = windows.renderTitle;
    render.clientSize = windows.renderSize;
    render.parent = run.top->handle();
    render.position = top.position + windows.renderOffset;
    run.render = std::make_unique<RecordingWindow>(blackImage(windows.renderSize), render);
    // Both windows show the game, whichever an engine binds: the render window as it is, the top
    // window with the render window's screen where it stands in it.
    // A frame has the window's client size of the moment, so a capture never pads or cuts it.
    const std::shared_ptr<SimulatedGame> game = run.game;
    const QPoint offset = windows.renderOffset;
    const std::weak_ptr<DesktopWindow> renderWindow = run.render->window();
    const std::weak_ptr<DesktopWindow> topWindow = run.top->window();
    const auto sizeOf = [](const std::weak_ptr<DesktopWindow> &window) {
        const std::shared_ptr<DesktopWindow> shown = window.lock();
        return shown ? shown->clientSize() : QSize();
    };
    run.render->setFrameProvider(
        [game, renderWindow, sizeOf] { return game->windowFrame(sizeOf(renderWindow), QPoint()); });
    run.render->setInputForward([game](const WindowInputEvent &event) { game->input(event); });
    run.top->setFrameProvider(
        [game, topWindow, sizeOf, offset] { return game->windowFrame(sizeOf(topWindow), offset); });
    run.top->setInputForward([game, offset](const WindowInputEvent &event) {
        WindowInputEvent moved = event;
        moved.pos -= offset;
        game->input(moved);
    });

    run.booted = true;
    run.game->bootWithDataDisk(emulator->bootedDataDisk(*instance));
    run.device->reset();
    run.device->setState(instance->adbState); // a device that went offline is back after a boot
    run.attachedSerial = emulator->adbSerial(*instance);
    AdbDevices::attach(run.attachedSerial, run.device);
    if (!run.pendingApp.isEmpty())
        run.device->startApp(run.pendingApp);
    run.pendingApp.clear();
}

void SimulatedWorld::processKilled(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    for (auto &entry : m_runs)
        if (entry.second->pid == pid)
            endRunLocked(*entry.second, false);
}

void SimulatedWorld::failNextBoots(const QString &key, int count)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_runs.find(key);
    if (it != m_runs.end())
        it->second->bootsToFail += count;
}

void SimulatedWorld::endRunLocked(Run &run, bool endProcess)
{
    if (run.pid == 0)
        return;
    if (endProcess)
        VirtualProcesses::finish(run.pid, 0);
    run.pid = 0;
    run.token += 1;
    run.booted = false;
    run.pendingApp.clear();
    run.render.reset(); // the child first, then its parent
    run.top.reset();
    if (!run.attachedSerial.isEmpty() && AdbDevices::find(run.attachedSerial) == run.device)
        AdbDevices::detach(run.attachedSerial);
    run.attachedSerial.clear();
    run.device->reset();
}
