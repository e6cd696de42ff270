// SpaceShooter.DatedValue: a value with a date kept as text (the default
// text form). The date reads back as the current local time when the text
// does not parse.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(DatedValue, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozObject*, value),
    FIELD(Public, vo::Vo2ZozString*, dateText),
    CTOR(Public, (vo::Vo2ZozObject * theValue, int64_t dateTicks)),
    METHOD(Public | SpecialName, vo::Vo2ZozObject*, get_Value, ()),
    // In ticks.
    METHOD(Public | SpecialName, int64_t, get_Date, ()));
} // namespace SpaceShooter
