#include "world/simulatedbluestacks.h"

#include "platform/registry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <iterator>

namespace {
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const char *const kKey = "SOFTWARE\\BlueStacks";
const char *const kFrameBufferKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\FrameBuffer\\0";
const char *const kDataDiskKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1";
const char *const kCardDiskKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2";

const char *const kLauncher = "HD-StartLauncher.exe";
const char *const kQuit = "HD-Quit.exe";
const char *const kRunApp = "HD-RunApp.exe";
const char *const kRestart = "HD-Restart.exe";
const char *const kFrontend = "HD-Frontend.exe"; // the emulator process that shows the window
const char *const kTools[] = {kLauncher, kQuit, kRunApp, kRestart, kFrontend};

const QString kWindowClass = QStringLiteral("BlueStacksApp");
const QString kTopTitle = QStringLiteral("BlueStacks App Player");
const QString kRenderTitle = QStringLiteral("BlueStacks Android Plugin");

// The 0.8 line shows the guest screen 517 x 726, the 0.9 line 517 x 690.
const QSize kClientSize08(517, 726);
const QSize kClientSize09(517, 690);

// Version texts compare part by part as numbers ("0.9.30" after "0.9.4").
bool versionBelow(const QString &version, const QList<int> &limit)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    for (int i = 0; i < limit.size(); ++i) {
        const int part = parts.value(i).toInt();
        if (part != limit.at(i))
            return part < limit.at(i);
    }
    return false;
}

int registryInt(const char *key, const char *name)
{
    bool ok = false;
    const int value = Registry::readValue(kRoot, QLatin1String(key), QLatin1String(name)).toInt(&ok);
    return ok ? value : 0;
}
} // namespace

QString SimulatedBlueStacks::defaultVersion() const
{
    return QStringLiteral("0.9.30.4239");
}

int SimulatedBlueStacks::instanceNumber(const QString &id) const
{
    return id == defaultInstanceId() ? 0 : -1;
}

qint64 SimulatedBlueStacks::defaultAdbPort(int number) const
{
    Q_UNUSED(number)
    return 5555;
}

QSize SimulatedBlueStacks::defaultClientSize() const
{
    return versionBelow(m_version, {0, 9, 0, 0}) ? kClientSize08 : kClientSize09;
}

bool SimulatedBlueStacks::parseLine(const QJsonObject &object, QString *error)
{
    m_keyMappings = QStringList{QStringLiteral("com.hcg.cok.cn1")};
    const QJsonValue value = object.value(QLatin1String("keyMappings"));
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        *error = QStringLiteral("BlueStacks: \"keyMappings\" must be a list of packages");
        return false;
    }
    m_keyMappings.clear();
    for (const QJsonValue &item : value.toArray()) {
        // A package name becomes a file name: nothing that could leave the mapping folder.
        static const QRegularExpression packageName(QStringLiteral("^[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)*$"));
        if (!item.isString() || !packageName.match(item.toString()).hasMatch()) {
            *error = QStringLiteral("BlueStacks: \"keyMappings\" must be a list of packages");
            return false;
        }
        m_keyMappings << item.toString();
    }
    return true;
}

QString SimulatedBlueStacks::dataDir() const
{
    return m_root + QStringLiteral("BlueStacksData/");
}

// Every registry value an installation writes, so that what clear() removes is exactly what
// install() wrote; install() gives the values in this order.
const SimulatedEmulator::RegistryValue kInstalledValues[] = {
    {kKey, "Version"},
    {kKey, "InstallDir"},
    {kKey, "DataDir"},
    {kFrameBufferKey, "Height"},
    {kFrameBufferKey, "Width"},
    {kFrameBufferKey, "WindowHeight"},
    {kFrameBufferKey, "WindowWidth"},
    {kFrameBufferKey, "GuestHeight"},
    {kFrameBufferKey, "GuestWidth"},
    {kFrameBufferKey, "Depth"},
    {kFrameBufferKey, "FullScreen"},
    {kFrameBufferKey, "WindowState"},
    {kFrameBufferKey, "HideBootProgress"},
    {kDataDiskKey, "Path"},
    {kCardDiskKey, "Path"},
};

QList<SimulatedEmulator::RegistryValue> SimulatedBlueStacks::registryValues() const
{
    return QList<RegistryValue>(std::begin(kInstalledValues), std::end(kInstalledValues));
}

bool SimulatedBlueStacks::install() const
{
    bool ok = true;
    for (const char *tool : kTools)
        ok = writeTool(m_installDir + QLatin1String(tool)) && ok;
    const QString data = dataDir();
    const QString dataDisk = data + QStringLiteral("Android/Data.sparsefs");
    const QString cardDisk = data + QStringLiteral("Android/SDCard.sparsefs");
    ok = writeFile(dataDisk + QStringLiteral("/Root.fs"), "data disk\n") && ok;
    ok = writeFile(cardDisk + QStringLiteral("/Root.fs"), "sd card\n") && ok;
    for (const QString &package : m_keyMappings)
        ok = writeFile(data + QStringLiteral("UserData/InputMapper/") + package + QStringLiteral(".cfg"),
                       "; key mapping of " + package.toUtf8() + "\n") &&
             ok;

    const QSize size = m_instances.isEmpty() ? defaultClientSize() : m_instances.first().clientSize;
    const QVariant values[] = {
        m_version,
        m_installDir,
        data,
        size.height(),
        size.width(),
        size.height(),
        size.width(),
        size.height(),
        size.width(),
        16,
        0,
        1,
        1,
        dataDisk,
        cardDisk,
    };
    static_assert(std::size(values) == std::size(kInstalledValues), "one value for every installed name");
    for (size_t i = 0; i < std::size(values); ++i)
        ok = Registry::writeValue(kRoot, QLatin1String(kInstalledValues[i].key),
                                  QLatin1String(kInstalledValues[i].name), values[i]) &&
             ok;
    return ok;
}

QStringList SimulatedBlueStacks::executables() const
{
    QStringList paths;
    for (const char *tool : kTools)
        paths << m_installDir + QLatin1String(tool);
    return paths;
}

SimulatedEmulator::Launch SimulatedBlueStacks::launchOf(const QString &executable,
                                                        const QStringList &arguments) const
{
    const QString name = QFileInfo(executable).fileName();
    Launch launch;
    launch.instanceId = defaultInstanceId();
    launch.processArguments = QStringList{defaultInstanceId()};
    if (name == QLatin1String(kQuit)) {
        launch.action = Launch::Action::Quit;
    } else if (name == QLatin1String(kRestart)) {
        launch.action = Launch::Action::Restart;
    } else if (name == QLatin1String(kLauncher) || name == QLatin1String(kFrontend)) {
        // The only guest BlueStacks knows is "Android"; a start names it or nothing.
        const bool known = arguments.isEmpty() || arguments == QStringList{defaultInstanceId()};
        launch.action = known ? Launch::Action::Start : Launch::Action::Refuse;
        launch.isEmulator = name == QLatin1String(kFrontend);
    } else if (name == QLatin1String(kRunApp)) {
        const int p = arguments.indexOf(QStringLiteral("-p"));
        const int a = arguments.indexOf(QStringLiteral("-a"));
        const QString package = p >= 0 ? arguments.value(p + 1) : QString();
        const QString activity = a >= 0 ? arguments.value(a + 1) : QString();
        launch.action = package.isEmpty() ? Launch::Action::Refuse : Launch::Action::Start;
        launch.app = activity.isEmpty() ? package : package + QLatin1Char('/') + activity;
    }
    return launch;
}

QString SimulatedBlueStacks::emulatorExecutable(const Instance &instance) const
{
    Q_UNUSED(instance)
    return m_installDir + QLatin1String(kFrontend);
}

SimulatedEmulator::Windows SimulatedBlueStacks::windows(const Instance &instance, const Launch &launch) const
{
    Q_UNUSED(launch)
    Windows windows;
    windows.topClass = kWindowClass;
    windows.topTitle = kTopTitle;
    // BlueStacks sizes its window from the guest settings each time it starts.
    const QSize guest(registryInt(kFrameBufferKey, "WindowWidth"),
                      registryInt(kFrameBufferKey, "WindowHeight"));
    // The registry may hold anything a repair or a user wrote: a size outside what a window can
    // have is not taken, as the window is allocated from it.
    const auto fits = [](int side) {
        return side > 0 && side <= kMaxWindowSide;
    };
    windows.topSize = fits(guest.width()) && fits(guest.height()) ? guest : instance.clientSize;
    windows.renderClass = kWindowClass;
    windows.renderTitle = kRenderTitle;
    windows.renderSize = instance.renderSize;
    return windows;
}

int SimulatedBlueStacks::bootedDataDisk(const Instance &) const
{
    static const QRegularExpression copy(QStringLiteral("[/\\\\]Data(\\d+)\\.sparsefs$"));
    const QString path =
        Registry::readValue(kRoot, QLatin1String(kDataDiskKey), QStringLiteral("Path")).toString();
    const QRegularExpressionMatch m = copy.match(path);
    return m.hasMatch() ? m.captured(1).toInt() - 1 : -1;
}
