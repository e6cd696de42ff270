// SpaceShooter.PoolHandle: a hold on a prefab's pool. While any handle to a
// pool lives, TrimUnusedPools leaves that pool alone; the handle's finaliser
// gives its hold back.
//
// - PoolHandle(prefab): the prefab's pool, made with size 0 when there is
//   none; nothing for a null or destroyed prefab.
// - PoolHandle(prefab, count): the pool, preloaded with count parked clones
//   when it exists, else made with size count (no clones).
// - Spawn() and Spawn(callback): from the held pool; null when none is held.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/PrefabPool.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PoolHandle, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, PrefabPool_o*, pool),
    CTOR(Public, (DorodEngine::GameObject_o * prefab)),
    CTOR(Public, (DorodEngine::GameObject_o * prefab, int32_t count)),
    METHOD(Public, DorodEngine::GameObject_o*, Spawn, ()),
    METHOD(Public, DorodEngine::GameObject_o*, Spawn, (TaskCallback_o * callback)),
    METHOD(Public | SpecialName, PrefabPool_o*, get_Pool, ()),
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace SpaceShooter
