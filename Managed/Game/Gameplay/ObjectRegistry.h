// SpaceShooter.ObjectRegistry: the scene's registry of objects in play (a
// singleton through Singleton<T>), three lists of them. Register adds an
// object to the first list unless it is there already; Unregister removes
// it when it is there. Null is neither added nor removed.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using RegisteredObjects = vo::List<DorodEngine::Object_o*>;

VO_MANAGED_CLASS(ObjectRegistry, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, RegisteredObjects*, first, RegisteredObjects::New()),
    FIELD(Public | NonSerialized, RegisteredObjects*, second, RegisteredObjects::New()),
    FIELD(Public | NonSerialized, RegisteredObjects*, third, RegisteredObjects::New()),
    METHOD(Public, void, Register, (DorodEngine::Object_o * item)),
    METHOD(Public, void, Unregister, (DorodEngine::Object_o * item)));
} // namespace SpaceShooter
