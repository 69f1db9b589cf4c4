#include "world/faultschedule.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
// Smallest gap between two faults of one instance: below it a box cannot get over one.
constexpr qint64 kMinGapMs = 60 * 1000;

template <typename T> class Dealer
{
public:
    Dealer(QList<T> items, QRandomGenerator &random) : m_items(std::move(items)), m_random(random) {}

    // The next item of the round; a new shuffled round when one is used up.
    T next()
    {
        if (m_round.isEmpty()) {
            m_round = m_items;
            for (int i = m_round.size() - 1; i > 0; --i)
                m_round.swapItemsAt(i, int(m_random.bounded(i + 1)));
        }
        return m_round.takeFirst();
    }

private:
    QList<T> m_items;
    QList<T> m_round;
    QRandomGenerator &m_random;
};

bool seconds(const QJsonObject &object, const char *name, qint64 *ms, QString *error)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        return true;
    const double d = value.toDouble(-1);
    if (!value.isDouble() || !(d >= 0 && d <= 366.0 * 24 * 3600) || d != std::floor(d)) {
        *error = QStringLiteral("fault schedule: \"%1\" must be whole seconds").arg(QLatin1String(name));
        return false;
    }
    *ms = qint64(d) * 1000;
    return true;
}

// A list of names, not empty: a misspelt key or a lone name would plan nothing without a word.
bool readNames(const QJsonObject &object, const char *name, QString *error)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isArray() || value.toArray().isEmpty()) {
        *error = QStringLiteral("fault schedule: \"%1\" must be a list of names, not empty")
                     .arg(QLatin1String(name));
        return false;
    }
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString()) {
            *error = QStringLiteral("fault schedule: \"%1\" must hold names only").arg(QLatin1String(name));
            return false;
        }
    }
    return true;
}

// How many faults the plan holds at most: each instance's slots from its staggered start.
qint64 mostFaults(const FaultSchedule::Options &options)
{
    const qint64 instances = options.instances.size();
    qint64 most = 0;
    for (qint64 i = 0; i < instances; ++i) {
        const qint64 span = options.toMs - options.fromMs - options.gapMs * i / instances;
        if (span > 0)
            most += (span + options.gapMs - 1) / options.gapMs;
    }
    return most;
}
} // namespace

QList<WorldFault> FaultSchedule::plan(const Options &options)
{
    QRandomGenerator random(options.seed);
    QList<WorldFault::Kind> kinds = options.kinds;
    if (options.sceneTexts.isEmpty())
        kinds.removeAll(WorldFault::Kind::SceneLines);
    if (kinds.isEmpty() || options.instances.isEmpty() || options.gapMs <= 0)
        return {};

    // Each instance's times: one per gap, the instances spread over the gap, a little jitter.
    struct Slot
    {
        qint64 atMs;
        QString instance;
    };
    QList<Slot> times;
    const int instances = options.instances.size();
    for (int i = 0; i < instances; ++i) {
        const qint64 offset = options.gapMs * i / instances;
        for (qint64 start = options.fromMs + offset; start < options.toMs; start += options.gapMs) {
            const qint64 jitter =
                qint64(random.bounded(quint32(qMax<qint64>(1, options.gapMs / (4 * instances)))));
            const qint64 at = (start + jitter) / 1000 * 1000; // whole seconds, as the world file has them
            if (at < options.toMs)
                times << Slot{at, options.instances.at(i)};
        }
    }
    std::stable_sort(times.begin(), times.end(),
                     [](const Slot &a, const Slot &b) { return a.atMs < b.atMs; });

    Dealer<WorldFault::Kind> kindDealer(kinds, random);
    QList<int> popups;
    for (int n = 1; n <= WorldFault::kMaxPopup; ++n)
        popups << n;
    Dealer<int> popupDealer(popups, random);
    int sceneText = 0;
    QList<WorldFault> faults;
    for (const Slot &slot : qAsConst(times)) {
        WorldFault fault;
        fault.kind = kindDealer.next();
        fault.atMs = slot.atMs;
        if (WorldFault::isPerInstance(fault.kind))
            fault.instance = slot.instance;
        switch (fault.kind) {
        case WorldFault::Kind::Popup:
            fault.popup = popupDealer.next();
            break;
        case WorldFault::Kind::DeviceOffline:
        case WorldFault::Kind::AdbHangs:
            fault.closeGame = true;
            break;
        case WorldFault::Kind::SceneLines:
            fault.sceneTexts = options.sceneTexts.at(sceneText++ % options.sceneTexts.size());
            break;
        default:
            break;
        }
        faults << fault;
    }
    return faults;
}

bool FaultSchedule::parse(const QJsonObject &object, const QStringList &instances,
                          const QList<QMap<QString, QString>> &sceneTexts, Options *options, QString *error)
{
    static const QStringList known = {QStringLiteral("seed"),      QStringLiteral("fromSeconds"),
                                      QStringLiteral("toSeconds"), QStringLiteral("gapSeconds"),
                                      QStringLiteral("kinds"),     QStringLiteral("instances")};
    for (const QString &key : object.keys()) {
        if (!known.contains(key)) {
            *error = QStringLiteral("fault schedule: unknown field \"%1\"").arg(key);
            return false;
        }
    }
    Options parsed;
    parsed.instances = instances;
    parsed.sceneTexts = sceneTexts;
    const QJsonValue seed = object.value(QLatin1String("seed"));
    if (!seed.isUndefined()) {
        const double d = seed.toDouble(-1);
        if (!seed.isDouble() || !(d >= 0 && d <= 4294967295.0) || d != std::floor(d)) {
            *error = QStringLiteral("fault schedule: \"seed\" must be a whole number from 0 to 2^32 - 1");
            return false;
        }
        parsed.seed = quint32(d);
    }
    if (!seconds(object, "fromSeconds", &parsed.fromMs, error) ||
        !seconds(object, "toSeconds", &parsed.toMs, error) ||
        !seconds(object, "gapSeconds", &parsed.gapMs, error))
        return false;
    if (!object.contains(QLatin1String("toSeconds"))) {
        *error = QStringLiteral("fault schedule: \"toSeconds\" is missing: a plan needs its end");
        return false;
    }
    if (parsed.toMs <= parsed.fromMs) {
        *error = QStringLiteral("fault schedule: \"toSeconds\" must come after \"fromSeconds\"");
        return false;
    }
    if (parsed.gapMs < kMinGapMs) {
        *error = QStringLiteral("fault schedule: \"gapSeconds\" must be at least %1").arg(kMinGapMs / 1000);
        return false;
    }
    if (object.contains(QLatin1String("kinds"))) {
        if (!readNames(object, "kinds", error))
            return false;
        parsed.kinds.clear();
        for (const QJsonValue &name : object.value(QLatin1String("kinds")).toArray()) {
            const std::optional<WorldFault::Kind> kind = WorldFault::kindOf(name.toString());
            if (!kind) {
                *error = QStringLiteral("fault schedule: unknown kind \"%1\"").arg(name.toString());
                return false;
            }
            parsed.kinds << *kind;
        }
    }
    if (sceneTexts.isEmpty() && !parsed.kinds.isEmpty() &&
        parsed.kinds.count(WorldFault::Kind::SceneLines) == parsed.kinds.size()) {
        *error = QStringLiteral("fault schedule: \"sceneLines\" needs \"sceneTexts\" to deal");
        return false;
    }
    if (object.contains(QLatin1String("instances"))) {
        if (!readNames(object, "instances", error))
            return false;
        parsed.instances.clear();
        for (const QJsonValue &name : object.value(QLatin1String("instances")).toArray()) {
            if (!instances.contains(name.toString())) {
                *error = QStringLiteral("fault schedule: no instance \"%1\"").arg(name.toString());
                return false;
            }
            // One instance twice would get twice the faults, closer than the gap.
            if (parsed.instances.contains(name.toString())) {
                *error =
                    QStringLiteral("fault schedule: instance \"%1\" is listed twice").arg(name.toString());
                return false;
            }
            parsed.instances << name.toString();
        }
    }
    if (parsed.instances.isEmpty()) {
        *error = QStringLiteral("fault schedule: the world has no instance to plan faults for");
        return false;
    }
    const qint64 most = mostFaults(parsed);
    if (most > kMaxPlannedFaults) {
        *error = QStringLiteral("fault schedule: it would plan up to %1 faults, at most %2: shorten it or "
                                "widen \"gapSeconds\"")
                     .arg(most)
                     .arg(kMaxPlannedFaults);
        return false;
    }
    if (plan(parsed).isEmpty()) {
        *error = QStringLiteral("fault schedule: no fault falls between \"fromSeconds\" and \"toSeconds\"");
        return false;
    }
    *options = parsed;
    return true;
}
