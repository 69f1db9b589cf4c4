#include "core/debuglogwriter.h"

#include "core/keptlines.h"
#include "core/systemtools.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kPeriodMs = 3000;
constexpr qint64 kSliceMs = 100; // lets stop() end the pause early
} // namespace

DebugLogWriter &DebugLogWriter::instance()
{
    static DebugLogWriter writer;
    return writer;
}

DebugLogWriter::DebugLogWriter() = default;

DebugLogWriter::~DebugLogWriter()
{
    stop();
}

void DebugLogWriter::enqueue(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.append(text);
}

void DebugLogWriter::setFilePath(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_filePath = path;
}

QString DebugLogWriter::filePath() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_filePath;
}

void DebugLogWriter::startWriting()
{
    m_running.store(true);
    const QString path = filePath();
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    if (!isRunning()) {
        // Queued before the thread runs, so it always leads the traces of this run.
        enqueue(QStringLiteral("start ") +
                Clock::instance().currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        start();
    }
}

void DebugLogWriter::stop()
{
    m_running.store(false);
    if (isRunning())
        wait();
    // What was traced since the last round (or since an earlier stop) still reaches the file.
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        pending = !m_queue.isEmpty();
    }
    if (pending)
        writeBatch();
}

void DebugLogWriter::writeBatch()
{
    // One writer at a time, so traces put back after a failed write keep their order.
    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    QStringList traces;
    QString path;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        traces.swap(m_queue);
        path = m_filePath;
    }
    if (traces.isEmpty() && m_dropped == 0)
        return;
    QString text;
    if (m_dropped > 0)
        text +=
            QStringLiteral("(%1 earlier traces could not be written and were dropped)\r\n").arg(m_dropped);
    for (const QString &trace : qAsConst(traces))
        text += trace + QStringLiteral("\r\n");
    if (!path.isEmpty() && appendTextToFile(path, text) == 1) {
        m_dropped = 0;
        return;
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    keepUnwrittenLines(m_queue, traces, kMaxKeptTraces, m_dropped);
}

void DebugLogWriter::run()
{
    Clock &clock = Clock::instance();
    while (m_running.load()) {
        for (qint64 slept = 0; slept < kPeriodMs && m_running.load(); slept += kSliceMs)
            clock.sleepMs(kSliceMs);
        if (m_running.load())
            writeBatch();
    }
}
