// SpaceShooter.LevelCount: one key's count in the play record's per-level
// counts.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LevelCount, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, key),
    FIELD(Public, int32_t, count));
} // namespace SpaceShooter
