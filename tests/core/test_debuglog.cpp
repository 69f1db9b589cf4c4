#include "core/debuglog.h"
#include "core/debuglogwriter.h"
#include "platform/virtualclock.h"
#include "support/filesizelimit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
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
    EXPECT_EQ(readAll(path), QByteArray()); // the trace was never queued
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
    EXPECT_EQ(readAll(writer.filePath()), QByteArray("one\r\ntwo\nwith break\r\nthree\r\n"));
}

TEST(DebugLogWriter, ABatchTheDiskCutsShortLeavesNoFragmentAndGoesWholeOnceThereIsRoom)
{
    QTemporaryDir dir;
    DebugLogWriter writer;
    writer.setFilePath(dir.filePath(QStringLiteral("debug.log")));
    writer.enqueue(QStringLiteral("one"));
    writer.writeBatch();
    {
        // Room for the start of a trace only.
        FileSizeLimit full(QFileInfo(writer.filePath()).size() + 10);
        writer.enqueue(QStringLiteral("a trace of the first batch, rather long"));
        writer.enqueue(QStringLiteral("its second trace"));
        writer.writeBatch();
        writer.enqueue(QStringLiteral("a trace of the second batch"));
        writer.writeBatch();
        EXPECT_EQ(readAll(writer.filePath()), QByteArray("one\r\n"));
    }
    writer.writeBatch();
    writer.writeBatch();
    EXPECT_EQ(readAll(writer.filePath()), QByteArray("one\r\n"
                                                     "a trace of the first batch, rather long\r\n"
                                                     "its second trace\r\n"
                                                     "a trace of the second batch\r\n"));
}

TEST(DebugLogWriter, KeptTracesAreBoundedAndTheDroppedOnesCounted)
{
    QTemporaryDir dir;
    DebugLogWriter writer;
    writer.setFilePath(dir.path()); // a folder takes no traces
    for (int i = 0; i < DebugLogWriter::kMaxKeptTraces + 5; ++i)
        writer.enqueue(QString::number(i));
    writer.writeBatch();
    writer.writeBatch();

    writer.setFilePath(dir.filePath(QStringLiteral("debug.log")));
    writer.writeBatch();
    const QList<QByteArray> lines = readAll(writer.filePath()).split('\n');
    ASSERT_EQ(lines.size(), DebugLogWriter::kMaxKeptTraces + 2); // the count, the traces, the last line end
    EXPECT_EQ(lines.at(0), "(5 earlier traces could not be written and were dropped)\r");
    EXPECT_EQ(lines.at(1), "5\r");
    EXPECT_EQ(lines.at(DebugLogWriter::kMaxKeptTraces),
              QByteArray::number(DebugLogWriter::kMaxKeptTraces + 4) + "\r");

    // Once said, the count is done with.
    const QByteArray written = readAll(writer.filePath());
    writer.enqueue(QStringLiteral("later"));
    writer.writeBatch();
    EXPECT_EQ(readAll(writer.filePath()).mid(written.size()), QByteArray("later\r\n"));
}

TEST(DebugLogWriter, ThreadStartsWithStartLineWritesNothingWhenIdleAndStopWritesTheLastBatch)
{
    QTemporaryDir dir;
    const qint64 start = QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch();
    VirtualClock clock(start);
    ScopedClock installed(clock);
    DebugLogWriter writer;
    writer.setFilePath(dir.filePath(QStringLiteral("debug.log")));
    writer.startWriting();
    EXPECT_TRUE(QFile::exists(writer.filePath()));

    // Five rounds of 3 s, the later ones with nothing queued. The virtual pauses pass at once;
    // the safety stop only ends a run whose thread never gets there.
    QDeadlineTimer safety(10000);
    while (clock.msecsSinceEpoch() < start + 5 * 3000 && !safety.hasExpired())
        QThread::yieldCurrentThread();
    writer.enqueue(QStringLiteral("trace"));
    writer.stop();
    EXPECT_FALSE(writer.isRunning());
    EXPECT_EQ(readAll(writer.filePath()), QByteArray("start 2016-03-05 14:07:09\r\ntrace\r\n"));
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
