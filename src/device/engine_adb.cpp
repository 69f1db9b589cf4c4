// The engine's adb device layer: device list, retried device commands and what is built on them.
#include "device/engine.h"

#include "core/adbrunner.h"
#include "core/androidnames.h"
#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "device/boxcontext.h"
#include "platform/deviceshell.h"
#include "platform/processtable.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
constexpr int kDeviceTries = 4;
// What runDeviceCmd answers for a command that never had the device's answer.
const QString kNoAnswer = QStringLiteral("-1");

// Texts in adb's output that mean the device must be connected again before a retry.
const char *const kReconnectSignals[][2] = {
    {"not found", "runDeviceCmd device not found"},
    {"adb server is out of date", "runDeviceCmd adb server is out of date"},
    {"offline", "runDeviceCmd offline"},
};
} // namespace

QString Engine::runDeviceCmd(const QString &command)
{
    if (!isBoxActive())
        return QString();
    QString output = QLatin1String("");
    for (int attempt = 0; attempt <= kDeviceTries; ++attempt) {
        if (!isBoxActive())
            return output;
        if (attempt == kDeviceTries) {
            m_content->logger()->logLevel1(tr("last hook emulator failed to much,restart emulator later"));
            m_content->setAborted(true);
            return kNoAnswer;
        }
        const AdbCall call = runAdbCall(QStringLiteral("-s ") + m_adbSerial + QLatin1Char(' ') + command);
        output = call.output;
        debugLog(QStringLiteral("runDeviceCmd  ") + output);
        // What a hung adb printed before its end is no answer; nor is it sent again, since the
        // device may have run it (a text typed twice is as wrong as one never typed).
        if (!call.answered) {
            debugLog(QStringLiteral("runDeviceCmd no answer"));
            return kNoAnswer;
        }
        bool retry = false;
        for (const auto &signal : kReconnectSignals) {
            if (output.contains(QLatin1String(signal[0]))) {
                debugLog(QLatin1String(signal[1]));
                connectDevice();
                retry = true;
                break;
            }
        }
        if (!retry)
            return output;
    }
    return output;
}

QList<AdbDeviceEntry> Engine::parseDeviceList(const QString &output)
{
    // Windows' adb prints "List of devices attached " (a trailing blank) and CR LF; Debian's adb
    // prints no blank and LF. Both mean the same list.
    static const QRegularExpression header(QStringLiteral("List of devices attached ?\\r?\\n"));
    QList<AdbDeviceEntry> entries;
    if (!output.contains(QLatin1String("List of")))
        return entries;
    const QStringList parts = output.split(header);
    if (parts.size() != 2)
        return entries;
    const QStringList lines = parts.at(1).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2 || fields.at(0).trimmed().isEmpty())
            continue;
        AdbDeviceEntry entry;
        entry.serial = fields.at(0).trimmed();
        entry.online = fields.at(1).trimmed() == QLatin1String("device") ? 1 : 0;
        entries << entry;
    }
    return entries;
}

QList<AdbDeviceEntry> Engine::adbDevices(const QString &serial)
{
    if (!serial.isEmpty())
        runAdb(QStringLiteral("connect %1").arg(serial));
    const QString output = runAdb(QStringLiteral("devices"));
    if (output.isEmpty())
        return {};
    debugLog(QStringLiteral("cmdResult\r\n ") + output);
    return parseDeviceList(output);
}

QString Engine::connectDevice()
{
    recordCallingThread();
    const QString serial = adbSerial();
    const QList<AdbDeviceEntry> devices = adbDevices(serial);
    bool online = false;
    if (!serial.isEmpty()) {
        for (const AdbDeviceEntry &entry : devices)
            online = online || (entry.serial == serial && entry.online == 1);
    }
    setDeviceStatus(online ? DeviceOnline : DeviceOffline);
    return serial;
}

QStringList Engine::inputTextArguments(const QString &text)
{
    QStringList pieces;
    int start = 0;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && text.at(i + 1) == QLatin1Char('s')) {
            pieces << text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    pieces << text.mid(start);
    QStringList arguments;
    for (QString piece : qAsConst(pieces)) {
        piece.replace(QLatin1Char(' '), QStringLiteral("%s"));
        arguments << DeviceShell::quote(piece);
    }
    return arguments;
}

int Engine::inputText(const QString &text)
{
    if (text.isEmpty() || !isBoxActive())
        return 0; // nothing was typed
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        debugLog(QStringLiteral("refused typed text with a line break"));
        return 0;
    }
    for (const QString &argument : inputTextArguments(text)) {
        if (runDeviceCmd(QStringLiteral(" shell input text ") + argument) == kNoAnswer)
            return -1;
    }
    return 1;
}

int Engine::forceStop(int type)
{
    if (type == -1 && m_content)
        type = m_content->properties()->intValue(QStringLiteral("GameClientType"));
    const QMap<int, GameClient> clients = gameClientTable();
    if (!clients.contains(type))
        return 0;
    const QString package = clients.value(type).package;
    if (!isValidPackageName(package)) {
        debugLog(QStringLiteral("refused game client package ") + package);
        return 0;
    }
    runDeviceCmd(QStringLiteral(" shell am force-stop %1").arg(package));
    runDeviceCmd(QStringLiteral(" shell input keyevent 3"));
    return 1;
}

int Engine::forceStop()
{
    return forceStop(-1);
}

bool Engine::isPackageInstalled(const QString &package)
{
    if (package.isEmpty())
        return false;
    if (!isValidPackageName(package)) {
        debugLog(QStringLiteral("refused package ") + package);
        return false;
    }
    debugLog(QStringLiteral("device  key ") + m_adbSerial);
    return runDeviceCmd(QStringLiteral(" shell pm path ") + package).startsWith(QLatin1String("package:"));
}

bool Engine::forceCheckGameVersion()
{
    if (!isBoxActive())
        return true;
    if (!m_content->properties()->boolValue(QStringLiteral("ForceCheckGameVersion")))
        return true;
    return isPackageInstalled(packageName(-1));
}

bool Engine::startGameByActivity(const QString &activity)
{
    if (!isValidActivity(activity)) {
        debugLog(QStringLiteral("refused activity ") + activity);
        if (m_content)
            m_content->logger()->logLevel1(tr("refused game client activity %1").arg(activity));
        return false;
    }
    // A nested class name may hold "$", which the device's shell would expand.
    return runDeviceCmd(QStringLiteral(" shell am start -S ") + DeviceShell::quote(activity)) != kNoAnswer;
}

void Engine::startGameByAdb()
{
    if (!m_content)
        return;
    const int type = m_content->properties()->intValue(QStringLiteral("GameClientType"));
    const QMap<int, GameClient> clients = gameClientTable();
    if (clients.contains(type))
        startGameByActivity(clients.value(type).activity);
}

QString Engine::screencap()
{
    const QString path =
        Configuration::instance().assetDir() + QTool::md5Hex(m_adbSerial) + QStringLiteral(".png");
    runDeviceCmd(QStringLiteral(" shell  /system/bin/screencap -p  /sdcard/screenshot.png"));
    runDeviceCmd(QStringLiteral(" pull /sdcard/screenshot.png \"") + path + QLatin1Char('"'));
    return path;
}
