#include "core/configuration.h"
#include "support/tempdataroot.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Runs the exit child in one of its modes with the data root and program folder of the test;
// its exit code.
int runChild(const char *mode)
{
    QProcess child;
    child.setProgram(QStringLiteral(CORVID_EXIT_CHILD));
    child.setArguments({QLatin1String(mode)});
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    // A process of the test's own, not a wait of the program: it ends within seconds.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

// Every box log of the program folder, one text per box number.
QMap<int, QString> boxLogs(const TempDataRoot &root)
{
    QMap<int, QString> logs;
    QDirIterator it(root.programDir() + QStringLiteral("/Corvid/logs"), {QStringLiteral("*.log")});
    while (it.hasNext()) {
        const QString path = it.next();
        const int box = path.section(QLatin1Char('['), -1).section(QLatin1Char(']'), 0, 0).toInt() - 1;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            logs[box] += QString::fromLocal8Bit(file.readAll());
    }
    return logs;
}
} // namespace

// The main window's close stops every box and kills the process: no destructor runs. What was
// queued in the last moments (a setting, a line, the stop lines) still reaches the disk, also when
// the manager was destroyed mid-pass first.
TEST(ProgramExit, NothingQueuedIsLostAtTheClose)
{
    for (const char *mode : {"stop-all", "mid-pass"}) {
        TempDataRoot root;
        EXPECT_EQ(runChild(mode), 4) << mode;
        EXPECT_EQ(
            Configuration::instance().readIniValueIn(QStringLiteral("SHARE_1"), QStringLiteral("AutoSign")),
            QStringLiteral("false"))
            << mode;
        const QMap<int, QString> logs = boxLogs(root);
        for (int box = 0; box < 3; ++box)
            EXPECT_TRUE(logs.value(box).contains(QStringLiteral("[%1][-1]").arg(box)))
                << mode << " box " << box;
        EXPECT_TRUE(logs.value(2).contains(QStringLiteral("last words"))) << mode;
    }
}

TEST(ProgramExit, ABoxThatFailedToBindHasBothLinesOnDisk)
{
    TempDataRoot root;
    EXPECT_EQ(runChild("bind-failed"), 4);
    const QString log = boxLogs(root).value(0);
    EXPECT_TRUE(log.contains(QStringLiteral("bind_failed")));
    EXPECT_TRUE(log.contains(QStringLiteral("game_stopped")));
    EXPECT_LT(log.indexOf(QStringLiteral("bind_failed")), log.indexOf(QStringLiteral("game_stopped")));
}
