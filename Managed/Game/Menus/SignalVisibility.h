// SpaceShooter.SignalVisibility: shows and hides its object on the event
// hub's transition signals while enabled: the begun call of phase 1 or 3
// hides it, that of phase 7 shows it; every other call does nothing, and
// it never holds a popup back.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SignalVisibility, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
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
