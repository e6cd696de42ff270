// SpaceShooter.LegacyRecordKind2: a save record of the older format, kind 2:
// a date as text ("yyyy-MM-dd HH:mm:ss", invariant), a counter and three
// flags. A record never stamped holds the minimum date,
// "0001-01-01 00:00:00"; StampNow writes the current UTC time.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LegacyRecordKind2, SaveRecord_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, dateText),
    FIELD(Public, int32_t, counter),
    FIELD(Public, bool, flag1),
    FIELD(Public, bool, flag2),
    FIELD(Public, bool, flag3),
    CTOR(Public, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | Virtual, void, Upgrade, (vo::Vo2ZozString* version, vo::Vo2ZozString* format)),
    // The date in ticks; the minimum date when the text does not parse.
    METHOD(Public, int64_t, GetDate, ()),
    METHOD(Public, void, StampNow, ()),
    METHOD(Public | SpecialName, int32_t, get_Counter, ()),
    METHOD(Public, void, AddToCounter, (int32_t n)),
    // 1 and 2 name the two numbered flags; any other number reads false and
    // changes nothing.
    METHOD(Public, bool, GetFlag, (int32_t number)),
    METHOD(Public, void, SetFlag, (int32_t number, bool value)),
    METHOD(Public | SpecialName, bool, get_Flag3, ()),
    METHOD(Public | SpecialName, void, set_Flag3, (bool value)),
    // The fixed text form of a date.
    STATIC_METHOD(Public, vo::Vo2ZozString*, FormatDate, (int64_t ticks)));
} // namespace SpaceShooter
