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

    // C++ members over the functions below (the same code, so the same bits).
    float operator[](int32_t index) const;
    float sqrMagnitude() const;
    static float Dot(const Vector4_v& a, const Vector4_v& b);
    static Vector4_v zero();
    static Vector4_v one();
    // The implicit conversions: (x, y, z, 0), (x, y, 0, 0), w dropped.
    static Vector4_v From(const Vector3_v& v);
    static Vector4_v From(const Vector2_v& v);
    operator Vector3_v() const;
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

// ---- C++ operators and members: each forwards to its function above.
inline Vector4_v operator-(const Vector4_v& a, const Vector4_v& b) { return Vector4_op_Subtraction(a, b); }
inline Vector4_v operator*(const Vector4_v& a, float d) { return Vector4_op_Multiply(a, d); }
inline Vector4_v operator*(float d, const Vector4_v& a) { return Vector4_op_MultiplyScalarFirst(d, a); }
inline Vector4_v operator/(const Vector4_v& a, float d) { return Vector4_op_Division(a, d); }
inline bool operator==(const Vector4_v& a, const Vector4_v& b) { return Vector4_op_Equality(a, b); }
inline bool operator!=(const Vector4_v& a, const Vector4_v& b) { return !Vector4_op_Equality(a, b); }
inline float Vector4_v::operator[](int32_t index) const { return Vector4_get_Item(const_cast<Vector4_v*>(this), index); }
inline float Vector4_v::sqrMagnitude() const { return Vector4_get_sqrMagnitude(const_cast<Vector4_v*>(this)); }
inline float Vector4_v::Dot(const Vector4_v& a, const Vector4_v& b) { return Vector4_Dot(a, b); }
inline Vector4_v Vector4_v::zero() { return Vector4_get_zero(); }
inline Vector4_v Vector4_v::one() { return Vector4_get_one(); }
inline Vector4_v Vector4_v::From(const Vector3_v& v) { return Vector4_op_ImplicitFromVector3(v); }
inline Vector4_v Vector4_v::From(const Vector2_v& v) { return Vector4_op_ImplicitFromVector2(v); }
inline Vector4_v::operator Vector3_v() const { return Vector4_op_ImplicitToVector3(*this); }

using Vector4 = Vector4_v;
} // namespace DorodEngine
