// Small pooled tasks (UiPopup) and a panel hider.
//
// - SpaceShooter.ISpawnSetup: what a spawned object implements to take its
//   index and world position from a SpawnTask.
// - SpaceShooter.SpawnTask: opened with a PopupArgs record (x, y, z: the
//   world position; no delay), it spawns its prefab from the object pool
//   under the director's spawn root on its first waiting frame, hands each
//   spawned object its index and the position (ISpawnSetup), and closes on
//   the next frame. Without a live prefab it waits until stopped. Every
//   open starts a new count, so a task taken again from its pool spawns.
// - SpaceShooter.ValuePopup: opened with x as its value; Show announces the
//   value on the event hub and lets the opener move on (Continue);
//   CloseWhenConfirmed closes it once it was shown and Confirm was called.
//   The task's begin runs Show, and every frame CloseWhenConfirmed.
// - SpaceShooter.PanelHider: Show makes the panel's children visible and
//   its controls interactable; Dismiss makes the controls non-interactable
//   at once and hides the children hideDelay seconds later (at once for a
//   delay of 0 or less); a Show in between cancels the hiding.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(ISpawnSetup, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Setup, (int32_t index, DorodEngine::Vector3_v position)));

VO_MANAGED_CLASS(SpawnTask, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, float, delay),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, position),
    FIELD(Public | NonSerialized, float, dueTime),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, int32_t, spawnCount),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual, void, OnOpen, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public | SpecialName, DorodEngine::GameObject_o*, get_Prefab, ()),
    METHOD(Public, bool, QueryFlag, ()),
    METHOD(Public, void, SpawnNow, ()),
    // The pool's set-up of a spawned object (the name OnSpawned is the pool's
    // spawn message, which begins the task).
    METHOD(Public, void, OnObjectSpawned, (DorodEngine::GameObject_o * spawned)),
    METHOD(Public, void, EnterWaiting, ()),
    METHOD(Public, void, TickWaiting, ()),
    METHOD(Public, void, TickClosing, ()));

VO_MANAGED_CLASS(ValuePopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, float, value),
    FIELD(Public | NonSerialized, bool, shown),
    FIELD(Public | NonSerialized, bool, confirmed),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    // The open step: nothing; the task's begin shows it, and each frame
    // closes it once confirmed.
    METHOD(Public | Virtual, void, OnOpen, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, bool, QueryFlag, ()),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, Confirm, ()),
    METHOD(Public, void, CloseWhenConfirmed, ()));

VO_MANAGED_CLASS(PanelHider, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, hideDelay, 0.52f),
    FIELD(Public | NonSerialized, float, remaining),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, panel),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, Dismiss, ()),
    METHOD(Public, void, HideNow, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
