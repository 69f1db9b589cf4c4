#include "tasks/workmodes.h"

#include "runtime/workmodefactory.h"
#include "tasks/harvestmode.h"
#include "tasks/normalmode.h"

void registerWorkModes()
{
    WorkModeFactory::setMaker(WorkModeFactory::Normal, [](GameBoxContent *content, QObject *parent) {
        return new NormalMode(content, parent);
    });
    WorkModeFactory::setMaker(WorkModeFactory::Harvest, [](GameBoxContent *content, QObject *parent) {
        return new HarvestMode(content, parent);
    });
}
