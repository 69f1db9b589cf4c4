#include "testengine.h"

#include "device/boxcontext.h"
#include "device/qdmsoft.h"

#include <QMutexLocker>

TestEngine::TestEngine(const QString &path, const QString &vboxId)
{
    m_path = path;
    m_vboxId = vboxId;
    m_typeName = QStringLiteral("TestEngine");
    m_version = QStringLiteral("1.0");
    m_displayName = QStringLiteral("Test ") + m_version;
    m_adbSerial = adbSerial();
}

bool TestEngine::lock()
{
    m_renderWindow = m_window;
    return content() && content()->dm()->BindWindowEx(m_window, QStringLiteral("dx2"), QStringLiteral("dx"),
                                                      QStringLiteral("dx"), QString(), 0) == 1;
}

AdbDeviceReply ScriptedDevice::shell(const QString &commandLine)
{
    int call = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_commands << commandLine;
        call = m_commands.size() - 1;
    }
    if (onShell)
        onShell(call);
    return {replies.value(call, replies.last()).toUtf8(), 0};
}

std::optional<AdbDeviceReply> ScriptedDevice::hold(const QStringList &command, const AdbCallWatch &)
{
    QMutexLocker lock(&m_mutex);
    if (callsToHang <= 0)
        return std::nullopt;
    --callsToHang;
    m_commands << command.mid(1).join(QLatin1Char(' '));
    return AdbDeviceReply{QByteArray(), 4, true};
}

AdbDeviceReply ScriptedDevice::pull(const QString &remote, const QString &local)
{
    QMutexLocker lock(&m_mutex);
    m_commands << QStringLiteral("pull %1 %2").arg(remote, local);
    return {QByteArray("1 file pulled.\n"), 0};
}

QStringList ScriptedDevice::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}
