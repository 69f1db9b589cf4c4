#include "world/simulatednox.h"

#include "platform/registry.h"

#include <QFileInfo>

namespace {
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const char *const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nox";

const char *const kEmulator = "Nox.exe";
const char *const kUninstaller = "uninst.exe";
const QString kMachines = QStringLiteral("BignoxVMS/");
const QString kAdbRule = QStringLiteral("port2");
const QString kClonePrefix = QStringLiteral("Nox_");

// The user profile the world stands up for Nox's per-user settings.
const QString kProfile = QStringLiteral("Users/corvid/");
const QString kLocalAppData = QStringLiteral("AppData/Local/");
const QString kXpLocalAppData = QStringLiteral("Local Settings/Application Data/");

const QString kWindowClass = QStringLiteral("Qt5QWindowIcon");
const QString kTitle = QStringLiteral("夜神模拟器");
const QString kRenderTitle = QStringLiteral("ScreenBoardClassWindow");
const QSize kTopSize(557, 676);    // the screen with the tool bar at its right and the title bar
const QPoint kRenderOffset(0, 34); // below the title bar
constexpr int kFirstAdbPort = 62001;
constexpr int kAdbPortStep = 24;
} // namespace

int SimulatedNox::instanceNumber(const QString &id) const
{
    return cloneNumber(id, defaultInstanceId(), kClonePrefix);
}

qint64 SimulatedNox::defaultAdbPort(int number) const
{
    return kFirstAdbPort + kAdbPortStep * qint64(number);
}

QSize SimulatedNox::defaultClientSize() const
{
    return kTopSize;
}

QList<SimulatedEmulator::RegistryValue> SimulatedNox::registryValues() const
{
    return {{kUninstallKey, "UninstallString"}};
}

QList<QPair<QByteArray, QString>> SimulatedNox::environment() const
{
    return {{"USERPROFILE", m_root + kProfile}, {"LOCALAPPDATA", m_root + kProfile + kLocalAppData}};
}

bool SimulatedNox::install() const
{
    bool ok = writeTool(m_installDir + QLatin1String(kEmulator));
    ok = writeTool(m_installDir + QLatin1String(kUninstaller)) && ok;
    ok = writeMachineFiles(m_installDir + kMachines, kAdbRule) && ok;
    const QByteArray conf = "[system]\r\nversion=" + m_version.toUtf8() + "\r\n";
    ok = writeFile(m_root + kProfile + kLocalAppData + QStringLiteral("Nox/conf.ini"), conf) && ok;
    ok = writeFile(m_root + kProfile + kXpLocalAppData + QStringLiteral("Nox/conf.ini"), conf) && ok;
    return Registry::writeValue(kRoot, QLatin1String(kUninstallKey), QStringLiteral("UninstallString"),
                                m_installDir + QLatin1String(kUninstaller)) &&
           ok;
}

QStringList SimulatedNox::executables() const
{
    return {m_installDir + QLatin1String(kEmulator)};
}

SimulatedEmulator::Launch SimulatedNox::launchOf(const QString &executable,
                                                 const QStringList &arguments) const
{
    Q_UNUSED(executable)
    Launch launch;
    launch.instanceId = defaultInstanceId();
    for (const QString &argument : arguments)
        if (argument.startsWith(QLatin1String("-clone:"), Qt::CaseInsensitive))
            launch.instanceId = argument.mid(int(qstrlen("-clone:")));
    launch.action = instance(launch.instanceId) ? Launch::Action::Start : Launch::Action::Refuse;
    launch.isEmulator = true;
    launch.processArguments = arguments;
    return launch;
}

QString SimulatedNox::emulatorExecutable(const Instance &instance) const
{
    Q_UNUSED(instance)
    return m_installDir + QLatin1String(kEmulator);
}

QStringList SimulatedNox::openingArguments(const Instance &instance) const
{
    return {QStringLiteral("-clone:") + instance.id};
}

SimulatedEmulator::Windows SimulatedNox::windows(const Instance &instance, const Launch &launch) const
{
    Q_UNUSED(launch)
    Windows windows;
    windows.topClass = kWindowClass;
    windows.topTitle = instance.number >= 1 ? kTitle + QString::number(instance.number) : kTitle;
    windows.topSize = instance.clientSize;
    windows.renderClass = kWindowClass;
    windows.renderTitle = kRenderTitle;
    windows.renderSize = instance.renderSize;
    windows.renderOffset = kRenderOffset;
    return windows;
}
