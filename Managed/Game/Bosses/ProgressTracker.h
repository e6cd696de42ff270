// SpaceShooter.ProgressTracker: the scene's record of the boss rotation, in
// the game data's DatedRecord: dayIndex is the current boss of five, value
// its saved health percent, countA the defeats and countB the attempts,
// dateText the last change. A least form of what the bosses and the
// callout use; each change stamps the date (local time) and raises the
// change event. Without game data or a record, changes do nothing and the
// saved health reads 100; so does a record's 0 (fresh, or its boss defeated:
// a stored health is at least 1).
//
// Its part in the game: the director calls Init once the game's data is
// ready (Refresh, then the level controller's level-loaded and run-starting
// events and the director's status text are listened to, then ready fires).
// Refresh gives a record without a date a fresh start (step 1, health 100,
// no counts) and a record whose health is 0 its full health again, logging
// the record; a dated record with a health is left alone. A stage whose
// index is the record's step, with health left, gets a bonus from PickBonus
// as it loads. `active` forces the tracker on (else the configuration's
// log switch does); `escaped` is set by a stage end or a lost run and
// cleared when a run or a play starts.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ReadySignal.h"
#include "Managed/Game/Levels/Level.h"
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
    METHOD(Private, void, Changed, (DatedRecord_o * record)),
    FIELD(Public, DorodEngine::Object_o*, bonusTarget),
    FIELD(Public | NonSerialized, ReadySignal_o*, ready, vo::New<ReadySignal_o>()),
    METHOD(Public, void, AddReadyListener, (DorodEngine::DorodAction_o * action)),
    METHOD(Public, void, RemoveReadyListener, (DorodEngine::DorodAction_o * action)),
    METHOD(Public, void, Init, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, OnStageStarted, (int32_t stageIndex, int32_t second, Level_o* stage)),
    METHOD(Public, bool, IsBonusStage, (int32_t stageIndex)),
    METHOD(Public, void, OnStagesReset, ()),
    METHOD(Public, void, OnSceneText, (vo::Vo2ZozString * text)),
    METHOD(Private, void, OnDestroy, ()),
    // 1 while the configuration's log switch is on, else one of kBonusTable.
    STATIC_METHOD(Public, int32_t, PickBonus, ()),
    STATIC_METHOD(Public, int32_t, NextIndex, (int32_t step, int32_t index)),
    STATIC_METHOD(Public, bool, IsValueZero, (DatedRecord_o * record)),
    STATIC_METHOD(Public, void, ResetRecord, (DatedRecord_o * record)),
    STATIC_METHOD(Public, void, RestoreValue, (DatedRecord_o * record)),
    CPP(static constexpr int32_t kBonusTable[4] = {1, 2, 3, 5};
        void Subscribe(bool add);));
} // namespace SpaceShooter
