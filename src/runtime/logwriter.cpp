#include "runtime/logwriter.h"

#include "core/configuration.h"
#include "core/logger.h"
#include "core/programexit.h"
#include "core/properties.h"
#include "platform/clock.h"

#include <QDebug>

namespace {
constexpr int kSteps = 20;
constexpr qint64 kStepMs = 100;
} // namespace

LogWriter::LogWriter()
{
    m_finalPass.add([this] { writeAll(); });
}

LogWriter::~LogWriter()
{
    m_finalPass.remove(); // waits while an exit runs it
    stop();
    Clock::JoinScope joining;
    wait();
}

void LogWriter::startWriting()
{
    Clock::instance().announceThread();
    start(QThread::InheritPriority);
}

void LogWriter::addLogger(Logger *logger)
{
    std::lock_guard<std::mutex> lock(m_loggerLock);
    m_loggers[logger] = true;
}

void LogWriter::removeLogger(Logger *logger)
{
    std::lock_guard<std::mutex> lock(m_loggerLock);
    m_loggers.erase(logger);
}

void LogWriter::addProperties(Properties *properties)
{
    std::lock_guard<std::mutex> lock(m_propertiesLock);
    m_properties[properties] = true;
}

void LogWriter::removeProperties(Properties *properties)
{
    std::lock_guard<std::mutex> lock(m_propertiesLock);
    m_properties.erase(properties);
}

void LogWriter::stop()
{
    m_running.store(false);
}

void LogWriter::run()
{
    Clock::instance().threadStarted();
    while (m_running.load()) {
        for (int step = 0; step < kSteps && m_running.load(); ++step)
            sleepMs(kStepMs);
        if (!m_running.load())
            break;
        writeProperties(true);
        if (!m_running.load())
            break;
        writeLoggers(true);
    }
    // Whatever was queued up to the stop is written, so a closing program loses nothing.
    writeAll();
    qDebug().noquote() << QStringLiteral("_log writer stopped");
    emit stopped();
}

void LogWriter::writeAll()
{
    writeProperties(false);
    writeLoggers(false);
}

void LogWriter::writeProperties(bool whileRunning)
{
    std::lock_guard<std::mutex> lock(m_propertiesLock);
    for (const auto &entry : m_properties) {
        if (whileRunning && !m_running.load())
            return;
        entry.first->onWriteItemsTimer();
    }
}

void LogWriter::writeLoggers(bool whileRunning)
{
    std::lock_guard<std::mutex> lock(m_loggerLock);
    for (const auto &entry : m_loggers) {
        if (whileRunning && !m_running.load())
            return;
        entry.first->flush();
    }
    Configuration &configuration = Configuration::instance();
    if (!configuration.pendingItems().isEmpty())
        configuration.writePendingItems();
}
