// The behaviour steps that script an entity (BasicBehaviour steps, played by
// EntityStepRunner or by a StepRepeater):
//
// - StepRepeater: plays the group headed by `group` repeatCount times,
//   restarting it as soon as all its steps are done (a looping group
//   counts as done); done at once for a count below 1; without a group it
//   logs the set-up error and ends.
// - TubeMover: turns and moves its entity at constant speeds (angleSpeed is
//   taken from the entity's angularSpeed at each begin); done once past
//   depth 25 going down the tube, or at depth -4 or less.
// - CurveMover: flies its entity along curve from a base angle (the
//   entity's angle, or its object's world angle); done when the curve is.
// - SetCoordStep: sets the chosen coordinates of its entity once (axis 1
//   angle, 2 radius, 3 depth; others ignored) and places it when one was.
// - LeaveStep: done at its first tick, the entity (when there is one)
//   leaving play.
// - FadeStep (SmoothFade: smooth-step): the alpha of a tint layer of the
//   object's ColorMixer from `from` to `to` over duration (a duration of 0
//   or less applies `to` at the first tick); a value of exactly 1 leaves the
//   layer neutral. The layer is added on the first
//   begin and removed when the step is disabled (a later begin adds a new
//   one). Start is also the engine's start message: it runs once more when
//   the object starts.
// The movers and SetCoordStep need the object's GameEntity (CurveMover its
// curve too); the movers fetch it when they wake. Without it a step logs
// the set-up error and ends (StepSetUpMissing).
#pragma once

#include "Managed/Game/Core/ColorLayer.h"
#include "Managed/Game/Core/ColorMixer.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// When missing: logs "<step class> on <object>: no <what>; the step ends"
// (unless the step is done already), sets the step done and answers true.
bool StepSetUpMissing(BasicBehaviour_o* step, bool missing, const char* what);

VO_MANAGED_CLASS(StepRepeater, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, repeatCount, 1),
    FIELD(Public, BasicBehaviour_o*, group),
    FIELD(Public | NonSerialized, int32_t, remaining),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(TubeMover, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, float, angleSpeed),
    FIELD(Public, float, depthSpeed, -2.0f),
    FIELD(Public, bool, applyRotation, true),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(CurveMover, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, useEntityAngle),
    FIELD(Public, CurveUtil_o*, curve),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

constexpr int32_t kCoordAngle = 1;
constexpr int32_t kCoordRadius = 2;
constexpr int32_t kCoordDepth = 3;

VO_MANAGED_STRUCT(CoordSetting, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, int32_t, axis),
    FIELD(Public, float, value));

VO_MANAGED_CLASS(SetCoordStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<CoordSetting_v>*, settings),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(LeaveStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(FadeStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Public, float, duration),
    FIELD(Public, float, from),
    FIELD(Public, float, to),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, ColorMixer_o*, mixer),
    FIELD(Public | NonSerialized, ColorLayer_o*, layer),
    METHOD(Public, void, Start, ()),
    METHOD(Public, void, Step, ()),
    METHOD(Public | SpecialName, float, get_Progress, ()),
    ABSTRACT(Public, float, GetValue, ()),
    METHOD(Public, void, Apply, (float value)),
    METHOD(Public, void, RemoveLayer, ()),
    METHOD(Private, void, OnDisable, ()));

VO_MANAGED_CLASS(SmoothFade, FadeStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, float, GetValue, ()));
} // namespace SpaceShooter
