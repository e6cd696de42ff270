// SpaceShooter.ISpawnAction: a weapon's one action, run at a source object
// (a shot spawned from it). A least form: Run(source).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(ISpawnAction, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Run, (DorodEngine::GameObject_o * source)));

void ISpawnAction_Run(vo::Vo2ZozObject* action, DorodEngine::GameObject_o* source);
} // namespace SpaceShooter
