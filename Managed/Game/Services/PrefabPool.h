// SpaceShooter.PrefabPool: the clones of one prefab kept by the object pool.
// allObjects is every clone the pool registered; idleObjects the parked ones
// (inactive, children of root); a clone in allObjects only is spawned.
// holders counts the pool handles of the prefab (PoolHandle), changed
// atomically since a handle gives its hold back from its finaliser.
//
// - Preload(count) (also Grow): clones at the origin until count are parked.
// - Spawn(callback): the top parked clone, or a new one (registered) when
//   none is parked; activated, given to callback, then sent the spawn message
//   ("OnSpawned", to it and its children, no receiver required). A parked
//   clone destroyed meanwhile is logged and replaced by a new clone, which
//   takes the dead entry's place in allObjects.
// - Despawn(object): refuses a destroyed object or one it did not register;
//   otherwise parks it (no message). One that is parked already is left as
//   it is, with a log line, and counts as accepted.
// - DestroyAll(): destroys every live clone; both lists empty.
// - DestroyIdle(): destroys the parked clones it registered.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoStack.h"

#include <cstdint>

namespace SpaceShooter
{
using PooledList = vo::List<DorodEngine::GameObject_o*>;
using PooledStack = vo::Stack<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(PrefabPool, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, vo::Vo2ZozString*, key),
    FIELD(Public, vo::Vo2ZozString*, rootName),
    FIELD(Public, PooledList*, allObjects),
    FIELD(Public, PooledStack*, idleObjects),
    FIELD(Public, DorodEngine::Transform_o*, root),
    FIELD(Public, int32_t, holders),
    // The prefab, its key and root name, and the two lists sized for size
    // clones; no root yet (the object pool makes it).
    CTOR(Public, (DorodEngine::GameObject_o * original, int32_t size)),
    METHOD(Public, void, Preload, (int32_t count)),
    METHOD(Public, DorodEngine::GameObject_o*, Spawn, (TaskCallback_o * callback)),
    METHOD(Public, bool, Despawn, (DorodEngine::GameObject_o * instance)),
    METHOD(Public, void, DestroyAll, ()),
    METHOD(Public, void, DestroyIdle, ()),
    METHOD(Public | SpecialName, int32_t, get_ActiveCount, ()),
    METHOD(Public | SpecialName, int32_t, get_TotalCount, ()),
    METHOD(Public | SpecialName, int32_t, get_IdleCount, ()),
    // A hold taken or given back (atomic).
    METHOD(Public, void, AddHolder, ()),
    METHOD(Public, void, RemoveHolder, ()),
    METHOD(Public, int32_t, HolderCount, ()),
    METHOD(Private, DorodEngine::GameObject_o*, MakeClone, ()),
    METHOD(Private, void, Park, (DorodEngine::GameObject_o * instance)),
    CPP(void Grow(int32_t count) { Preload(count); }));

// "Name(Clone)": the name the engine gives every clone of name, and so the
// key of its pool; a name holding "(Clone)" already is its own key.
vo::Vo2ZozString* PoolKeyOf(vo::Vo2ZozString* name);
} // namespace SpaceShooter
