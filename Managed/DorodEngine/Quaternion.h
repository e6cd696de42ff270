// DorodEngine.Quaternion: four floats, x, y, z, w (w the scalar part). The
// products, the Euler-angle folding and the comparisons are managed code in
// the order written; axis-angle, look and from-to rotations, interpolation,
// inversion and the Euler conversions are computed by the engine.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(Quaternion, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, z),
    FIELD(Public, float, w),
    STATIC_FIELD(Private | InitOnly, Quaternion_v, identityQuaternion, {0.0f, 0.0f, 0.0f, 1.0f}),
    CTOR(Public, (float x, float y, float z, float w)),
    // The rotation by angle degrees about axis; the identity for an axis of no length.
    STATIC_EXTERN(Public, Quaternion_v, AngleAxis, (float, Vector3_v),
                  "DorodEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,DorodEngine.Vector3&,DorodEngine.Quaternion&)"),
    STATIC_EXTERN(Public, Quaternion_v, FromToRotation, (Vector3_v, Vector3_v),
                  "DorodEngine.Quaternion::INTERNAL_CALL_FromToRotation(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                  "DorodEngine.Quaternion&)"),
    // Looking along forward with upwards as up; a zero forward logs "Look
    // rotation viewing vector is zero" and gives the identity.
    STATIC_EXTERN(Public, Quaternion_v, LookRotation, (Vector3_v, Vector3_v),
                  "DorodEngine.Quaternion::INTERNAL_CALL_LookRotation(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                  "DorodEngine.Quaternion&)"),
    // The same with Vector3.up as upwards.
    STATIC_METHOD(Public, Quaternion_v, LookRotation, (Vector3_v forward)),
    // t clamped to 0..1.
    STATIC_EXTERN(Public, Quaternion_v, Slerp, (Quaternion_v, Quaternion_v, float),
                  "DorodEngine.Quaternion::INTERNAL_CALL_Slerp(DorodEngine.Quaternion&,DorodEngine.Quaternion&,System.Single,"
                  "DorodEngine.Quaternion&)"),
    // The conjugate.
    STATIC_EXTERN(Public, Quaternion_v, Inverse, (Quaternion_v),
                  "DorodEngine.Quaternion::INTERNAL_CALL_Inverse(DorodEngine.Quaternion&,DorodEngine.Quaternion&)"),
    // From degrees (rotation order Z, X, Y).
    STATIC_METHOD(Public, Quaternion_v, Euler, (float x, float y, float z)),
    STATIC_METHOD(Public, Quaternion_v, Euler, (Vector3_v euler)),
    // In degrees, each folded by Internal_MakePositive.
    PROPERTY(Public, Vector3_v, eulerAngles, get),
    STATIC_EXTERN(Private, Quaternion_v, Internal_FromEulerRad, (Vector3_v),
                  "DorodEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(DorodEngine.Vector3&,DorodEngine.Quaternion&)"),
    // Euler angles in radians (rotation order Z, X, Y) of the normalized rotation.
    STATIC_EXTERN(Private, Vector3_v, Internal_ToEulerRad, (Quaternion_v),
                  "DorodEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(DorodEngine.Quaternion&,DorodEngine.Vector3&)"),
    // Each angle c folded once into -0.00572957797..359.994263: below the range
    // c + 360, above it c - 360.
    STATIC_METHOD(Private, Vector3_v, Internal_MakePositive, (Vector3_v euler)),
    STATIC_PROPERTY(Public, Quaternion_v, identity, get),
    // The Hamilton product lhs * rhs.
    STATIC_METHOD(Public | SpecialName, Quaternion_v, op_Multiply, (Quaternion_v lhs, Quaternion_v rhs)),
    // point turned by rotation; a rotation not of unit length also scales.
    STATIC_METHOD(Public | SpecialName, Vector3_v, op_Multiply, (Quaternion_v rotation, Vector3_v point)),
    STATIC_METHOD(Public, float, Dot, (Quaternion_v a, Quaternion_v b)),
    // Approximate: Dot(lhs, rhs) > 0.999998987, so q and -q differ.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Quaternion_v lhs, Quaternion_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (Quaternion_v lhs, Quaternion_v rhs)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // Exact component equality with a boxed Quaternion; false for anything else.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject * other)),
    // "(x, y, z, w)" with one decimal each.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Quaternion_v) == 16, "Quaternion is four packed floats");

Quaternion_v MakeQuaternion(float x, float y, float z, float w);

// ---- C++ operators: each forwards to its managed operator.
inline Quaternion_v operator*(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_v::op_Multiply(a, b); }
inline Vector3_v operator*(const Quaternion_v& rotation, const Vector3_v& point) { return Quaternion_v::op_Multiply(rotation, point); }
inline bool operator==(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_v::op_Equality(a, b); }
inline bool operator!=(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_v::op_Inequality(a, b); }

using Quaternion = Quaternion_v;
} // namespace DorodEngine
