// The plug-in's answer to a template family search, "name,x,y|name,x,y", as the building scanner
// reads it. Checks that a hit is kept only whole (a name that splits into kind, level and variant
// and two numbers), that the kept names describe the buildings they were read into, and that the
// scanner's steps on what was read keep to their own buildings.
#include "fuzzsupport.h"
#include "tasks/facilitywatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = Fuzz::text(data, size);
    const QVector<FacilityWatcher::Building> buildings = FacilityWatcher::parseHits(answer);
    Fuzz::require(buildings.size() <= answer.count(QLatin1Char('|')) + 1, "no more buildings than hits",
                  answer);
    for (const FacilityWatcher::Building &building : buildings) {
        FacilityWatcher::Building described;
        Fuzz::require(FacilityWatcher::describe(building.name, &described) && !described.kind.isEmpty() &&
                          described.kind == building.kind && described.level == building.level &&
                          described.variant == building.variant,
                      "a kept hit's name describes it", building.name);
    }
    const QVector<FacilityWatcher::Building> merged = FacilityWatcher::mergeClose(buildings, 10.0);
    Fuzz::require(merged.size() <= buildings.size() && (buildings.isEmpty() || !merged.isEmpty()),
                  "merging keeps one of each group", answer);
    const int level = FacilityWatcher::targetLevel(buildings);
    const QVector<FacilityWatcher::Building> plausible = FacilityWatcher::plausibleOnly(buildings, level);
    Fuzz::require(plausible.size() <= buildings.size(), "the plausible are among the found", answer);
    int counted = 0;
    for (int count : FacilityWatcher::countByKind(buildings))
        counted += count;
    Fuzz::require(counted == buildings.size(), "every building is counted once", answer);
    return 0;
}
