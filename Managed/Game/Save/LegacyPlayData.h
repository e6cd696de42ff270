// SpaceShooter.LegacyPlayData: the play statistics of the older save format
// (record kind 0), read only to be copied into the play record. Dates and
// the play time are text, parsed on every read: an unparsable date reads as
// now (UTC), an unparsable play time as zero.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/PlayRecord.h"
#include "Managed/Game/Gameplay/SaveRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LegacyPlayData, SaveRecord_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, firstStart, VO_LITERAL("")),
    FIELD(Public, vo::Vo2ZozString*, lastStart, VO_LITERAL("")),
    FIELD(Public, bool, flag),
    FIELD(Public, int32_t, startCount),
    FIELD(Public, int32_t, runCount),
    FIELD(Public, vo::Vo2ZozString*, playTime, VO_LITERAL("")),
    FIELD(Public, int32_t, highestLevel, -1),
    FIELD(Public, int32_t, tallyA),
    FIELD(Public, int32_t, tallyB),
    FIELD(Public, LevelCounts*, levelCounts, LevelCounts::New()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | Virtual, void, Upgrade, (vo::Vo2ZozString * version, vo::Vo2ZozString* format)),
    // Dates in ticks.
    METHOD(Public, int64_t, get_FirstStart, ()),
    METHOD(Public, int64_t, get_LastStart, ()),
    METHOD(Public, void, MarkFirstStart, ()),
    METHOD(Public, void, MarkLastStart, ()),
    METHOD(Public, int32_t, get_HighestLevel, ()),
    METHOD(Public, void, set_HighestLevel, (int32_t level)),
    METHOD(Public, void, AddTallyA, (int32_t n)),
    METHOD(Public, int32_t, get_TallyA, ()),
    METHOD(Public, void, AddTallyB, (int32_t n)),
    METHOD(Public, int32_t, get_TallyB, ()),
    METHOD(Public, void, AddLevelCount, (int32_t key, int32_t n)),
    METHOD(Public, int32_t, GetLevelCount, (int32_t key)),
    METHOD(Public, int32_t, get_RunCount, ()),
    METHOD(Public, void, CountRun, ()),
    METHOD(Public, void, SetFlag, ()),
    // The play time in ticks.
    METHOD(Public, int64_t, get_PlayTime, ()),
    // OverflowException, the play time unchanged, when the sum leaves the
    // time-span range.
    METHOD(Public, void, AddPlayTime, (int64_t spanTicks)));
} // namespace SpaceShooter
