#include "world/simulatedtiantian.h"

#include "platform/registry.h"

#include <QFileInfo>

namespace {
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const char *const kSetupKey = "SOFTWARE\\TianTian\\Setup";

const char *const kLauncher = "TianTian.exe";
const char *const kPlayer = "TianTianPlayer.exe";
const QString kMachines = QStringLiteral("deployed/");
const QString kAdbRule = QStringLiteral("AdbPort");
const QString kClonePrefix = QStringLiteral("TianTian_");
// The instance name the player is given for the default instance.
const QString kDefaultName = QStringLiteral("default");

const QString kWindowClass = QStringLiteral("Qt5QWindowIcon");
const QString kName = QStringLiteral("天天模拟器");
const QString kRenderTitle = QStringLiteral("kaopu001_tiantianplayer_opengl_wndWindow");
const QSize kTopSize(517, 676);    // the screen under the title bar
const QPoint kRenderOffset(0, 34); // below the title bar
constexpr int kFirstAdbPort = 6555;
constexpr int kAdbPortStep = 2;

QString argumentAfter(const QStringList &arguments, const QString &option)
{
    const int at = arguments.indexOf(option);
    return at >= 0 ? arguments.value(at + 1) : QString();
}
} // namespace

int SimulatedTianTian::instanceNumber(const QString &id) const
{
    return cloneNumber(id, defaultInstanceId(), kClonePrefix);
}

qint64 SimulatedTianTian::defaultAdbPort(int number) const
{
    return kFirstAdbPort + kAdbPortStep * qint64(number);
}

QSize SimulatedTianTian::defaultClientSize() const
{
    return kTopSize;
}

QList<SimulatedEmulator::RegistryValue> SimulatedTianTian::registryValues() const
{
    return {{kSetupKey, "InstallPath"}, {kSetupKey, "Version"}};
}

bool SimulatedTianTian::install() const
{
    bool ok = writeTool(m_installDir + QLatin1String(kLauncher));
    ok = writeTool(m_installDir + QLatin1String(kPlayer)) && ok;
    ok = writeMachineFiles(m_installDir + kMachines, kAdbRule) && ok;
    ok = Registry::writeValue(kRoot, QLatin1String(kSetupKey), QStringLiteral("InstallPath"), m_installDir) &&
         ok;
    return Registry::writeValue(kRoot, QLatin1String(kSetupKey), QStringLiteral("Version"), m_version) && ok;
}

QStringList SimulatedTianTian::executables() const
{
    return {m_installDir + QLatin1String(kLauncher), m_installDir + QLatin1String(kPlayer)};
}

SimulatedEmulator::Launch SimulatedTianTian::launchOf(const QString &executable,
                                                      const QStringList &arguments) const
{
    Launch launch;
    if (QFileInfo(executable).fileName() == QLatin1String(kLauncher)) {
        // The launcher hands the default instance to the player and ends.
        launch.instanceId = defaultInstanceId();
        launch.title = kName;
        launch.processArguments =
            QStringList{QStringLiteral("-n"), kDefaultName, QStringLiteral("-t"), kName};
    } else {
        const QString name = argumentAfter(arguments, QStringLiteral("-n"));
        launch.instanceId = name.isEmpty() || name == kDefaultName ? defaultInstanceId() : name;
        launch.title = argumentAfter(arguments, QStringLiteral("-t"));
        launch.isEmulator = true;
        launch.processArguments = arguments;
    }
    launch.action = instance(launch.instanceId) ? Launch::Action::Start : Launch::Action::Refuse;
    return launch;
}

QString SimulatedTianTian::emulatorExecutable(const Instance &instance) const
{
    Q_UNUSED(instance)
    return m_installDir + QLatin1String(kPlayer);
}

QStringList SimulatedTianTian::openingArguments(const Instance &instance) const
{
    return {QStringLiteral("-n"), instance.id == defaultInstanceId() ? kDefaultName : instance.id};
}

SimulatedEmulator::Windows SimulatedTianTian::windows(const Instance &instance, const Launch &launch) const
{
    Windows windows;
    windows.topClass = kWindowClass;
    // The player titles its window with -t; it always shows its own name.
    if (launch.title.isEmpty())
        windows.topTitle = kName;
    else if (launch.title.contains(kName))
        windows.topTitle = launch.title;
    else
        windows.topTitle = kName + QStringLiteral(" - ") + launch.title;
    windows.topSize = instance.clientSize;
    windows.renderClass = kWindowClass;
    windows.renderTitle = kRenderTitle;
    windows.renderSize = instance.renderSize;
    windows.renderOffset = kRenderOffset;
    return windows;
}
