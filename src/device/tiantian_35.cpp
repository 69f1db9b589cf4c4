#include "device/tiantian_35.h"

#include "core/debuglog.h"
#include "core/logger.h"
#include "core/systemtools.h"
#include "device/boxcontext.h"
#include "device/qdmsoft.h"
#include "device/vboxengines.h"
#include "platform/automationplugin.h"
#include "platform/osversion.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace {
const char kTypeName[] = "TianTian_35";
const char kVersionEnd[] = "1035";

// TianTian's Chinese name: the user knows the instances by it, and its top window shows it.
const QString kChineseName = QStringLiteral("天天模拟器");
const char kProcessName[] = "TianTianPlayer.exe";
const char kPlayer[] = "\\TianTianPlayer.exe";
// Starts the default instance.
const char kLauncher[] = "\\TianTian.exe";
const char kMachinesFolder[] = "//deployed//";
const char kLaunchArguments[] = " -n %1 -t %2";

// The default instance; its player process names it "default" or not at all.
const char kDefaultInstance[] = "TianTian";
const char kDefaultName[] = "default";
const char kInstancePrefix[] = "TianTian_";
const char kNameArgument[] = "-n";
const char kNextArgument[] = " -";

// Both windows are Qt windows of the player process; the render window is told by its title.
const char kWindowClass[] = "Qt5QWindowIcon";
const char kRenderTitle[] = "kaopu001_tiantianplayer_opengl_wndWindow";
const char kRenderProcess[] = "TianTianPlayer";

const char kPortRule[] = "AdbPort";
const char kDefaultPort[] = "6555";
const char kSerialHost[] = "127.0.0.1:";

const char kRegistryRoot[] = "HKEY_LOCAL_MACHINE";
const char kRegistryKey[] = "SOFTWARE\\TianTian\\Setup";
const char kRegistryVersion[] = "Version";

const char *textContext()
{
    return TianTian_35::staticMetaObject.className();
}

QString displayNameOf(int instanceNumber)
{
    return instanceNumber >= 1 ? kChineseName + QString::number(instanceNumber) : kChineseName;
}

int instanceNumberOf(const QString &vboxId)
{
    return QString(vboxId).remove(QLatin1String(kInstancePrefix)).toInt();
}
} // namespace

TianTian_35::TianTian_35(const QString &path, const QString &vboxDirectory, const QString &vboxId)
    : TianTian_35(QLatin1String(kTypeName), path, vboxDirectory, vboxId)
{}

TianTian_35::TianTian_35(const QString &typeName, const QString &path, const QString &vboxDirectory,
                         const QString &vboxId)
    : Engine(nullptr)
{
    m_typeName = typeName;
    m_path = path;
    m_vboxDirectory = vboxDirectory;
    m_vboxId = vboxId;
    m_adbSerial = adbSerial();
    m_displayName = displayNameOf(instanceNumberOf(vboxId));
}

void TianTian_35::setContent(BoxContext *content)
{
    const bool first = !m_contentSet;
    Engine::setContent(content);
    if (first)
        VBoxEngines::storeMachineKeys(*this);
}

void TianTian_35::takeWindowsOf(qint64 processId)
{
    Qdmsoft *dm = Qdmsoft::instance();
    m_processId = static_cast<int>(processId);
    m_renderWindow =
        dm->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QLatin1String(kRenderTitle));
    m_topWindow = dm->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QString());
}

void TianTian_35::refreshWindows()
{
    for (qint64 pid : findProcesses(QLatin1String(kProcessName))) {
        if (processCommandLine(pid) != m_vboxId)
            continue;
        takeWindowsOf(pid);
        m_adbSerial = connectDevice();
        return;
    }
    m_renderWindow = 0;
    m_topWindow = 0;
    m_processId = 0;
}

bool TianTian_35::autoFixEmulatorSettings()
{
    return VBoxEngines::repairSettings(*this, textContext(), [this] {
        return VBoxEngines::settingsRight(*this, m_renderWindow, textContext(), false);
    });
}

bool TianTian_35::startEmulator()
{
    if (!isBoxActive())
        return false;
    VBoxEngines::startUntilUp(
        *this, textContext(), [this] { launchProcess(); }, [this] { return waitStarted(); });
    if (!isBoxActive())
        return false; // stopped while it started: whatever came up is not this box's any more
    refreshWindows();
    // Connecting reads the machine file again: the two serials differ when its port changed.
    if (connectDevice() == adbSerial())
        return isAlive();
    m_content->stop(true);
    m_content->logger()->logLevel1(tr("connect_emulator_failed"));
    return false;
}

bool TianTian_35::exists()
{
    if (m_path.isEmpty())
        return false;
    return QFileInfo::exists(Paths::joinWindowsPath(m_path, QLatin1String(kPlayer))) &&
           QFileInfo::exists(machineFile());
}

bool TianTian_35::find()
{
    const int render = renderWindow();
    if (render == 0) {
        debugLog(QStringLiteral("has not found TianTian_35"));
        return false;
    }
    m_version = readRegistryValue(QLatin1String(kRegistryRoot), QLatin1String(kRegistryKey),
                                  QLatin1String(kRegistryVersion));
    if (!isSupportedVersion(m_version)) {
        debugLog(QStringLiteral("is not possible version"));
        return false;
    }
    Qdmsoft *dm = Qdmsoft::instance();
    m_renderWindow = render;
    m_processId = dm->GetWindowProcessId(render);
    m_vboxId = processCommandLine(m_processId);
    if (m_vboxId.isEmpty()) {
        debugLog(QStringLiteral("错误的Vbox配置文件路径，无法获取VBoxId"));
        return false;
    }
    m_topWindow = dm->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QString());
    // Another program's window of the same class and title is no TianTian.
    if (!dm->GetWindowTitle(m_topWindow).contains(kChineseName))
        return false;
    m_path = processDirectory(render);
    m_vboxDirectory = Paths::joinWindowsPath(m_path, QLatin1String(kMachinesFolder));
    m_displayName = displayNameOf(VBoxEngines::numberAfterLastUnderscore(m_vboxId));
    m_adbSerial = connectDevice();
    return true;
}

bool TianTian_35::lock()
{
    return VBoxEngines::bindRenderWindow(*this, m_renderWindow);
}

int TianTian_35::renderWindow()
{
    return Qdmsoft::instance()->FindWindowSuper(QLatin1String(kRenderTitle), AutomationPlugin::ByTitle,
                                                AutomationPlugin::Contains, QLatin1String(kRenderProcess),
                                                AutomationPlugin::ByProcessName, AutomationPlugin::Contains);
}

int TianTian_35::topWindow()
{
    return Qdmsoft::instance()->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QString());
}

QString TianTian_35::adbSerial()
{
    return QLatin1String(kSerialHost) + vboxAdbPort();
}

bool TianTian_35::isSupportedVersion(const QString &version)
{
    return !version.isEmpty() && version.endsWith(QLatin1String(kVersionEnd));
}

QString TianTian_35::processCommandLine(qint64 processId)
{
    // Windows XP has no wmic to ask: there only the default instance runs.
    if (currentOsVersion() == OsVersion::XP)
        return QLatin1String(kDefaultInstance);
    return instanceFromWmicOutput(VBoxEngines::wmicCommandLine(processId));
}

QString TianTian_35::instanceFromWmicOutput(const QString &output)
{
    const QStringList parts =
        VBoxEngines::commandLineArguments(output).split(QLatin1String(kNameArgument), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return QLatin1String(kDefaultInstance);
    const QString name = parts.at(1).split(QLatin1String(kNextArgument)).first().trimmed();
    return name == QLatin1String(kDefaultName) ? QLatin1String(kDefaultInstance) : name;
}

QString TianTian_35::processDirectory(int hwnd)
{
    return VBoxEngines::processDirectory(hwnd);
}

QString TianTian_35::machineFile() const
{
    return VBoxEngines::machineFile(m_vboxDirectory, m_vboxId);
}

QString TianTian_35::vboxAdbPort() const
{
    const QString file = machineFile();
    const QString text = file.isEmpty() ? QString() : readTextFile(file);
    return VBoxEngines::forwardedPort(text, QLatin1String(kPortRule), QLatin1String(kDefaultPort));
}

bool TianTian_35::checkResolution()
{
    return VBoxEngines::checkResolution(*this, m_renderWindow, textContext());
}

TianTian_35::Launch TianTian_35::launchCommand() const
{
    const QString id = m_vboxId;
    if (id == QLatin1String(kDefaultInstance))
        return {Paths::joinWindowsPath(m_path, QLatin1String(kLauncher)), QString()};
    const int number = instanceNumberOf(id);
    const QString title = number < 1 ? id : kChineseName + QString::number(number);
    return {Paths::joinWindowsPath(m_path, QLatin1String(kPlayer)),
            QString::fromLatin1(kLaunchArguments).arg(id, title)};
}

void TianTian_35::launchProcess()
{
    const Launch launch = launchCommand();
    runProcessWait(launch.program, launch.arguments);
}

bool TianTian_35::waitStarted()
{
    return VBoxEngines::waitStarted(*this, [this] { return isEmulatorStarted(); });
}

bool TianTian_35::isEmulatorStarted()
{
    for (qint64 pid : findProcesses(QLatin1String(kProcessName))) {
        if (processCommandLine(pid) != m_vboxId)
            continue;
        takeWindowsOf(pid);
        if (clientSizeOf(m_renderWindow) != QSize(VBoxEngines::kRenderWidth, VBoxEngines::kRenderHeight))
            continue;
        m_adbSerial = connectDevice();
        return deviceStatus() == DeviceOnline;
    }
    return false;
}
