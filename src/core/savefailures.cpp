#include "core/savefailures.h"

#include "core/debuglog.h"
#include "platform/inifilecheck.h"

SaveFailures &SaveFailures::instance()
{
    // Never deleted: writers on other threads may still report while the program ends.
    static SaveFailures *const failures = new SaveFailures;
    return *failures;
}

SaveFailures::SaveFailures()
{
    IniFileCheck::Judgement::setKeptAsideReport(
        [this](const QString &path, const QString &aside, const QString &reason, const QString &key) {
            reportKeptAside(path, aside, reason, key);
        });
}

void SaveFailures::report(Kind kind, const QString &path)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_reported.contains(kind))
            return;
        m_reported.insert(kind);
    }
    debugLog(QStringLiteral("%1 cannot be written: %2").arg(kind == Settings ? "settings" : "log", path));
    emit failed(kind, path);
}

void SaveFailures::reportKeptAside(const QString &path, const QString &aside, const QString &reason,
                                   const QString &key)
{
    emit keptAside(path, aside, reason, key);
}

void SaveFailures::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reported.clear();
}
