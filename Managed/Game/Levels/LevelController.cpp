#include "Managed/Game/Levels/LevelController.h"

namespace SpaceShooter
{
StageRecord_o* LevelController_o::get_Stage()
{
    return stageRecord;
}

void LevelController_o::ResetStage()
{
    stageState = 0;
}
StageState_o* LevelController_o::get_StageState()
{
    return stageScores;
}
} // namespace SpaceShooter
