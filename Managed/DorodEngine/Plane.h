// DorodEngine.Plane: a unit normal and a distance; the plane holds the points
// p with Dot(normal, p) + distance = 0. All managed arithmetic.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(Plane, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, Vector3_v, m_Normal),
    FIELD(Private, float, m_Distance),
    // The plane through inPoint with the normal of inNormal normalised (any
    // length; zero for a normal too short to normalise).
    CTOR(Public, (Vector3_v inNormal, Vector3_v inPoint)),
    // Where ray enters the plane: enter = the distance along the ray (0 for
    // a ray parallel to the plane); true only for a hit in front of the
    // origin.
    METHOD(Public, bool, Raycast, (Ray_v ray, float* enter)),
    // "(normal:(x, y, z), distance:d)" with one decimal each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Plane_v) == 16, "Plane is a Vector3 and a float");

// new Plane(inNormal, inPoint).
Plane_v MakePlane(Vector3_v inNormal, Vector3_v inPoint);
} // namespace DorodEngine
