/*
 * Runs a ship through normal play and chooses its way out. Tick takes input before the owner's
 * update steps, so they work with this frame's input. CheckTransitions sends at most one event per
 * call.
 */
#include "Managed/Game/Units/ShipPlayState.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/ShipEventIds.h"
#include "Managed/Game/Units/ShipStateIds.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
void ShipPlayState_o::Constructor(GameUnit_o* unit)
{
    owner = unit;
    set_Id(ShipStateIds_o::vo_GetStatics()->s_Play);
}

void ShipPlayState_o::OnEnter()
{
    owner->SetHidden(false);
    owner->SetCollidable(true);
    owner->SetEngineSound(true);
}

void ShipPlayState_o::CheckTransitions()
{
    const ShipEventIds_o::vo_Statics* ev = ShipEventIds_o::vo_GetStatics();
    // Suspension comes before the hit points: a ship with none left is still suspended first, and
    // its death is handled once it is back in play.
    if (owner->suspended)
    {
        owner->PerformTransition(ev->s_ToSuspended);
        return;
    }
    if (owner->hitPoints > 0)
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    const bool registered = DorodEngine::Object_o::op_Implicit(registry);
    // The registered test comes first, so a missing registry is not read and the ship goes to
    // dead. With 0 lives and CountAlive at 1 the ship is downed; with 1 life, or nobody alive, it
    // is dead.
    if (registered && registry->lives < 1 && registry->CountAlive() > 0)
        owner->PerformTransition(ev->s_ToDowned);
    else
        owner->PerformTransition(ev->s_ToDead);
}

void ShipPlayState_o::Tick()
{
    // A ship always asks its device; the arena's plain unit only when it
    // reads the player.
    if (owner->playerInput || owner->get_IsShip())
        owner->ReadInput();
    owner->UpdateOrbit();
    owner->UpdateFiring();
    owner->UpdateTimers();
    owner->UpdateBob();
    owner->UpdateBump();
    owner->UpdateRegeneration();
}
} // namespace SpaceShooter
