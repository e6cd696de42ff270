// SpaceShooter.DamagePair: one entry of a DamageTable, a damage kind and
// the multiplier a hit of that kind takes.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(DamagePair, kGameAssembly, "SpaceShooter",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, int32_t, kind),
    FIELD(Public, float, multiplier));
} // namespace SpaceShooter
