/*
 * Keeps a ship off stage until its ready or suspended flag is set. OnEnter hides it and moves it
 * far away in z, and OnLeave brings z back to 0; x and y are kept.
 */
#include "Managed/Game/Units/ShipWaitState.h"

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
void ShipWaitState_o::Constructor(GameUnit_o* unit)
{
    owner = unit;
    set_Id(ShipStateIds_o::vo_GetStatics()->s_Wait);
}

void ShipWaitState_o::OnEnter()
{
    owner->SetHidden(true);
    DorodEngine::Transform_o* t = owner->get_Transform();
    DorodEngine::Vector3_v p = t->position();
    p.z = -1000.0f;
    // p is a local copy, so the new depth counts only once it is written back.
    t->set_position(p);
}

void ShipWaitState_o::OnLeave()
{
    DorodEngine::Transform_o* t = owner->get_Transform();
    DorodEngine::Vector3_v p = t->position();
    p.z = 0.0f;
    t->set_position(p);
}

void ShipWaitState_o::CheckTransitions()
{
    // Ready wins when both flags are set: the ship flies in, and ShipPlayState then sees the
    // suspended flag.
    if (owner->ready)
        owner->PerformTransition(ShipEventIds_o::vo_GetStatics()->s_ToEnter);
    else if (owner->suspended)
        owner->PerformTransition(ShipEventIds_o::vo_GetStatics()->s_ToSuspended);
}

void ShipWaitState_o::Tick()
{
}
} // namespace SpaceShooter
