// DorodEngine.Vector4: four floats, x, y, z, w, as they cross to the engine.
// Only what the matrix and colour types need lives here.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_VECTOR4_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)             \
    FIELD(float, y, vo::kFieldPublic)             \
    FIELD(float, z, vo::kFieldPublic)             \
    FIELD(float, w, vo::kFieldPublic)
struct Vector4_v
{
    VO_FIELDS(DORODENGINE_VECTOR4_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Vector4_v) == 16, "Vector4 is four packed floats");

void Vector4__ctor(Vector4_v* self, float x, float y, float z, float w);
Vector4_v MakeVector4(float x, float y, float z, float w);
// Approximate: the squared length of the difference below 9.9999994e-11.
bool Vector4_op_Equality(Vector4_v lhs, Vector4_v rhs);
// Exact component equality with a boxed Vector4; false for anything else.
bool Vector4_Equals(Vector4_v* self, vo::Vo2ZozObject* other);
// bits(x) ^ bits(y) << 2 ^ bits(z) >> 2 ^ bits(w) >> 1 (arithmetic shifts).
int32_t Vector4_GetHashCode(Vector4_v* self);
} // namespace DorodEngine
