// SpaceShooter.LeaderboardEntry: one row's data, made fresh on every read:
// the rank (index + 1), the score and the name shown.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LeaderboardEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, rank),
    FIELD(Public, int32_t, score),
    FIELD(Public, vo::Vo2ZozString*, name));
} // namespace SpaceShooter
