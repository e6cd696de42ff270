// SpaceShooter.GameUnit: a player's ship on the ring of radius 2.7 about the
// centre. A least form: its hit points, its place on the ring (orbit, a
// TubeCoord), its angular speed and player index, steering along the ring
// at up to maxAngularSpeed degrees a second, and its weapon (an IWeapon on
// weaponObject) fired every frame while firing is held.
//
// - Awake: orbit = (startAngle, 2.7, 0), placed with rotation; the angle
//   history (40 samples over 2 s).
// - Update (nothing while the time scale is 0): angular speed = steering x
//   maxAngularSpeed, the angle moves by it over GameTime::SmoothedDeltaTime,
//   the ship is placed with rotation, the angle recorded, and, while firing
//   with hit points above 0, the weapon is fired with the ship as owner.
// - SetInput(pressed, axis): firing = pressed, steering = axis in [-1, 1].
//   With playerInput set, each frame first reads the player: steering from
//   the x of an AxisPairControl over the axes named from axisPrefix, firing
//   held from a press of fireKey (a key code) until its release.
// - AngleAt(t) = NormalizeAngle(angle + angular speed x t); DirectionAt(t)
//   the position of the orbit at that angle; TurnRate(s) the degrees turned
//   over the last s seconds from the angle history.
// - GetPartner: the other slot's unit of the current registry; null with
//   fewer than two units.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/AxisPairControl.h"
#include "Managed/Game/Services/SampleHistory.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameUnit, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, int32_t, playerIndex),
    FIELD(Public, int32_t, maxHitPoints, 3),
    FIELD(Public, int32_t, hitPoints, 3),
    FIELD(Public | NonSerialized, TubeCoord_v, orbit),
    FIELD(Public, float, startAngle, 270.0f),
    FIELD(Public | NonSerialized, float, angularSpeed),
    FIELD(Public, float, maxAngularSpeed, 120.0f),
    FIELD(Public | NonSerialized, float, steerInput),
    FIELD(Public | NonSerialized, bool, firing),
    // The weapon's object; its IWeapon component is looked up on awake.
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, SampleHistory1_o*, angleHistory),
    FIELD(Public, bool, playerInput),
    FIELD(Public, vo::Vo2ZozString*, axisPrefix),
    FIELD(Public, int32_t, fireKey, 32),
    FIELD(Public | NonSerialized, InputControl_o*, control),
    METHOD(Public, void, ReadInput, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_Transform, ()),
    METHOD(Public | SpecialName, bool, get_IsAlive, ()),
    METHOD(Public, void, SetInput, (bool pressed, float axis)),
    METHOD(Public, void, PlaceOnOrbit, ()),
    METHOD(Public, float, AngleAt, (float t)),
    METHOD(Public, DorodEngine::Vector3_v, DirectionAt, (float t)),
    METHOD(Public, float, TurnRate, (float seconds)),
    METHOD(Public, GameUnit_o*, GetPartner, ()),
    // The timed bonus: StartTimedBonus, for a unit with hit points above 0,
    // starts its 3 s unless it runs (the bonus's effect belongs to the
    // unit's full form); get_TimedBonusActive while it runs.
    FIELD(Public | NonSerialized, float, timedBonusEnd, -1.0f),
    METHOD(Public, void, StartTimedBonus, ()),
    METHOD(Public | SpecialName, bool, get_TimedBonusActive, ()));
} // namespace SpaceShooter
