// SpaceShooter.DatedCounters: the save root's fourth record, a date text and
// four counters. After loading, the date text is rewritten as the text of
// its parsed value (the minimum date when it does not parse); a merge takes
// every field of the other record when the other's date is later.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(DatedCounters, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, dateText, VO_LITERAL("")),
    FIELD(Public, int32_t, counter1),
    FIELD(Public, int32_t, counter2),
    FIELD(Public, int32_t, counter3),
    FIELD(Public, int32_t, counter4),
    // The date in ticks (the minimum date, 0, when the text does not parse).
    METHOD(Public, int64_t, GetDateTicks, ()),
    METHOD(Public, void, NormalizeDate, ()),
    METHOD(Public, void, Merge, (DatedCounters_o* other)));
} // namespace SpaceShooter
