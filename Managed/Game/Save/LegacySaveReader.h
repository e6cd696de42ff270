// SpaceShooter.LegacySaveReader: the one-way migration of the older save
// format (a list of typed records) into a save root. Records are made by
// type name and filed by kind, a later one of a kind replacing an earlier;
// missing kinds are made with their defaults; all are upgraded; then the
// play data (kind 0), review data (2), settings (1) and score table (3) are
// copied in. Kind 4 is made and upgraded but unused. Exceptions propagate.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRecord.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Save/LegacyPlayData.h"
#include "Managed/Game/Save/LegacySettings.h"
#include "Managed/Game/Save/ScoreTable.h"
#include "Managed/Game/Services/LegacyRecordKind2.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using LegacyRecordTable = vo::Dictionary<int32_t, SaveRecord_o*>;

VO_MANAGED_CLASS(LegacySaveReader, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, vo::Vo2ZozString*, tag, VO_LITERAL("records-v1")),
    FIELD(Public, LegacyRecordTable*, records, LegacyRecordTable::New()),
    METHOD(Public, SaveRoot_o*, Convert, (vo::Vo2ZozString * json, vo::Vo2ZozString* version,
                                          vo::Vo2ZozString* format)),
    // A new record of the type name's kind; null for an unknown name.
    STATIC_METHOD(Public, SaveRecord_o*, CreateByName, (vo::Vo2ZozString * name)),
    // The kind's enumeration member name after its separator.
    STATIC_METHOD(Public, vo::Vo2ZozString*, KindName, (int32_t kind)),
    METHOD(Public, void, FillMissing, ()),
    METHOD(Public, void, UpgradeAll, (vo::Vo2ZozString * version, vo::Vo2ZozString* format)),
    // The record of kind 0 to 3 as its class: InvalidCastException for a
    // record of another class, KeyNotFoundException when it is missing.
    METHOD(Public, LegacyPlayData_o*, GetPlayData, ()),
    METHOD(Public, LegacySettings_o*, GetSettings, ()),
    METHOD(Public, LegacyRecordKind2_o*, GetReviewData, ()),
    METHOD(Public, ScoreTable_o*, GetScoreTable, ()));
} // namespace SpaceShooter
