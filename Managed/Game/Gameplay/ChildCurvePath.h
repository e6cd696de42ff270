// SpaceShooter.ChildCurvePath: a path of cubic segments through the
// object's children. Each child is a point; its own children are its
// handles: the first point's first child is its out-handle (and, closed,
// its second child its in-handle); any other point's first child is its
// in-handle and its second its out-handle; a point with one handle child
// gets the mirror of it through the point as its other handle. The world
// positions and each point's world Euler angles are recorded once, on
// awake in play mode.
//
// PositionAt and RotationAt clamp t to [0, 1] and locate it on a segment:
// the segment is t / (1 / segmentCount) held to the last segment (where t
// just below 1 would land one past it), the local parameter its remainder,
// held to [0, 1]; the zero vector without segments; a NaN t is the start.
// GetPosition and GetEuler are the same two samplings under the names the
// weighted follow uses.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/CurvePath.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChildCurvePath, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, closed),
    FIELD(Private | NonSerialized, CurvePath_o*, curve, vo::New<CurvePath_o>()),
    FIELD(Private | NonSerialized, CurvePointList*, controlPoints, CurvePointList::New()),
    FIELD(Private | NonSerialized, CurvePointList*, rotations, CurvePointList::New()),
    FIELD(Private | NonSerialized, int32_t, segmentCount),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Build, ()),
    METHOD(Public, DorodEngine::Vector3_v, PositionAt, (float t)),
    METHOD(Public, DorodEngine::Vector3_v, RotationAt, (float t)),
    METHOD(Public, DorodEngine::Vector3_v, GetPosition, (float t)),
    METHOD(Public, DorodEngine::Vector3_v, GetEuler, (float t)),
    METHOD(Public, void, Place, (DorodEngine::Component_o * target, float forwardOffset, float t)),
    METHOD(Public, void, DrawGizmos, ()),
    METHOD(Public | SpecialName, int32_t, get_SegmentCount, ()),
    METHOD(Public | SpecialName, CurvePointList*, get_ControlPoints, ()),
    METHOD(Public | SpecialName, CurvePointList*, get_Rotations, ()),
    // Locate(t, out segment, out local): false (0, 0) without segments.
    CPP(bool Locate(float t, int32_t& segment, float& local);));
} // namespace SpaceShooter
