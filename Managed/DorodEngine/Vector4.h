// DorodEngine.Vector4: four floats, x, y, z, w, as they cross to the engine.
// All managed arithmetic, evaluated in the order written.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Vector4, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, z),
    FIELD(Public, float, w),
    STATIC_FIELD(Private | InitOnly, Vector4_v, zeroVector, {0.0f, 0.0f, 0.0f, 0.0f}),
    STATIC_FIELD(Private | InitOnly, Vector4_v, oneVector, {1.0f, 1.0f, 1.0f, 1.0f}),
    CTOR(Public, (float x, float y, float z, float w)),
    METHOD(Public, void, Set, (float x, float y, float z, float w)),
    // Index 0 to 3; any other raises IndexOutOfRangeException, value unchanged.
    METHOD(Public | SpecialName, float, get_Item, (int32_t index)),
    METHOD(Public | SpecialName, void, set_Item, (int32_t index, float value)),
    STATIC_METHOD(Public, float, Dot, (Vector4_v a, Vector4_v b)),
    STATIC_METHOD(Public, float, SqrMagnitude, (Vector4_v a)),
    PROPERTY(Public, float, sqrMagnitude, get),
    STATIC_PROPERTY(Public, Vector4_v, zero, get),
    STATIC_PROPERTY(Public, Vector4_v, one, get),
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Subtraction, (Vector4_v a, Vector4_v b)),
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Multiply, (Vector4_v a, float d)),
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Multiply, (float d, Vector4_v a)),
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Division, (Vector4_v a, float d)),
    // Approximate: the squared length of the difference below 9.99999944e-11.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Vector4_v lhs, Vector4_v rhs)),
    // The implicit conversions: (x, y, z, 0), w dropped, (x, y, 0, 0).
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Implicit, (Vector3_v v)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Implicit, (Vector4_v v)),
    STATIC_METHOD(Public | SpecialName, Vector4_v, op_Implicit, (Vector2_v v)),
    // Exact component equality with a boxed Vector4 (NaN equals NaN, +0 equals
    // -0); false for anything else.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject * other)),
    // h(x) ^ h(y) << 2 ^ h(z) >> 2 ^ h(w) >> 1 (arithmetic shifts), with h the
    // bit pattern of the component after -0 and NaN are canonicalised.
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // "(x, y, z, w)" with one decimal each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Vector4_v) == 16, "Vector4 is four packed floats");

Vector4_v MakeVector4(float x, float y, float z, float w);

// ---- C++ operators: each forwards to its managed operator.
inline Vector4_v operator-(const Vector4_v& a, const Vector4_v& b) { return Vector4_v::op_Subtraction(a, b); }
inline Vector4_v operator*(const Vector4_v& a, float d) { return Vector4_v::op_Multiply(a, d); }
inline Vector4_v operator*(float d, const Vector4_v& a) { return Vector4_v::op_Multiply(d, a); }
inline Vector4_v operator/(const Vector4_v& a, float d) { return Vector4_v::op_Division(a, d); }
inline bool operator==(const Vector4_v& a, const Vector4_v& b) { return Vector4_v::op_Equality(a, b); }
inline bool operator!=(const Vector4_v& a, const Vector4_v& b) { return !Vector4_v::op_Equality(a, b); }

using Vector4 = Vector4_v;
} // namespace DorodEngine
