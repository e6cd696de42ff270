// SpaceShooter.SpawnSource: what spawned a pooled object (a weapon on a
// ship). A least form: the owner object it fires for (GetOwnerObject; its
// own object when none is set).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SpawnSource, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, ownerObject),
    METHOD(Public, DorodEngine::GameObject_o*, GetOwnerObject, ()));
} // namespace SpaceShooter
