// SpaceShooter.SampleTunnelFlight: the sample's tunnel flight round its two
// stage sequences, whose value popups give the tunnel its speed and end.
// Registered on the event hub from
// creation to destruction (it hears the transition while its objects are
// hidden):
// - the warp (phase 4) begins the flight: the streak field shows and the
//   tube's mouth and rim (hiddenInFlight) go, so the tunnel camera's view
//   shows; every frame the field's speed is the transition's speed holder's
//   velocity (towards the viewer) times streakSpeedScale. The stand-in runs
//   the field itself (its own updates are off), with the streaks, their
//   strips and their respawns drawing a random sequence of their own
//   (seeded with streakSeed) between the engine's shared state taken and put
//   back, so the flights leave every other script's random numbers as they
//   were;
// - once the wind-down (phase 7) has brought the tunnel in, the departure
//   sequence plays (on the next update, after every listener has heard the
//   phase): its value popup gives the tunnel its speed and end;
// - an arrival's settle (phase 2 after phase 1) begins a flight out of the
//   tunnel: the tunnel, parked by the arrival, is shown at its near place
//   and the arrival sequence plays, whose value popup gives it its speed and
//   end, so that the ships come out of it as they settle on the rim (without
//   streaks: they draw from the engine's shared random numbers, which the
//   first stage's enemies keep);
// - the flight ends (the streaks go, the mouth and rim come back) once the
//   tunnel, brought in, has run out, or at the latest when the next stage's
//   release (phase 8) or an arrival (phase 1) begins.
// On start the tunnel camera is put at the projection's focal depth (under
// the camera's shake rig), where
// a perspective camera whose field of view spans the main camera's
// orthographic height at depth 0 sees every depth as the depth-scaled
// sprites are drawn.
//
// SpaceShooter.SampleBeamGunner: the sample's beam enemy, sweeping to and fro
// along the rim (its angle between minAngle and maxAngle at sweepSpeed
// degrees a second, turned as a ship is). After beamDelay seconds it fires
// its bending beam, trailing and bending behind it as it moves, and from
// coneStart to coneStop its cone beam from the cone muzzle; both stop when
// it goes. Main thread.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/Effects/ValuePopups.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/StreakField.h"
#include "Managed/Game/Tube/TunnelScroller.h"
#include "Managed/Game/Tube/TunnelTransition.h"
#include "Managed/Game/Weapons/BendingBeam.h"
#include "Managed/Game/Weapons/ConeBeam.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using SampleFlightObjectList = vo::List<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(SampleTunnelFlight, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, TunnelTransitionListener_o*, tunnel),
    FIELD(Public, StreakField_o*, streaks),
    FIELD(Public, DorodEngine::Camera_o*, tunnelCamera),
    FIELD(Public, StageSequence_o*, departureSequence),
    FIELD(Public, StageSequence_o*, arrivalSequence),
    FIELD(Public, float, streakSpeedScale, 0.05f),
    FIELD(Public, int32_t, streakSeed, 1),
    FIELD(Public | NonSerialized, DorodEngine::Random_State_v, streakRandom),
    FIELD(Public | NonSerialized, TunnelSpeedHolder_o*, speedHolder),
    FIELD(Public | NonSerialized, bool, registered),
    FIELD(Public, SampleFlightObjectList*, hiddenInFlight, SampleFlightObjectList::New()),
    FIELD(Public | NonSerialized, bool, inFlight),
    FIELD(Public | NonSerialized, bool, tunnelShown),
    FIELD(Public | NonSerialized, bool, flightPending),
    FIELD(Public | NonSerialized, bool, streaksBuilt),
    FIELD(Public | NonSerialized, bool, arriving),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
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
    METHOD(Public, bool, IsReadyToContinue, ()),
    CPP(void SetFlight(bool on, bool withStreaks); void RunStreaks();));

VO_MANAGED_CLASS(SampleBeamGunner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, BendingBeam_o*, bendingBeam),
    FIELD(Public, ConeBeam_o*, coneBeam),
    FIELD(Public, DorodEngine::Transform_o*, coneMuzzle),
    FIELD(Public, float, rimRadius, 2.7f),
    FIELD(Public, float, minAngle, 200.0f),
    FIELD(Public, float, maxAngle, 340.0f),
    FIELD(Public, float, sweepSpeed, 40.0f),
    FIELD(Public, float, beamDelay, 1.0f),
    FIELD(Public, float, coneStart, 2.0f),
    FIELD(Public, float, coneStop, 5.0f),
    FIELD(Public | NonSerialized, float, angle),
    FIELD(Public | NonSerialized, float, elapsed),
    FIELD(Public | NonSerialized, bool, beamOn),
    FIELD(Public | NonSerialized, bool, coneOn),
    FIELD(Public | NonSerialized, bool, coneDone),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    CPP(void PlaceOnRim();));
} // namespace SpaceShooter
