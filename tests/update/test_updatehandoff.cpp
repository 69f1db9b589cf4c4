#include "core/configuration.h"
#include "runtime/updatehandoff.h"
#include "support/foldertree.h"
#include "support/httpresponder.h"
#include "support/protectedfolder.h"
#include "support/tempdataroot.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
using Reply = HttpResponder::Reply;
using FolderTree::writeFile;

// The new build: a program that leaves a marker beside itself when it starts.
const QByteArray kNewBuild = "#!/bin/sh\n"
                             "# the new build\n"
                             "echo started > \"$(dirname \"$0\")/marker\"\n";

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Waits in real time, for the pace of processes outside the test's control.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

struct ProbeRun
{
    int exitCode = -1;
    QString output;
    QString traces;
};

// The program's folder with a copy of the probe as its executable; the services on 127.0.0.1.
class UpdateHandOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = root.programDir();
        executable = folder + QStringLiteral("/corvid");
        ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATE_PROBE_PATH), executable));
        oldBuild = bytesOf(executable);
        Configuration::instance().writeGlobalIniValue(QStringLiteral("_remoteDataUrl"),
                                                      remote.url().toString());
    }

    QString path(const char *name) const { return folder + QLatin1Char('/') + QLatin1String(name); }

    // Announces the build with these size and checksum texts (a null text leaves the key out).
    void announce(const QString &size, const QString &sha256)
    {
        QJsonObject data{{"version", "99.0.0"},
                         {"soft_name", "Corvid; rm -rf /"},
                         {"update_down_url", build.url(QStringLiteral("/corvid.new")).toString()},
                         {"update_log", "new things"}};
        if (!size.isNull())
            data.insert(QStringLiteral("update_size"), size);
        if (!sha256.isNull())
            data.insert(QStringLiteral("update_sha256"), sha256);
        remote.setReply(Reply::ok(
            QJsonDocument(QJsonObject{{"code", 500}, {"data", data}}).toJson(QJsonDocument::Compact)));
    }

    ProbeRun runProbe()
    {
        QProcess probe;
        probe.setWorkingDirectory(root.path(QString()));
        probe.start(executable, {});
        EXPECT_TRUE(probe.waitForFinished(60000));
        ProbeRun run;
        run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
        run.output = QString::fromUtf8(probe.readAllStandardOutput());
        run.traces = QString::fromUtf8(probe.readAllStandardError());
        return run;
    }

    TempDataRoot root;
    HttpResponder remote;
    HttpResponder build;
    QString folder;
    QString executable;
    QByteArray oldBuild;
};
} // namespace

TEST_F(UpdateHandOffTest, AMatchingBuildReplacesTheProgramAndStarts)
{
    ASSERT_TRUE(remote.isListening() && build.isListening());
    announce(QString::number(kNewBuild.size()), sha256Hex(kNewBuild));
    build.setReply(Reply::ok(kNewBuild));
    // A read-only script an earlier update left behind.
    ASSERT_TRUE(writeFile(path("update.sh"), "exit 1\n"));
    ASSERT_TRUE(QFile::setPermissions(path("update.sh"), QFile::ReadOwner));

    const ProbeRun run = runProbe();
    EXPECT_EQ(run.exitCode, 4) << qPrintable(run.output) << qPrintable(run.traces);
    EXPECT_EQ(remote.requestCount(), 1);
    EXPECT_EQ(build.requestCount(), 1);
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(path("marker")) && !QFile::exists(path("update.sh")); }));
    EXPECT_EQ(bytesOf(executable), kNewBuild);
    EXPECT_EQ(bytesOf(path("corvid.old")), oldBuild);
    EXPECT_TRUE(QFileInfo(executable).isExecutable());
    for (const char *gone : {"update.sh", "update.new", "download.temp"})
        EXPECT_FALSE(QFile::exists(path(gone))) << gone;
    // Nothing of the remote names reached a file name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"corvid", "corvid.old", "marker"}));
}

// The download lies in the program folder, which need not be the executable's (a folder the
// program cannot write, or CORVID_APP_DIR): the build is still found and replaces the executable.
TEST_F(UpdateHandOffTest, ADownloadInAnotherProgramFolderReplacesTheExecutable)
{
    ASSERT_TRUE(remote.isListening() && build.isListening());
    announce(QString::number(kNewBuild.size()), sha256Hex(kNewBuild));
    build.setReply(Reply::ok(kNewBuild));
    const QString binFolder = root.path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(binFolder));
    ASSERT_TRUE(QFile::rename(executable, binFolder + QStringLiteral("/corvid")));
    executable = binFolder + QStringLiteral("/corvid");

    const ProbeRun run = runProbe();
    EXPECT_EQ(run.exitCode, 4) << qPrintable(run.output) << qPrintable(run.traces);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(binFolder + QStringLiteral("/marker")); }));
    EXPECT_EQ(bytesOf(executable), kNewBuild);
    EXPECT_FALSE(QFile::exists(path("download.temp")));
}

// The hand-off checks the bytes itself, whatever the download made of them.
TEST_F(UpdateHandOffTest, ABuildThatIsNotTheAnnouncedOneReplacesNothing)
{
    ASSERT_TRUE(remote.isListening() && build.isListening());
    QByteArray corrupt = kNewBuild;
    corrupt[corrupt.size() / 2] = 'X';
    const QString size = QString::number(kNewBuild.size());
    const QString sha = sha256Hex(kNewBuild);
    const struct
    {
        const char *name;
        QString size;
        QString sha;
        Reply reply;
        const char *reason;
    } cases[] = {
        {"corrupt", size, sha, Reply::ok(corrupt), "the download does not have the checksum of the update"},
        {"shorter", size, sha, Reply::ok(kNewBuild.left(20)), "the download has 20 bytes, the update "},
        {"cut short", size, sha, Reply::endingWith(Reply::CutShort, kNewBuild), "the download has "},
        {"no checksum", size, QString(), Reply::ok(kNewBuild), "the update gives no size or checksum"},
        {"malformed size", QStringLiteral("many"), sha, Reply::ok(kNewBuild),
         "the update gives no size or checksum"},
    };
    for (const auto &c : cases) {
        announce(c.size, c.sha);
        build.setReply(c.reply);
        const ProbeRun run = runProbe();
        EXPECT_EQ(run.exitCode, 0) << c.name << qPrintable(run.output) << qPrintable(run.traces);
        EXPECT_TRUE(
            run.output.contains(QStringLiteral("error box: update_failed ") + QLatin1String(c.reason)))
            << c.name << ": " << qPrintable(run.output);
        EXPECT_TRUE(run.output.endsWith(QStringLiteral("running on\n"))) << c.name;
        EXPECT_TRUE(run.traces.contains(QStringLiteral("update refused: ") + QLatin1String(c.reason)))
            << c.name << ": " << qPrintable(run.traces);
        EXPECT_EQ(bytesOf(executable), oldBuild) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"corvid"}) << c.name;
    }
}

// The script replaces nothing while the program it waits for still runs.
TEST_F(UpdateHandOffTest, TheScriptReplacesNothingPastItsWait)
{
    ASSERT_TRUE(writeFile(path("update.sh"), bytesOf(QStringLiteral(":/res/update.sh"))));
    ASSERT_TRUE(writeFile(path("update.new"), kNewBuild));
    QProcess script;
    script.start(QStringLiteral("/bin/sh"),
                 {path("update.sh"), QString::number(QCoreApplication::applicationPid()), path("update.new"),
                  executable, QStringLiteral("1")});
    ASSERT_TRUE(script.waitForFinished(15000));
    EXPECT_EQ(script.exitCode(), 3);
    EXPECT_EQ(bytesOf(executable), oldBuild);
    EXPECT_FALSE(QFile::exists(path("corvid.old")));
    EXPECT_FALSE(QFile::exists(path("marker")));
    EXPECT_FALSE(QFile::exists(path("update.sh")));
}

// A folder that cannot take the new build refuses the hand-off before any script exists, and the
// script started on a folder that cannot change starts the old program again.
TEST_F(UpdateHandOffTest, AFolderThatCannotChangeKeepsTheOldProgram)
{
    const QString marker = root.path(QStringLiteral("marker"));
    const QByteArray oldProgram = "#!/bin/sh\necho old > \"" + marker.toUtf8() + "\"\n";
    ASSERT_TRUE(writeFile(executable, oldProgram));
    ASSERT_TRUE(QFile::setPermissions(executable, QFileInfo(executable).permissions() | QFile::ExeOwner));
    ASSERT_TRUE(writeFile(path("download.temp"), kNewBuild));
    ASSERT_TRUE(writeFile(path("update.sh"), bytesOf(QStringLiteral(":/res/update.sh"))));
    ASSERT_TRUE(writeFile(path("update.new"), kNewBuild));
    QStringList boxes;
    {
        ProtectedFolder locked(folder);
        if (!locked.isProtected())
            GTEST_SKIP() << "this system lets every change into the folder";
        UpdateHandOff handOff(executable);
        handOff.setErrorBox([&](const QString &text) { boxes << text; });
        EXPECT_FALSE(handOff.handOff(kNewBuild.size(), sha256Hex(kNewBuild)));
        EXPECT_TRUE(handOff.refusal().contains(folder)) << qPrintable(handOff.refusal());
        EXPECT_EQ(boxes, QStringList{QStringLiteral("update_failed ") + handOff.refusal()});

        QProcess script;
        script.start(QStringLiteral("/bin/sh"),
                     {path("update.sh"), QStringLiteral("999999999"), path("update.new"), executable, "30"});
        ASSERT_TRUE(script.waitForFinished(15000));
        EXPECT_EQ(script.exitCode(), 4);
        // The shell creates the marker before it writes it: wait for its line, not its name.
        EXPECT_TRUE(waitUntil([&] { return bytesOf(marker) == QByteArray("old\n"); }));
        EXPECT_EQ(bytesOf(executable), oldProgram);
    }
}

// What a start finds of an earlier hand-off goes, read-only or not; nothing else does.
TEST_F(UpdateHandOffTest, AStartRemovesWhatAnEarlierHandOffLeft)
{
    for (const char *name : {"update.sh", "update.new", "update.bat", "download.temp"}) {
        ASSERT_TRUE(writeFile(path(name), "left"));
        ASSERT_TRUE(QFile::setPermissions(path(name), QFile::ReadOwner));
    }
    UpdateHandOff::removeStaleUpdateScript(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"corvid", "download.temp", "update.bat"}));

    // A download that is not the update goes, and the refusal says why.
    UpdateHandOff handOff(executable);
    EXPECT_FALSE(handOff.handOff(10, sha256Hex("0123456789")));
    EXPECT_TRUE(handOff.refusal().startsWith(QStringLiteral("the download has 4 bytes")))
        << qPrintable(handOff.refusal());
    EXPECT_FALSE(QFile::exists(path("download.temp")));
    EXPECT_EQ(bytesOf(executable), oldBuild);
}
