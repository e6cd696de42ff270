// DorodEngine.Vector2: two floats, x then y, as they cross to the engine.
// All managed arithmetic, evaluated in the order written.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Vector2, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    STATIC_FIELD(Private | InitOnly, Vector2_v, zeroVector, {0.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector2_v, oneVector, {1.0f, 1.0f}),
    STATIC_FIELD(Private | InitOnly, Vector2_v, upVector, {0.0f, 1.0f}),
    STATIC_FIELD(Private | InitOnly, Vector2_v, rightVector, {1.0f, 0.0f}),
    CTOR(Public, (float x, float y)),
    // Index 0 is x, 1 is y; any other raises IndexOutOfRangeException, value unchanged.
    METHOD(Public | SpecialName, float, get_Item, (int32_t index)),
    METHOD(Public | SpecialName, void, set_Item, (int32_t index, float value)),
    METHOD(Public, void, Set, (float x, float y)),
    // a + (b - a) * t with t clamped to 0..1.
    STATIC_METHOD(Public, Vector2_v, Lerp, (Vector2_v a, Vector2_v b, float t)),
    // A step of maxDistanceDelta towards target; target itself once within reach.
    STATIC_METHOD(Public, Vector2_v, MoveTowards, (Vector2_v current, Vector2_v target, float maxDistanceDelta)),
    STATIC_METHOD(Public, Vector2_v, Scale, (Vector2_v a, Vector2_v b)),
    STATIC_METHOD(Public, float, Dot, (Vector2_v lhs, Vector2_v rhs)),
    PROPERTY(Public, float, magnitude, get),
    PROPERTY(Public, float, sqrMagnitude, get),
    STATIC_METHOD(Public, float, Distance, (Vector2_v a, Vector2_v b)),
    STATIC_METHOD(Public | SpecialName, Vector2_v, op_Addition, (Vector2_v a, Vector2_v b)),
    STATIC_METHOD(Public | SpecialName, Vector2_v, op_Subtraction, (Vector2_v a, Vector2_v b)),
    STATIC_METHOD(Public | SpecialName, Vector2_v, op_UnaryNegation, (Vector2_v a)),
    STATIC_METHOD(Public | SpecialName, Vector2_v, op_Multiply, (Vector2_v a, float d)),
    STATIC_METHOD(Public | SpecialName, Vector2_v, op_Division, (Vector2_v a, float d)),
    // Approximate: the squared length of the difference below 9.99999944e-11.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Vector2_v lhs, Vector2_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (Vector2_v lhs, Vector2_v rhs)),
    // The implicit conversions: z dropped, z = 0.
    STATIC_METHOD(Public | SpecialName, Vector2_v, op_Implicit, (Vector3_v v)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Implicit, (Vector2_v v)),
    STATIC_PROPERTY(Public, Vector2_v, zero, get),
    STATIC_PROPERTY(Public, Vector2_v, one, get),
    STATIC_PROPERTY(Public, Vector2_v, up, get),
    STATIC_PROPERTY(Public, Vector2_v, right, get),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // Exact component equality with a boxed Vector2; false for anything else.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject * other)),
    // "(x, y)" with one decimal each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Vector2_v) == 8, "Vector2 is two packed floats");

Vector2_v MakeVector2(float x, float y);

// ---- C++ operators: each forwards to its managed operator.
inline Vector2_v operator+(const Vector2_v& a, const Vector2_v& b) { return Vector2_v::op_Addition(a, b); }
inline Vector2_v operator-(const Vector2_v& a, const Vector2_v& b) { return Vector2_v::op_Subtraction(a, b); }
inline Vector2_v operator-(const Vector2_v& a) { return Vector2_v::op_UnaryNegation(a); }
inline Vector2_v operator*(const Vector2_v& a, float d) { return Vector2_v::op_Multiply(a, d); }
inline Vector2_v operator*(float d, const Vector2_v& a) { return Vector2_v::op_Multiply(a, d); }
inline Vector2_v operator/(const Vector2_v& a, float d) { return Vector2_v::op_Division(a, d); }
inline Vector2_v& operator+=(Vector2_v& a, const Vector2_v& b) { return a = a + b; }
inline Vector2_v& operator-=(Vector2_v& a, const Vector2_v& b) { return a = a - b; }
inline bool operator==(const Vector2_v& a, const Vector2_v& b) { return Vector2_v::op_Equality(a, b); }
inline bool operator!=(const Vector2_v& a, const Vector2_v& b) { return Vector2_v::op_Inequality(a, b); }

using Vector2 = Vector2_v;
} // namespace DorodEngine
