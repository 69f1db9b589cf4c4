#pragma once

#include <QString>

// Catches the process's fatal faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and exceptions
// that reach std::terminate, and leaves one crash record (CrashRecord) for the next start to
// report. The handler runs nothing but async-signal-safe calls: nothing else in a crashed
// process can be trusted, so no exit step, log flush or settings write runs after a crash.
//
// The first faulting thread writes the record; threads that fault meanwhile wait for it to end
// the process. The record is written as "<ms>_<pid>.part" (owner only) and renamed "<ms>_<pid>.rec"
// when complete; then the default action is restored and the signal raised again, so the
// process ends as the fault would have ended it. An exception reaching std::terminate records
// its type name (never what(): it may carry any text) and then aborts without a second record.
class CrashCapture
{
public:
    // The first statement of main: installs the handlers, prepares the calling thread and loads
    // what the backtrace needs, so nothing has to be loaded inside the handler. Harmless again.
    static void install();
    // Where records go from now on (created when missing); until it is set, or when it cannot
    // be used, records go to standard error. False when the folder cannot be created.
    static bool setRecordFolder(const QString &folder);
    // Gives the calling thread an alternate signal stack, so a stack overflow on it is recorded
    // too; every thread the program starts calls it first. Freed when the thread ends.
    static void prepareThread();
};
