#include "device/enginekeeper.h"

#include "core/adbrunner.h"
#include "core/debuglog.h"
#include "device/engine.h"
#include "platform/clock.h"

namespace {
constexpr qint64 kCheckPeriodMs = 2000;
}

EngineKeeper::EngineKeeper(QObject *parent) : QObject(parent) {}

void EngineKeeper::stop()
{
    m_running.store(false);
    Clock::instance().wakeSleepers();
}

void EngineKeeper::restartADBServer()
{
    debugLog(QStringLiteral("close other adb process"));
    const Engine::AdbPortHolder holder = Engine::fixAdbPort();
    {
        QMutexLocker lock(&m_mutex);
        m_adbPortHolder = holder;
    }
    debugLog(QStringLiteral("restart adb"));
    Engine::forceKillAdb();
    const QString output = runAdb(QStringLiteral("start-server"));
    debugLog(QStringLiteral("result ") + output);
    const int result = output.contains(QLatin1String("started successfully")) ? 1 : 0;
    if (result == 1)
        debugLog(QStringLiteral("adb started"));
    {
        QMutexLocker lock(&m_mutex);
        m_adbStartFailure = result == 1 ? QString() : output.trimmed();
    }
    emit started(result);

    while (m_running.load()) {
        Clock::instance().sleepMsUntil(kCheckPeriodMs, [this] { return !m_running.load(); });
        if (!m_running.load())
            break;
        killStuckCalls();
    }
}

Engine::AdbPortHolder EngineKeeper::adbPortHolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_adbPortHolder;
}

QString EngineKeeper::adbStartFailure() const
{
    QMutexLocker lock(&m_mutex);
    return m_adbStartFailure;
}

int EngineKeeper::killStuckCalls()
{
    QList<qint64> pids;
    const QList<quint32> threads = collectStuckAdbThreads(&pids);
    int killed = 0;
    for (int i = 0; i < threads.size(); ++i) {
        debugLog(QStringLiteral("kill adb process id %1").arg(threads.at(i)));
        // A call that ended meanwhile was not killed: its engine's status is its own answer.
        if (!killStuckAdbCall(threads.at(i), pids.at(i)))
            continue;
        Engine::setDeviceStatusOfThread(threads.at(i), DeviceOffline);
        ++killed;
    }
    return killed;
}
