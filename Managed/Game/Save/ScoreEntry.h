// SpaceShooter.ScoreEntry: one run's result in the score history: the score,
// the two players' ships (-1 for none) and the run's end (UTC) as the
// default date-time text. Entries order higher scores first, then earlier
// dates. (Namespace SpaceShooter.Records: the social score lists have a
// ScoreEntry of their own.)
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
namespace Records
{
VO_MANAGED_CLASS(ScoreEntry, vo::Object_o, kGameAssembly, "SpaceShooter.Records", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, score),
    FIELD(Public, int32_t, firstShip, -1),
    FIELD(Public, int32_t, secondShip, -1),
    FIELD(Public, vo::Vo2ZozString*, dateText, VO_LITERAL("01/01/0001 00:00:00")),
    // The date in ticks; the minimum date when the text does not parse.
    METHOD(Public, int64_t, get_Date, ()),
    // -1 when a ranks before b, 1 when after, 0 when equal.
    STATIC_METHOD(Public, int32_t, Compare, (ScoreEntry_o * a, ScoreEntry_o* b)));
} // namespace Records

// The ranked walk's callback: rank from 1, score, date text.
VO_MANAGED_DELEGATE(ScoreRankCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(int32_t, int32_t, vo::Vo2ZozString*));
} // namespace SpaceShooter
