// SpaceShooter.GameCenterCallback: the end of a game-centre call or of a
// queued job, true on success.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(GameCenterCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));
} // namespace SpaceShooter
