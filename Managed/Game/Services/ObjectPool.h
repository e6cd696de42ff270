// SpaceShooter.ObjectPool: the manager component (a Singleton<T>) that keeps one
// PrefabPool per prefab, found by key: the name the engine gives the
// prefab's clones ("Name(Clone)"), so an object given back finds its pool by
// its own name. A pool's root hangs under this component's object at the
// origin; parked clones are its children.
//
// Prefab arguments of Spawn, SpawnWithCallback (also SpawnWithSetup),
// Despawn, CreatePool and the per-prefab counts may be null or destroyed:
// nothing is done and null, 0 or false answered.
// - SpawnWithCallback(prefab, callback): the prefab's pool (made with size 1
//   when there is none), then its Spawn. Spawn(prefab): without a callback.
// - Despawn(object): the object's pool parks it; an object no pool takes
//   (none of its key, or refused) is destroyed.
// - Preload(prefab, count) (also Grow): the pool (made with size count), then
//   its Preload.
// - RemovePool, RemoveAllPools: the pools' clones and roots destroyed.
// - TrimUnusedPools(): pools nobody holds lose their parked clones, and go
//   with their roots once they have none left.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/PrefabPool.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using PoolTable = vo::Dictionary<vo::Vo2ZozString*, PrefabPool_o*>;
using PoolKeyList = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(ObjectPool, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, PoolTable*, pools),
    FIELD(Private, PoolKeyList*, emptyKeys),
    CTOR(Public, ()),
    METHOD(Public, DorodEngine::GameObject_o*, Spawn, (DorodEngine::GameObject_o * prefab)),
    METHOD(Public, DorodEngine::GameObject_o*, SpawnWithCallback,
           (DorodEngine::GameObject_o * prefab, TaskCallback_o* callback)),
    METHOD(Public, void, Despawn, (DorodEngine::GameObject_o * instance)),
    METHOD(Public, void, Preload, (DorodEngine::GameObject_o * prefab, int32_t count)),
    METHOD(Public, PrefabPool_o*, CreatePool, (DorodEngine::GameObject_o * prefab, int32_t size)),
    METHOD(Public, PrefabPool_o*, FindPool, (DorodEngine::GameObject_o * instance)),
    METHOD(Public, bool, HasPool, (DorodEngine::GameObject_o * instance)),
    METHOD(Public, void, RemovePool, (DorodEngine::GameObject_o * prefab)),
    METHOD(Public, void, RemoveAllPools, ()),
    METHOD(Public, void, TrimUnusedPools, ()),
    METHOD(Public, int32_t, GetActiveCount, (DorodEngine::GameObject_o * prefab)),
    METHOD(Public, int32_t, GetTotalCount, (DorodEngine::GameObject_o * prefab)),
    METHOD(Public, int32_t, GetIdleCount, (DorodEngine::GameObject_o * prefab)),
    METHOD(Public, int32_t, GetTotalActive, ()),
    METHOD(Public, int32_t, GetTotalObjects, ()),
    METHOD(Public, int32_t, GetTotalIdle, ()),
    METHOD(Public | SpecialName, int32_t, get_PoolCount, ()),
    // The prefab's pool, made with size when there is none.
    METHOD(Private, PrefabPool_o*, PoolFor, (DorodEngine::GameObject_o * prefab, int32_t size)),
    // The singleton's end of life.
    METHOD(Private, void, OnApplicationQuit, ()),
    CPP(DorodEngine::GameObject_o* SpawnWithSetup(DorodEngine::GameObject_o* prefab, TaskCallback_o* setup) {
        return SpawnWithCallback(prefab, setup);
    } void Grow(DorodEngine::GameObject_o* prefab, int32_t count) { Preload(prefab, count); }));
} // namespace SpaceShooter
