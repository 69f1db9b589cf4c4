#include "core/logger.h"

#include "core/keptlines.h"
#include "core/savefailures.h"
#include "core/systemtools.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDebug>
#include <QTextCodec>

namespace {
constexpr int kMaxMessageBytes = 1023;
} // namespace

Logger::Logger(int boxIndex, QObject *parent)
    : QObject(parent), m_boxIndex(boxIndex),
      m_logFilePath(
          Paths::programDir() + QStringLiteral("/Corvid/logs/") +
          QStringLiteral("%1 [%2].log")
              .arg(Clock::instance().currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")))
              .arg(boxIndex + 1))
{
    // Lines cross threads by queued signals.
    static const int lineType = qRegisterMetaType<Line>("Line");
    Q_UNUSED(lineType)
    m_finalWrite.add([this] { flush(); });
}

Logger::~Logger()
{
    m_finalWrite.remove();
    flush();
}

QString Logger::formatLine(int boxIndex, int acctIndex, const QDateTime &time, const QString &message)
{
    return QStringLiteral("[%1-%2]%3 %4")
        .arg(boxIndex + 1)
        .arg(acctIndex + 1)
        .arg(time.toString(QStringLiteral("MM-dd hh:mm:ss")), message);
}

QString Logger::clipToBytes(const QString &message, int maxBytes)
{
    const QByteArray bytes = message.toLocal8Bit();
    if (bytes.size() <= maxBytes)
        return message;
    // Count whole characters (a surrogate pair is one), so a multi-byte character is never split.
    QTextCodec *codec = QTextCodec::codecForLocale();
    int used = 0;
    int end = 0;
    while (end < message.size()) {
        const int width = (message.at(end).isHighSurrogate() && end + 1 < message.size()) ? 2 : 1;
        used += codec->fromUnicode(message.constData() + end, width).size();
        if (used > maxBytes)
            break;
        end += width;
    }
    return message.left(end);
}

void Logger::log(int level, const QString &message)
{
    const QString text = clipToBytes(message, kMaxMessageBytes);
    const QString line =
        formatLine(m_boxIndex, m_acctIndex.load(), Clock::instance().currentDateTime(), text);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.append(Line(line, level));
    }
    qDebug().noquote() << line;
    if (m_active.load())
        emit active_logger_updated(Line(line, level));
}

void Logger::flush()
{
    // One writer at a time, so lines put back after a failed write keep their order.
    std::lock_guard<std::mutex> flushLock(m_flushMutex);
    QList<Line> lines;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        lines.swap(m_queue);
    }
    if (lines.isEmpty() && m_dropped == 0)
        return;
    QString text;
    if (m_dropped > 0)
        text += tr("(%1 earlier lines could not be written and were dropped)").arg(m_dropped) +
                QStringLiteral("\r\n");
    for (const Line &line : qAsConst(lines))
        text += line.text() + QStringLiteral("\r\n");
    if (appendTextToFile(m_logFilePath, text) == 1) {
        m_dropped = 0;
        return;
    }
    SaveFailures::instance().report(SaveFailures::Log, m_logFilePath);
    std::lock_guard<std::mutex> lock(m_queueMutex);
    keepUnwrittenLines(m_queue, lines, kMaxKeptLines, m_dropped);
}
