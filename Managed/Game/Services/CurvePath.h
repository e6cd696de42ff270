// SpaceShooter.CurvePath: a path of cubic Bezier segments in 3D. Segment k
// uses control points 3k to 3k+3 (a segment's last point is the next one's
// first). It fits segments through points (or through a thinned list of
// dense samples) and samples the path at ten points a segment or
// adaptively, with more points where it bends.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using CurvePointList = vo::List<DorodEngine::Vector3_v>;

VO_MANAGED_CLASS(CurvePath, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, CurvePointList*, points, CurvePointList::New()),
    FIELD(Private, int32_t, segmentCount),
    METHOD(Public, void, AssignControlPoints, (CurvePointList * list)),
    METHOD(Public, CurvePointList*, ControlPointList, ()),
    METHOD(Public, void, FitThroughPoints, (CurvePointList * list, float tension)),
    METHOD(Public, void, FitSampled, (CurvePointList * list, float minSqrDistance, float maxSqrDistance, float tension)),
    METHOD(Public, DorodEngine::Vector3_v, PointAt, (int32_t segment, float t)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, Cubic,
                  (float t, DorodEngine::Vector3_v p0, DorodEngine::Vector3_v p1, DorodEngine::Vector3_v p2,
                   DorodEngine::Vector3_v p3)),
    METHOD(Public, CurvePointList*, SampleUniform, ()),
    METHOD(Public, CurvePointList*, SampleUniformRaw, ()),
    METHOD(Public, CurvePointList*, SampleAdaptive, ()),
    METHOD(Public, CurvePointList*, SampleSegment, (int32_t segment)),
    METHOD(Private, int32_t, Refine, (int32_t segment, float t0, float t1, CurvePointList* list, int32_t insertAt)),
    // Refine below a given depth of halvings; none past the 24th, where the
    // halves of a float parameter stop shrinking.
    METHOD(Private, int32_t, RefineAt,
           (int32_t segment, float t0, float t1, CurvePointList* list, int32_t insertAt, int32_t depth)),
    METHOD(Public | SpecialName, int32_t, get_SegmentCount, ()));
} // namespace SpaceShooter
