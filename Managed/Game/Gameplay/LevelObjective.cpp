/*
 * Reads an objective's value through virtual dispatch, so code holding a LevelObjective gets the
 * override of the object's real type.
 */
#include "Managed/Game/Gameplay/LevelObjective.h"

namespace SpaceShooter
{
int32_t LevelObjective_GetValueVirtual(LevelObjective_o* objective)
{
    // The lookup runs once; the override is still chosen per object at the call.
    static const vo::MethodInfo* s_Method = vo::FindMethod<int32_t()>(LevelObjective_o::vo_Class(), "GetValue");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(objective), s_Method);
}

int32_t LevelObjective_o::GetStatistic()
{
    return statistic;
}

int32_t LevelObjective_o::GetValue()
{
    return GetStatistic();
}
} // namespace SpaceShooter
