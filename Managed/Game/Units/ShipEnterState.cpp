/*
 * Flies a ship in along the depth axis on a fixed orbit radius, then hands over to play. OnEnter
 * puts the ship at its starting point and zeroes the timer; Tick advances that timer and derives
 * the depth from it, and CheckTransitions reads it to end the state.
 */
#include "Managed/Game/Units/ShipEnterState.h"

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
void ShipEnterState_o::Constructor(GameUnit_o* unit)
{
    owner = unit;
    set_Id(ShipStateIds_o::vo_GetStatics()->s_Enter);
}

void ShipEnterState_o::OnEnter()
{
    timer = 0.0f;
    owner->get_Transform()->set_localScale(DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f});
    owner->orbit.radius = 2.7f;
    owner->orbit.depth = -2.0f;
    owner->PlaceOnOrbit();
    owner->SetFiring(false);
    owner->steerInput = 0.0f;
    owner->SetShield(3.0f);
    // Collision stays off for the whole fly-in; ShipPlayState's OnEnter turns it on.
    owner->SetCollidable(false);
    owner->SetEngineSound(true);
    owner->UpdateHitPointDisplay();
    owner->dropped = false;
}

void ShipEnterState_o::CheckTransitions()
{
    if (timer >= 1.1f)
        owner->PerformTransition(ShipEventIds_o::vo_GetStatics()->s_ToPlay);
}

void ShipEnterState_o::Tick()
{
    timer += FrameTime_o::get_SmoothDeltaTime();
    // A quarter sine wave, quick at first and slow at the end: at 0.5 s it is about 0.71, so the
    // depth is about -0.59. The clamp holds the ship at depth 0 after 1 s, where the sine would
    // start to fall again.
    const float s = std::sin(std::min(timer, 1.0f) * 90.0f * 0.0174532924f);
    owner->orbit.depth = DorodEngine::Mathf_v::Lerp(-2.0f, 0.0f, s);
    owner->orbit.radius = 2.7f;
    owner->PlaceOnOrbit();
}
} // namespace SpaceShooter
