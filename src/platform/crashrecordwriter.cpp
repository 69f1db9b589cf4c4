#include "platform/crashrecordwriter.h"

#include <cerrno>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A frame line longer than this is cut; a module and a symbol name fit many times over.
constexpr size_t MaxFrameLineBytes = 1024;
constexpr size_t LastLineBytes = sizeof(CrashRecordFormat::EndLine); // "end" and "\n"

// One line built on the stack. Anything past its capacity is cut, never overrun.
class LineBuffer
{
public:
    // Names and frames only: a line break or control byte could forge a line of the record.
    void add(const char *text, size_t limit = CrashRecordFormat::MaxNameBytes)
    {
        for (size_t i = 0; text != nullptr && text[i] != '\0' && i < limit; ++i)
            putPrintable(text[i]);
    }

    void putPrintable(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        put(byte < 0x20 || byte == 0x7f ? '?' : c);
    }

    void addDecimal(int64_t value)
    {
        char digits[24];
        int count = 0;
        // Negative values count down from zero, so the smallest int64 needs no special case.
        const bool negative = value < 0;
        do {
            const int digit = int(value % 10);
            digits[count++] = char('0' + (negative ? -digit : digit));
            value /= 10;
        } while (value != 0);
        if (negative)
            put('-');
        while (count > 0)
            put(digits[--count]);
    }

    void addHex(uint64_t value)
    {
        static const char hexDigits[] = "0123456789abcdef";
        char digits[16];
        int count = 0;
        do {
            digits[count++] = hexDigits[value & 0xf];
            value >>= 4;
        } while (value != 0);
        put('0');
        put('x');
        while (count > 0)
            put(digits[--count]);
    }

    void put(char c)
    {
        if (m_size < sizeof(m_data))
            m_data[m_size++] = c;
    }

    const char *data() const { return m_data; }
    size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

private:
    char m_data[MaxFrameLineBytes];
    size_t m_size = 0;
};

// The record's file, with the count of bytes that went into it.
class RecordOutput
{
public:
    explicit RecordOutput(int fd) : m_fd(fd) {}

    // The line and its "\n"; false when writing failed.
    bool writeLine(LineBuffer line)
    {
        line.put('\n');
        const char *data = line.data();
        size_t size = line.size();
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= size_t(written);
            m_written += size_t(written);
        }
        return true;
    }

    // Whether a line of this size still leaves room for the last line within the limit.
    bool hasRoomFor(const LineBuffer &line) const
    {
        return m_written + line.size() + 1 + LastLineBytes <= size_t(CrashRecordFormat::MaxBytes);
    }

private:
    int m_fd;
    size_t m_written = 0;
};

bool writeText(RecordOutput &output, const char *text)
{
    LineBuffer line;
    line.add(text);
    return output.writeLine(line);
}

// "key=value" with the value added by addValue(LineBuffer &).
template <typename AddValue> bool writeField(RecordOutput &output, const char *key, AddValue addValue)
{
    LineBuffer line;
    line.add(key);
    line.put('=');
    addValue(line);
    return output.writeLine(line);
}

bool writeTextField(RecordOutput &output, const char *key, const char *value)
{
    return writeField(output, key, [value](LineBuffer &line) { line.add(value); });
}

bool writeDecimalField(RecordOutput &output, const char *key, int64_t value)
{
    return writeField(output, key, [value](LineBuffer &line) { line.addDecimal(value); });
}

bool writeHexField(RecordOutput &output, const char *key, uint64_t value)
{
    return writeField(output, key, [value](LineBuffer &line) { line.addHex(value); });
}

// The symbol line of one frame, its module named without its folder: a path can hold the
// user's name, and only the module's name helps read the trace. The line is made by
// backtrace_symbols_fd into a pipe and read back; both ends never block, so a line too long
// for the pipe is cut rather than stopping the handler. Without a pipe, the bare address.
LineBuffer frameLine(void *frame, const int pipeEnds[2])
{
    LineBuffer line;
    if (pipeEnds[0] < 0) {
        line.put('[');
        line.addHex(uint64_t(reinterpret_cast<uintptr_t>(frame)));
        line.put(']');
        return line;
    }
    backtrace_symbols_fd(&frame, 1, pipeEnds[1]);
    char raw[MaxFrameLineBytes];
    size_t rawSize = 0;
    char chunk[512];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            if (chunk[i] != '\n' && rawSize < sizeof(raw))
                raw[rawSize++] = chunk[i];
    }
    // The module path runs up to the first "(" (or "[" when there is no symbol).
    size_t moduleEnd = 0;
    while (moduleEnd < rawSize && raw[moduleEnd] != '(' && raw[moduleEnd] != '[')
        ++moduleEnd;
    size_t start = 0;
    for (size_t i = 0; i < moduleEnd; ++i)
        if (raw[i] == '/')
            start = i + 1;
    for (size_t i = start; i < rawSize; ++i)
        line.putPrintable(raw[i]);
    return line;
}

void writeFrames(RecordOutput &output, void *const *frames, int frameCount)
{
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        pipeEnds[0] = pipeEnds[1] = -1;
    for (int i = 0; i < frameCount; ++i) {
        const LineBuffer line = frameLine(frames[i], pipeEnds);
        if (line.isEmpty())
            continue;
        if (!output.hasRoomFor(line) || !output.writeLine(line))
            break;
    }
    if (pipeEnds[0] >= 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
}

} // namespace

bool CrashRecordWriter::write(int fd, const Facts &facts, void *const *frames, int frameCount)
{
    RecordOutput output(fd);
    bool ok = writeText(output, CrashRecordFormat::Header);
    ok = writeTextField(output, "version", facts.programVersion) && ok;
    ok = writeDecimalField(output, "time", facts.timeMs) && ok;
    ok = writeDecimalField(output, "pid", facts.pid) && ok;
    ok = writeDecimalField(output, "tid", facts.tid) && ok;
    ok = writeDecimalField(output, "signal", facts.signal) && ok;
    ok = writeDecimalField(output, "si_code", facts.siCode) && ok;
    ok = writeHexField(output, "pc", facts.pc) && ok;
    ok = writeHexField(output, "address", facts.address) && ok;
    ok = writeTextField(output, "kind", facts.kind) && ok;
    if (facts.exceptionType != nullptr && facts.exceptionType[0] != '\0')
        ok = writeTextField(output, "exception", facts.exceptionType) && ok;
    ok = writeText(output, CrashRecordFormat::BacktraceLine) && ok;
    if (frames != nullptr && frameCount > 0)
        writeFrames(output, frames, frameCount);
    ok = writeText(output, CrashRecordFormat::EndLine) && ok;
    return ok;
}
