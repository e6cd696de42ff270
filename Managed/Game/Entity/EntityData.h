// SpaceShooter.EntityData: a game entity's settings record. A least form:
// the hit points of a new life (1), the amount a collision relay delivers
// to what the entity touches (1), and the spawn and hit sound paths.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(EntityData, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, hitPoints, 1),
    FIELD(Public, int32_t, contactDamage, 1),
    FIELD(Public, vo::Vo2ZozString*, spawnSound),
    FIELD(Public, vo::Vo2ZozString*, hitSound));
} // namespace SpaceShooter
