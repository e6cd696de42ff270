/*
 * Takes a ship out of play on entry, then only waits: CheckTransitions sends it back through the
 * enter event once it has hit points or a life is there to revive it.
 */
#include "Managed/Game/Units/ShipDeadState.h"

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
void ShipDeadState_o::Constructor(GameUnit_o* unit)
{
    owner = unit;
    set_Id(ShipStateIds_o::vo_GetStatics()->s_Dead);
}

void ShipDeadState_o::OnEnter()
{
    owner->SetHidden(true);
    owner->DropPowerUps();
    owner->Die();
}

void ShipDeadState_o::CheckTransitions()
{
    const int32_t toEnter = ShipEventIds_o::vo_GetStatics()->s_ToEnter;
    // Hit points come first, so a ship that already has some leaves without ReviveWithLife, even
    // with lives left.
    if (owner->hitPoints > 0)
    {
        owner->PerformTransition(toEnter);
        return;
    }
    // Without a registry, or with 0 lives, the ship stays dead and the next call checks again.
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry) && registry->lives > 0)
    {
        owner->ReviveWithLife();
        owner->PerformTransition(toEnter);
    }
}

void ShipDeadState_o::Tick()
{
}
} // namespace SpaceShooter
