#include "core/adbrunner.h"
#include "core/systemtools.h"
#include "platform/processtable.h"
#include "platform/registry.h"
#include "platform/virtualclock.h"
#include "support/tempdataroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(SystemTools, PathPieces)
{
    struct Case
    {
        const char *path, *name, *dir;
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt", "C:/a/"},
        {"C:/a/", "", "C:/a/"},
        {"b.txt", "b.txt", ""},
        {"/data/Nox/bin\\Nox.exe", "Nox.exe", "/data/Nox/bin/"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fileNameOfPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
        EXPECT_EQ(dirOfPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.dir)) << c.path;
    }
}

TEST(SystemTools, VersionToNumber)
{
    struct Case
    {
        const char *text;
        int base;
        quint64 expected;
    } cases[] = {
        {"3.1.0", 10000, 300010000ULL},
        {"1.0.16", 1000, 1000016ULL},
        {"3.x.5", 10000, 300000005ULL},
        {"0.9.26.5", 10000, 900260005ULL},
        {"", 10000, 0},
        {"1..2", 10, 102},
        {"1.2.3.4.5.6.7.8.9.10.11.12", 10000, std::numeric_limits<quint64>::max()},
        {"-5.0", 10, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionToNumber(QString::fromLatin1(c.text), c.base, QStringLiteral(".")), c.expected)
            << c.text;
}

TEST(SystemTools, DurationText)
{
    EXPECT_EQ(durationText(90061), QStringLiteral("1d 1:1:1"));
    EXPECT_EQ(durationText(0), QStringLiteral("0d 0:0:0"));
    EXPECT_EQ(durationText(86399), QStringLiteral("0d 23:59:59"));
}

TEST(SystemTools, TextFilesUseCrLfAndStopAtNul)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    writeBytes(path, QByteArray("a\r\nb\nc\0hidden", 14));
    EXPECT_EQ(readTextFile(path), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(readTextFile(dir.filePath(QStringLiteral("missing"))), QString());

    const QString nested = dir.filePath(QStringLiteral("new/folder/log.txt"));
    EXPECT_EQ(appendTextToFile(nested, QStringLiteral("x\n")), 1);
    EXPECT_EQ(appendTextToFile(nested, QStringLiteral("\u4e2d")), 1);
    EXPECT_EQ(readAll(nested), QByteArray("x\n\xe4\xb8\xad"));

    const QString readOnly = dir.filePath(QStringLiteral("set.case"));
    writeBytes(readOnly, "old content that is longer");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    EXPECT_EQ(writeTextFile(readOnly, QStringLiteral("[SHARE]\nA=1\n")), 1);
    EXPECT_EQ(readAll(readOnly), QByteArray("[SHARE]\r\nA=1\r\n"));

    EXPECT_EQ(appendTextToFile(dir.path(), QStringLiteral("x")), -1); // a folder cannot be appended to
    EXPECT_EQ(appendTextToFile(QStringLiteral("/dev/full"), QStringLiteral("x\n")), -1); // a full disk
}

TEST(SystemTools, ForceRemoveFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update.bat"));
    writeBytes(path, "x");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_TRUE(forceRemoveFile(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(forceRemoveFile(path));
}

TEST(SystemTools, IniValues)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sub/conf.ini"));
    EXPECT_EQ(readIniValue(QStringLiteral("system"), QStringLiteral("version"), ini), QString());
    EXPECT_TRUE(
        writeIniValue(QStringLiteral("system"), QStringLiteral("version"), QStringLiteral("3.1.0"), ini));
    EXPECT_EQ(readIniValue(QStringLiteral("system"), QStringLiteral("version"), ini),
              QStringLiteral("3.1.0"));
}

TEST(SystemTools, RegistryValuesAndInstallationId)
{
    TempDataRoot root;
    const QString key = QStringLiteral("SOFTWARE\\TianTian\\Setup");
    EXPECT_TRUE(
        writeRegistryValue(QStringLiteral("HKEY_LOCAL_MACHINE"), key, QStringLiteral("Version"), 3.7));
    EXPECT_EQ(readRegistryValue(QStringLiteral("HKEY_LOCAL_MACHINE"), key, QStringLiteral("Version")),
              QStringLiteral("3.7"));
    EXPECT_EQ(readRegistryValue(QStringLiteral("HKEY_LOCAL_MACHINE"), key, QStringLiteral("VERSION")),
              QString());

    const QString id = installationId();
    EXPECT_EQ(id.size(), 12);
    const QString themes = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes");
    EXPECT_EQ(readRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), themes, QStringLiteral("__OpenID__")),
              id);
    const QByteArray stored = readAll(Registry::storePath());
    EXPECT_EQ(installationId(), id);
    EXPECT_EQ(readAll(Registry::storePath()), stored); // the second call wrote nothing
}

TEST(SystemTools, RegistryWriteReportsFailure)
{
    TempDataRoot root;
    qputenv("CORVID_DATA_ROOT", "/proc/corvid-cannot-write/");
    EXPECT_FALSE(writeRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software\\X"),
                                    QStringLiteral("Y"), 1));
}

TEST(SystemTools, ProcessesByPathFragment)
{
    QTemporaryDir dir;
    // Names no other test (nor the simulated world's image-name kills) uses: tests run side by side.
    const QString exe = dir.filePath(QStringLiteral("CorvidProbePlayer.exe"));
    QFile::copy(QStringLiteral("/bin/sleep"), exe);
    const qint64 pid = ProcessTable::startDetached(exe, {QStringLiteral("30")});
    ASSERT_GT(pid, 0);
    const QList<qint64> found = findProcesses(QStringLiteral("\\CorvidProbePlayer.exe").mid(1));
    EXPECT_EQ(found, QList<qint64>{pid});
    EXPECT_TRUE(findProcesses(QStringLiteral("corvidprobeplayer.exe")).isEmpty()); // case-sensitive
    EXPECT_TRUE(isProcessAlive(pid));
    ProcessTable::kill(pid, 4);
    ProcessTable::waitForExit(pid, 5000);
    EXPECT_FALSE(isProcessAlive(pid));
    EXPECT_FALSE(isProcessAlive(0));
}

TEST(SystemTools, RunProcessWaitReportsStartsAndLeavesLongRunnersAlive)
{
    EXPECT_FALSE(runProcessWait(QStringLiteral("/nonexistent/HD-StartLauncher.exe"), QString()));

    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    EXPECT_TRUE(runProcessWait(QStringLiteral("/usr/bin/touch"),
                               QStringLiteral("  ") + marker + QStringLiteral(" ")));
    EXPECT_TRUE(QFile::exists(marker));

    const QString emulator = dir.filePath(QStringLiteral("CorvidProbeEmulator.exe"));
    QFile::copy(QStringLiteral("/bin/sleep"), emulator);
    VirtualClock clock;
    {
        ScopedClock installed(clock);
        EXPECT_TRUE(runProcessWait(emulator, QStringLiteral("30")));
    }
    const QList<qint64> running = findProcesses(emulator);
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(isProcessAlive(running.first()));
    ProcessTable::kill(running.first(), 4);
}

TEST(SystemTools, RunCmdRefusesUnknownCommands)
{
    EXPECT_FALSE(runCmd(QStringLiteral("update.bat download.temp a.exe b.exe")));
    EXPECT_TRUE(runCmd(QStringLiteral("tasklist /fi \"pid eq 1\"")));
}

TEST(SystemTools, KillingTheProgramItselfByCommandGoesThroughItsExit)
{
    // The id is read inside each death test: that runs in a process of its own. A kill by the
    // system would end it by a signal, skipping the final steps.
    const auto own = [](const char *form) {
        return QString::fromLatin1(form).arg(ProcessTable::currentProcessId());
    };
    EXPECT_EXIT(runCmd(own("taskkill /f /pid %1")), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(runCmdCaptured(own("taskkill /f /pid %1")), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(runCmdCaptured(own("TASKKILL /F /PID 0%1 ")), ::testing::ExitedWithCode(1), "");
}

TEST(SystemTools, WideStrings)
{
    wchar_t *wide = newWideStringAnsi(QStringLiteral("Nox \u591c\u795e"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wideToQString(wide), QStringLiteral("Nox \u591c\u795e"));
    free(wide);
    EXPECT_EQ(cstringWToQString(qstringToCStringW(QStringLiteral("dm.dmsoft"))), QStringLiteral("dm.dmsoft"));
    EXPECT_EQ(cstringWToQString(std::wstring(L"ab\0cd", 5)), QStringLiteral("ab"));
}
