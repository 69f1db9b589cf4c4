#pragma once

#include "world/worldfault.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A seeded plan of faults for a long run: the same seed gives the same faults at the same times.
// Each instance gets a fault about every gap, at staggered times so that instances are not hit
// together, and never two closer than three quarters of a gap, so a box has time to get over one
// before the next.
// Kinds are dealt in rounds, each round every kind once in a seeded order, so that a plan with
// at least as many faults as kinds holds every kind; pop-up numbers are dealt the same way.
//
// World file: "faults": {"schedule": {"seed", "fromSeconds" (default 0), "toSeconds" (needed,
// after fromSeconds), "gapSeconds" (at least 60, default 300), "kinds" (names, default all),
// "instances" ("type/id", each once, default every instance)}, "sceneTexts": [{key: text}, ...]}
// (see SimulatedWorld). Scene lines are planned only with scene texts to deal; device faults close
// the game too, so that only adb brings it back. A schedule that would plan no fault, or more
// than kMaxPlannedFaults, refuses the world file.
class FaultSchedule
{
public:
    struct Options
    {
        quint32 seed = 1;
        qint64 fromMs = 0; // after the world's load
        qint64 toMs = 0;
        qint64 gapMs = 5 * 60 * 1000;
        QList<WorldFault::Kind> kinds = WorldFault::kinds();
        QStringList instances;
        QList<QMap<QString, QString>> sceneTexts;
    };

    // A plan at load holds no more faults than this: far beyond the longest soak's plan (16 boxes
    // for four hours, a fault every five minutes each: 768), while planning and injecting stay
    // cheap.
    static constexpr qint64 kMaxPlannedFaults = 10000;

    // The faults in order of time.
    static QList<WorldFault> plan(const Options &options);

    // Reads the "schedule" object; the instances default to the given ones. False with a reason,
    // also for a schedule that would plan no fault or more than kMaxPlannedFaults.
    static bool parse(const QJsonObject &object, const QStringList &instances,
                      const QList<QMap<QString, QString>> &sceneTexts, Options *options, QString *error);
};
