// DorodEngine.Plane: a unit normal and a distance; the plane holds the points
// p with Dot(normal, p) + distance = 0. All managed arithmetic.
#pragma once

#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_PLANE_FIELDS(FIELD, STATIC)   \
    FIELD(Vector3_v, m_Normal, vo::kFieldPrivate) \
    FIELD(float, m_Distance, vo::kFieldPrivate)
struct Plane_v
{
    VO_FIELDS(DORODENGINE_PLANE_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Plane_v) == 16, "Plane is a Vector3 and a float");

// The plane through inPoint with the normal of inNormal normalised (any
// length; zero for a normal too short to normalise).
void Plane__ctor(Plane_v* self, Vector3_v inNormal, Vector3_v inPoint);
Plane_v MakePlane(Vector3_v inNormal, Vector3_v inPoint);
// Where ray enters the plane: enter = the distance along the ray (0 for a ray
// parallel to the plane); true only for a hit in front of the origin.
bool Plane_Raycast(Plane_v* self, Ray_v ray, float* enter);
// "(normal:(x, y, z), distance:d)" with one decimal each.
vo::Vo2ZozString* Plane_ToString(Plane_v* self);
} // namespace DorodEngine
