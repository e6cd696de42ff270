// SpaceShooter.LevelController: runs the levels of a run (the director's,
// GameDirector::get_LevelController). It instantiates the catalogue's level
// prefabs under itself ("Levels/<name>" among the resources), lets the stage
// entrance fly the units in, activates the level so that its waves start,
// follows the level's three events, keeps the run's StageState in step,
// records and saves progress when a level is cleared and switches to
// another level after a delay. Static walks read the catalogue and the
// level prefabs without instantiating them.
//
// - BeginRun(level, mode): entrance found, first entrance armed, scores
//   reset, the level loaded as pending, runStarting.
// - StartLevel: the (first) entrance played, or the pending level switched
//   in at once without an entrance; then StageState::Init(selectedLevel)
//   and levelStarting, on both paths.
// - A switch raises progressChanged twice with (mode, level, 0): from the
//   first wave's start and at the end of SwitchToPendingLevel.
// - CompleteLevel: play stopped and the stage factor 1; lives; the level
//   reached; a new highest level reported and stored; the level counted and
//   reported; the save with the cloud; the music value 0; the exit played.
// - ScheduleLevel(level, mode, delay): a delay of 0 or less never switches.
//   The HUD's next stage asks for NextLevelIndex with the run's counter
//   value as the mode and a delay of 1.0.
// - Loading over a pending level that was never activated destroys it.
// - A catalogue name without a prefab logs an error and loads nothing
//   (levelLoaded is not raised).
//
// The older members the director's results read (valueA, valueB, stage),
// the stage record (get_Stage) and the menu's stage reset stay; the results'
// score is the stage state's.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/StageDescription.h"
#include "Managed/Game/Levels/Level.h"
#include "Managed/Game/Levels/LevelCatalogue.h"
#include "Managed/Game/Tube/TunnelTransition.h"
#include "Managed/Game/Levels/StageRecord.h"
#include "Managed/Game/Levels/StageState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct LevelController_o;
VO_MANAGED_DELEGATE(LevelControllerHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(LevelController_o*));
VO_MANAGED_DELEGATE(LevelHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(Level_o*));
VO_MANAGED_DELEGATE(LevelVisitor, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(Level_o*));
VO_MANAGED_DELEGATE(WaveVisitor, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(WaveSequence_o*));
VO_MANAGED_DELEGATE(ProgressHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t, int32_t, int32_t));
VO_MANAGED_DELEGATE(LevelLoadedHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t, int32_t, Level_o*));

VO_MANAGED_CLASS(LevelController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, mode),
    FIELD(Public, int32_t, loadArgument, 1),
    FIELD(Public | NonSerialized, int32_t, levelIndex),
    FIELD(Public | NonSerialized, int32_t, waveIndex),
    FIELD(Public | NonSerialized, ProgressHandler_o*, progressChanged),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, runStarting),
    FIELD(Public | NonSerialized, LevelLoadedHandler_o*, levelLoaded),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, levelStarting),
    FIELD(Public | NonSerialized, int32_t, selectedLevel, -1),
    FIELD(Public | NonSerialized, Level_o*, pendingLevel),
    FIELD(Public | NonSerialized, Level_o*, currentLevel),
    FIELD(Public | NonSerialized, TunnelTransition_o*, tunnelTransition),
    FIELD(Public | NonSerialized, bool, firstEntrance, true),
    FIELD(Public | NonSerialized, LevelControllerHandler_o*, firstWaveStarted),
    FIELD(Public | NonSerialized, LevelControllerHandler_o*, levelCompleted),
    FIELD(Public | NonSerialized, LevelHandler_o*, waveStarted),
    FIELD(Public | NonSerialized, LevelHandler_o*, waveCleared),
    FIELD(Public | NonSerialized, bool, isPlaying),
    FIELD(Public | NonSerialized, float, levelStartTime),
    FIELD(Public | NonSerialized, StageState_o*, stageState, vo::New<StageState_o>()),
    FIELD(Public | NonSerialized, float, switchDelay),
    FIELD(Public | NonSerialized, int32_t, switchLevel),
    FIELD(Public | NonSerialized, int32_t, switchMode),
    FIELD(Public | NonSerialized, float, waveStartTime),
    // The older least form's members.
    FIELD(Public | NonSerialized, int32_t, valueA),
    FIELD(Public | NonSerialized, int32_t, valueB),
    FIELD(Public | NonSerialized, int32_t, stage),
    FIELD(Public | NonSerialized, StageRecord_o*, stageRecord, vo::New<StageRecord_o>()),
    FIELD(Public | NonSerialized, int32_t, runState),
    // The stage announcements (Levels/StageDescription.h).
    FIELD(Public | NonSerialized, StageAnnounced_o*, stageAnnounced),
    FIELD(Public | NonSerialized, StageDescription_o*, stageDescription, vo::New<StageDescription_o>()),
    METHOD(Public | SpecialName, StageRecord_o*, get_Stage, ()),
    METHOD(Public, void, ResetStage, ()),
    // Properties.
    METHOD(Public | SpecialName, int32_t, get_LevelIndex, ()),
    METHOD(Public | SpecialName, void, set_LevelIndex, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_WaveIndex, ()),
    METHOD(Public | SpecialName, void, set_WaveIndex, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_SelectedLevel, ()),
    METHOD(Public | SpecialName, void, set_SelectedLevel, (int32_t value)),
    METHOD(Public | SpecialName, Level_o*, get_CurrentLevel, ()),
    METHOD(Public | SpecialName, bool, get_IsPlaying, ()),
    METHOD(Public | SpecialName, void, set_IsPlaying, (bool value)),
    METHOD(Public | SpecialName, StageState_o*, get_StageState, ()),
    METHOD(Public | SpecialName, void, set_StageState, (StageState_o * value)),
    // Engine messages.
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    // The run and its levels.
    METHOD(Public, void, BeginRun, (int32_t level, int32_t runMode)),
    METHOD(Public, void, LoadLevel, (int32_t level, int32_t argument)),
    METHOD(Public, void, StartLevel, ()),
    // Shows or hides the current level's object, when there is one.
    METHOD(Public, void, SetLevelObjectActive, (bool flag)),
    METHOD(Public, void, SwitchToPendingLevel, ()),
    METHOD(Public, void, SetProgress, (int32_t level, int32_t wave)),
    METHOD(Public, void, ResetProgress, ()),
    METHOD(Public, void, ClearCurrentLevel, ()),
    METHOD(Public, void, ScheduleLevel, (int32_t level, int32_t levelMode, float delay)),
    METHOD(Public, int32_t, NextLevelIndex, ()),
    METHOD(Public, void, AdvanceLevel, (int32_t level, int32_t levelMode)),
    METHOD(Public, void, Unused, ()),
    METHOD(Public, TunnelTransition_o*, FindTunnelTransition, ()),
    METHOD(Public, Level_o*, InstantiateLevel, (int32_t i)),
    METHOD(Public, void, ActivateLevel, (Level_o * level)),
    METHOD(Public, void, AttachLevel, (Level_o * level)),
    METHOD(Public, void, ClearLevel, ()),
    // The controller's handlers taken off the current level's three events
    // (the level itself stays); nothing without a level.
    METHOD(Public, void, DetachStageListeners, ()),
    METHOD(Public, void, CompleteLevel, ()),
    METHOD(Public, void, UpdateScheduledSwitch, ()),
    METHOD(Public, void, OnEntranceFinished, ()),
    METHOD(Public, void, OnExitStarted, ()),
    METHOD(Public, void, OnWaveStarted, (Level_o * level)),
    METHOD(Public, void, OnWaveCleared, (Level_o * level)),
    METHOD(Public, void, OnLevelCleared, (Level_o * level)),
    // The static walks.
    STATIC_METHOD(Public, LevelCatalogue_o*, LoadCatalogue, ()),
    STATIC_METHOD(Public, Level_o*, LoadLevelAsset, (int32_t i)),
    // The prefab, or null (TryLoadLevelPrefab's false).
    STATIC_METHOD(Public, DorodEngine::GameObject_o*, TryLoadLevelPrefab, (int32_t i)),
    STATIC_METHOD(Public, void, ForEachLevel, (LevelVisitor_o * visitor)),
    STATIC_METHOD(Public, void, ForEachWaveOfLevel, (int32_t i, WaveVisitor_o* visitor)),
    STATIC_METHOD(Public, void, ForEachWave, (Level_o * level, WaveVisitor_o* visitor)),
    STATIC_METHOD(Public, WaveSequence_o*, GetWaveAsset, (int32_t level, int32_t wave)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, LevelPath, (vo::Vo2ZozString * name)),
    // The level scene's three switchable parts; each setter shows or hides
    // its part and skips a missing one.
    FIELD(Public, DorodEngine::GameObject_o*, firstPart),
    FIELD(Public, DorodEngine::GameObject_o*, secondPart),
    FIELD(Public, DorodEngine::GameObject_o*, thirdPart),
    METHOD(Public, void, SetFirstPartActive, (bool flag)),
    METHOD(Public, void, SetSecondPartActive, (bool flag)),
    METHOD(Public, void, SetThirdPartActive, (bool flag)),
    CPP(int32_t LevelCount();));
} // namespace SpaceShooter
