// SpaceShooter.IObjectListener: what is told about a game object by a relay
// (ObjectRelay). A least form: its first member takes the object.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IObjectListener, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnObject, (DorodEngine::GameObject_o * go)));

// The call through the interface (the listener may not be null).
void IObjectListener_OnObject(vo::Vo2ZozObject* listener, DorodEngine::GameObject_o* go);
} // namespace SpaceShooter
