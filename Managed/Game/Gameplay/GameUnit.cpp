/*
 * Moves a ship round its ring and fires its weapon, once a frame. Awake sets up the orbit, the
 * angle history, the weapon and, for a player's unit, the control. Update then carries steerInput
 * through angularSpeed and the angle to the transform and the history, in that order. ReadInput
 * hands the keyboard's state over through SetInput, whose values stay until they are next set.
 * AngleAt, DirectionAt and TurnRate work from the state the last Update left.
 */
#include "Managed/Game/Gameplay/GameUnit.h"

#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Gameplay/GameTime.h"
#include "Managed/Game/Gameplay/UnitRegistry.h"
#include "Managed/Game/Levels/GameUtil.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
namespace
{
const float kUnitOrbitRadius = 2.7f;

// The cast holds because Awake stores a float history in the field, whose declared type does not
// name the sample type.
SampleHistory<float>* UnitAngles(SampleHistory1_o* history)
{
    return static_cast<SampleHistory<float>*>(history);
}
} // namespace

void GameUnit_o::Awake()
{
    orbit = TubeCoord_v{startAngle, kUnitOrbitRadius, 0.0f};
    angleHistory = SampleHistory<float>::New(40, 2.0f);
    // The start angle is recorded at once, so the history is not empty before the first Update.
    UnitAngles(angleHistory)->Record(orbit.angle);
    if (DorodEngine::Object_o::op_Implicit(weaponObject))
        weapon = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(weaponObject);
    // The control is made only here: if playerInput is set after awake, control stays null and
    // ReadInput returns without effect.
    if (playerInput)
        control = vo::New<AxisPairControl_o>(axisPrefix != nullptr ? axisPrefix : VO_LITERAL(""));
    PlaceOnOrbit();
}

void GameUnit_o::ReadInput()
{
    if (control == nullptr)
        return;
    InputControl_UpdateVirtual(control);
    // Starts from the held state, because key-down and key-up each report only the frame of the
    // change. With both in one frame the release wins.
    bool pressed = firing;
    if (DorodEngine::Input_o::GetKeyDownInt(fireKey))
        pressed = true;
    if (DorodEngine::Input_o::GetKeyUpInt(fireKey))
        pressed = false;
    SetInput(pressed, control->value.x);
}

void GameUnit_o::Update()
{
    if (DorodEngine::Time_o::get_timeScale() == 0.0f)
        return;
    if (playerInput)
        ReadInput();
    // Steering 0.5 at 120 degrees a second gives 60; over a frame time of 0.02 s the angle moves
    // by 1.2 degrees.
    angularSpeed = steerInput * maxAngularSpeed;
    orbit.angle = GameUtil_o::NormalizeAngle(orbit.angle + angularSpeed * GameTime_o::SmoothedDeltaTime());
    PlaceOnOrbit();
    UnitAngles(angleHistory)->Record(orbit.angle);
    // A destroyed component can still be a non-null pointer, so the engine's own check follows the
    // plain null test.
    if (firing && hitPoints > 0 && weapon != nullptr && DorodEngine::Object_o::op_Implicit(
                                                            static_cast<DorodEngine::Object_o*>(weapon)))
        FireWeapon(weapon, get_gameObject());
}

DorodEngine::Transform_o* GameUnit_o::get_Transform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

bool GameUnit_o::get_IsAlive()
{
    return hitPoints > 0 && get_gameObject()->get_activeInHierarchy();
}

void GameUnit_o::SetInput(bool pressed, float axis)
{
    firing = pressed;
    steerInput = DorodEngine::Mathf_v::Clamp(axis, -1.0f, 1.0f);
}

void GameUnit_o::PlaceOnOrbit()
{
    GameUtil_o::CopyPosition(orbit, get_Transform(), true);
}

float GameUnit_o::AngleAt(float t)
{
    // Assumes the speed stays as it is: at angle 350 and 60 degrees a second, t = 0.5 gives 380,
    // which is then normalized.
    return GameUtil_o::NormalizeAngle(orbit.angle + angularSpeed * t);
}

DorodEngine::Vector3_v GameUnit_o::DirectionAt(float t)
{
    return GameUtil_o::ConvertVector3(AngleAt(t), orbit.radius, orbit.depth);
}

float GameUnit_o::TurnRate(float seconds)
{
    SampleHistory<float>* history = UnitAngles(vo::NullCheck(angleHistory));
    // DeltaAngle takes the short way round, so 350 to 10 counts as 20, not -340, and results stay
    // within 180 degrees either way.
    return DorodEngine::Mathf_v::DeltaAngle(history->GetSecondsAgo(seconds), history->Latest());
}

void GameUnit_o::StartTimedBonus()
{
    // A running bonus is not extended: a second call 1 s after the first leaves the end where it
    // was.
    if (hitPoints <= 0 || get_TimedBonusActive())
        return;
    timedBonusEnd = DorodEngine::Time_o::get_time() + 3.0f;
}

bool GameUnit_o::get_TimedBonusActive()
{
    // The initial end of -1 lies before any game time, so a new unit has no bonus.
    return DorodEngine::Time_o::get_time() < timedBonusEnd;
}

GameUnit_o* GameUnit_o::GetPartner()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (registry == nullptr || registry->get_Count() < 2)
        return nullptr;
    // Slot 0 gets slot 1 and slot 1 gets slot 0; the count check above keeps both indices in
    // range.
    return registry->GetAt((playerIndex + 1) % 2);
}
} // namespace SpaceShooter
