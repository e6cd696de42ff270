// DorodEngine.Vector3: three floats, x, y, z, as they cross to the engine,
// with the members that need the engine's math.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_VECTOR3_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)             \
    FIELD(float, y, vo::kFieldPublic)             \
    FIELD(float, z, vo::kFieldPublic)
struct Vector3_v
{
    VO_FIELDS(DORODENGINE_VECTOR3_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Vector3_v) == 12, "Vector3 is three packed floats");

// Spherical interpolation of directions and lengths, t clamped to 0..1
// ("DorodEngine.Vector3::INTERNAL_CALL_Slerp").
Vector3_v Vector3_Slerp(Vector3_v a, Vector3_v b, float t);
} // namespace DorodEngine
