// DorodEngine.Vector3: three floats, x, y, z, as they cross to the engine.
// The arithmetic is managed code evaluated in the order written, one rounding
// per operation (the library builds without fused multiply-adds), so results
// are the same bit for bit everywhere; only Slerp calls the engine.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Vector3, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, z),
    STATIC_FIELD(Private | InitOnly, Vector3_v, zeroVector, {0.0f, 0.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, oneVector, {1.0f, 1.0f, 1.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, upVector, {0.0f, 1.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, downVector, {0.0f, -1.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, leftVector, {-1.0f, 0.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, rightVector, {1.0f, 0.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, forwardVector, {0.0f, 0.0f, 1.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, backVector, {0.0f, 0.0f, -1.0f}),
    CTOR(Public, (float x, float y, float z)),
    // z = 0.
    CTOR(Public, (float x, float y)),
    // Index 0, 1, 2; any other raises IndexOutOfRangeException, value unchanged.
    METHOD(Public | SpecialName, float, get_Item, (int32_t index)),
    METHOD(Public | SpecialName, void, set_Item, (int32_t index, float value)),
    METHOD(Public, void, Set, (float x, float y, float z)),
    // Spherical interpolation of directions and lengths, t clamped to 0..1.
    STATIC_EXTERN(Public, Vector3_v, Slerp, (Vector3_v, Vector3_v, float),
                  "DorodEngine.Vector3::INTERNAL_CALL_Slerp(DorodEngine.Vector3&,DorodEngine.Vector3&,System.Single,DorodEngine.Vector3&)"),
    // a + (b - a) * t with t clamped to 0..1.
    STATIC_METHOD(Public, Vector3_v, Lerp, (Vector3_v a, Vector3_v b, float t)),
    // A step of maxDistanceDelta towards target; target itself once within reach.
    STATIC_METHOD(Public, Vector3_v, MoveTowards, (Vector3_v current, Vector3_v target, float maxDistanceDelta)),
    STATIC_METHOD(Public, Vector3_v, Scale, (Vector3_v a, Vector3_v b)),
    STATIC_METHOD(Public, float, Dot, (Vector3_v lhs, Vector3_v rhs)),
    // The right-handed cross product lhs x rhs, in the order written.
    STATIC_METHOD(Public, Vector3_v, Cross, (Vector3_v lhs, Vector3_v rhs)),
    STATIC_METHOD(Public, float, Magnitude, (Vector3_v a)),
    PROPERTY(Public, float, magnitude, get),
    STATIC_METHOD(Public, float, SqrMagnitude, (Vector3_v a)),
    PROPERTY(Public, float, sqrMagnitude, get),
    // v / |v| when |v| > 1e-5, else zero.
    STATIC_METHOD(Public, Vector3_v, Normalize, (Vector3_v value)),
    METHOD(Public, void, Normalize, ()),
    PROPERTY(Public, Vector3_v, normalized, get),
    // Zero for a normal whose squared length is below Mathf.Epsilon.
    STATIC_METHOD(Public, Vector3_v, Project, (Vector3_v vector, Vector3_v onNormal)),
    STATIC_METHOD(Public, Vector3_v, ProjectOnPlane, (Vector3_v vector, Vector3_v planeNormal)),
    // Degrees between the two directions; 90 when either is (near) zero.
    STATIC_METHOD(Public, float, Angle, (Vector3_v from, Vector3_v to)),
    STATIC_METHOD(Public, float, Distance, (Vector3_v a, Vector3_v b)),
    STATIC_METHOD(Public, Vector3_v, ClampMagnitude, (Vector3_v vector, float maxLength)),
    STATIC_METHOD(Public, Vector3_v, Min, (Vector3_v lhs, Vector3_v rhs)),
    STATIC_METHOD(Public, Vector3_v, Max, (Vector3_v lhs, Vector3_v rhs)),
    STATIC_PROPERTY(Public, Vector3_v, zero, get),
    STATIC_PROPERTY(Public, Vector3_v, one, get),
    STATIC_PROPERTY(Public, Vector3_v, forward, get),
    STATIC_PROPERTY(Public, Vector3_v, back, get),
    STATIC_PROPERTY(Public, Vector3_v, up, get),
    STATIC_PROPERTY(Public, Vector3_v, down, get),
    STATIC_PROPERTY(Public, Vector3_v, left, get),
    STATIC_PROPERTY(Public, Vector3_v, right, get),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Addition, (Vector3_v a, Vector3_v b)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Subtraction, (Vector3_v a, Vector3_v b)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_UnaryNegation, (Vector3_v a)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Multiply, (Vector3_v a, float d)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Multiply, (float d, Vector3_v a)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Division, (Vector3_v a, float d)),
    // Approximate: the squared length of the difference below 9.99999944e-11.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Vector3_v lhs, Vector3_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (Vector3_v lhs, Vector3_v rhs)),
    // Exact component equality with a boxed Vector3 (NaN equals NaN, +0 equals -0); false for anything else.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject * other)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // "(x, y, z)" with one decimal each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Vector3_v) == 12, "Vector3 is three packed floats");

Vector3_v MakeVector3(float x, float y, float z);

// ---- C++ operators: each forwards to its managed operator.
inline Vector3_v operator+(const Vector3_v& a, const Vector3_v& b) { return Vector3_v::op_Addition(a, b); }
inline Vector3_v operator-(const Vector3_v& a, const Vector3_v& b) { return Vector3_v::op_Subtraction(a, b); }
inline Vector3_v operator-(const Vector3_v& a) { return Vector3_v::op_UnaryNegation(a); }
inline Vector3_v operator*(const Vector3_v& a, float d) { return Vector3_v::op_Multiply(a, d); }
inline Vector3_v operator*(float d, const Vector3_v& a) { return Vector3_v::op_Multiply(d, a); }
inline Vector3_v operator/(const Vector3_v& a, float d) { return Vector3_v::op_Division(a, d); }
inline Vector3_v& operator+=(Vector3_v& a, const Vector3_v& b) { return a = a + b; }
inline Vector3_v& operator-=(Vector3_v& a, const Vector3_v& b) { return a = a - b; }
inline Vector3_v& operator*=(Vector3_v& a, float d) { return a = a * d; }
inline Vector3_v& operator/=(Vector3_v& a, float d) { return a = a / d; }
inline bool operator==(const Vector3_v& a, const Vector3_v& b) { return Vector3_v::op_Equality(a, b); }
inline bool operator!=(const Vector3_v& a, const Vector3_v& b) { return Vector3_v::op_Inequality(a, b); }

using Vector3 = Vector3_v;
} // namespace DorodEngine
