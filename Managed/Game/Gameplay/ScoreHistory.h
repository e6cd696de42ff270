// SpaceShooter.ScoreHistory: the save root's third record, the player's past
// run results, best first (higher score, then earlier date). At most 100
// entries are kept, and one more when trimming would drop the entry dated
// as the run just added (or, after a merge, the latest entry).
//
// Duplicates (the same date text, score and ships) are dropped through a
// dictionary by key, a later entry replacing an earlier; the list is then
// sorted once.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/ScoreEntry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using ScoreEntries = vo::List<Records::ScoreEntry_o*>;

VO_MANAGED_CLASS(ScoreHistory, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, ScoreEntries*, entries, ScoreEntries::New()),
    // Nothing for a score of 0 or less; else an entry dated now (UTC), then
    // Trim keeping it.
    METHOD(Public, void, AddScore, (int32_t score, int32_t firstShip, int32_t secondShip)),
    // Appends and sorts.
    METHOD(Public, Records::ScoreEntry_o*, AddEntry, (int32_t score, int32_t firstShip, int32_t secondShip,
                                             vo::Vo2ZozString* dateText)),
    METHOD(Public, int32_t, get_Count, ()),
    METHOD(Public, int32_t, get_TopScore, ()),
    METHOD(Public, Records::ScoreEntry_o*, GetAt, (int32_t index)),
    // The latest entry's index, the highest among equal dates; -1 when empty.
    METHOD(Public, int32_t, IndexOfLatest, ()),
    // Every date text rewritten as its parsed date's text, then Rebuild.
    METHOD(Public, void, AfterLoad, ()),
    METHOD(Public, void, Rebuild, ()),
    // The union of both lists without duplicates, sorted, then Trim keeping
    // the latest entry. A null history raises.
    METHOD(Public, void, MergeFrom, (ScoreHistory_o * other)),
    // The first 100 entries, and the one dated keep (ticks) when it fell
    // beyond them.
    METHOD(Public, void, Trim, (int64_t keep)),
    METHOD(Public, void, LogContents, ()),
    METHOD(Public, void, ForEachRanked, (ScoreRankCallback_o * callback)),
    // The list's entries then more's (null for none), deduplicated and
    // sorted, as the new list.
    METHOD(Private, void, RebuildFrom, (ScoreEntries * more)),
    METHOD(Private, void, SortEntries, ()));
} // namespace SpaceShooter
