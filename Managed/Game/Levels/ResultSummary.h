// SpaceShooter.ResultSummary: what the game-centre reporting reads of a
// game's result: its mode (the unit count) and three values (the score and
// the save record's two result values).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(ResultSummary, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, mode),
    FIELD(Public, int32_t, first),
    FIELD(Public, int32_t, second),
    FIELD(Public, int32_t, third));
} // namespace SpaceShooter
