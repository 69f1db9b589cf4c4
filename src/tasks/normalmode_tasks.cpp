// The eighteen city tasks in their call order on every screen of the walk. Their bodies live by
// area: _facilities (upgrade), _training, _care, _league, _daily and _workshop.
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
