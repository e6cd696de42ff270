// SpaceShooter.EventHub: the game-wide broadcast of the transition phases,
// the stage start, the value popup and the ready-to-continue question. One
// instance through PlainSingleton<EventHub_o>. Each broadcast reads the
// count once and calls from the last registered listener to the first, so a
// listener may unregister itself (or register others, first called by the
// next broadcast) while it is called. Main thread.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using EventHubListenerList = vo::List<IEventHubListener_o*>;

VO_MANAGED_CLASS(EventHub, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, EventHubListenerList*, listeners, EventHubListenerList::New()),
    METHOD(Public, void, Register, (IEventHubListener_o * listener)),
    METHOD(Public, void, Unregister, (IEventHubListener_o * listener)),
    METHOD(Public, void, Clear, ()),
    METHOD(Public, void, RaiseTransitionPhase1, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase2, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase3, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase4, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase5, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase6, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase7, (bool begun, float progress)),
    METHOD(Public, void, RaiseTransitionPhase8, (bool begun, float progress)),
    METHOD(Public, void, RaiseStageStarted, (float value)),
    METHOD(Public, void, RaiseValuePopupShown, (float value)),
    METHOD(Public, bool, AllReadyToContinue, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()));
} // namespace SpaceShooter
