// Crash records read back at the next start, and what the crash handler writes.
// Input: the record's bytes. The writer is fed the input as the version and exception type names.
#include "fuzzsupport.h"
#include "platform/crashrecord.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {
// What the writer puts into a file, read back from memory.
QByteArray writtenWith(const QByteArray &name)
{
    const int fd = memfd_create("corvid-fuzz-record", MFD_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    CrashRecordWriter::Facts facts;
    facts.programVersion = name.constData();
    facts.pid = 1;
    facts.tid = 1;
    facts.signal = 6;
    facts.kind = CrashRecordFormat::KindTerminate;
    facts.exceptionType = name.constData();
    CrashRecordWriter::write(fd, facts, nullptr, 0);
    QByteArray bytes(int(lseek(fd, 0, SEEK_END)), '\0');
    pread(fd, bytes.data(), size_t(bytes.size()), 0);
    close(fd);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // What a damaged record shows the user: whole lines of plain text, never past the limit.
    int shown = 0;
    for (const QString &line : CrashRecord::readableLines(bytes)) {
        Fuzz::require(!line.contains(QChar()) && !line.contains(QLatin1Char('\n')),
                      "a shown line is one line of text");
        shown += line.toUtf8().size() + 1;
    }
    Fuzz::require(shown <= CrashRecordFormat::MaxBytes, "what is shown stays within a record's limit");
    CrashRecord record;
    if (CrashRecord::read(bytes, &record)) {
        Fuzz::require(bytes.size() <= CrashRecordFormat::MaxBytes, "an accepted record is within the limit");
        Fuzz::require(!CrashRecord::read(bytes.chopped(1), &record), "a record cut short is refused");
        Fuzz::require(record.pid > 0 && record.tid > 0 && record.signal > 0,
                      "an accepted record names its crash");
    }

    // Names with line breaks or control bytes must not break or forge a record.
    const QByteArray name = bytes.left(2 * CrashRecordFormat::MaxNameBytes).replace('\0', 'x');
    CrashRecord written;
    Fuzz::require(CrashRecord::read(writtenWith(name), &written), "every written record reads back",
                  QString::fromLatin1(name.toHex()));
    Fuzz::require(written.pid == 1 && written.signal == 6 && written.frames.isEmpty(),
                  "a name cannot change another field", QString::fromLatin1(name.toHex()));
    return 0;
}
