// The stage sequence's value popups: four UiPopup tasks that each do one
// thing with the number they are opened with (a PopupValue) and then let the
// sequence move on (Continue):
// - AudioValuePopup hands the value, truncated to an integer, to the audio
//   manager's target;
// - TunnelColorPopup fades the tunnel's colour over that many seconds to its
//   target colour, or with useStoredColor back to storedTunnelColor, and
//   remembers in storedTunnelColor the colour the tunnel had before it; a
//   fade of 0 seconds or less is over at once; with no tunnel it continues
//   at once and remembers nothing;
// - TunnelSpeedPopup sets the speed of every tagged tunnel ("Tunnel") to
//   the value;
// - WaitReadyPopup continues once its delay (4 s) has passed and every
//   event-hub listener is ready, asking every frame.
// Each closes itself on the first update after the sequence has marked it
// done (RequestClose); every start clears the flags of the popup's last
// use, so a pooled popup is used again from scratch.
//
// StageSequence opens such popups one after another: Play opens the first
// step's popup (a copy of its prefab) with the step's value and hands it the
// sequence's continue handler; when the open popup continues, the sequence
// marks it done (it closes itself on its next update) and opens the next
// step. A ValuePopup (which announces its number on the event hub) is opened
// with the number as the x of a PopupArgs, and the sequence confirms it when
// it continues, so it closes on its next update. A popup that continues again
// after that is not heard. Each opening
// is logged ("StageSequence: <prefab> <value>"), and the end ("StageSequence:
// done"). A step whose prefab is missing or carries no popup is logged and
// passed over; Play while running does nothing. Main thread.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct TunnelScroller_o;

// The record a value popup is opened with.
VO_MANAGED_CLASS(PopupValue, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, value));

VO_MANAGED_CLASS(AudioValuePopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, float, value),
    FIELD(Public | NonSerialized, bool, active),
    FIELD(Public | NonSerialized, bool, done),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, RequestClose, ()),
    METHOD(Public, bool, QueryFlag, ()));

VO_MANAGED_CLASS(TunnelColorPopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, DorodEngine::Color_v, storedTunnelColor),
    FIELD(Public, DorodEngine::Color_v, targetColor),
    FIELD(Public, bool, useStoredColor),
    FIELD(Public, float, fadeDuration),
    FIELD(Public | NonSerialized, bool, active),
    FIELD(Public | NonSerialized, bool, done),
    FIELD(Public | NonSerialized, DorodEngine::Color_v, startColor),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, TunnelScroller_o*, tunnel),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, RequestClose, ()),
    METHOD(Public, bool, QueryFlag, ()),
    METHOD(Public, void, EnterFade, ()),
    METHOD(Public, void, UpdateFade, ()));

VO_MANAGED_CLASS(TunnelSpeedPopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, vo::Vo2ZozString*, tunnelTag, VO_LITERAL("Tunnel")),
    FIELD(Public | NonSerialized, float, value),
    FIELD(Public | NonSerialized, bool, active),
    FIELD(Public | NonSerialized, bool, done),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, RequestClose, ()),
    METHOD(Public, bool, QueryFlag, ()));

VO_MANAGED_CLASS(WaitReadyPopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, active),
    FIELD(Public | NonSerialized, bool, done),
    // Whether this wait has let the sequence go on (the base's continued is
    // the callback that does it).
    FIELD(Public | NonSerialized, bool, hasContinued),
    FIELD(Public, float, readyDelay, 4.0f),
    FIELD(Public | NonSerialized, float, elapsed),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, RequestClose, ()),
    METHOD(Public, bool, QueryFlag, ()));

using StageSequencePrefabList = vo::List<DorodEngine::GameObject_o*>;
using StageSequenceValueList = vo::List<float>;

VO_MANAGED_CLASS(StageSequence, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, StageSequencePrefabList*, popups, StageSequencePrefabList::New()),
    FIELD(Public, StageSequenceValueList*, values, StageSequenceValueList::New()),
    FIELD(Public | NonSerialized, int32_t, step, -1),
    FIELD(Public | NonSerialized, bool, running),
    FIELD(Public | NonSerialized, UiPopup_o*, current),
    FIELD(Public | NonSerialized, UiPopupClosed_o*, continueHandler),
    METHOD(Public, void, Play, ()),
    METHOD(Public, void, OnPopupContinued, (UiPopup_o * popup)),
    CPP(void OpenNext();));
} // namespace SpaceShooter
