/*
 * Holds a ship out of play while the owner's suspended flag is set. OnEnter does all the stopping
 * once and Tick adds nothing. There is no OnLeave: ShipPlayState's OnEnter shows the ship and
 * starts its engine again.
 */
#include "Managed/Game/Units/ShipSuspendedState.h"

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
void ShipSuspendedState_o::Constructor(GameUnit_o* unit)
{
    owner = unit;
    set_Id(ShipStateIds_o::vo_GetStatics()->s_Suspended);
}

void ShipSuspendedState_o::OnEnter()
{
    owner->SetHidden(true);
    owner->steerInput = 0.0f;
    owner->angularSpeed = 0.0f;
    owner->SetFiring(false);
    owner->SetEngineSound(false);
}

void ShipSuspendedState_o::CheckTransitions()
{
    // The way out is to play even for a ship suspended from the wait state, so that ship gets no
    // fly-in.
    if (!owner->suspended)
        owner->PerformTransition(ShipEventIds_o::vo_GetStatics()->s_ToPlay);
}

void ShipSuspendedState_o::Tick()
{
}
} // namespace SpaceShooter
