#pragma once

#include "core/line.h"
#include "core/programexit.h"

#include <QList>
#include <QObject>
#include <atomic>
#include <mutex>

// The log of one game box. Lines are queued in memory and appended to the box's log file by
// the flusher thread, and once more on the program's way out; while the box is the one shown,
// each line also goes to the main window.
class Logger : public QObject
{
    Q_OBJECT
public:
    explicit Logger(int boxIndex, QObject *parent = nullptr);
    // Writes what is still queued, so no line is lost when a box goes away.
    ~Logger() override;

    void logLevel0(const QString &message) { log(0, message); }
    void logLevel1(const QString &message) { log(1, message); }
    void logLevel2(const QString &message) { log(2, message); }

    void setAcctIndex(int acctIndex) { m_acctIndex.store(acctIndex); }
    void activate() { m_active.store(true); }
    void deactivate() { m_active.store(false); }
    bool isActive() const { return m_active.load(); }

    // Appends every queued line to the log file and empties the queue. Lines the file did not
    // take stay queued for the next flush, at most kMaxKeptLines of them: beyond that the
    // oldest are dropped, and the next line written says how many.
    void flush();
    static constexpr int kMaxKeptLines = 20000;
    int queuedLines() const
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        return m_queue.size();
    }

    QString logFilePath() const { return m_logFilePath; }
    int boxIndex() const { return m_boxIndex; }

    // "[box-acct]MM-dd hh:mm:ss message" with box and account counted from 1.
    static QString formatLine(int boxIndex, int acctIndex, const QDateTime &time, const QString &message);
    // The message cut to at most maxBytes of its local 8-bit form, never inside a character.
    static QString clipToBytes(const QString &message, int maxBytes);

signals:
    void active_logger_updated(const Line &line);

private:
    void log(int level, const QString &message);

    const int m_boxIndex;
    const QString m_logFilePath;
    std::atomic<bool> m_active{false};
    std::atomic<int> m_acctIndex{0};
    mutable std::mutex m_queueMutex;
    QList<Line> m_queue;
    std::mutex m_flushMutex;
    int m_dropped = 0; // guarded by m_flushMutex
    ProgramExit::Registration m_finalWrite;
};
