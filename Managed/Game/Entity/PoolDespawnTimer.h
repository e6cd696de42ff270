// SpaceShooter.PoolDespawnTimer: gives its object back to the object pool at
// a scheduled time of scaled game time.
//
// - DespawnAfter(notify, delay): the despawn is due at now + delay (a second
//   call before that replaces the time); notify asks for despawnCallback.
// - Update: once due (now at or after the time) the schedule is cleared, the
//   callback (when notify and it is set) runs with the object, and the object
//   goes back to its pool.
// - OnEnable: a reused object starts with nothing scheduled.
//
// Whether a despawn is scheduled is its own flag (pending), so that one due
// at game time 0 is kept. The callback is set by the object's owner; when it
// is not set and effectPrefab is, Awake makes it spawn that prefab at the
// object's place.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PoolDespawnTimer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, TaskCallback_o*, despawnCallback),
    FIELD(Public | NonSerialized, float, despawnTime),
    FIELD(Public | NonSerialized, bool, notifyOnDespawn),
    FIELD(Public | NonSerialized, bool, pending),
    FIELD(Public, DorodEngine::GameObject_o*, effectPrefab),
    METHOD(Public, void, DespawnAfter, (bool notify, float delay)),
    // The default callback: effectPrefab spawned at the object's place.
    METHOD(Public, void, SpawnEffect, (DorodEngine::GameObject_o * source)),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
