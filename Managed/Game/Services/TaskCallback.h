// SpaceShooter.TaskCallback: a callback given a game object (the pool's
// set-up of a spawned object); combined callbacks run in the order they were
// added.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(TaskCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(DorodEngine::GameObject_o*));
} // namespace SpaceShooter
