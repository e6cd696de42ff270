/*
 * Derives a run's life counts from the registry's fields, resets lives and continues, and passes
 * one-hit mode and weapon level changes to the units that GetAt returns.
 */
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
int32_t UnitRegistry_o::get_StartingLives()
{
    return baseLives + playerCount;
}

int32_t UnitRegistry_o::get_TotalLivesLeft()
{
    return CountAlive() + lives;
}

bool UnitRegistry_o::get_AnyAlive()
{
    return CountAlive() > 0;
}

void UnitRegistry_o::ResetContinues()
{
    continuesUsed = 0;
}

void UnitRegistry_o::ResetLives()
{
    const int32_t starting = get_StartingLives();
    // An unchanged count leaves early, so two resets in a row invoke livesChanged at most once.
    if (starting == lives)
        return;
    lives = starting;
    if (livesChanged != nullptr)
        livesChanged->Invoke(lives);
}

void UnitRegistry_o::SetOneHitMode(bool on)
{
    oneHitMode = on;
    // The null test comes before maxLength is read, so without an array the loop makes no pass.
    for (uintptr_t i = 0; units != nullptr && i < units->maxLength; ++i)
        if (GameUnit_o* unit = GetAt(static_cast<int32_t>(i)))
            unit->SetOneHitMode(on);
}

void UnitRegistry_o::RaiseWeaponLevels(int32_t d)
{
    for (uintptr_t i = 0; units != nullptr && i < units->maxLength; ++i)
        if (GameUnit_o* unit = GetAt(static_cast<int32_t>(i)))
            unit->RaiseWeaponLevel(d);
}
} // namespace SpaceShooter
