// SpaceShooter.CurveUtil: a polar path: a duration (the path's time scale)
// and three curves for depth, angle and radius. A least form:
//
// - Begin(start angle): on first use counts the three curves' keys and takes
//   the end time as the latest last-key time; stores the start angle and
//   now as the start time.
// - Evaluate(position) -> the position with, at t = (now - start) / duration
//   and for the curves with keys: depth =
//   16.964602 x (1 - depth(t)), angle = angle(t) x 360 + start angle,
//   radius = radius(t) x 2.7; nothing for a duration of 0.
// - IsFinished: the duration is 0 or t has reached the end time.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CurveUtil, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, angleCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, radiusCurve),
    FIELD(Public | NonSerialized, bool, counted),
    FIELD(Public | NonSerialized, int32_t, depthKeys),
    FIELD(Public | NonSerialized, int32_t, angleKeys),
    FIELD(Public | NonSerialized, int32_t, radiusKeys),
    FIELD(Public | NonSerialized, float, endTime),
    FIELD(Public | NonSerialized, float, startAngle),
    FIELD(Public | NonSerialized, float, startTime),
    CTOR(Public, ()),
    METHOD(Public, void, Begin, (float angle)),
    // The position with the curves' values written in.
    METHOD(Public, TubeCoord_v, Evaluate, (TubeCoord_v position)),
    METHOD(Public, bool, IsFinished, ()),
    METHOD(Public, float, Progress, ()));
} // namespace SpaceShooter
