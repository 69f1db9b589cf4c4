#include "device/nox_3_1.h"

#include "core/debuglog.h"
#include "core/systemtools.h"
#include "device/qdmsoft.h"
#include "device/vboxengines.h"
#include "platform/automationplugin.h"
#include "platform/osversion.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace {
const char kTypeName[] = "Nox_3_1";
const char kFirstVersion[] = "3.1.0.0";
constexpr int kVersionBase = 10000;
const char kVersionSeparator[] = ".";

// Nox's Chinese name, which the user knows the instances by.
const QString kChineseName = QStringLiteral("夜神");
const char kProcessName[] = "Nox.exe";
const char kExecutable[] = "\\Nox.exe";
const char kMachinesFolder[] = "//BignoxVMS//";
const char kCloneArgument[] = "-clone";
const char kCloneArguments[] = " -clone:%1";
// The default instance; its processes call it "Nox_0" or nothing at all.
const char kDefaultInstance[] = "nox";
const char kFirstClone[] = "Nox_0";
const char kClonePrefix[] = "Nox_";

// Both windows are Qt windows of the Nox process; the render window is told by its title.
const char kWindowClass[] = "Qt5QWindowIcon";
const char kRenderTitle[] = "ScreenBoardClassWindow";
const char kRenderProcess[] = "Nox";

const char kPortRule[] = "port2";
const char kDefaultPort[] = "62001";
const char kSerialHost[] = "127.0.0.1:";

// Nox's settings file under the user's local application data, and its version key.
const char kConfIniXp[] = "/Local Settings/Application Data/Nox/conf.ini";
const char kConfIni[] = "/Nox/conf.ini";
const char kConfGroup[] = "system";
const char kConfVersionKey[] = "version";

const char *textContext()
{
    return Nox_3_1::staticMetaObject.className();
}

QString displayNameOf(int instanceNumber)
{
    return instanceNumber >= 1 ? kChineseName + QString::number(instanceNumber) : kChineseName;
}
} // namespace

Nox_3_1::Nox_3_1(const QString &path, const QString &vboxDirectory, const QString &vboxId)
    : Nox_3_1(QLatin1String(kTypeName), path, vboxDirectory, vboxId)
{}

Nox_3_1::Nox_3_1(const QString &typeName, const QString &path, const QString &vboxDirectory,
                 const QString &vboxId)
    : Engine(nullptr)
{
    m_typeName = typeName;
    m_path = path;
    m_vboxDirectory = vboxDirectory;
    m_vboxId = vboxId;
    m_adbSerial = adbSerial();
    m_displayName = displayNameOf(QString(vboxId).remove(QLatin1String(kClonePrefix)).toInt());
}

void Nox_3_1::setContent(BoxContext *content)
{
    const bool first = !m_contentSet;
    Engine::setContent(content);
    if (first)
        VBoxEngines::storeMachineKeys(*this);
}

void Nox_3_1::refreshWindows()
{
    Qdmsoft *dm = Qdmsoft::instance();
    for (qint64 pid : findProcesses(QLatin1String(kProcessName))) {
        if (instanceFromCommandLine(pid) != m_vboxId)
            continue;
        m_renderWindow = dm->FindWindowByProcessId(static_cast<int>(pid), QLatin1String(kWindowClass),
                                                   QLatin1String(kRenderTitle));
        m_processId = static_cast<int>(pid);
        m_topWindow = dm->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QString());
        m_adbSerial = connectDevice();
        return;
    }
    m_renderWindow = 0;
    m_topWindow = 0;
    m_processId = 0;
}

bool Nox_3_1::autoFixEmulatorSettings()
{
    return repairSettings(textContext(), false);
}

bool Nox_3_1::repairSettings(const char *context, bool requireOnline)
{
    return VBoxEngines::repairSettings(*this, context, [this, requireOnline] {
        return VBoxEngines::settingsRight(*this, m_renderWindow, textContext(), requireOnline);
    });
}

bool Nox_3_1::startEmulator()
{
    if (!isBoxActive())
        return false;
    VBoxEngines::startUntilUp(
        *this, textContext(), [this] { launchClone(); }, [this] { return waitStarted(); });
    if (!isBoxActive())
        return false; // stopped while it started: whatever came up is not this box's any more
    refreshWindows();
    return isAlive();
}

bool Nox_3_1::exists()
{
    if (m_path.isEmpty())
        return false;
    return QFileInfo::exists(Paths::joinWindowsPath(m_path, QLatin1String(kExecutable))) &&
           QFileInfo::exists(machineFile());
}

bool Nox_3_1::find()
{
    const int render = renderWindow();
    if (render == 0) {
        debugLog(QStringLiteral("has not found Nox_3_1"));
        return false;
    }
    Qdmsoft *dm = Qdmsoft::instance();
    m_renderWindow = render;
    m_processId = dm->GetWindowProcessId(render);
    m_vboxId = instanceFromCommandLine(m_processId);
    if (m_vboxId.isEmpty()) {
        debugLog(QStringLiteral("error Vbox setting file path can not found the vbox id"));
        return false;
    }
    m_version = readConfIni();
    if (!isSupportedVersion(m_version))
        return false;
    m_topWindow = dm->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QString());
    m_path = processDirectory(render);
    m_vboxDirectory = Paths::joinWindowsPath(m_path, QLatin1String(kMachinesFolder));
    m_displayName = displayNameOf(VBoxEngines::numberAfterLastUnderscore(m_vboxId)) + m_version;
    m_adbSerial = connectDevice();
    return true;
}

bool Nox_3_1::lock()
{
    return VBoxEngines::bindRenderWindow(*this, m_renderWindow);
}

int Nox_3_1::renderWindow()
{
    return Qdmsoft::instance()->FindWindowSuper(QLatin1String(kRenderTitle), AutomationPlugin::ByTitle,
                                                AutomationPlugin::Contains, QLatin1String(kRenderProcess),
                                                AutomationPlugin::ByProcessName, AutomationPlugin::Contains);
}

int Nox_3_1::topWindow()
{
    return Qdmsoft::instance()->FindWindowByProcessId(m_processId, QLatin1String(kWindowClass), QString());
}

QString Nox_3_1::adbSerial()
{
    return QLatin1String(kSerialHost) + vboxAdbPort();
}

bool Nox_3_1::isSupportedVersion(const QString &version)
{
    return isVersionWithin(version, lowestVersion(), QString());
}

QString Nox_3_1::lowestVersion()
{
    return QLatin1String(kFirstVersion);
}

bool Nox_3_1::isVersionWithin(const QString &version, const QString &from, const QString &below)
{
    if (version.isEmpty())
        return false;
    const QString separator = QLatin1String(kVersionSeparator);
    const quint64 number = versionToNumber(version, kVersionBase, separator);
    if (number < versionToNumber(from, kVersionBase, separator))
        return false;
    return below.isEmpty() || number < versionToNumber(below, kVersionBase, separator);
}

QString Nox_3_1::instanceFromCommandLine(qint64 processId)
{
    // Windows XP has no wmic to ask: there only the default instance runs.
    if (currentOsVersion() == OsVersion::XP)
        return QLatin1String(kDefaultInstance);
    return instanceFromWmicOutput(VBoxEngines::wmicCommandLine(processId));
}

QString Nox_3_1::instanceFromWmicOutput(const QString &output)
{
    const QString arguments = VBoxEngines::commandLineArguments(output);
    if (!arguments.contains(QLatin1String(kCloneArgument), Qt::CaseInsensitive))
        return QLatin1String(kDefaultInstance);
    const QString name = arguments.mid(arguments.lastIndexOf(QLatin1Char(':')) + 1).trimmed();
    return name == QLatin1String(kFirstClone) ? QLatin1String(kDefaultInstance) : name;
}

QString Nox_3_1::confIniPath()
{
    const bool xp = currentOsVersion() == OsVersion::XP;
    const QString base = qEnvironmentVariable(xp ? "USERPROFILE" : "LOCALAPPDATA");
    if (base.isEmpty())
        return {};
    return Paths::joinWindowsPath(base, QLatin1String(xp ? kConfIniXp : kConfIni));
}

QString Nox_3_1::readConfIni()
{
    const QString path = confIniPath();
    if (path.isEmpty())
        return {};
    return readIniValue(QLatin1String(kConfGroup), QLatin1String(kConfVersionKey), path);
}

QString Nox_3_1::processDirectory(int hwnd)
{
    return VBoxEngines::processDirectory(hwnd);
}

bool Nox_3_1::windowEnumNotEmpty(int hwnd)
{
    return !Qdmsoft::instance()
                ->EnumWindowSuper(QString::number(hwnd), AutomationPlugin::ByOwner,
                                  AutomationPlugin::Contains, QString(), AutomationPlugin::ByTitle,
                                  AutomationPlugin::Contains, 0)
                .isEmpty();
}

QString Nox_3_1::machineFile() const
{
    return VBoxEngines::machineFile(m_vboxDirectory, m_vboxId);
}

QString Nox_3_1::vboxAdbPort() const
{
    const QString file = machineFile();
    const QString text = file.isEmpty() ? QString() : readTextFile(file);
    return VBoxEngines::forwardedPort(text, QLatin1String(kPortRule), QLatin1String(kDefaultPort));
}

bool Nox_3_1::checkResolution()
{
    return VBoxEngines::checkResolution(*this, m_renderWindow, textContext());
}

void Nox_3_1::launchClone()
{
    runProcessWait(Paths::joinWindowsPath(m_path, QLatin1String(kExecutable)),
                   QString::fromLatin1(kCloneArguments).arg(m_vboxId));
}

bool Nox_3_1::waitStarted()
{
    return VBoxEngines::waitStarted(*this, [this] { return isEmulatorStarted(); });
}

bool Nox_3_1::isEmulatorStarted()
{
    Qdmsoft *dm = Qdmsoft::instance();
    for (qint64 pid : findProcesses(QLatin1String(kProcessName))) {
        if (instanceFromCommandLine(pid) != m_vboxId)
            continue;
        const int processId = static_cast<int>(pid);
        m_topWindow = dm->FindWindowByProcessId(processId, QLatin1String(kWindowClass), QString());
        // A start-up progress box or an error dialog of Nox: the instance is not up yet.
        if (windowEnumNotEmpty(m_topWindow))
            continue;
        m_renderWindow =
            dm->FindWindowByProcessId(processId, QLatin1String(kWindowClass), QLatin1String(kRenderTitle));
        m_processId = processId;
        if (clientSizeOf(m_renderWindow) != QSize(VBoxEngines::kRenderWidth, VBoxEngines::kRenderHeight))
            continue;
        m_adbSerial = connectDevice();
        return deviceStatus() == DeviceOnline;
    }
    return false;
}
