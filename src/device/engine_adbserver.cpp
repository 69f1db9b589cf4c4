// The adb server's port and the process that holds it.
#include "device/engine.h"

#include "core/adbrunner.h"
#include "core/debuglog.h"

#include <QRegularExpression>

QString Engine::adbServerPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("ANDROID_ADB_SERVER_PORT", &ok);
    return ok && port > 0 && port < 65536 ? QString::number(port) : QStringLiteral("5037");
}

qint64 Engine::adbPortListener(const QString &netstatOutput, const QString &port)
{
    // Only a socket whose own address is on the port and that listens holds it: the port's
    // digits inside another port (15037), a foreign address or a client connection do not.
    static const QRegularExpression line(
        QStringLiteral("^\\s*TCP\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = netstatOutput.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const QString local = m.captured(1);
        if (local.mid(local.lastIndexOf(QLatin1Char(':')) + 1) == port &&
            m.captured(3) == QLatin1String("LISTENING"))
            return m.captured(4).toLongLong();
    }
    return 0;
}

QString Engine::tasklistImageName(const QString &tasklistOutput, qint64 pid)
{
    // "adb.exe                       4321 Console                    1      5,124 K": the image
    // name may hold blanks, so the row is read from its end.
    static const QRegularExpression row(
        QStringLiteral("^(\\S.*?)\\s+(\\d+)\\s+\\S+\\s+\\d+\\s+[\\d,.]+\\s*K\\s*$"));
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    const QStringList lines = tasklistOutput.split(lineBreaks, Qt::SkipEmptyParts);
    for (const QString &text : lines) {
        const QRegularExpressionMatch m = row.match(text);
        if (m.hasMatch() && m.captured(2).toLongLong() == pid)
            return m.captured(1);
    }
    return QString();
}

bool Engine::isAdbImageName(const QString &imageName)
{
    return imageName.compare(QLatin1String("adb.exe"), Qt::CaseInsensitive) == 0 ||
           imageName.compare(QLatin1String("adb"), Qt::CaseInsensitive) == 0;
}

Engine::AdbPortHolder Engine::fixAdbPort()
{
    debugLog(QStringLiteral("FixAdbPort"));
    AdbPortHolder holder;
    holder.port = adbServerPort();
    const QString port = holder.port;
    const QString output = runCmdCaptured(QStringLiteral("netstat -ano | findstr \"%1\"").arg(port));
    const qint64 pid = adbPortListener(output, port);
    if (pid <= 0)
        return holder;
    // Whatever else listens there is the user's own program: only an adb server is ours to end.
    const QString image =
        tasklistImageName(runCmdCaptured(QStringLiteral("tasklist /fi \"pid eq %1\"").arg(pid)), pid);
    if (!isAdbImageName(image)) {
        debugLog(QStringLiteral("FixAdbPort: port %1 is held by %2 (pid %3), not adb: left running")
                     .arg(port, image.isEmpty() ? QStringLiteral("an unknown process") : image)
                     .arg(pid));
        holder.pid = pid;
        holder.imageName = image;
        return holder;
    }
    debugLog(QStringLiteral("FixAdbPort: killing %1 (pid %2) on port %3").arg(image).arg(pid).arg(port));
    runCmdCaptured(QStringLiteral("taskkill /f /pid %1").arg(pid));
    return holder;
}

void Engine::forceKillAdb()
{
    debugLog(QStringLiteral("ForceKillAdb process"));
    // Only the server this program talks to: other programs' adb keep running.
    runAdb(QStringLiteral("kill-server"));
    debugLog(QStringLiteral("ForceKillAdb process end"));
}
