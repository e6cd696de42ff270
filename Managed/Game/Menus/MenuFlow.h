// SpaceShooter.MenuFlow: a menu panel that follows the HUD state number: it
// is shown exactly when a new number equals its screenNumber.
//
// - Start: keeps its transform and animator, listens to the HUD's state
//   (the HUD must be there), then hides its direct children.
// - OnDestroy: stops listening while the HUD is there.
// - Update: a change of wantShown shows or hides the panel.
// - OnHudStateChanged(previous, next): next == screenNumber shows it unless
//   shown; any other number hides it when shown.
// - Show/Hide: "OnMenuShow"/"OnMenuHide" broadcast to the panel and its
//   children (no receiver required), the animator's "Shown" set when there
//   is an animator, and shown kept.
// - SetHudState(n): the HUD's listeners told (current, n), then n stored.
// - The buttons' actions: the click sounds 2 to 5, go to 1, 2, 3, 6, 8, 9
//   and 15, pause and resume, and two that do nothing; an event name to the
//   director's screen flow then 12, 13, 14, 4 or 5 ("menu_screen_<n>");
//   the HUD's results stored; continue (sound 2, then with a continue left:
//   one used, "menu_continue", state 0 and the audio target's end flag
//   off); leave to summary (sound 2, "menu_summary", the run's results
//   reported, a log line, state 8); restart (results stored, state 0, the
//   HUD's game scene loaded at once); give up (resumed, sound 2,
//   "menu_give_up", the HUD's timed load of the title); next stage (sound
//   2, the HUD's AdvanceStage).
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(MenuFlow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, screenNumber),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, bool, shown),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public, bool, wantShown),
    FIELD(Public | NonSerialized, bool, appliedWantShown),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHudStateChanged, (int32_t previous, int32_t next)),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, Hide, ()),
    STATIC_METHOD(Public, void, SetHudState, (int32_t number)),
    METHOD(Public, void, ClickSound2, ()),
    METHOD(Public, void, ClickSound3, ()),
    METHOD(Public, void, ClickSound4, ()),
    METHOD(Public, void, ClickSound5, ()),
    METHOD(Public, void, GoTo1, ()),
    METHOD(Public, void, GoTo2, ()),
    METHOD(Public, void, GoTo3, ()),
    METHOD(Public, void, GoTo6, ()),
    METHOD(Public, void, GoTo8, ()),
    METHOD(Public, void, GoTo9, ()),
    METHOD(Public, void, GoTo15, ()),
    METHOD(Public, void, Pause, ()),
    METHOD(Public, void, Resume, ()),
    METHOD(Public, void, EventThen12, ()),
    METHOD(Public, void, EventThen13, ()),
    METHOD(Public, void, EventThen14, ()),
    METHOD(Public, void, EventThen4, ()),
    METHOD(Public, void, EventThen5, ()),
    METHOD(Public, void, StoreResults, ()),
    METHOD(Public, void, Continue, ()),
    METHOD(Public, void, LeaveToSummary, ()),
    METHOD(Public, void, RestartScene, ()),
    METHOD(Public, void, GiveUp, ()),
    METHOD(Public, void, NextStage, ()),
    METHOD(Public, void, Nothing1, ()),
    METHOD(Public, void, Nothing2, ()),
    CPP(void Broadcast(const char* message, bool value);));
} // namespace SpaceShooter
