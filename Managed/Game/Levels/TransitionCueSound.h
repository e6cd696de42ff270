// SpaceShooter.TransitionCueSound: while enabled, plays its cue sound
// (soundPath) when the transition's eighth phase begins; every other call
// of the event hub does nothing, and it never holds a popup back.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TransitionCueSound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnTransitionPhase1, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase2, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase3, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase4, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase5, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase6, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase7, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase8, (bool begun, float progress)),
    METHOD(Public, void, OnStageStarted, (float value)),
    METHOD(Public, void, OnValuePopupShown, (float value)),
    METHOD(Public, bool, IsReadyToContinue, ()));
} // namespace SpaceShooter
