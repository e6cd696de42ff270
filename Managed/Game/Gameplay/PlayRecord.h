// SpaceShooter.PlayRecord: the save root's play statistics: first and last
// start (UTC), start and run counts, total play time, highest level, two
// running totals, the store-review bookkeeping, three flags and per-level
// counts. Dates and the play time are kept as text (the default date-time
// form, the constant time-span form) and parsed on every read; a reader
// falls back to its default without storing it.
//
// Merge makes two copies converge: the earlier first start, the later last
// start and review request, the longer play time, the larger of every
// number, and the union of the level counts (the larger count of a key).
// On a tie this record's value stays.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/LevelCount.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using LevelCounts = vo::List<LevelCount_o*>;

VO_MANAGED_CLASS(PlayRecord, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, firstStart, NowText()),
    FIELD(Public, vo::Vo2ZozString*, lastStart, NowText()),
    FIELD(Public, int32_t, startCount),
    FIELD(Public, int32_t, runCount),
    FIELD(Public, vo::Vo2ZozString*, playTime, VO_LITERAL("00:00:00")),
    FIELD(Public, int32_t, highestLevel, -1),
    FIELD(Public, int32_t, tallyA),
    FIELD(Public, int32_t, tallyB),
    FIELD(Public, vo::Vo2ZozString*, lastReviewRequest, VO_LITERAL("01/01/0001 00:00:00")),
    FIELD(Public, int32_t, reviewRequestCount),
    FIELD(Public, int32_t, flag1),
    FIELD(Public, int32_t, flag2),
    FIELD(Public, int32_t, flag3),
    FIELD(Public, LevelCounts*, levelCounts, LevelCounts::New()),
    // Dates in ticks.
    METHOD(Public, int64_t, get_FirstStart, ()),
    METHOD(Public, void, MarkFirstStart, ()),
    METHOD(Public, int64_t, get_LastStart, ()),
    METHOD(Public, void, MarkLastStart, ()),
    METHOD(Public, int32_t, get_StartCount, ()),
    METHOD(Public, void, CountStart, ()),
    METHOD(Public, int32_t, get_RunCount, ()),
    METHOD(Public, void, CountRun, ()),
    // The play time in ticks.
    METHOD(Public, int64_t, get_PlayTime, ()),
    // OverflowException, the play time unchanged, when the sum leaves the
    // time-span range.
    METHOD(Public, void, AddPlayTime, (int64_t spanTicks)),
    METHOD(Public, int32_t, get_HighestLevel, ()),
    METHOD(Public, void, set_HighestLevel, (int32_t level)),
    METHOD(Public, int32_t, get_TallyA, ()),
    METHOD(Public, void, AddTallyA, (int32_t n)),
    METHOD(Public, int32_t, get_TallyB, ()),
    METHOD(Public, void, AddTallyB, (int32_t n)),
    METHOD(Public, int64_t, get_LastReviewRequest, ()),
    METHOD(Public, void, MarkReviewRequest, ()),
    METHOD(Public, int32_t, get_ReviewRequestCount, ()),
    METHOD(Public, void, AddReviewRequests, (int32_t n)),
    // which 1 to 3; any other number: false / nothing.
    METHOD(Public, bool, HasFlag, (int32_t which)),
    METHOD(Public, void, SetFlag, (int32_t which, int32_t value)),
    METHOD(Public, int32_t, GetLevelCount, (int32_t key)),
    METHOD(Public, void, AddLevelCount, (int32_t key, int32_t n)),
    METHOD(Public, void, Normalize, ()),
    METHOD(Public, void, Merge, (PlayRecord_o * other)),
    // A new list: this list's keys in first-appearance order, then the
    // other's new keys; a key met again keeps the larger count.
    STATIC_METHOD(Public, LevelCounts*, MergeCounts, (LevelCounts * mine, LevelCounts* theirs)),
    METHOD(Public, void, LogContents, ()),
    // The current UTC time in the default date-time text form.
    STATIC_METHOD(Public, vo::Vo2ZozString*, NowText, ()));
} // namespace SpaceShooter
