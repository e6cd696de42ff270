// DorodEngine.Vector3: three floats, x, y, z, as they cross to the engine,
// with the members that need the engine's math.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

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

// The component-wise arithmetic that the bounds and matrix types build on.
Vector3_v Vector3_op_Addition(Vector3_v a, Vector3_v b);
Vector3_v Vector3_op_Subtraction(Vector3_v a, Vector3_v b);
Vector3_v Vector3_op_Multiply(Vector3_v a, float d);
Vector3_v Vector3_Min(Vector3_v lhs, Vector3_v rhs);
Vector3_v Vector3_Max(Vector3_v lhs, Vector3_v rhs);
// Approximate: the squared length of the difference below 9.9999994e-11.
bool Vector3_op_Equality(Vector3_v lhs, Vector3_v rhs);
// Exact component equality with a boxed Vector3; false for anything else.
bool Vector3_Equals(Vector3_v* self, vo::Vo2ZozObject* other);
int32_t Vector3_GetHashCode(Vector3_v* self);
// "(x, y, z)" with one decimal each.
vo::Vo2ZozString* Vector3_ToString(Vector3_v* self);
} // namespace DorodEngine
