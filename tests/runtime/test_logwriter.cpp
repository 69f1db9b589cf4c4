#include "core/configuration.h"
#include "core/logger.h"
#include "core/programexit.h"
#include "core/properties.h"
#include "platform/virtualclock.h"
#include "runtime/logwriter.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// A flusher on the lockstep clock with one box registered; the test thread takes part, so time
// passes only while it sleeps.
struct WriterFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock{0};
    ClockSafetyStop safetyStop{clock};
    ScopedClock installed{clock};
    Properties properties{0};
    Logger logger{0};

    void SetUp() override
    {
        clock.setLockstep(true);
        clock.threadStarted();
    }

    void queueOneOfEach(const QString &line = QStringLiteral("a queued line"))
    {
        properties.setValue(QStringLiteral("AutoSign"), false, true);
        Configuration::instance().setValue(QStringLiteral("BSSizeMode"), 2);
        logger.logLevel0(line);
    }

    QString stored(const QString &group, const QString &key) const
    {
        QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
        return ini.value(group + QLatin1Char('/') + key).toString();
    }
    QString logText() const
    {
        QFile file(logger.logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
    // What of the three queued writes is on disk: box setting, log line, whole-program setting.
    std::vector<bool> onDisk(const QString &line = QStringLiteral("a queued line")) const
    {
        return {stored(QStringLiteral("SHARE_0"), QStringLiteral("AutoSign")) == QStringLiteral("false"),
                logText().contains(line),
                stored(QStringLiteral("GLOBAL"), QStringLiteral("BSSizeMode")) == QStringLiteral("2")};
    }
};
} // namespace

TEST_F(WriterFixture, WritesEveryQueueEveryTwoSecondsAndNoBoxAfterItsRemoval)
{
    Properties removed(1);
    Logger removedLogger(1);
    LogWriter writer;
    writer.addProperties(&properties);
    writer.addLogger(&logger);
    writer.addProperties(&removed);
    writer.addLogger(&removedLogger);
    writer.removeProperties(&removed);
    writer.removeLogger(&removedLogger);
    queueOneOfEach();
    removed.setValue(QStringLiteral("AutoSign"), false, true);
    removedLogger.logLevel0(QStringLiteral("a line of a removed box"));

    writer.startWriting();
    clock.sleepMs(1950);
    EXPECT_EQ(onDisk(), (std::vector<bool>{false, false, false}));
    clock.sleepMs(100);
    EXPECT_EQ(onDisk(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(properties.pendingItems().isEmpty());

    // A second pass writes what came since, in order after the first.
    logger.logLevel0(QStringLiteral("a later line"));
    clock.sleepMs(2000);
    EXPECT_GT(logText().indexOf(QStringLiteral("a later line")),
              logText().indexOf(QStringLiteral("a queued line")));

    EXPECT_EQ(removed.pendingItems().size(), 1);
    EXPECT_FALSE(QFile::exists(removedLogger.logFilePath()));
}

// Settings changed and lines logged in the last two seconds before a stop used to stay unwritten.
TEST_F(WriterFixture, AStopEndsTheLoopWithinAStepAfterALastPass)
{
    LogWriter writer;
    writer.addProperties(&properties);
    writer.addLogger(&logger);
    QSignalSpy stopped(&writer, &LogWriter::stopped);
    writer.startWriting();
    clock.sleepMs(2500); // one pass made
    queueOneOfEach(QStringLiteral("logged just before the stop"));
    const qint64 stoppedAt = clock.msecsSinceEpoch();
    writer.stop();
    {
        Clock::JoinScope joining;
        ASSERT_TRUE(writer.wait(10000));
    }
    EXPECT_LE(clock.msecsSinceEpoch(), stoppedAt + 100);
    EXPECT_EQ(onDisk(QStringLiteral("logged just before the stop")), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(stopped.size(), 1);
}

// The program's close ends the process without stopping the writer: its final steps write what is
// queued through the writer that exists.
TEST_F(WriterFixture, TheExitsFinalStepsWriteThroughTheLiveWriter)
{
    {
        LogWriter gone;
    }
    LogWriter writer; // never started: only the final step writes
    writer.addProperties(&properties);
    writer.addLogger(&logger);
    queueOneOfEach();
    ProgramExit::runFinalSteps();
    EXPECT_EQ(onDisk(), (std::vector<bool>{true, true, true}));
}
