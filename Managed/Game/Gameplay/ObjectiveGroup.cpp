/*
 * Derives a group's value from its children's targets, not their statistics; Check reads it
 * through the virtual call, so a further override counts there too.
 */
#include "Managed/Game/Gameplay/ObjectiveGroup.h"

namespace SpaceShooter
{
int32_t ObjectiveGroup_o::GetValue()
{
    int32_t sum = 0;
    if (children != nullptr)
        for (int32_t i = 0; i < children->Count(); ++i)
            sum += vo::NullCheck(children->At(i))->target;
    const int32_t own = GetStatistic();
    // Child targets 3 and 4 with an own statistic of 5 give 7; with 9 they give 9.
    return own > sum ? own : sum;
}

bool ObjectiveGroup_o::Check()
{
    const int32_t v = LevelObjective_GetValueVirtual(this);
    if (target < v)
        return true;
    if (target > v)
        return v >= GetStatistic();
    return false;
}
} // namespace SpaceShooter
