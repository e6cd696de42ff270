// SpaceShooter.TunnelScroller: the tunnel flown through between stages, an
// endless TubeTrack of copies of its first section. Each frame it moves at
// speed (negative: towards the viewer) until its mouth reaches the viewer's
// plane (the projection's focal depth F), then scrolls the track past the
// viewer, held at the end when a limit is set; meanwhile it blends the
// scene's fog from the outside colour (10 or more beyond F) to the inside
// colour, and over the last 120 units of a limited tunnel to the exit
// colour; the end piece follows the visible end while 40 or more units
// remain, its colour the fog's. A finished tunnel deactivates its object.
// SetEndless(false) ends the tunnel at a whole number of sections: the end
// of the section passing the viewer (a section shorter than 1, or none,
// ends it at once). The mouth and end pieces are built against the first
// section by the message "BuildAgainst" (the section's object), which their
// mesh components answer.
//
// SpaceShooter.TunnelTransitionListener: drives the scroller from the event
// hub, registered from creation to destruction so that it hears the
// transition while its object is inactive: phase 1 hides and parks the
// tunnel (z farZ, scale 0, still), phase 7 shows it and brings it in by the
// placement curve from farZ to nearZ, phase 8 starts it at 3 a second
// towards the viewer; a value popup sets the speed and gives the tunnel an
// end; IsReadyToContinue is true once the tunnel has run out, the first
// such answer of a run giving the tunnel's object back to its pool.
// Main thread.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/TubeWallSection.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TunnelScroller, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Component_o*, mouthPiece),
    FIELD(Public, DorodEngine::GameObject_o*, firstSection),
    FIELD(Public, DorodEngine::GameObject_o*, endPiece),
    FIELD(Public, float, speed, -3.0f),
    FIELD(Public, DorodEngine::Color_v, outsideColor),
    FIELD(Public, DorodEngine::Color_v, insideColor),
    FIELD(Public, DorodEngine::Color_v, exitColor),
    FIELD(Public, float, fogDensity, 0.02f),
    FIELD(Public, int32_t, copyCount, 10),
    FIELD(Public | NonSerialized, float, scrollOffset),
    FIELD(Public | NonSerialized, float, limit, -1.0f),
    FIELD(Public, bool, endless, true),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, endRenderer),
    FIELD(Public | NonSerialized, TubeTrack_o*, track, vo::New<TubeTrack_o>()),
    FIELD(Private | NonSerialized, bool, prepared),
    // Set by the first despawn after the tunnel ran out; Restart clears it.
    FIELD(Public | NonSerialized, bool, givenBack),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Init, ()),
    METHOD(Public, void, Restart, ()),
    METHOD(Public, void, SetEndless, (bool flag)),
    METHOD(Public, bool, IsFinished, ()),
    METHOD(Public, DorodEngine::Color_v, GetColor, ()),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)),
    CPP(DorodEngine::Transform_o* OwnTransform();));

VO_MANAGED_CLASS(TunnelTransitionListener, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, float, farZ, 1000.0f),
    FIELD(Public, float, nearZ, 20.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, placementCurve),
    FIELD(Public | NonSerialized, TunnelScroller_o*, tunnel),
    FIELD(Private | NonSerialized, bool, registered),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, PlaceByCurve, (float t)),
    METHOD(Public, void, SetSpeed, (float v)),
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
