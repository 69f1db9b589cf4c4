// The faults the world injects: reading them from the world file, acting them out through the
// seams, and keeping the fault log.
#include "platform/clock.h"
#include "world/faultschedule.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"
#include "world/virtualprocesses.h"
#include "world/worldscheduler.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QMutexLocker>
#include <algorithm>

namespace {
// The exit code a kill of the emulator leaves, as "taskkill /f" does.
constexpr int kKilledExitCode = 1;
const QString kOffline = QStringLiteral("offline");

QString killEmulator(qint64 pid)
{
    if (pid == 0 || !VirtualProcesses::kill(pid, kKilledExitCode))
        return QStringLiteral("not running");
    return QStringLiteral("process %1 killed").arg(pid);
}

QString joined(const QString &detail, const QString &found)
{
    return detail.isEmpty() ? found : detail + QStringLiteral("; ") + found;
}
} // namespace

bool SimulatedWorld::parseFaults(const QJsonValue &value, const QStringList &instances,
                                 QList<WorldFault> *faults, QString *error)
{
    faults->clear();
    if (value.isUndefined())
        return true;
    const QJsonObject object = value.toObject();
    const QStringList known = {QStringLiteral("list"), QStringLiteral("schedule"),
                               QStringLiteral("sceneTexts")};
    if (!value.isObject()) {
        *error = QStringLiteral("\"faults\" must be an object");
        return false;
    }
    for (const QString &key : object.keys()) {
        if (!known.contains(key)) {
            *error = QStringLiteral("faults: unknown field \"%1\"").arg(key);
            return false;
        }
    }

    QList<QMap<QString, QString>> sceneTexts;
    const QJsonValue texts = object.value(QLatin1String("sceneTexts"));
    if (!texts.isUndefined() && !texts.isArray()) {
        *error = QStringLiteral("faults: \"sceneTexts\" must be a list");
        return false;
    }
    for (const QJsonValue &entry : texts.toArray()) {
        QMap<QString, QString> set;
        if (!WorldFault::parseSceneTexts(entry, &set)) {
            *error = QStringLiteral("faults: each of \"sceneTexts\" must map some of %1 to texts")
                         .arg(WorldFault::kSceneTextKeys.join(QStringLiteral(", ")));
            return false;
        }
        sceneTexts << set;
    }

    QList<WorldFault> found;
    const QJsonValue list = object.value(QLatin1String("list"));
    if (!list.isUndefined() && !list.isArray()) {
        *error = QStringLiteral("faults: \"list\" must be a list");
        return false;
    }
    for (const QJsonValue &entry : list.toArray()) {
        WorldFault fault;
        if (!WorldFault::parse(entry.toObject(), &fault, error))
            return false;
        if (WorldFault::isPerInstance(fault.kind) && !instances.contains(fault.instance)) {
            *error = QStringLiteral("fault %1: no instance \"%2\"")
                         .arg(WorldFault::kindName(fault.kind), fault.instance);
            return false;
        }
        found << fault;
    }
    const QJsonValue schedule = object.value(QLatin1String("schedule"));
    if (!schedule.isUndefined()) {
        FaultSchedule::Options options;
        if (!schedule.isObject()) {
            *error = QStringLiteral("faults: \"schedule\" must be an object");
            return false;
        }
        if (!FaultSchedule::parse(schedule.toObject(), instances, sceneTexts, &options, error))
            return false;
        found << FaultSchedule::plan(options);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const WorldFault &a, const WorldFault &b) { return a.atMs < b.atMs; });
    *faults = found;
    return true;
}

bool SimulatedWorld::inject(const WorldFault &fault)
{
    std::optional<InstanceInfo> info;
    if (WorldFault::isPerInstance(fault.kind)) {
        const int slash = fault.instance.indexOf(QLatin1Char('/'));
        info = findInstance(fault.instance.left(slash), fault.instance.mid(slash + 1));
        if (slash < 0 || !info)
            return false;
    }
    recordFault(fault, applyFault(fault, info ? &*info : nullptr));
    return true;
}

QString SimulatedWorld::applyFault(const WorldFault &fault, const InstanceInfo *instance)
{
    using Kind = WorldFault::Kind;
    const std::shared_ptr<SimulatedDevice> device = instance ? instance->device : nullptr;
    const std::shared_ptr<SimulatedGame> game = instance ? instance->game : nullptr;
    const auto closeGame = [&]() -> QString {
        if (!fault.closeGame)
            return QString();
        return device->closeApp() ? QStringLiteral("game closed") : QStringLiteral("game not running");
    };
    switch (fault.kind) {
    case Kind::EmulatorKilled:
        return killEmulator(instance->processId);
    case Kind::BootHangs:
        failNextBoots(fault.instance, fault.count);
        return killEmulator(instance->processId);
    case Kind::DeviceOffline: {
        const QString before = device->state();
        device->setState(kOffline);
        if (fault.durationMs > 0 && before != kOffline) {
            const std::weak_ptr<SimulatedDevice> held = device;
            m_scheduler->schedule(fault.durationMs, [held, before] {
                const std::shared_ptr<SimulatedDevice> back = held.lock();
                if (back && back->state() == kOffline)
                    back->setState(before);
            });
        }
        return closeGame();
    }
    case Kind::AdbHangs:
        device->holdCalls(device->callsToHold() + fault.count);
        return closeGame();
    case Kind::GameClosed:
        return device->closeApp() ? QStringLiteral("closed") : QStringLiteral("not running");
    case Kind::PanelHangs:
        game->hangPanels();
        return QString();
    case Kind::Popup:
        return game->showPopup(fault.popup) ? QStringLiteral("shown") : QStringLiteral("at the next city");
    case Kind::UnknownScreen:
        return game->showUnknownScreen() ? QStringLiteral("shown") : QStringLiteral("after the next loading");
    case Kind::SceneLines: {
        SceneTextReceiver receiver;
        {
            QMutexLocker lock(&m_mutex);
            receiver = m_sceneTextReceiver;
        }
        if (!receiver)
            return QStringLiteral("no receiver");
        for (auto it = fault.sceneTexts.cbegin(); it != fault.sceneTexts.cend(); ++it)
            receiver(it.key(), it.value());
        return QString();
    }
    }
    return QString();
}

void SimulatedWorld::recordFault(const WorldFault &fault, const QString &found)
{
    FaultRecord record;
    record.msecs = Clock::instance().msecsSinceEpoch();
    record.kind = fault.kind;
    record.instance = fault.instance;
    record.detail = found.isEmpty() ? fault.detail() : joined(fault.detail(), found);
    QMutexLocker lock(&m_mutex);
    m_faultLog << record;
    if (m_root.isEmpty())
        return;
    QFile file(m_root + QStringLiteral("faults.log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QStringLiteral("%1 %2 %3 %4\n")
                       .arg(QDateTime::fromMSecsSinceEpoch(record.msecs)
                                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                            WorldFault::kindName(record.kind),
                            record.instance.isEmpty() ? QStringLiteral("-") : record.instance, record.detail)
                       .toUtf8());
}

QList<WorldFault> SimulatedWorld::plannedFaults() const
{
    QMutexLocker lock(&m_mutex);
    return m_plannedFaults;
}

QList<SimulatedWorld::FaultRecord> SimulatedWorld::faultLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_faultLog;
}

void SimulatedWorld::setSceneTextReceiver(SceneTextReceiver receiver)
{
    QMutexLocker lock(&m_mutex);
    m_sceneTextReceiver = std::move(receiver);
}
