// SpaceShooter.HudController: the game's HUD, reached through get_Current
// (the game director's HUD). Here: its integer HUD state with the listeners
// told of every change, the console lines the game log passes on, and the
// flags the menus and the director read. The HUD's panels (notices,
// counters, result screens, the overlay and menu animator) come with the
// menus; until then their references stay null and the members that use
// them do nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
// HudController.HudListener(previous state, new state).
VO_MANAGED_DELEGATE(HudListener, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t, int32_t));

VO_MANAGED_CLASS(HudController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, HudListener_o*, listener),
    FIELD(Public | NonSerialized, int32_t, state),
    FIELD(Public, DorodEngine::Object_o*, noticeSlots),
    FIELD(Public | NonSerialized, bool, noticePending),
    FIELD(Public, DorodEngine::Object_o*, overlay),
    FIELD(Public, DorodEngine::Object_o*, menuAnimator),
    FIELD(Public, DorodEngine::Object_o*, replayButton),
    FIELD(Public | NonSerialized, bool, returnToResult),
    FIELD(Public, DorodEngine::Object_o*, unlockPanel),
    FIELD(Public | NonSerialized, bool, overlayShown),
    // The console widget (null until the HUD's console comes with the UI).
    FIELD(Public, DorodEngine::Object_o*, console),
    // Set while the HUD shows something that results must wait for; the
    // results flag is set when they have been shown.
    FIELD(Public | NonSerialized, bool, busy),
    FIELD(Public | NonSerialized, bool, resultsShown),
    // The game director's HUD: null once the application shuts down, or
    // until the director has built its persistent objects.
    STATIC_METHOD(Public | SpecialName, HudController_o*, get_Current, ()),
    // Tells the listeners (previous, new) first, then stores the state; also
    // for an unchanged value.
    METHOD(Public, void, SetState, (int32_t newState)),
    METHOD(Public | SpecialName, bool, get_OverlayShown, ()),
    // A console line of each level, passed to the console widget when there
    // is one.
    METHOD(Public, void, ConsoleLog, (vo::Vo2ZozString* text)),
    METHOD(Public, void, ConsoleWarning, (vo::Vo2ZozString* text)),
    METHOD(Public, void, ConsoleError, (vo::Vo2ZozString* text)),
    // A notice on the notice panel, when there is one.
    METHOD(Public, void, ShowNotice, (vo::Vo2ZozString* text, int32_t kind, vo::Vo2ZozObject* callback)));
} // namespace SpaceShooter
