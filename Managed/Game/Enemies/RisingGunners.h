// The rising gunners: both ride a GameEntity, rise from the far end of the
// tube (depth 16.964602) to the rim plane over riseDuration seconds (placed
// with rotation every frame), then keep a live target (the registry's first
// unit) and turn towards it (RotateTowardsTarget at 7). Each spawn of the
// entity starts a rise; its death clears the states.
//
// SpaceShooter.RisingGunner: stays where it surfaced; once it has spent
//   fireDelay seconds at world z 0 or less it fires at most once an
//   interval (1 / fireRate, or 2 s for a rate of 0 or less).
// SpaceShooter.RisingCruiser: flies straight out from the tube's axis at
//   speed x 2.7 units a second and fires every frame (the weapon's own rate
//   applies) while fireStart <= time at world z 0 or less < fireStart +
//   fireWindow.
// SpaceShooter.AngleZoneMarker: while enabled, its object's angle about the
//   axis is a zone of the unit registry (angle, 120, 60), moved every frame.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#define DOROD_RISER_FIELDS                                                       \
    FIELD(Public | NonSerialized, GameEntity_o*, entity),                        \
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),   \
    FIELD(Private | NonSerialized, StateMachine_v, moverState),                  \
    FIELD(Public, DorodEngine::GameObject_o*, weaponHolder),                     \
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),                    \
    FIELD(Public, float, riseDuration, 2.5f)
#define DOROD_RISER_METHODS                                                      \
    METHOD(Private, void, Awake, ()),                                            \
    METHOD(Private, void, Update, ()),                                           \
    METHOD(Public, void, Begin, ()),                                             \
    METHOD(Public, void, OnDied, (IEntityLink_o * source)),                      \
    METHOD(Public, void, EnterRise, ()),                                         \
    METHOD(Public, void, UpdateRise, ()),                                        \
    METHOD(Public, void, FindTarget, ()),                                        \
    METHOD(Public, void, TurnToTarget, ())

namespace SpaceShooter
{
VO_MANAGED_CLASS(RisingGunner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_RISER_FIELDS,
    FIELD(Public, float, fireRate, 0.5f),
    FIELD(Public, float, fireDelay, 1.0f),
    FIELD(Public | NonSerialized, float, riseStart),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, surfaceTime),
    FIELD(Public | NonSerialized, float, lastShot),
    DOROD_RISER_METHODS,
    METHOD(Public, void, EnterHunt, ()),
    METHOD(Public, void, UpdateHunt, ()),
    METHOD(Public, float, GetInterval, ()),
    METHOD(Public, void, TryFire, ()));

VO_MANAGED_CLASS(RisingCruiser, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_RISER_FIELDS,
    FIELD(Public, float, speed, 1.0f),
    FIELD(Public, float, fireStart, 1.0f),
    FIELD(Public, float, fireWindow, 4.0f),
    FIELD(Public | NonSerialized, float, riseStart),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    FIELD(Public | NonSerialized, float, currentSpeed),
    FIELD(Public | NonSerialized, float, surfaceTime),
    DOROD_RISER_METHODS,
    METHOD(Public, void, EnterCruise, ()),
    METHOD(Public, void, UpdateCruise, ()));

VO_MANAGED_CLASS(AngleZoneMarker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, int32_t, zoneId, -1),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public | SpecialName, float, get_CurrentAngle, ()));
} // namespace SpaceShooter

#undef DOROD_RISER_FIELDS
#undef DOROD_RISER_METHODS
