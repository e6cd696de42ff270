// The orbit gunners: an enemy that circles its entity's orbit (radius
// 1.215, started group index x 60 degrees further, an odd index travelling
// backwards) at 60 degrees per second, turns its nose toward the nearest
// ship (kept for 5 s; LerpAngle by 6 x dt) or, with none, at 70 degrees per
// second against its direction, and every 3 s reverses on an even draw
// (<= 49 of [0, 99)), at most once in 3 s. It cruises for cruiseDuration
// seconds (0 or less: never attacks), then attacks: 1.5 s wind-up, the shot,
// 0.5 s recovery, back to cruise. A hit by a player reverses it; its death fires the
// weapon when armed.
//
// SpaceShooter.OrbitGunner: a 2 s intro first (straight to the attack for a
//   cruiseDuration below 2); the start-up trigger on enable.
// SpaceShooter.OrbitGunnerWithSounds: a BasicBehaviour starting in cruise
//   (default 3 s), the start-up trigger and spawnSound on start, attackSound
//   at each wind-up; registry and weapon looked up on awake.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

// The members after the sounds, shared by both gunners.
#define DOROD_GUNNER_STATE                                                      \
    FIELD(Public | NonSerialized, GameEntity_o*, entity),                       \
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),  \
    FIELD(Private | NonSerialized, StateMachine_v, machine),                    \
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),                   \
    FIELD(Public | NonSerialized, float, timer),                                \
    FIELD(Public | NonSerialized, float, nextReverseCheck),                     \
    FIELD(Public | NonSerialized, float, reverseCooldownEnd),                   \
    FIELD(Public | NonSerialized, float, direction, 1.0f),                      \
    FIELD(Public | NonSerialized, float, nextTargetSearch),                     \
    FIELD(Public | NonSerialized, GameUnit_o*, target),                         \
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),                   \
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),          \
    FIELD(Public | NonSerialized, bool, fired)
#define DOROD_GUNNER_METHODS                                                     \
    METHOD(Private, void, Awake, ()),                                            \
    METHOD(Private, void, Start, ()),                                            \
    METHOD(Private, void, Update, ()),                                           \
    METHOD(Public | SpecialName, UnitRegistry_o*, get_Registry, ()),             \
    METHOD(Public | SpecialName, void, set_Registry, (UnitRegistry_o * value)), \
    METHOD(Public, void, EnterCruise, ()),                                       \
    METHOD(Public, void, UpdateCruise, ()),                                      \
    METHOD(Public, void, EnterAttack, ()),                                       \
    METHOD(Public, void, UpdateAttack, ()),                                      \
    METHOD(Public, void, Move, ()),                                              \
    METHOD(Public, void, Aim, (GameUnit_o * aimAt)),                             \
    METHOD(Public, GameUnit_o*, FindTarget, ()),                                 \
    METHOD(Public, void, Reverse, ()),                                           \
    METHOD(Public, void, Fire, ()),                                              \
    METHOD(Public, void, FireIfArmed, (IEntityLink_o * source)),                 \
    METHOD(Public, void, OnReverseEvent, (GameUnit_o * hitter))

namespace SpaceShooter
{
VO_MANAGED_CLASS(OrbitGunner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, float, cruiseDuration, 4.0f),
    FIELD(Public, bool, armed, true),
    DOROD_GUNNER_STATE,
    DOROD_GUNNER_METHODS,
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, EnterIntro, ()),
    METHOD(Public, void, UpdateIntro, ()));

VO_MANAGED_CLASS(OrbitGunnerWithSounds, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, float, cruiseDuration, 3.0f),
    FIELD(Public, bool, armed, true),
    FIELD(Public, vo::Vo2ZozString*, spawnSound),
    FIELD(Public, vo::Vo2ZozString*, attackSound),
    DOROD_GUNNER_STATE,
    DOROD_GUNNER_METHODS);
} // namespace SpaceShooter
