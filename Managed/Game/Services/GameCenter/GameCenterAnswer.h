// SpaceShooter.GameCenterAnswer: an answer of the game-centre service
// waiting for its frame: the callback, the outcome, the frame it was made in.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameCenter/GameCenterCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameCenterAnswer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameCenterCallback_o*, callback),
    FIELD(Public, bool, ok),
    FIELD(Public, int32_t, frame));
} // namespace SpaceShooter
