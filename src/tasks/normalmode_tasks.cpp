// The eighteen city tasks in their call order on every screen of the walk, and the tasks of the
// facilities: upgrade, troop training, the workshop and the college.
#include "tasks/normalmode.h"

const NormalMode::CityTask NormalMode::kCityTasks[18] = {
    &NormalMode::autoDouseFire,
    &NormalMode::autoCollect,
    &NormalMode::autoCollectSoldier,
    &NormalMode::autoUpgradeFacility,
    &NormalMode::autoLeagueTreasure,
    &NormalMode::donate,
    &NormalMode::autoLeagueHelp,
    &NormalMode::autoGotDailyReward,
    &NormalMode::autoPlayLuckyTurntable,
    &NormalMode::autoHealWoundedSoldier,
    &NormalMode::productSoldierTankFactory,
    &NormalMode::productSoldierStables,
    &NormalMode::autoRepairWall,
    &NormalMode::autoSign,
    &NormalMode::autoWish,
    &NormalMode::productMaterial,
    &NormalMode::autoUnload,
    &NormalMode::autoResearch,
};

int NormalMode::autoUpgradeFacility()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::productSoldierTankFactory()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::productSoldierStables()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::productMaterial()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoResearch()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}
