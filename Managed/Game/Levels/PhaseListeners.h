// The stage transition's dressing: event hub listeners animating scene
// objects with the eight phases the stage entrance broadcasts (phase k is
// the hub's OnTransitionPhase(k + 1); the exit signal is the hub's value
// popup call, and the exit question its ready-to-continue question).
//
// SpaceShooter.PhaseTweener: phase 0 hides the object; phase 6 shows it and
//   blends its sprites' colour, its position and scale by curve(progress);
//   after the exit signal phase 6 is ignored and phase 4 moves it out,
//   handing it to the pool at progress 1 (phase 4 before the signal does
//   nothing). Always done with its exit.
// SpaceShooter.PhaseDepthMover: moves its object in pseudo-depth with the
//   perspective scale PerspectiveScale(d - 50) (1 at 50, about 0.0217 at
//   500, 0 below 40.3): hidden at farDepth on phase 0, in on phase 6, out on
//   phase 7 and then settling; the exit signal flies it for exitDuration
//   seconds, after which it is done with its exit (and handed to the pool
//   when asked).
// SpaceShooter.LevelIconSwap: the first call of phase 3 shows the level's
//   picture in the incoming image; phase 5 fades the outgoing one; phase 6
//   moves the new picture to the outgoing image.
// SpaceShooter.PhaseCurveDriver: drives its PhaseEffect's position and
//   three parameters from curve sets during phases 3 to 7 (off at the first
//   call of 3, on at the first call of 7).
// SpaceShooter.PhaseEffect: tints (paramA: alpha), scales (paramB) and turns
//   (paramC, degrees) its sprite while on; switched off, the sprite is white,
//   unscaled and unturned.
//
// The objects that hide themselves on phase 0 stay registered (they are
// shown again by phase 6); they unregister when disabled from outside and
// when destroyed. A missing required curve or a level without a picture is
// logged once and that step skipped, so the listeners after it still hear
// the phase.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/UI/Core/Image.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

// The eleven listener members every class here declares.
#define DOROD_PHASE_LISTENER_MEMBERS                                        \
    METHOD(Public, void, OnTransitionPhase1, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase2, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase3, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase4, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase5, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase6, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase7, (bool first, float progress)), \
    METHOD(Public, void, OnTransitionPhase8, (bool first, float progress)), \
    METHOD(Public, void, OnStageStarted, (float value)),                    \
    METHOD(Public, void, OnValuePopupShown, (float value)),                 \
    METHOD(Public, bool, IsReadyToContinue, ())

namespace SpaceShooter
{
using SpriteRendererArray = vo::Array<DorodEngine::SpriteRenderer_o*>;
using SpriteArray = vo::Array<DorodEngine::Sprite_o*>;

VO_MANAGED_CLASS(PhaseTweener, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, DorodEngine::Color_v, colorFrom),
    FIELD(Public, DorodEngine::Color_v, colorTo),
    FIELD(Public, DorodEngine::Vector3_v, positionFrom),
    FIELD(Public, DorodEngine::Vector3_v, positionTo),
    FIELD(Public, DorodEngine::Vector3_v, scaleFrom),
    FIELD(Public, DorodEngine::Vector3_v, scaleTo),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curve),
    FIELD(Public, DorodEngine::Vector3_v, exitPosition),
    FIELD(Public, DorodEngine::Vector3_v, exitScale),
    FIELD(Public | NonSerialized, SpriteRendererArray*, sprites),
    FIELD(Public | NonSerialized, bool, exiting),
    FIELD(Private | NonSerialized, bool, hiding),
    FIELD(Private | NonSerialized, bool, curveMissingLogged),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)),
    DOROD_PHASE_LISTENER_MEMBERS);

VO_MANAGED_CLASS(PhaseDepthMover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, float, farDepth, 500.0f),
    FIELD(Public, float, nearDepth, 50.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, enterCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, leaveCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, settleCurve),
    FIELD(Public, float, exitDuration, 5.0f),
    FIELD(Public, float, exitDepth, -2.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, exitCurve),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    FIELD(Public | NonSerialized, float, exitStart),
    FIELD(Public | NonSerialized, bool, exiting),
    FIELD(Public | NonSerialized, bool, exitDone),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Private | NonSerialized, bool, hiding),
    FIELD(Private | NonSerialized, bool, curveMissingLogged),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, ApplyDepth, (float d)),
    METHOD(Public, void, EnterSettle, ()),
    METHOD(Public, void, UpdateSettle, ()),
    DOROD_PHASE_LISTENER_MEMBERS,
    CPP(bool Curve(DorodEngine::AnimationCurve_o* curve, float t, float* value);));

VO_MANAGED_CLASS(LevelIconSwap, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, SpriteArray*, levelSprites),
    FIELD(Public, DorodEngine::UI::Image_o*, incomingImage),
    FIELD(Public, DorodEngine::UI::Image_o*, outgoingImage),
    FIELD(Public, DorodEngine::AnimationCurve_o*, fadeCurve),
    FIELD(Public | NonSerialized, int32_t, levelIndex),
    FIELD(Private | NonSerialized, bool, missingLogged),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    DOROD_PHASE_LISTENER_MEMBERS);

VO_MANAGED_CLASS(PhaseEffect, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, on, true),
    FIELD(Public | NonSerialized, float, paramA, 1.0f),
    FIELD(Public | NonSerialized, float, paramB, 1.0f),
    FIELD(Public | NonSerialized, float, paramC),
    FIELD(Private | NonSerialized, DorodEngine::SpriteRenderer_o*, sprite),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetOn, (bool value)),
    METHOD(Public, void, ApplyLook, (float alpha, float scale, float turn)));

VO_MANAGED_CLASS(PhaseCurveSet, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, DorodEngine::AnimationCurve_o*, position),
    FIELD(Public, DorodEngine::AnimationCurve_o*, paramA),
    FIELD(Public, DorodEngine::AnimationCurve_o*, paramB),
    FIELD(Public, DorodEngine::AnimationCurve_o*, paramC),
    CTOR(Public, ()),
    METHOD(Public, void, Apply, (PhaseEffect_o * effect, float t)));

VO_MANAGED_CLASS(PhaseCurveDriver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public | NonSerialized, PhaseEffect_o*, effect),
    FIELD(Public, PhaseCurveSet_o*, phase3Curves),
    FIELD(Public, PhaseCurveSet_o*, phase4Curves),
    FIELD(Public, PhaseCurveSet_o*, phase5Curves),
    FIELD(Public, PhaseCurveSet_o*, phase6Curves),
    FIELD(Public, PhaseCurveSet_o*, phase7Curves),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    DOROD_PHASE_LISTENER_MEMBERS,
    CPP(void ApplySet(PhaseCurveSet_o* set, float t);));
} // namespace SpaceShooter
