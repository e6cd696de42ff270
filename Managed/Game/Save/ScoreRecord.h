// SpaceShooter.ScoreRecord: one result of the older save format's score
// table: a running id, the score, the two players' ships (-1 for none) and
// the creation date (UTC) as the default date-time text. Records order
// higher scores first, then lower ids (older first).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScoreRecord, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, id),
    FIELD(Public, int32_t, score),
    FIELD(Public, int32_t, firstShip, -1),
    FIELD(Public, int32_t, secondShip, -1),
    FIELD(Public, vo::Vo2ZozString*, date),
    // -1 when first ranks before second, 1 when after, 0 when equal.
    METHOD(Public, int32_t, Compare, (ScoreRecord_o * first, ScoreRecord_o* second)));
} // namespace SpaceShooter
