// SpaceShooter.TunnelTransition: the flight between stages. An arrival
// (phases 1 arrival, 2 settle, 8 release) brings the ships out of the tunnel
// onto the rim; a settle (2, 8) only brings them home; a departure (4 warp
// out, 5 flash, 6 calm, 7 wind-down, then 3 hold until the next begin) takes
// them into the tunnel with a growing shake, a flash and a calm-down. Every
// phase entry stamps the time and raises its phase on the event hub with
// (true, 0); each frame raises (false, progress) and moves on at progress 1.
// While a unit is held (heldByTransition) the phases move it on its
// TubeCoord. The tunnel object itself sits at (270, 0, -10) on the tube, its
// depth driven by the curves, its children hidden while idle. The request
// switches start their sequence at the next update, one per frame, in the
// order arrival, settle, departure. Main thread.
//
// SpaceShooter.TunnelSpeedHolder / TunnelBrightnessHolder: the scene values
// the transition writes (a scroll velocity, a brightness level).
//
// SpaceShooter.TransitionSounds: the transition's sounds, an event hub
// listener while enabled: a loop from phases 1 and 2 to phase 6, and one-shot
// sounds at the entries of phases 1 or 2, 4, 5 and 7.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct LevelController_o;

VO_MANAGED_CLASS(TunnelSpeedHolder, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, velocity));

VO_MANAGED_CLASS(TunnelBrightnessHolder, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, level, 1.0f));

VO_MANAGED_CLASS(TunnelTransition, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, TunnelSpeedHolder_o*, speedHolder),
    FIELD(Public, TunnelBrightnessHolder_o*, brightnessHolder),
    FIELD(Public, DorodEngine::AnimationCurve_o*, arrivalCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, settleCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, warpCurve),
    FIELD(Public, float, arrivalDuration, 3.0f),
    FIELD(Public, float, settleDuration, 5.0f),
    FIELD(Public, float, warpCurveDuration, 2.0f),
    FIELD(Public, float, warpDuration, 5.0f),
    FIELD(Public, float, warpShake, 0.2f),
    FIELD(Public, float, flashDuration, 0.2f),
    FIELD(Public, float, calmDuration, 3.0f),
    FIELD(Public, float, afterFlashShake, 0.06f),
    FIELD(Public, float, windDownDuration, 1.5f),
    FIELD(Public, float, releaseDuration, 1.0f),
    FIELD(Public | NonSerialized, TubeCoord_v, ownPlace),
    FIELD(Public | NonSerialized, float, phaseStart),
    FIELD(Public | NonSerialized, LevelController_o*, levelController),
    FIELD(Public | NonSerialized, GameUnit_o*, unit0),
    FIELD(Public | NonSerialized, GameUnit_o*, unit1),
    FIELD(Public, bool, requestArrival),
    FIELD(Public, bool, requestDeparture),
    FIELD(Public, bool, requestSettle),
    FIELD(Public | NonSerialized, bool, running),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onPhase4Begun),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onPhase6Begun),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onPhase7Begun),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onFinished),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onPhase3Begun),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, bool, warpFlagSet),
    FIELD(Public | NonSerialized, bool, unitsTaken),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, BeginArrival, ()),
    METHOD(Public, void, BeginSettle, ()),
    METHOD(Public, void, BeginDeparture, ()),
    METHOD(Public, void, Prepare, ()),
    METHOD(Public, void, ApplyCurve, (DorodEngine::AnimationCurve_o * curve, float t)),
    METHOD(Public, void, SetDepth, (float d)),
    METHOD(Public, void, ResetPlacement, ()),
    METHOD(Public, void, SetUnitsHeld, (bool held)),
    METHOD(Public, void, SetUnitsWarpFlag, (bool flag)),
    METHOD(Public | SpecialName, bool, get_IsRunning, ()),
    METHOD(Public | SpecialName, void, set_IsRunning, (bool value)),
    STATIC_METHOD(Public, void, StopCameraShake, ()),
    STATIC_METHOD(Public, void, SetDoubleTimeScale, ()),
    STATIC_METHOD(Public, void, ResetTimeScale, ()),
    METHOD(Private, void, EnterPhase1, ()),
    METHOD(Private, void, UpdatePhase1, ()),
    METHOD(Private, void, EnterPhase2, ()),
    METHOD(Private, void, UpdatePhase2, ()),
    METHOD(Private, void, EnterPhase3, ()),
    METHOD(Private, void, UpdatePhase3, ()),
    METHOD(Private, void, EnterPhase4, ()),
    METHOD(Private, void, UpdatePhase4, ()),
    METHOD(Private, void, EnterPhase5, ()),
    METHOD(Private, void, UpdatePhase5, ()),
    METHOD(Private, void, EnterPhase6, ()),
    METHOD(Private, void, UpdatePhase6, ()),
    METHOD(Private, void, EnterPhase7, ()),
    METHOD(Private, void, UpdatePhase7, ()),
    METHOD(Private, void, EnterPhase8, ()),
    METHOD(Private, void, UpdatePhase8, ()),
    CPP(void Enter(int32_t phase); float Progress(float duration); void Raise(int32_t phase, bool begun, float progress);
        void SetLook(float speed, float brightness);
        template <typename F> void ForHeld(F&& move);));

VO_MANAGED_CLASS(TransitionSounds, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, vo::Vo2ZozString*, sound1Path),
    FIELD(Public, vo::Vo2ZozString*, sound2Path),
    FIELD(Public, vo::Vo2ZozString*, sound3Path),
    FIELD(Public, vo::Vo2ZozString*, sound4Path),
    FIELD(Public, vo::Vo2ZozString*, loopPath),
    FIELD(Public | NonSerialized, GameSound_o*, loop),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, PlayLoop, ()),
    METHOD(Public, void, StopLoop, ()),
    METHOD(Public, void, PlaySound1, ()),
    METHOD(Public, void, PlaySound2, ()),
    METHOD(Public, void, PlaySound3, ()),
    METHOD(Public, void, PlaySound4, ()),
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
