#include "core/debuglog.h"
#include "core/debuglogwriter.h"
#include "platform/virtualclock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(DebugLog, LevelZeroQueuesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    setDebugLevel(0);
    setDebugLogPath(path);
    debugLog(QStringLiteral("not kept"));
    DebugLogWriter::instance().writeBatch();
    EXPECT_EQ(readAll(path), QByteArray("\r\n")); // an empty batch: the trace was never queued
}

TEST(DebugLogWriter, BatchesJoinTracesWithCrLf)
{
    QTemporaryDir dir;
    DebugLogWriter writer;
    writer.setFilePath(dir.filePath(QStringLiteral("debug.log")));
    writer.enqueue(QStringLiteral("one"));
    writer.enqueue(QStringLiteral("two\nwith break"));
    writer.enqueue(QStringLiteral("three"));
    writer.writeBatch();
    writer.writeBatch(); // a pause without traces appends an empty line
    EXPECT_EQ(readAll(writer.filePath()), QByteArray("one\r\ntwo\nwith break\r\nthree\r\n\r\n"));
}

TEST(DebugLogWriter, UnwritableFileDropsTheBatch)
{
    QTemporaryDir dir;
    DebugLogWriter writer;
    writer.setFilePath(dir.filePath(QStringLiteral("missing/folder/debug.log")));
    writer.enqueue(QStringLiteral("lost"));
    writer.writeBatch();
    writer.setFilePath(dir.filePath(QStringLiteral("debug.log")));
    writer.enqueue(QStringLiteral("kept"));
    writer.writeBatch();
    EXPECT_EQ(readAll(writer.filePath()), QByteArray("kept\r\n"));
}

TEST(DebugLogWriter, ThreadStartsWithStartLineAndStopWritesTheLastBatch)
{
    QTemporaryDir dir;
    VirtualClock clock(QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch());
    ScopedClock installed(clock);
    DebugLogWriter writer;
    writer.setFilePath(dir.filePath(QStringLiteral("debug.log")));
    writer.startWriting();
    EXPECT_TRUE(QFile::exists(writer.filePath()));
    writer.enqueue(QStringLiteral("trace"));
    writer.stop();
    EXPECT_FALSE(writer.isRunning());
    const QByteArray text = readAll(writer.filePath());
    EXPECT_TRUE(text.startsWith("start 2016-03-05 14:07:09\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("trace\r\n")) << text.constData();
}

// The way a user switches debugging on: the level, then traces from anywhere, and the writer
// thread puts them into the file on its own.
TEST(DebugLog, LevelOneTracesReachTheFileThroughTheWriterThread)
{
    QTemporaryDir dir;
    VirtualClock clock(QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch());
    ScopedClock installed(clock);
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    setDebugLogPath(path);
    setDebugLevel(1);
    debugLog(QStringLiteral("engine found"));
    debugLog(QStringLiteral("adb ready"));

    // The virtual pauses pass at once; the safety stop only ends a run that never writes.
    const auto written = [&] {
        return readAll(path).contains("\r\nadb ready\r\n");
    };
    QDeadlineTimer safety(10000);
    while (!written() && !safety.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_TRUE(written()) << "the writer thread never wrote the traces";
    setDebugLevel(0);
    DebugLogWriter::instance().stop();

    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.startsWith("start 2016-03-05 14:07:09\r\n")) << text.left(80).constData();
    EXPECT_TRUE(text.contains("\r\nengine found\r\n")) << text.left(80).constData();
}
