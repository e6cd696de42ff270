// SpaceShooter.PooledObject: a pooled object's own give-back. A least form:
// Release gives its game object back to the object pool once; the spawner
// (the SpawnSource that spawned it, set by the spawner) is kept. As the
// object's link it carries the owner its shooter copied in (GetOwner: that
// owner, itself when none; GetState 1).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PooledObject, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Public | NonSerialized, bool, released),
    FIELD(Public | NonSerialized, DorodEngine::MonoBehaviour_o*, spawner),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, owner),
    METHOD(Public | SpecialName, DorodEngine::MonoBehaviour_o*, get_Spawner, ()),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * link)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()),
    METHOD(Public, void, Release, ()),
    // Spawned again: Release gives it back again.
    METHOD(Private, void, OnSpawned, ()));
} // namespace SpaceShooter
