#include "core/programexit.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace {
struct Entry
{
    ProgramExit::Stage stage;
    std::function<void()> step;
};

struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<quint64, Entry> entries; // ordered by registration
    quint64 nextId = 1;
    bool passRunning = false;
    std::thread::id runner;     // the thread of the running pass
    quint64 runningId = 0;      // the step it runs now, 0 between steps
    bool exitClaimed = false;   // an exitNow is on its way out
    std::thread::id exitThread; // ... on this thread
    int waiting = 0;
};

// Never destroyed: steps may run while the process's static objects are being torn down.
State &state()
{
    static State *const shared = new State;
    return *shared;
}

// True while an EntryGuard holds main's run: an exit() meanwhile did not come through main.
std::atomic<bool> g_entryRunning{false};

void runOnProcessExit()
{
    if (g_entryRunning.load())
        ProgramExit::runFinalSteps();
}

// exit() runs its handlers and the destructors of static objects in the reverse order of their
// registration, so the later the handler is registered, the more of the process is still there
// when the steps run. It is registered once the event loop runs: everything made while starting
// outlives it. The steps write through QSettings, whose process-wide caches are made on first use:
// made here if nothing used them yet, they outlive the handler too.
void registerProcessExitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        {
            QSettings unused(QString(), QSettings::IniFormat);
        }
        std::atexit(runOnProcessExit);
    });
}

quint64 addEntry(std::function<void()> step, ProgramExit::Stage stage)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const quint64 id = s.nextId++;
    s.entries.emplace(id, Entry{stage, std::move(step)});
    return id;
}

template <typename Predicate> void waitUntil(State &s, std::unique_lock<std::mutex> &lock, Predicate done)
{
    if (done())
        return;
    ++s.waiting;
    s.changed.wait(lock, done);
    --s.waiting;
}

// The next step of the stage registered after `after`; 0 when none is left.
quint64 nextStep(const State &s, ProgramExit::Stage stage, quint64 after)
{
    for (auto it = s.entries.upper_bound(after); it != s.entries.end(); ++it) {
        if (it->second.stage == stage)
            return it->first;
    }
    return 0;
}
} // namespace

void ProgramExit::Registration::add(std::function<void()> step, Stage stage)
{
    remove();
    m_id = addEntry(std::move(step), stage);
}

void ProgramExit::Registration::remove()
{
    if (m_id == 0)
        return;
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.entries.erase(m_id);
    const quint64 id = m_id;
    const std::thread::id self = std::this_thread::get_id();
    waitUntil(s, lock, [&] { return s.runningId != id || s.runner == self; });
    m_id = 0;
}

ProgramExit::EntryGuard::EntryGuard(QCoreApplication &application)
    : m_aboutToQuit(QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
                                     [] { ProgramExit::runFinalSteps(); }))
{
    g_entryRunning.store(true);
    QTimer::singleShot(0, &application, [] { registerProcessExitOnce(); });
}

ProgramExit::EntryGuard::~EntryGuard()
{
    g_entryRunning.store(false);
    QObject::disconnect(m_aboutToQuit);
    runFinalSteps();
}

void ProgramExit::addFinalStep(std::function<void()> step, Stage stage)
{
    addEntry(std::move(step), stage);
}

void ProgramExit::runFinalSteps()
{
    State &s = state();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.passRunning) {
        if (s.runner != self)
            waitUntil(s, lock, [&] { return !s.passRunning; });
        return;
    }
    s.passRunning = true;
    s.runner = self;
    for (const Stage stage : {Stage::Settle, Stage::Writes, Stage::Tracing}) {
        // Looked up afresh each time: steps removed meanwhile are skipped, and steps added by a
        // step (an object first created while writing) still run in this pass.
        quint64 last = 0;
        while (const quint64 id = nextStep(s, stage, last)) {
            last = id;
            const std::function<void()> step = s.entries.at(id).step;
            s.runningId = id;
            lock.unlock();
            step();
            lock.lock();
            s.runningId = 0;
            s.changed.notify_all();
        }
    }
    s.passRunning = false;
    s.runner = std::thread::id();
    s.changed.notify_all();
}

void ProgramExit::exitNow(int code)
{
    State &s = state();
    const std::thread::id self = std::this_thread::get_id();
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.exitClaimed) {
            s.exitClaimed = true;
            s.exitThread = self;
            first = true;
        } else if (s.exitThread == self) {
            // Asked again from one of its own steps: nothing is left to wait for.
            std::_Exit(code);
        }
    }
    runFinalSteps();
    if (!first) {
        // The first caller ends the process once its pass is over.
        std::unique_lock<std::mutex> lock(s.mutex);
        waitUntil(s, lock, [] { return false; });
    }
    std::_Exit(code);
}

int ProgramExit::waitingCallers()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.waiting;
}
