#pragma once

#include <QMetaObject>
#include <QtGlobal>
#include <functional>

class QCoreApplication;

// The program's own way out. Every object that queues writes (settings, box log lines, debug
// traces) registers a final step that writes them; the steps run on every way out but a crash:
// when the event loop is about to end, when main returns, and in exitNow.
//
// Steps run in stages: first the threads that still queue data are let finish (within a bound),
// then everything that writes queued data (and may trace while doing so), then the debug log
// writer, so the traces of the writes still reach the debug log. Within a stage they run in the
// order they were registered.
//
// Threads: one pass runs at a time. A caller that finds a pass running on another thread waits
// until it has ended (a second exitNow leaves the process to the first); an object removing its
// step waits while another thread runs that step, so a step never outlives its object.
class ProgramExit
{
public:
    enum class Stage {
        Settle,  // the threads that queue writes end first, within a bound
        Writes,  // queued settings and log lines
        Tracing, // the debug log writer: ends after every step that may trace
    };

    // A final step owned by an object: added when the object is ready, removed when it goes.
    class Registration
    {
    public:
        Registration() = default;
        ~Registration() { remove(); }
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

        // Registers the step (replacing one this registration holds).
        void add(std::function<void()> step, Stage stage = Stage::Writes);
        // Unregisters the step; waits while another thread runs it. Idempotent.
        void remove();

    private:
        quint64 m_id = 0;
    };

    // Held by main for its whole run: the final steps run when the application's event loop is
    // about to end and once more when main returns (after the window and its boxes are gone).
    // They also run when the process calls exit() from within the loop, as Qt's X11 plug-in does
    // when the display goes away.
    class EntryGuard
    {
    public:
        explicit EntryGuard(QCoreApplication &application);
        ~EntryGuard();
        EntryGuard(const EntryGuard &) = delete;
        EntryGuard &operator=(const EntryGuard &) = delete;

    private:
        QMetaObject::Connection m_aboutToQuit;
    };

    // A step for the rest of the process's life (objects that are never deleted).
    static void addFinalStep(std::function<void()> step, Stage stage = Stage::Writes);
    // Runs every registered step once, stage by stage. Steps stay registered, so a later way out
    // writes what was queued since. Returns at once when called from inside a step; waits for a
    // pass running on another thread instead of starting its own.
    static void runFinalSteps();
    // Runs the final steps and ends the process with the code. When another thread is already
    // on its way out, waits for its steps and leaves the exit (and its code) to it.
    [[noreturn]] static void exitNow(int code);

    // Callers now waiting for a pass or a step that another thread runs.
    static int waitingCallers();
};
