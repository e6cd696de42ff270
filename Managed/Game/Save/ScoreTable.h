// SpaceShooter.ScoreTable: the best results of the older save format
// (record kind 3), kept sorted best first: at most 100 records, and the one
// just added when it falls beyond the hundredth place.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRecord.h"
#include "Managed/Game/Save/ScoreRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using ScoreRecords = vo::List<ScoreRecord_o*>;

VO_MANAGED_CLASS(ScoreTable, SaveRecord_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, ScoreRecords*, records, ScoreRecords::New()),
    FIELD(Public, int32_t, lastAddedId, -1),
    FIELD(Public, int32_t, nextId, 1),
    METHOD(Public | Virtual | SpecialName, int32_t, get_Kind, ()),
    // nextId = the larger of nextId and the largest id held, plus 1.
    METHOD(Public | Virtual, void, InitDefaults, ()),
    METHOD(Public | Virtual, void, Upgrade, (vo::Vo2ZozString * version, vo::Vo2ZozString* format)),
    // Nothing for a score of 0 or less.
    METHOD(Public, void, Add, (int32_t score, int32_t firstShip, int32_t secondShip)),
    METHOD(Public, int32_t, get_TopScore, ()),
    // The position of the record with id lastAddedId; -1 when none.
    METHOD(Public, int32_t, get_LastAddedIndex, ()),
    METHOD(Public, ScoreRecord_o*, GetAt, (int32_t index)),
    METHOD(Public, int32_t, get_Count, ()));
} // namespace SpaceShooter
