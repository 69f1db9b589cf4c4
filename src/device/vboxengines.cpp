#include "device/vboxengines.h"

#include "core/adbrunner.h"
#include "core/debuglog.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/boxcontext.h"
#include "device/engine.h"
#include "device/qdmsoft.h"
#include "platform/clock.h"
#include "platform/osversion.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

namespace {
const char kWaitSetting[] = "SettingMaxWaitStartEmulatorTime";
// A booting emulator is not asked whether it is up before this second of the wait: its process
// and windows come long before Android, and every question connects adb.
constexpr int kFirstReadinessSecond = 11;
constexpr int kWaitStepMs = 1000;

// Binding to the render window: OpenGL capture, input through DirectX, and the fake-window
// public mode that lets the window be minimised while bound. Windows 8 and later need mode 6.
const char kBindDisplay[] = "dx.graphic.opengl";
const char kBindMouse[] = "dx";
const char kBindKeypad[] = "dx";
const char kBindPublic[] = "dx.public.fake.window.min";
constexpr int kBindModeClassic = 0;
constexpr int kBindModeWin8 = 6;
constexpr int kBindDisplayDelayMs = 500;
constexpr int kBindSettleMs = 1000;
constexpr int kRestoreState = 1;

// The box texts of these steps are looked up in the calling engine's class, which only the run
// knows: each one is marked here in every class that passes itself, so that the catalogues carry
// it there and no key reaches a box log as it stands.
[[maybe_unused]] const char *const kEngineTexts[] = {
    QT_TRANSLATE_NOOP("Nox_3_1", "start_emulator"),
    QT_TRANSLATE_NOOP("Nox_3_1", "start_emulator_failed_then_try_again"),
    QT_TRANSLATE_NOOP("Nox_3_1", "modify_engine_settings"),
    QT_TRANSLATE_NOOP("Nox_3_1", "now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me"),
    QT_TRANSLATE_NOOP("Nox_2_5", "modify_engine_settings"),
    QT_TRANSLATE_NOOP("TianTian_35", "start_emulator"),
    QT_TRANSLATE_NOOP("TianTian_35", "start_emulator_failed_then_try_again"),
    QT_TRANSLATE_NOOP("TianTian_35", "modify_engine_settings"),
    QT_TRANSLATE_NOOP("TianTian_35", "now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me"),
};

QString translated(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

bool boxActive(const Engine &engine)
{
    return engine.content() && engine.content()->isActive();
}
} // namespace

QString VBoxEngines::machineFile(const QString &vboxDirectory, const QString &vboxId)
{
    if (vboxId.isEmpty())
        return {};
    return Paths::joinWindowsPath(vboxDirectory, QLatin1Char('\\') + vboxId + QLatin1Char('\\') + vboxId +
                                                     QStringLiteral(".vbox"));
}

QString VBoxEngines::forwardedPort(const QString &machineText, const QString &ruleName,
                                   const QString &defaultPort)
{
    // Within the rule's own element: a machine file written on one line holds every rule there,
    // and the port of the next one is not this rule's.
    const QRegularExpression rule(
        QStringLiteral("<Forwarding name=\"%1\"[^<>]*>").arg(QRegularExpression::escape(ruleName)));
    static const QRegularExpression hostPort(QStringLiteral("\\bhostport=\"(\\d+)\""));
    const QRegularExpressionMatch ruleMatch = rule.match(machineText);
    if (!ruleMatch.hasMatch())
        return defaultPort;
    const QRegularExpressionMatch portMatch = hostPort.match(ruleMatch.captured(0));
    return portMatch.hasMatch() ? portMatch.captured(1) : defaultPort;
}

QString VBoxEngines::commandLineArguments(const QString &wmicOutput)
{
    static const QRegularExpression value(QStringLiteral("CommandLine=([^\\r\\n]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = value.match(wmicOutput);
    if (!match.hasMatch())
        return {};
    const QString commandLine = match.captured(1).trimmed();
    // The program comes first, quoted when its path holds a blank.
    const int programEnd = commandLine.startsWith(QLatin1Char('"')) ? commandLine.indexOf(QLatin1Char('"'), 1)
                                                                    : commandLine.indexOf(QLatin1Char(' '));
    return programEnd < 0 ? QString() : commandLine.mid(programEnd + 1);
}

void VBoxEngines::storeMachineKeys(Engine &engine)
{
    if (BoxContext *content = engine.content()) {
        content->setGameSettingValue(QStringLiteral("EmulatorVBoxID"), engine.vboxId());
        content->setGameSettingValue(QStringLiteral("EmulatorVBoxDirectory"), engine.vboxDirectory());
    }
}

QString VBoxEngines::wmicCommandLine(qint64 processId)
{
    return runCmdCaptured(
        QStringLiteral("wmic process where processid=%1 get commandline /value").arg(processId));
}

int VBoxEngines::numberAfterLastUnderscore(const QString &name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt();
}

QString VBoxEngines::processDirectory(int hwnd)
{
    return dirOfPath(Qdmsoft::instance()->GetWindowProcessPath(hwnd));
}

bool VBoxEngines::checkResolution(Engine &engine, int renderWindow, const char *context)
{
    const QSize size = Engine::clientSizeOf(renderWindow);
    if (size == QSize(kRenderWidth, kRenderHeight))
        return true;
    if (!size.isValid()) {
        // No render window yet: the emulator is not ready, which says nothing of its size.
        debugLog(QStringLiteral("render window not ready"));
        return false;
    }
    if (BoxContext *content = engine.content()) {
        content->stop(true);
        content->logger()->logLevel1(
            translated(context, "now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me")
                .arg(size.width())
                .arg(size.height())
                .arg(kRenderWidth)
                .arg(kRenderHeight));
    }
    return false;
}

bool VBoxEngines::settingsRight(Engine &engine, int renderWindow, const char *context, bool requireOnline)
{
    Qdmsoft::instance()->SetWindowState(renderWindow, kRestoreState);
    if (!checkResolution(engine, renderWindow, context))
        return false;
    // Connecting reads the machine file again: the two serials differ when its port changed.
    if (engine.connectDevice() != engine.adbSerial())
        return false;
    return !requireOnline || engine.deviceStatus() == DeviceOnline;
}

bool VBoxEngines::repairSettings(Engine &engine, const char *context,
                                 const std::function<bool()> &checkSettings)
{
    if (!boxActive(engine))
        return false;
    if (checkSettings())
        return true;
    if (!boxActive(engine))
        return false; // a wrong size stopped the box: the user must change it
    engine.content()->logger()->logLevel1(translated(context, "modify_engine_settings"));
    engine.quitEmulator();
    if (!engine.startEmulator() || !engine.isAlive() || !boxActive(engine))
        return false;
    // A restart mends a port that moved, not a wrong window size or a device that stays
    // offline: only settings seen right again count as repaired.
    if (!checkSettings()) {
        debugLog(QStringLiteral("emulator settings still wrong after the restart"));
        return false;
    }
    engine.restartGame();
    return true;
}

bool VBoxEngines::waitStarted(Engine &engine, const std::function<bool()> &isStarted)
{
    if (!engine.content())
        return false;
    // The instance just launched has no device until a connect finds it: the status an earlier
    // run left (one that died online) must not pass for it.
    engine.setDeviceStatus(DeviceOffline);
    const int seconds = engine.content()->properties()->intValue(QLatin1String(kWaitSetting));
    bool started = false;
    for (int i = 0; i < seconds && boxActive(engine); ++i) {
        if (i >= kFirstReadinessSecond && isStarted()) {
            started = true;
            Clock::instance().sleepMs(kWaitStepMs);
            break;
        }
        Clock::instance().sleepMs(kWaitStepMs);
    }
    // A wait that ran out asks once more: one no longer than the first readiness second would
    // otherwise never ask, and only the question takes the instance's windows and connects adb.
    if (!started && boxActive(engine))
        isStarted();
    return boxActive(engine) && engine.isAlive() && engine.deviceStatus() == DeviceOnline;
}

bool VBoxEngines::startUntilUp(Engine &engine, const char *context, const std::function<void()> &launch,
                               const std::function<bool()> &wait)
{
    // One launch after the other rather than a start calling itself: an emulator that never
    // boots is retried for as long as the box runs, and that must not grow the stack.
    while (boxActive(engine)) {
        engine.content()->logger()->logLevel0(translated(context, "start_emulator"));
        launch();
        if (wait())
            return true;
        if (!boxActive(engine))
            return false;
        engine.content()->logger()->logLevel1(translated(context, "start_emulator_failed_then_try_again"));
        engine.quitEmulator();
    }
    return false;
}

bool VBoxEngines::bindRenderWindow(Engine &engine, int renderWindow)
{
    if (!engine.content())
        return false;
    Qdmsoft *dm = engine.content()->dm();
    if (dm->IsBind(renderWindow) == 1)
        return true;
    engine.arrangeWindow();
    dm->SetDisplayDelay(kBindDisplayDelayMs);
    dm->SetWindowState(renderWindow, kRestoreState);
    const OsVersion os = currentOsVersion();
    const int mode = os == OsVersion::Win8 || os == OsVersion::Win10 ? kBindModeWin8 : kBindModeClassic;
    const int bound = dm->BindWindowEx(renderWindow, QLatin1String(kBindDisplay), QLatin1String(kBindMouse),
                                       QLatin1String(kBindKeypad), QLatin1String(kBindPublic), mode);
    Clock::instance().sleepMs(kBindSettleMs);
    qDebug() << "bind error" << dm->GetLastError();
    return bound == 1;
}
