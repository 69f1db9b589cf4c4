#include "core/logger.h"
#include "core/savefailures.h"
#include "platform/virtualclock.h"
#include "support/filesizelimit.h"
#include "support/tempdataroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct LoggerFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock{QDateTime(QDate(2016, 1, 7), QTime(9, 5, 3)).toMSecsSinceEpoch()};
    ScopedClock installed{clock};

    // A file where the logs folder goes: no log file can be made, even by root.
    QString blockLogs() const
    {
        const QString logs = root.programDir() + QStringLiteral("/Corvid/logs");
        QDir().mkpath(root.programDir() + QStringLiteral("/Corvid"));
        QFile blocker(logs);
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return logs;
    }

    // The log file on a full disk: every write to it fails (ENOSPC) once it leaves Qt's buffer.
    static QString fillDisk(const Logger &logger)
    {
        QDir().mkpath(QFileInfo(logger.logFilePath()).absolutePath());
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/full"), logger.logFilePath()));
        return logger.logFilePath();
    }
};
} // namespace

TEST_F(LoggerFixture, LineFormatAndFileName)
{
    Logger logger(1);
    EXPECT_EQ(logger.logFilePath(),
              root.programDir() + QStringLiteral("/Corvid/logs/2016-01-07 09.05.03 [2].log"));
    logger.activate();
    QSignalSpy spy(&logger, &Logger::active_logger_updated);
    logger.logLevel1(QStringLiteral("abc"));
    ASSERT_EQ(spy.size(), 1);
    const Line line = spy.at(0).at(0).value<Line>();
    EXPECT_EQ(line.text(), QStringLiteral("[2-1]01-07 09:05:03 abc"));
    EXPECT_EQ(line.level(), 1);

    logger.setAcctIndex(2);
    logger.logLevel2(QStringLiteral("game_box_start"));
    EXPECT_EQ(spy.at(1).at(0).value<Line>().text(), QStringLiteral("[2-3]01-07 09:05:03 game_box_start"));
}

TEST_F(LoggerFixture, InactiveLinesAreWrittenButNeverEmitted)
{
    Logger logger(0);
    QSignalSpy spy(&logger, &Logger::active_logger_updated);
    logger.logLevel0(QStringLiteral("quiet"));
    logger.activate();
    logger.deactivate();
    logger.logLevel0(QStringLiteral("quiet again"));
    EXPECT_EQ(spy.size(), 0);
    logger.flush();
    EXPECT_EQ(readAll(logger.logFilePath()),
              QByteArray("[1-1]01-07 09:05:03 quiet\r\n[1-1]01-07 09:05:03 quiet again\r\n"));
}

TEST_F(LoggerFixture, FlushAppendsInOrderAndEmptyFlushTouchesNothing)
{
    Logger logger(0);
    logger.flush();
    EXPECT_FALSE(QDir(root.programDir() + QStringLiteral("/Corvid/logs")).exists());

    logger.logLevel0(QStringLiteral("one"));
    logger.logLevel0(QStringLiteral("two %d %s %1"));
    clock.advance(1000);
    logger.logLevel1(QStringLiteral("three"));
    logger.flush();
    logger.flush();
    EXPECT_EQ(readAll(logger.logFilePath()), QByteArray("[1-1]01-07 09:05:03 one\r\n"
                                                        "[1-1]01-07 09:05:03 two %d %s %1\r\n"
                                                        "[1-1]01-07 09:05:04 three\r\n"));
}

TEST_F(LoggerFixture, LongMessagesAreCutAtACharacterBoundary)
{
    Logger logger(0);
    logger.activate();
    QSignalSpy spy(&logger, &Logger::active_logger_updated);
    logger.logLevel0(QString(2000, QLatin1Char('x')));
    const QString prefix = QStringLiteral("[1-1]01-07 09:05:03 ");
    EXPECT_EQ(spy.at(0).at(0).value<Line>().text(), prefix + QString(1023, QLatin1Char('x')));

    // 1022 ASCII bytes, then a three-byte character that would cross the limit.
    logger.logLevel0(QString(1022, QLatin1Char('a')) + QStringLiteral("\u4e2d\u6587"));
    EXPECT_EQ(spy.at(1).at(0).value<Line>().text(), prefix + QString(1022, QLatin1Char('a')));

    EXPECT_EQ(Logger::clipToBytes(QStringLiteral("\u4e2d\u6587"), 5), QStringLiteral("\u4e2d"));
    EXPECT_EQ(Logger::clipToBytes(QStringLiteral("a\U0001F600"), 4), QStringLiteral("a"));
    EXPECT_EQ(Logger::clipToBytes(QStringLiteral("a\U0001F600"), 5), QStringLiteral("a\U0001F600"));
}

TEST_F(LoggerFixture, DestructionWritesQueuedLines)
{
    QString path;
    {
        Logger logger(3);
        path = logger.logFilePath();
        logger.logLevel0(QStringLiteral("last words"));
    }
    EXPECT_EQ(readAll(path), QByteArray("[4-1]01-07 09:05:03 last words\r\n"));
}

TEST_F(LoggerFixture, BoxesStartedInTheSameSecondGetTheirOwnFiles)
{
    Logger first(0);
    Logger second(1);
    EXPECT_NE(first.logFilePath(), second.logFilePath());
}

// A logs folder that cannot be made and a full disk: the lines are kept, the user is told once,
// and they reach the file in order once it takes them (the blocker gone, the disk freed).
TEST_F(LoggerFixture, LinesTheFileDidNotTakeAreWrittenLaterInOrderAndTheUserIsToldOnce)
{
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "logs folder blocked");
        const int box = fullDisk ? 1 : 0; // each its own log file
        Logger logger(box);
        SaveFailures::instance().clear();
        QSignalSpy failures(&SaveFailures::instance(), &SaveFailures::failed);
        const QString refusing = fullDisk ? fillDisk(logger) : blockLogs();
        logger.logLevel0(QStringLiteral("one"));
        logger.flush();
        logger.logLevel0(QStringLiteral("two"));
        logger.flush();
        EXPECT_EQ(logger.queuedLines(), 2);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures.at(0).at(0).toInt(), int(SaveFailures::Log));
        EXPECT_EQ(failures.at(0).at(1).toString(), logger.logFilePath());

        ASSERT_TRUE(QFile::remove(refusing));
        logger.logLevel0(QStringLiteral("three"));
        logger.flush();
        const QString prefix = QStringLiteral("[%1-1]01-07 09:05:03 ").arg(box + 1);
        EXPECT_EQ(readAll(logger.logFilePath()),
                  (prefix + "one\r\n" + prefix + "two\r\n" + prefix + "three\r\n").toLatin1());
        EXPECT_EQ(logger.queuedLines(), 0);
    }
}

// A disk that fills part way through a write (the write that crosses a block boundary) takes the
// bytes that fit. The retry once there is room again writes the whole text: every line whole and
// once, in order, with no fragment before it.
TEST_F(LoggerFixture, AWriteTheDiskCutShortLeavesNoFragmentAndGoesWholeOnceThereIsRoom)
{
    Logger logger(0);
    const QByteArray prefix = "[1-1]01-07 09:05:03 ";
    logger.logLevel0(QStringLiteral("one"));
    logger.flush();
    const QString path = logger.logFilePath();
    {
        // Room for the start of a line only.
        FileSizeLimit full(QFileInfo(path).size() + 10);
        logger.logLevel0(QStringLiteral("two"));
        logger.flush();
        logger.logLevel0(QStringLiteral("three"));
        logger.flush();
        EXPECT_EQ(logger.queuedLines(), 2);
        EXPECT_EQ(readAll(path), prefix + "one\r\n");
    }
    logger.flush();
    EXPECT_EQ(readAll(path), prefix + "one\r\n" + prefix + "two\r\n" + prefix + "three\r\n");
    EXPECT_EQ(logger.queuedLines(), 0);
}

// A line logged while a write fails (here as the user is told of the failure) is newer than the
// lines that write took: once the file takes them it follows them.
TEST_F(LoggerFixture, ALineLoggedWhileAWriteFailsFollowsTheLinesOfThatWrite)
{
    Logger logger(0);
    SaveFailures::instance().clear();
    const QString refusing = fillDisk(logger);
    const QMetaObject::Connection told =
        QObject::connect(&SaveFailures::instance(), &SaveFailures::failed,
                         [&logger] { logger.logLevel0(QStringLiteral("three")); });
    logger.logLevel0(QStringLiteral("one"));
    logger.logLevel0(QStringLiteral("two"));
    logger.flush();
    QObject::disconnect(told);
    EXPECT_EQ(logger.queuedLines(), 3);

    ASSERT_TRUE(QFile::remove(refusing));
    logger.flush();
    const QByteArray prefix = "[1-1]01-07 09:05:03 ";
    EXPECT_EQ(readAll(logger.logFilePath()), prefix + "one\r\n" + prefix + "two\r\n" + prefix + "three\r\n");
}

TEST_F(LoggerFixture, KeptLinesAreBoundedAndTheDroppedOnesCounted)
{
    Logger logger(0);
    const QString logs = blockLogs();
    for (int i = 0; i < Logger::kMaxKeptLines + 5; ++i)
        logger.logLevel0(QString::number(i));
    logger.flush();
    EXPECT_EQ(logger.queuedLines(), Logger::kMaxKeptLines);

    ASSERT_TRUE(QFile::remove(logs));
    logger.flush();
    const QList<QByteArray> lines = readAll(logger.logFilePath()).split('\n');
    ASSERT_EQ(lines.size(), Logger::kMaxKeptLines + 2); // the count, the lines, and the last line end
    EXPECT_EQ(lines.at(0), "(5 earlier lines could not be written and were dropped)\r");
    EXPECT_EQ(lines.at(1), "[1-1]01-07 09:05:03 5\r");
    EXPECT_EQ(lines.at(Logger::kMaxKeptLines),
              QByteArray("[1-1]01-07 09:05:03 ") + QByteArray::number(Logger::kMaxKeptLines + 4) + "\r");

    // Once said, the count is done with: later writes add only their own lines.
    const QByteArray written = readAll(logger.logFilePath());
    logger.flush();
    logger.logLevel0(QStringLiteral("later"));
    logger.flush();
    EXPECT_EQ(readAll(logger.logFilePath()).mid(written.size()).toStdString(),
              "[1-1]01-07 09:05:03 later\r\n");
}
