// SpaceShooter.SceneLoader: the start-up scene's component that moves the
// player on to the game scene, in three states run by its state machine on
// the game clock:
//
// - Wait: 0.5 s.
// - Load: starts LoadRoutine as a coroutine (the scene of build index
//   sceneIndex loaded whole with its activation held back) and asks the game
//   director to begin loading the game's data; it moves on once the
//   operation exists, is not done and progress / 0.9 reaches 1 (single
//   precision: a held-back load stops at 0.9 without being done).
// - Activate: shows the HUD's fade overlay, and 0.02 s later clears the
//   machine and lets the engine activate the scene.
//
// LoadRoutine yields the operation once, then ends.
#pragma once

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SceneLoader, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, sceneIndex, 1),
    FIELD(Public | NonSerialized, DorodEngine::AsyncOperation_o*, operation),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, AllowActivation, ()),
    METHOD(Public, vo::Enumerator, LoadRoutine, ()),
    METHOD(Private, void, WaitEnter, ()),
    METHOD(Private, void, WaitFrame, ()),
    METHOD(Private, void, LoadEnter, ()),
    METHOD(Private, void, LoadFrame, ()),
    METHOD(Private, void, ActivateEnter, ()),
    METHOD(Private, void, ActivateFrame, ()));
} // namespace SpaceShooter
