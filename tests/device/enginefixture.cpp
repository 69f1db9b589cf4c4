#include "enginefixture.h"

#include "core/adbrunner.h"
#include "platform/adbdevices.h"

#include <QFile>

void EngineFixture::SetUp()
{
    m_adb = m_dir.filePath(QStringLiteral("adb"));
    m_log = m_dir.filePath(QStringLiteral("adb.log"));
    QFile script(m_adb);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "echo \"$*\" >> '%1'\n"
                                "case \"$1\" in\n"
                                "  devices) printf 'List of devices attached\\n\\n' ;;\n"
                                "  hang) exec sleep 60 ;;\n"
                                "esac\n")
                     .arg(m_log)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    setAdbExePath(QStringLiteral("0|") + m_adb);
    AdbDevices::attach(QStringLiteral("127.0.0.1:6555"), device);
}

void EngineFixture::TearDown()
{
    AdbDevices::detach(QStringLiteral("127.0.0.1:6555"));
    setAdbExePath(QString());
}

int EngineFixture::adbRuns(const QString &firstArgument) const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int runs = 0;
    for (const QByteArray &line : log.readAll().split('\n'))
        if (line.split(' ').value(0) == firstArgument.toUtf8())
            ++runs;
    return runs;
}
