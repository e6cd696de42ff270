// SpaceShooter.CurveUtil: a designer-drawn path through the tube, three
// curves in normalised time (now - startTime) / duration giving a
// TubeCoord's depth (1 the rim plane, 0 the full span 16.964602), its angle
// in turns added to baseAngle, and its radius in rim radii (2.7). Plain
// serialized data of its owner; Prepare reads the key counts and the end
// once, Begin starts the path, Apply writes the coordinates whose curves have
// keys, with the time unclamped (the curves' own wrap answers outside their
// keys). A duration of 0 disables the path: nothing written, finished at
// once. DepthAt, RadiusAt and AngleAt take elapsed seconds and use time 0
// for a duration not above 0; RadiusAt reads the depth curve. Main thread.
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
    FIELD(Private | NonSerialized, float, baseAngle),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, int32_t, depthKeyCount),
    FIELD(Private | NonSerialized, int32_t, angleKeyCount),
    FIELD(Private | NonSerialized, int32_t, radiusKeyCount),
    FIELD(Private | NonSerialized, float, endTime),
    FIELD(Private | NonSerialized, bool, prepared),
    METHOD(Public, void, Prepare, ()),
    METHOD(Public, void, Begin, (float angle)),
    METHOD(Public, void, Apply, (TubeCoord_v * coord)),
    METHOD(Public, bool, IsFinished, ()),
    METHOD(Public, float, DepthAt, (float elapsed)),
    METHOD(Public, float, RadiusAt, (float elapsed)),
    METHOD(Public, float, AngleAt, (float elapsed)),
    STATIC_METHOD(Public, float, DepthFromCurve, (float v)),
    STATIC_METHOD(Public, float, AngleFromCurve, (float v)),
    STATIC_METHOD(Public, float, RadiusFromCurve, (float v)));
} // namespace SpaceShooter
