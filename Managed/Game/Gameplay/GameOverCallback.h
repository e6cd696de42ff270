// SpaceShooter.GameOverCallback: the unit registry's game-over event, a
// delegate without arguments or result.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(GameOverCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
} // namespace SpaceShooter
