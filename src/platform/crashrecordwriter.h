#pragma once

#include <cstdint>

// The crash record as the crash handler writes it, with async-signal-safe calls only: no
// allocation, no locks, no stdio. Layout (every line ends with "\n"):
//
//   corvid-crash 1
//   version=<program version>
//   time=<ms since the epoch>
//   pid=<process id>
//   tid=<thread id>
//   signal=<signal number>
//   si_code=<si_code>
//   pc=0x<hex>
//   address=0x<hex>
//   kind=signal | terminate
//   exception=<mangled type name>      (terminate only, when an exception was active)
//   backtrace:
//   <one line per frame: module file name (no folder), symbol and offset, address>
//   end
//
// A record holds no memory contents, settings or environment, so no account secret can leave
// the machine with it.
namespace CrashRecordFormat {
constexpr char Header[] = "corvid-crash 1";
constexpr char BacktraceLine[] = "backtrace:";
constexpr char EndLine[] = "end";
constexpr char KindSignal[] = "signal";
constexpr char KindTerminate[] = "terminate";
// A whole record, frames included, never grows past this.
constexpr int MaxBytes = 64 * 1024;
// Longer version or type-name texts are cut; they are identifiers, not data.
constexpr int MaxNameBytes = 512;
} // namespace CrashRecordFormat

namespace CrashRecordWriter {
struct Facts
{
    const char *programVersion = "";
    int64_t timeMs = 0;
    int64_t pid = 0;
    int64_t tid = 0;
    int signal = 0;
    int siCode = 0;
    uint64_t pc = 0;
    uint64_t address = 0;
    const char *kind = CrashRecordFormat::KindSignal;
    const char *exceptionType = nullptr; // terminate only; null (or empty) when no exception was active
};

// Writes the whole record into fd, the frame lines made by backtrace_symbols_fd. Frames that
// would take the record past MaxBytes are left out. False when a write failed.
bool write(int fd, const Facts &facts, void *const *frames, int frameCount);
} // namespace CrashRecordWriter
