#include "device/bluestacks_926.h"

#include "core/androidnames.h"
#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/boxcontext.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "platform/osversion.h"
#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";
const char kUserRoot[] = "HKEY_CURRENT_USER";
const char kInstallKey[] = "SOFTWARE\\BlueStacks";
const char kFrameBufferKey[] = "SOFTWARE\\BlueStacks\\Guests\\Android\\FrameBuffer\\0";
const char kThemeKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes";
const char *const kThemeValues[] = {"CurrentTheme", "LastTheme"};
const char *const kAcceptedThemeEndings[] = {"basic.theme", "classic.theme"};

const char kWindowTitle[] = "BlueStacks App Player";
const char kAdbSerial[] = "127.0.0.1:5555";
const char kDisplayPrefix[] = "BlueStacks ";
const char kLowestVersion[] = "0.9.3.4";

// Tools of the installation folder.
const char kStartLauncher[] = "\\HD-StartLauncher.exe";
const char kLauncherArguments[] = " Android";
const char kQuitTool[] = "\\HD-Quit.exe";
const char kRunAppTool[] = "\\HD-RunApp.exe";
const char kRestartTool[] = "\\HD-Restart.exe";

const char kKeyMappingDir[] = "\\UserData\\InputMapper\\";
const char kKeyMappingTemplate[] = ":/res/com.hcg.cok.cn1.cfg";
const char kKeyMappingSuffix[] = ".cfg";

// The client size the game needs, per "BSSizeMode"; any other mode counts as 0.
struct SizeMode
{
    int mode;
    int width;
    int height;
};
const SizeMode kSizeModes[] = {{0, 517, 690}, {1, 517, 678}};

// Guest screen values beside the size ones.
const struct
{
    const char *name;
    int value;
} kFixedFrameBufferValues[] = {{"Depth", 16}, {"FullScreen", 0}, {"WindowState", 1}, {"HideBootProgress", 1}};

// The zoom alert the emulator shows over the game, and where its buttons are.
const char kZoomAlert[] = "ab_zoom_out_alert.bmp";
constexpr int kZoomAlertRect[] = {318, 567, 452, 607};
constexpr double kZoomAlertSim = 0.8;
const QPoint kZoomAlertClicks[] = {{330, 581}, {300, 581}};

constexpr int kZoomKeyPresses = 3;
constexpr int kZoomKeyPauseMs = 200;
constexpr int kZoomSettleMs = 2000;

// The test capture after a bind, which makes the plug-in set up its capture path at once.
const char kTestCapture[] = "testxxx.bmp";
constexpr int kTestCaptureRect[] = {0, 0, 319, 574};
constexpr int kMouseSyncTimeoutMs = 500;

constexpr int kVersionBase = 10000;
constexpr int kLogEverySeconds = 10;

} // namespace

int BlueStacks_926::bindMode()
{
    // The plug-in's mode 6 needs the display driver model of Windows 8 and later.
    const OsVersion os = currentOsVersion();
    return os == OsVersion::Win8 || os == OsVersion::Win10 ? 6 : 0;
}

BlueStacks_926::BlueStacks_926(const QString &path, const QString &version) : Engine(nullptr)
{
    m_path = path;
    m_version = version;
    initLine();
}

BlueStacks_926::BlueStacks_926(QObject *parent) : Engine(parent)
{
    m_typeName = QStringLiteral("BlueStacks_926");
    applySizeMode();
}

void BlueStacks_926::initLine()
{
    m_typeName = QStringLiteral("BlueStacks_926");
    m_adbSerial = adbSerial();
    m_displayName = QLatin1String(kDisplayPrefix) + m_version;
    applySizeMode();
}

QString BlueStacks_926::installedVersion()
{
    return readRegistryValue(kMachineRoot, kInstallKey, QStringLiteral("Version"));
}

QString BlueStacks_926::installedDir()
{
    return readRegistryValue(kMachineRoot, kInstallKey, QStringLiteral("InstallDir"));
}

QString BlueStacks_926::dataDir()
{
    return readRegistryValue(kMachineRoot, kInstallKey, QStringLiteral("DataDir"));
}

QString BlueStacks_926::keyMappingFolder()
{
    // Without "DataDir" there is no folder to check; joining would point at the file system's root.
    const QString data = dataDir();
    return data.isEmpty() ? QString() : Paths::joinWindowsPath(data, QLatin1String(kKeyMappingDir));
}

QString BlueStacks_926::toolPath(const QString &tool) const
{
    return Paths::joinWindowsPath(m_path, tool);
}

void BlueStacks_926::applySizeMode()
{
    const int mode = Configuration::instance().intValue(QStringLiteral("BSSizeMode"));
    SizeMode chosen = kSizeModes[0];
    for (const SizeMode &entry : kSizeModes) {
        if (entry.mode == mode)
            chosen = entry;
    }
    m_expectedClientHeight = chosen.height;
    m_expectedClientWidth = chosen.width;
}

QSize BlueStacks_926::requiredClientSize() const
{
    return QSize(m_expectedClientWidth, m_expectedClientHeight);
}

QSize BlueStacks_926::renderClientSize() const
{
    return clientSizeOf(m_renderWindow);
}

bool BlueStacks_926::checkClientSize()
{
    return renderClientSize() == requiredClientSize();
}

void BlueStacks_926::writeFrameBuffer(int width, int height)
{
    const struct
    {
        const char *name;
        int value;
    } sizes[] = {{"Height", height},     {"Width", width},        {"WindowHeight", height},
                 {"WindowWidth", width}, {"GuestHeight", height}, {"GuestWidth", width}};
    for (const auto &entry : sizes)
        writeRegistryValue(kMachineRoot, kFrameBufferKey, QLatin1String(entry.name), entry.value);
    for (const auto &entry : kFixedFrameBufferValues)
        writeRegistryValue(kMachineRoot, kFrameBufferKey, QLatin1String(entry.name), entry.value);
}

void BlueStacks_926::writeFrameBufferSettings()
{
    const QSize size = requiredClientSize();
    writeFrameBuffer(size.width(), size.height());
}

bool BlueStacks_926::isSupportedVersion(const QString &version)
{
    return versionToNumber(version, kVersionBase, QStringLiteral(".")) >=
           versionToNumber(QLatin1String(kLowestVersion), kVersionBase, QStringLiteral("."));
}

QString BlueStacks_926::adbSerial()
{
    return QLatin1String(kAdbSerial);
}

int BlueStacks_926::renderWindow()
{
    return Qdmsoft::instance()->FindWindow(QString(), QLatin1String(kWindowTitle));
}

bool BlueStacks_926::exists()
{
    return QFileInfo(toolPath(QLatin1String(kRestartTool))).isFile();
}

bool BlueStacks_926::find()
{
    const int window = renderWindow();
    if (window == 0)
        return false;
    m_renderWindow = window;
    m_processId = Qdmsoft::instance()->GetWindowProcessId(window);
    m_version = installedVersion();
    if (!isSupportedVersion(m_version))
        return false;
    m_path = dirOfPath(Qdmsoft::instance()->GetWindowProcessPath(window));
    m_displayName = QLatin1String(kDisplayPrefix) + m_version;
    m_topWindow = renderWindow();
    m_adbSerial = connectDevice();
    return true;
}

bool BlueStacks_926::quitEmulator()
{
    runProcessWait(toolPath(QLatin1String(kQuitTool)), QString());
    return true;
}

void BlueStacks_926::runLauncher()
{
    runProcessWait(toolPath(QLatin1String(kStartLauncher)), QLatin1String(kLauncherArguments));
}

bool BlueStacks_926::isUp()
{
    return isAlive() && deviceStatus() == DeviceOnline;
}

bool BlueStacks_926::startEmulator()
{
    runLauncher();
    waitEmulatorStarted();
    return isUp() && isBoxActive();
}

bool BlueStacks_926::waitStartedOnce()
{
    // A wait of no seconds would make the retries below spin without end.
    const int maxSeconds =
        qMax(1, m_content->properties()->intValue(QStringLiteral("SettingMaxWaitStartEmulatorTime")));
    for (int i = 0; isBoxActive();) {
        Clock::instance().sleepMs(1000);
        if (i != 0 && i % kLogEverySeconds == 0)
            m_content->logger()->logLevel0(tr("waited %1 seconds").arg(i));
        qDebug() << "waitEmulatorStarted  " << i;
        m_adbSerial = connectDevice();
        refreshWindows();
        if (deviceStatus() == DeviceOnline && isAlive()) {
            Clock::instance().sleepMs(1000);
            break;
        }
        if (++i >= maxSeconds)
            break;
    }
    refreshWindows();
    return isUp();
}

void BlueStacks_926::waitEmulatorStarted()
{
    if (!m_content)
        return;
    // Each round is one full wait; a start that fails is quit and made again until the emulator
    // is up or the box stops.
    while (!waitStartedOnce() && isBoxActive()) {
        m_content->logger()->logLevel1(tr("start_emulator_failed_then_try_again"));
        quitEmulator();
        runLauncher();
    }
}

bool BlueStacks_926::restartWithGame()
{
    if (!m_content)
        return false;
    // The client must be known before the emulator goes down, or an unknown type would leave it
    // down.
    const int type = m_content->properties()->intValue(QStringLiteral("GameClientType"));
    const QMap<int, GameClient> clients = gameClientTable();
    if (!clients.contains(type)) {
        m_content->logger()->logLevel1(tr("error game client type %1").arg(type));
        return false;
    }
    const GameClient client = clients.value(type);
    // The names become the tool's arguments; remote data may carry anything.
    RunAppTarget target;
    if (!runAppTarget(client, &target)) {
        m_content->logger()->logLevel1(tr("refused game client activity %1").arg(client.activity));
        return false;
    }
    quitEmulator();
    runProcessWait(toolPath(QLatin1String(kRunAppTool)),
                   QStringLiteral(" -p ") + target.package + QStringLiteral(" -a ") + target.activityClass);
    waitEmulatorStarted();
    return isUp() && isBoxActive();
}

bool BlueStacks_926::checkWindowsTheme()
{
    if (currentOsVersion() != OsVersion::Win7 ||
        !Configuration::instance().boolValue(QStringLiteral("ForceCheckWindows7Theme")))
        return true;
    QString theme;
    for (const char *value : kThemeValues) {
        theme = readRegistryValue(kUserRoot, kThemeKey, QLatin1String(value));
        if (!theme.isEmpty())
            break;
    }
    theme = theme.toLower();
    for (const char *ending : kAcceptedThemeEndings) {
        if (theme.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

bool BlueStacks_926::checkKeyMappingFile(const QString &folder)
{
    const QMap<int, GameClient> clients = gameClientTable();
    for (const GameClient &client : clients) {
        // A name that is no package would make a path of its own; such a client is never started.
        if (!isValidPackageName(client.package))
            continue;
        if (folder.isEmpty() ||
            !QFileInfo(folder + client.package + QLatin1String(kKeyMappingSuffix)).isFile())
            return false;
    }
    return true;
}

bool BlueStacks_926::repairSettings()
{
    writeFrameBufferSettings();
    const QString folder = keyMappingFolder();
    if (folder.isEmpty())
        return checkKeyMappingFile(folder);
    QDir().mkpath(folder);
    const QMap<int, GameClient> clients = gameClientTable();
    for (const GameClient &client : clients) {
        if (!isValidPackageName(client.package))
            continue;
        // QFile::copy never replaces an existing file: the user's own mapping stays.
        const QString target = folder + client.package + QLatin1String(kKeyMappingSuffix);
        if (QFile::copy(QLatin1String(kKeyMappingTemplate), target))
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return checkKeyMappingFile(folder);
}

bool BlueStacks_926::settingsOk()
{
    if (!checkWindowsTheme()) {
        m_content->stop(true);
        m_content->logger()->logLevel1(tr("please modify windows theme to basic"));
        return false;
    }
    applySizeMode();
    if (!checkClientSize())
        return false;
    return checkKeyMappingFile(keyMappingFolder());
}

bool BlueStacks_926::reportClientSize(const QSize &expected)
{
    const QSize found = renderClientSize();
    if (found == expected)
        return true;
    m_content->stop(true);
    m_content->logger()->logLevel1(tr("now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me")
                                       .arg(found.width())
                                       .arg(found.height())
                                       .arg(expected.width())
                                       .arg(expected.height()));
    return false;
}

bool BlueStacks_926::autoFixEmulatorSettings()
{
    if (!isBoxActive())
        return false;
    Qdmsoft::instance()->SetWindowState(m_renderWindow, 1);
    if (settingsOk())
        return true;
    if (!isBoxActive())
        return false; // the theme check stopped the box
    m_content->logger()->logLevel1(tr("modify_engine_settings"));
    quitEmulator();
    const bool keyMappingWritten = repairSettings();
    if (!startEmulator() || !isAlive() || !isBoxActive())
        return false;
    // The repair counts only when the restarted emulator took it.
    applySizeMode();
    if (!reportClientSize(requiredClientSize()))
        return false;
    if (!keyMappingWritten) {
        m_content->logger()->logLevel1(
            tr("key mapping files could not be written to %1").arg(keyMappingFolder()));
        return false;
    }
    restartGame();
    return true;
}

bool BlueStacks_926::lock()
{
    if (!m_content)
        return false;
    Qdmsoft *dm = m_content->dm();
    if (dm->IsBind(m_renderWindow) == 1)
        return true;
    arrangeWindow();
    dm->SetWindowState(m_renderWindow, 1);
    if (currentOsVersion() == OsVersion::XP) {
        m_content->logger()->logLevel1(tr("windows xp is not support bs9,please try tiantian"));
        return false;
    }
    const int bound = dm->BindWindowEx(m_renderWindow, QStringLiteral("dx2"), QStringLiteral("dx"),
                                       QStringLiteral("dx"), QString(), bindMode());
    dm->EnableMouseSync(1, kMouseSyncTimeoutMs);
    dm->Capture(kTestCaptureRect[0], kTestCaptureRect[1], kTestCaptureRect[2], kTestCaptureRect[3],
                QLatin1String(kTestCapture));
    qDebug() << dm->GetLastError();
    return bound == 1;
}

bool BlueStacks_926::zoomViewAngle()
{
    if (!m_content)
        return false;
    for (int i = 0; i < kZoomKeyPresses; ++i) {
        m_content->dm()->KeyPressChar(QStringLiteral("space"));
        Clock::instance().sleepMs(kZoomKeyPauseMs);
    }
    Clock::instance().sleepMs(kZoomSettleMs);
    return true;
}

int BlueStacks_926::dismissZoomAlert()
{
    if (!m_content || !m_content->vesk()->hasPic(kZoomAlertRect[0], kZoomAlertRect[1], kZoomAlertRect[2],
                                                 kZoomAlertRect[3], QLatin1String(kZoomAlert), kZoomAlertSim))
        return 1;
    for (const QPoint &point : kZoomAlertClicks)
        m_content->dm()->clickAt(point.x(), point.y(), 1, 30);
    return 0;
}
