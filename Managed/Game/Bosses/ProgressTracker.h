// SpaceShooter.ProgressTracker: the scene's record of the boss rotation, in
// the game data's DatedRecord: dayIndex is the current boss of five, value
// its saved health percent, countA the defeats and countB the attempts,
// dateText the last change. A least form of what the bosses and the
// callout use; each change stamps the date (local time) and raises the
// change event. Without game data or a record, changes do nothing and the
// saved health reads 100; so does a record's 0 (fresh, or its boss defeated:
// a stored health is at least 1).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/DatedRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(ProgressChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());

VO_MANAGED_CLASS(ProgressTracker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, active),
    FIELD(Public | NonSerialized, bool, escaped),
    FIELD(Public | NonSerialized, ProgressChanged_o*, changed),
    METHOD(Public, void, RecordStart, ()),
    METHOD(Public, void, SaveHealth, (float percent)),
    METHOD(Public, int32_t, GetSavedHealth, ()),
    METHOD(Public, void, RecordEscape, (float percent)),
    METHOD(Public, void, RecordDefeat, ()),
    METHOD(Public, bool, IsActive, ()),
    METHOD(Public, void, AddListener, (ProgressChanged_o * listener)),
    METHOD(Public, void, RemoveListener, (ProgressChanged_o * listener)),
    // The game data's record, or null.
    STATIC_METHOD(Public, DatedRecord_o*, CurrentRecord, ()),
    // max(1, (int)(percent + 0.99)).
    STATIC_METHOD(Public, int32_t, Percent, (float percent)),
    METHOD(Private, void, Changed, (DatedRecord_o * record)));
} // namespace SpaceShooter
