// SpaceShooter.ScoreEntry: one player's line of the social score lists: the
// identifier (its key), the display name, the best score and the best
// (smallest) list position seen.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScoreEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, identifier),
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, int32_t, score),
    FIELD(Public, int32_t, position));
} // namespace SpaceShooter
