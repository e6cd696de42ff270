// SpaceShooter.DatedRecord: the save root's fourth record, a date text and
// four counters, each under its field name in the saved JSON. After loading
// the date text is rewritten as the text of its parsed value (the minimum
// date when it does not parse); KeepLater takes every field of the other
// record when the other's date is later.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(DatedRecord, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, dateText, VO_LITERAL("")),
    FIELD(Public, int32_t, dayIndex),
    FIELD(Public, int32_t, value),
    FIELD(Public, int32_t, countA),
    FIELD(Public, int32_t, countB),
    // The date in ticks (the minimum date, 0, when the text does not parse).
    METHOD(Public, int64_t, GetDateTicks, ()),
    METHOD(Public, void, NormalizeDate, ()),
    METHOD(Public, void, KeepLater, (DatedRecord_o* other)),
    // Five lines through the game log: the date, then each counter.
    METHOD(Public, void, Log, ()));
} // namespace SpaceShooter
