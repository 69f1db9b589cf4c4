#include "platform/crashrecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <execinfo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

CrashRecordWriter::Facts sampleFacts()
{
    CrashRecordWriter::Facts facts;
    facts.programVersion = "1.0.16";
    facts.timeMs = 1463045415123;
    facts.pid = 4242;
    facts.tid = 4250;
    facts.signal = 11;
    facts.siCode = 2;
    facts.pc = 0x7f12ab34cd56;
    facts.address = 0xffffffffffffffffu;
    return facts;
}

std::vector<void *> currentFrames(int repeatTo = 0)
{
    std::vector<void *> frames(64);
    frames.resize(size_t(backtrace(frames.data(), int(frames.size()))));
    for (size_t i = 0; frames.size() < size_t(repeatTo); ++i)
        frames.push_back(frames[i]);
    return frames;
}

// What the writer puts into a file.
QByteArray written(const CrashRecordWriter::Facts &facts, const std::vector<void *> &frames)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("record"));
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(CrashRecordWriter::write(fd, facts, frames.data(), int(frames.size())));
    close(fd);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sampleRecord()
{
    return written(sampleFacts(), currentFrames());
}

} // namespace

TEST(CrashRecord, readsBackWhatTheWriterWrote)
{
    const std::vector<void *> frames = currentFrames();
    ASSERT_GE(frames.size(), 2u);
    CrashRecordWriter::Facts facts = sampleFacts();
    facts.kind = CrashRecordFormat::KindTerminate;
    facts.exceptionType = typeid(std::runtime_error).name();
    facts.signal = 6;
    facts.siCode = -6;

    CrashRecord record;
    ASSERT_TRUE(CrashRecord::read(written(facts, frames), &record));
    EXPECT_EQ(record.programVersion, "1.0.16");
    EXPECT_EQ(record.timeMs, 1463045415123);
    EXPECT_EQ(record.pid, 4242);
    EXPECT_EQ(record.tid, 4250);
    EXPECT_EQ(record.signal, 6);
    EXPECT_EQ(record.siCode, -6);
    EXPECT_EQ(record.pc, 0x7f12ab34cd56u);
    EXPECT_EQ(record.address, 0xffffffffffffffffu);
    EXPECT_EQ(record.kind, "terminate");
    EXPECT_EQ(record.exceptionType, "std::runtime_error");
    ASSERT_EQ(record.frames.size(), int(frames.size()));
    // An exception whose type has no name still leaves a record that reads.
    facts.exceptionType = "";
    CrashRecord unnamed;
    ASSERT_TRUE(CrashRecord::read(written(facts, frames), &unnamed));
    EXPECT_EQ(unnamed.kind, "terminate");
    EXPECT_EQ(unnamed.exceptionType, "");

    for (const QString &frame : record.frames) {
        EXPECT_TRUE(frame.contains("[0x")) << frame.toStdString();
        EXPECT_FALSE(frame.contains('/')) << "a module's folder can name the user: " << frame.toStdString();
    }
}

TEST(CrashRecord, namesCannotForgeLinesOrGrowTheRecord)
{
    CrashRecordWriter::Facts facts = sampleFacts();
    facts.programVersion = "1.0\nend\npid=1";
    facts.kind = CrashRecordFormat::KindTerminate;
    const std::string longName(5000, 'N');
    facts.exceptionType = longName.c_str();

    const QByteArray bytes = written(facts, currentFrames());
    CrashRecord record;
    ASSERT_TRUE(CrashRecord::read(bytes, &record)) << bytes.toStdString();
    EXPECT_EQ(record.programVersion, "1.0?end?pid=1");
    EXPECT_EQ(record.pid, 4242);
    EXPECT_EQ(record.exceptionType, QString(CrashRecordFormat::MaxNameBytes, 'N'));
}

TEST(CrashRecord, framesStopAtTheSizeLimit)
{
    const std::vector<void *> frames = currentFrames(5000);
    const QByteArray bytes = written(sampleFacts(), frames);
    EXPECT_LE(bytes.size(), CrashRecordFormat::MaxBytes);
    EXPECT_GT(bytes.size(), CrashRecordFormat::MaxBytes - 1024);
    CrashRecord record;
    ASSERT_TRUE(CrashRecord::read(bytes, &record));
    EXPECT_GT(record.frames.size(), 100);
    EXPECT_LT(record.frames.size(), 5000);
}

TEST(CrashRecord, aRecordCutShortIsRefused)
{
    const QByteArray whole = sampleRecord();
    CrashRecord record;
    ASSERT_TRUE(CrashRecord::read(whole, &record));
    for (int size = 0; size < whole.size(); ++size) {
        record.pid = -1;
        EXPECT_FALSE(CrashRecord::read(whole.left(size), &record)) << size;
        EXPECT_EQ(record.pid, -1) << "a refused record leaves the result alone";
    }
}

TEST(CrashRecord, aDamagedRecordIsRefused)
{
    const QByteArray whole = sampleRecord();
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    auto replaced = [&whole](const QByteArray &from, const QByteArray &to) {
        return QByteArray(whole).replace(from, to);
    };
    const std::vector<Case> cases = {
        {"another format version", replaced("corvid-crash 1\n", "corvid-crash 2\n")},
        {"header not first", "\n" + whole},
        {"a field missing", replaced("tid=4250\n", "")},
        {"a field twice", replaced("tid=4250\n", "tid=4250\ntid=4250\n")},
        {"an unknown field", replaced("tid=4250\n", "tid=4250\nenv=HOME\n")},
        {"a line without a key", replaced("tid=4250\n", "tid=4250\n=5\n")},
        {"a number that is no number", replaced("pid=4242", "pid=42x2")},
        {"a padded number", replaced("pid=4242", "pid=04242")},
        {"no process", replaced("pid=4242", "pid=0")},
        {"no signal", replaced("signal=11", "signal=0")},
        {"a signal out of range", replaced("signal=11", "signal=4096")},
        {"an address without 0x", replaced("pc=0x7f12ab34cd56", "pc=7f12ab34cd56")},
        {"an address over 64 bits", replaced("pc=0x7f12ab34cd56", "pc=0x17f12ab34cd5600000")},
        {"an unknown kind", replaced("kind=signal", "kind=dump")},
        {"an exception on a signal", replaced("kind=signal\n", "kind=signal\nexception=St9bad_alloc\n")},
        {"no backtrace line", replaced("backtrace:\n", "")},
        {"an empty frame", replaced("backtrace:\n", "backtrace:\n\n")},
        {"a line after the end", whole + "x\n"},
        {"the end twice", whole + "end\n"},
        {"a NUL byte", replaced("version=1.0.16", QByteArray("version=1.0\0", 12))},
        {"over the size limit",
         replaced("backtrace:\n", "backtrace:\n" + QByteArray(CrashRecordFormat::MaxBytes, 'f') + "\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.bytes, whole);
        CrashRecord record;
        EXPECT_FALSE(CrashRecord::read(c.bytes, &record));
    }
}
