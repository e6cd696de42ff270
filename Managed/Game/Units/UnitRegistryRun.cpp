#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
bool UnitRegistry_o::get_AnyAlive()
{
    return CountAlive() > 0;
}

int32_t UnitRegistry_o::get_TotalLivesLeft()
{
    return CountAlive() + lives;
}

int32_t UnitRegistry_o::get_StartingLives()
{
    return baseLives + playerCount;
}

void UnitRegistry_o::ResetLives()
{
    lives = get_StartingLives();
}

void UnitRegistry_o::SetOneHitMode(bool on)
{
    oneHitMode = on;
    for (uintptr_t i = 0; i < units->maxLength; ++i)
        if (DorodEngine::Object_o::op_Implicit(units->At(i)))
            units->At(i)->SetOneHitMode(on);
}

void UnitRegistry_o::RaiseWeaponLevels(int32_t d)
{
    for (uintptr_t i = 0; i < units->maxLength; ++i)
        if (GameUnit_o* unit = units->At(i); DorodEngine::Object_o::op_Implicit(unit))
            unit->SetWeaponLevel(unit->weaponLevel + d);
}
} // namespace SpaceShooter
