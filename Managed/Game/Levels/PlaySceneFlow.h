// SpaceShooter.PlaySceneFlow: starts and ends the play scene, which serves
// both as the level selection (the HUD's selection flag set) and as a run.
//
// - Start, in order: the pools destroyed and unused assets unloaded; the
//   high frame rate; the registry's tiers, lives and continues reset; the
//   chosen ships spawned into the slots below both the ship list's length
//   and the player count, each with its input (a choice past the ship list
//   is skipped with an error naming it); the one-hit mode and the weapon
//   start bonus clamp(level, 0, 2); then in showcase mode the entrance's
//   exit and nothing more, else the HUD's cover shown, the replay corner,
//   the selection state or (counting the run) the begin-run state, and the
//   run-start report.
// - States (game time): begin-run (BeginRun; 1 s) -> start-level
//   (StartLevel; 0.1 s, the cover opened, the units let in); selection (the catalogue's
//   levels and waves walked; 1 s, the cover opened, the units let in).
// - Losing focus (OnApplicationFocus false) pauses only while a level plays
//   and a unit lives. OnDestroy: the units despawned, four time factors
//   back to 1 (while the director exists) and the pools destroyed (while
//   the pool exists).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PlaySceneFlow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, showcaseMode),
    FIELD(Private | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, RootPrefabs_o*, sceneRefs),
    FIELD(Private | NonSerialized, JoystickDetector_o*, joystickDetector),
    FIELD(Private | NonSerialized, LevelController_o*, levelController),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Private | NonSerialized, float, stateStartTime),
    // The counters of the selection walk.
    FIELD(Public | NonSerialized, int32_t, walkedLevels),
    FIELD(Public | NonSerialized, int32_t, walkedWaves),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnApplicationFocus, (bool focused)),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnFocusChanged, (bool focused)),
    METHOD(Public, void, SpawnPlayers, ()),
    METHOD(Public, void, EnterBeginRun, ()),
    METHOD(Public, void, UpdateBeginRun, ()),
    METHOD(Public, void, EnterStartLevel, ()),
    METHOD(Public, void, UpdateStartLevel, ()),
    METHOD(Public, void, EnterSelection, ()),
    METHOD(Public, void, UpdateSelection, ()),
    METHOD(Public, void, VisitLevel, (Level_o * level)),
    METHOD(Public, void, VisitWave, (WaveSequence_o * wave)),
    STATIC_METHOD(Public, int32_t, WeaponStartBonus, (int32_t level)));
} // namespace SpaceShooter
