#include "core/debuglog.h"

#include "core/debuglogwriter.h"
#include "core/programexit.h"

#include <QDebug>
#include <atomic>
#include <mutex>

namespace {
std::atomic<int> g_debugLevel{0};
}

void debugLog(const QString &text)
{
    qDebug().noquote() << text;
    if (g_debugLevel.load() > 0)
        DebugLogWriter::instance().enqueue(text);
}

void setDebugLogPath(const QString &path)
{
    DebugLogWriter::instance().setFilePath(path);
}

void setDebugLevel(int level)
{
    g_debugLevel.store(level);
    if (level > 0) {
        static std::once_flag registered;
        std::call_once(registered, [] {
            ProgramExit::addFinalStep([] { DebugLogWriter::instance().stop(); }, ProgramExit::Stage::Tracing);
        });
        DebugLogWriter::instance().startWriting();
    }
}

int debugLevel()
{
    return g_debugLevel.load();
}
