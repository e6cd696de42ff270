// SpaceShooter.PooledObject: a pooled object's own give-back. A least form:
// Release gives its game object back to the object pool once; the spawner
// (the SpawnSource that spawned it, set by the spawner) is kept.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PooledObject, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, released),
    FIELD(Public | NonSerialized, DorodEngine::MonoBehaviour_o*, spawner),
    METHOD(Public | SpecialName, DorodEngine::MonoBehaviour_o*, get_Spawner, ()),
    METHOD(Public, void, Release, ()),
    // Spawned again: Release gives it back again.
    METHOD(Private, void, OnSpawned, ()));
} // namespace SpaceShooter
