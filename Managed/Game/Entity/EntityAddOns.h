// Components a designer adds beside a GameEntity for one more reaction to
// its life; each finds the entity on its own object when it wakes.
//
// SpaceShooter.EnemyDeadTime: finishes its entity delay seconds (at least
//   0.0001, so on a later frame) after a death it saw while active and
//   enabled; a pending flag beside the death time, so that a death at game
//   time 0 is finished too.
// SpaceShooter.EnemyHurtBlank: a hit flash (HitFlash, 0.2 s) of its object
//   on every hit its entity survives, while the component is active and
//   enabled; the flash is made at start.
// SpaceShooter.EnemyLeftWhenOut: a living entity leaves play (Leave) once its
//   renderer (the first in the object's children) has been out of view for
//   outDelay seconds. Each life waits to appear first: visible, or 3 s
//   passed (the grace of an entity spawned off screen); then on screen until
//   unseen; then out of view, where a return into view cancels the wait.
// SpaceShooter.WeaponOnFinish: when the entity finishes after dying, an
//   integer draw from 0 to 98 below chance fires the weapon of weaponObject
//   once (so a chance of 99 or more always fires).
// SpaceShooter.WeaponOnDeath: on the entity's death, a float draw in
//   [0, 100] below chance fires the weapon of weaponObject once (owner: this
//   object).
// SpaceShooter.EntitySound: a sound played delay seconds after each
//   activation (once an activation; nothing for an empty path) and stopped
//   at once at the entity's death; released with the component.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/HitFlash.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EnemyDeadTime, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, delay, 0.5f),
    FIELD(Public | NonSerialized, float, deathTime),
    FIELD(Public | NonSerialized, bool, deathPending),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, OnEntityDied, (IEntityLink_o * killer)),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(EnemyHurtBlank, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, HitFlash_o*, flash),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnEntityDamaged, (IEntityLink_o * source)));

VO_MANAGED_CLASS(EnemyLeftWhenOut, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, outDelay),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, DorodEngine::Renderer_o*, watchedRenderer),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, bool, get_IsVisible, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, LeavePlay, ()),
    METHOD(Private, void, EnterWaiting, ()),
    METHOD(Private, void, UpdateWaiting, ()),
    METHOD(Private, void, UpdateOnScreen, ()),
    METHOD(Private, void, EnterOutOfView, ()),
    METHOD(Private, void, UpdateOutOfView, ()));

VO_MANAGED_CLASS(WeaponOnFinish, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, int32_t, chance, 100),
    FIELD(Public | NonSerialized, DorodEngine::Component_o*, weapon),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnEntityFinished, (GameEntity_o * entity)));

VO_MANAGED_CLASS(WeaponOnDeath, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, float, chance, 100.0f),
    FIELD(Public | NonSerialized, DorodEngine::Component_o*, weapon),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, OnEntityDied, (IEntityLink_o * killer)));

VO_MANAGED_CLASS(EntitySound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public, float, delay),
    FIELD(Public, vo::Vo2ZozString*, eventPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public | NonSerialized, float, countdown),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnEntityDied, (IEntityLink_o * killer)),
    METHOD(Private, void, OnDestroy, ()));
} // namespace SpaceShooter
