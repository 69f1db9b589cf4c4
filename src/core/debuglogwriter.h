#pragma once

#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>

// Appends the queued debug traces to the debug log file every 3 seconds, each as a whole line.
class DebugLogWriter : public QThread
{
public:
    static DebugLogWriter &instance();

    DebugLogWriter();
    // Stops the thread (writing its last batch), so no running thread is destroyed at exit.
    ~DebugLogWriter() override;

    void enqueue(const QString &text);
    void setFilePath(const QString &path);
    QString filePath() const;

    // Creates the file when missing and starts the thread unless it runs.
    void startWriting();
    // Ends the loop and waits for the thread, then writes what is still queued (also traces
    // queued after an earlier stop).
    void stop();

    // One round of the loop: appends the queued traces as one batch and empties the queue; an
    // empty queue writes nothing. A batch the file did not take whole leaves nothing of it there
    // and stays queued, ahead of newer traces, for the next round, at most kMaxKeptTraces of
    // them: beyond that the oldest are dropped, and the next batch written says how many.
    void writeBatch();
    static constexpr int kMaxKeptTraces = 20000;

protected:
    void run() override;

private:
    std::atomic<bool> m_running{false};
    mutable std::mutex m_queueMutex;
    QStringList m_queue;
    QString m_filePath;
    std::mutex m_writeMutex;
    int m_dropped = 0; // guarded by m_writeMutex
};
