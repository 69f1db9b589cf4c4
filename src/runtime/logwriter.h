#pragma once

#include "core/programexit.h"

#include <QThread>
#include <atomic>
#include <map>
#include <mutex>

class Logger;
class Properties;

// The one thread that writes what the rest of the program only queues: every 2 seconds the
// changed settings of each registered box, the log lines of each registered box and the changed
// whole-program settings, in that order. Box threads and the GUI thread never wait for a file.
//
// When it is stopped it makes one last pass, so nothing queued before the stop is lost; the same
// pass is also a final step of the program's exit, for the ways out that end the process without
// stopping the writer (it does nothing once the writer is gone).
//
// Threads: registration and removal come from the GUI thread; each map has its own lock, held for
// a whole pass over it, so a box removed meanwhile waits for the pass and is never written after
// its removal. The two locks are never held together.
class LogWriter : public QThread
{
    Q_OBJECT
public:
    LogWriter();
    // Stops the writer and waits for it (a last pass included).
    ~LogWriter() override;
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // Starts the flush loop on the writer's thread (a thread the clock keeps in step).
    void startWriting();

    void addLogger(Logger *logger);
    void removeLogger(Logger *logger);
    void addProperties(Properties *properties);
    void removeProperties(Properties *properties);

    bool isWriting() const { return m_running.load(); }

    // One whole pass over every queue, whatever the running flag says.
    void writeAll();

public slots:
    void run() override;
    // Ends the loop within one 100 ms step; the loop then makes its last pass and ends.
    void stop();

signals:
    // The last act of the writer's thread.
    void stopped();

private:
    // One pass; with whileRunning, it breaks off between entries once the writer is stopped.
    void writeProperties(bool whileRunning);
    void writeLoggers(bool whileRunning);

    std::atomic<bool> m_running{true};
    std::mutex m_loggerLock;
    std::map<Logger *, bool> m_loggers;
    std::mutex m_propertiesLock;
    std::map<Properties *, bool> m_properties;
    ProgramExit::Registration m_finalPass;
};
