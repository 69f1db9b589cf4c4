#pragma once

#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>

// Appends the queued debug traces to the debug log file every 3 seconds.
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

    // One round of the loop: appends the queued traces as one batch (an empty queue appends an
    // empty line) and empties the queue; the batch is lost when the file cannot be opened.
    void writeBatch();

protected:
    void run() override;

private:
    std::atomic<bool> m_running{false};
    mutable std::mutex m_queueMutex;
    QStringList m_queue;
    QString m_filePath;
};
