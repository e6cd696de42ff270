/*
 * Keeps a switch and a charge counter that are independent of each other; a negative count takes
 * charges away.
 */
#include "Managed/Game/Gameplay/UnitBoost.h"

namespace SpaceShooter
{
bool UnitBoost_o::get_IsActive()
{
    return active;
}

void UnitBoost_o::SetActive(bool on)
{
    active = on;
}

int32_t UnitBoost_o::get_Charges()
{
    return charges;
}

void UnitBoost_o::AddCharges(int32_t count)
{
    charges += count;
}
} // namespace SpaceShooter
