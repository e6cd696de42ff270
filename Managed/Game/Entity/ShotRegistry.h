// SpaceShooter.ShotRegistry: the scene's lists of what is in play (a
// Singleton<T>): the general list, the collision relays, the pooled objects
// and followers, and the entities updated once a frame by the registry
// (their Tick). Each Register adds an object not yet listed, each
// Unregister removes a listed one (nothing for an absent or null one).
// Members are ticked in list order; one removed during the pass is not
// ticked later in it.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using RegistryList = vo::List<DorodEngine::Object_o*>;
using RelayList = vo::List<CollisionRelay_o*>;
using EntityList = vo::List<GameEntity_o*>;

VO_MANAGED_CLASS(ShotRegistry, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, RegistryList*, shots),
    FIELD(Public | NonSerialized, RelayList*, relays),
    FIELD(Public | NonSerialized, RegistryList*, pooled),
    FIELD(Public | NonSerialized, EntityList*, updated),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Register, (DorodEngine::Object_o * shot)),
    METHOD(Public, void, Unregister, (DorodEngine::Object_o * shot)),
    METHOD(Public, void, RegisterRelay, (CollisionRelay_o * relay)),
    METHOD(Public, void, UnregisterRelay, (CollisionRelay_o * relay)),
    METHOD(Public, void, RegisterPooled, (DorodEngine::Object_o * member)),
    METHOD(Public, void, UnregisterPooled, (DorodEngine::Object_o * member)),
    METHOD(Public, void, RegisterUpdate, (GameEntity_o * entity)),
    METHOD(Public, void, UnregisterUpdate, (GameEntity_o * entity)),
    CPP(void MakeLists();));
} // namespace SpaceShooter
