// SpaceShooter.SaveRoot: the one object of persistent player data, written
// and read as one JSON document by the engine's JSON utility: its four
// records under their field names, in this order. A new root is a complete
// default save.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/DatedRecord.h"
#include "Managed/Game/Gameplay/LanguageSelector.h"
#include "Managed/Game/Gameplay/PlayRecord.h"
#include "Managed/Game/Gameplay/ScoreHistory.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveRoot, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, LanguageSelector_o*, settings, vo::New<LanguageSelector_o>()),
    FIELD(Public, PlayRecord_o*, play, vo::New<PlayRecord_o>()),
    FIELD(Public, ScoreHistory_o*, scores, vo::New<ScoreHistory_o>()),
    FIELD(Public, DatedRecord_o*, dated, vo::New<DatedRecord_o>()),
    // A new root with every record at its defaults.
    STATIC_METHOD(Public, SaveRoot_o*, CreateDefault, ()),
    // A new root filled from the JSON of one, then AfterLoad; exceptions
    // propagate.
    STATIC_METHOD(Public, SaveRoot_o*, FromJson, (vo::Vo2ZozString* json)),
    // The records' after-load steps, in field order.
    METHOD(Public, void, AfterLoad, ()),
    // Each record merges the same record of other into itself, in field
    // order; null does nothing; exceptions propagate.
    METHOD(Public, void, MergeFrom, (SaveRoot_o* other)),
    // Each record's log lines, in field order (the settings' own
    // LogValues is not among them: the debug console keeps 20 lines).
    METHOD(Public, void, LogContents, ()));
} // namespace SpaceShooter
