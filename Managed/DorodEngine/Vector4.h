// DorodEngine.Vector4: four floats, x, y, z, w, as they cross to the engine.
// All managed arithmetic, evaluated in the order written.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_VECTOR4_FIELDS(FIELD, STATIC)                         \
    FIELD(float, x, vo::kFieldPublic)                                     \
    FIELD(float, y, vo::kFieldPublic)                                     \
    FIELD(float, z, vo::kFieldPublic)                                     \
    FIELD(float, w, vo::kFieldPublic)                                     \
    STATIC(Vector4_v, zeroVector, vo::kFieldPrivate | vo::kFieldInitOnly) \
    STATIC(Vector4_v, oneVector, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Vector4_v
{
    VO_FIELDS(DORODENGINE_VECTOR4_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Vector4_v) == 16, "Vector4 is four packed floats");
struct Vector4_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_VECTOR4_FIELDS)
};

void Vector4__ctor(Vector4_v* self, float x, float y, float z, float w);
Vector4_v MakeVector4(float x, float y, float z, float w);
void Vector4_Set(Vector4_v* self, float x, float y, float z, float w);
// Index 0 to 3; any other raises IndexOutOfRangeException, value unchanged.
float Vector4_get_Item(Vector4_v* self, int32_t index);
void Vector4_set_Item(Vector4_v* self, int32_t index, float value);
float Vector4_Dot(Vector4_v a, Vector4_v b);
float Vector4_SqrMagnitude(Vector4_v a);
float Vector4_get_sqrMagnitude(Vector4_v* self);
Vector4_v Vector4_get_zero();
Vector4_v Vector4_get_one();
Vector4_v Vector4_op_Subtraction(Vector4_v a, Vector4_v b);
Vector4_v Vector4_op_Multiply(Vector4_v a, float d);
Vector4_v Vector4_op_MultiplyScalarFirst(float d, Vector4_v a);
Vector4_v Vector4_op_Division(Vector4_v a, float d);
// Approximate: the squared length of the difference below 9.99999944e-11.
bool Vector4_op_Equality(Vector4_v lhs, Vector4_v rhs);
// (x, y, z, 0).
Vector4_v Vector4_op_ImplicitFromVector3(Vector3_v v);
// w dropped.
Vector3_v Vector4_op_ImplicitToVector3(Vector4_v v);
// (x, y, 0, 0).
Vector4_v Vector4_op_ImplicitFromVector2(Vector2_v v);
// Exact component equality with a boxed Vector4 (NaN equals NaN, +0 equals
// -0); false for anything else.
bool Vector4_Equals(Vector4_v* self, vo::Vo2ZozObject* other);
// h(x) ^ h(y) << 2 ^ h(z) >> 2 ^ h(w) >> 1 (arithmetic shifts), with h the
// bit pattern of the component after -0 and NaN are canonicalised.
int32_t Vector4_GetHashCode(Vector4_v* self);
// "(x, y, z, w)" with one decimal each.
vo::Vo2ZozString* Vector4_ToString(Vector4_v* self);
} // namespace DorodEngine
