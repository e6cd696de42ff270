// DorodEngine.Ray: a half-line, origin then direction (six floats, the
// record the engine's ray queries read and write). The direction is stored
// normalised by the constructor. All managed arithmetic.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_RAY_FIELDS(FIELD, STATIC)   \
    FIELD(Vector3_v, m_Origin, vo::kFieldPrivate) \
    FIELD(Vector3_v, m_Direction, vo::kFieldPrivate)
struct Ray_v
{
    VO_FIELDS(DORODENGINE_RAY_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Ray_v) == 24, "Ray is two packed Vector3");

// direction normalised by Vector3.Normalize (zero when too short).
void Ray__ctor(Ray_v* self, Vector3_v origin, Vector3_v direction);
Ray_v MakeRay(Vector3_v origin, Vector3_v direction);
Vector3_v Ray_get_origin(Ray_v* self);
Vector3_v Ray_get_direction(Ray_v* self);
// origin + direction * distance.
Vector3_v Ray_GetPoint(Ray_v* self, float distance);
// "Origin: (x, y, z), Dir: (x, y, z)" with one decimal each.
vo::Vo2ZozString* Ray_ToString(Ray_v* self);
} // namespace DorodEngine
