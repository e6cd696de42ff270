/*
 * Scans the whole pair array without stopping at the first match, so two pairs of one kind, 2 and
 * 1.5, turn a hit of 10 into 30.
 */
#include "Managed/Game/Tube/DamageTable.h"

namespace SpaceShooter
{
float DamageTable_o::Apply(int32_t kind, float damage)
{
    if (pairs == nullptr)
        return damage;
    for (int32_t i = 0; i < static_cast<int32_t>(pairs->maxLength); ++i)
    {
        const DamagePair_v& pair = pairs->At(i);
        if (pair.kind == kind)
            damage *= pair.multiplier;
    }
    return damage;
}
} // namespace SpaceShooter
