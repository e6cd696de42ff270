// SpaceShooter.IEventHubListener: what the event hub's listeners answer: the
// eight phases of the tunnel transition (a begun call with (true, 0), then
// (false, elapsed fraction) each frame), the stage start, a popup's number,
// and whether a waiting popup may go on.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IEventHubListener, kGameAssembly, "SpaceShooter", vo::kClassPublic,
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
