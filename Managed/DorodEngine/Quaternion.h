// DorodEngine.Quaternion: four floats, x, y, z, w (w the scalar part). The
// products, the Euler-angle folding and the comparisons are managed code in
// the order written; axis-angle, look and from-to rotations, interpolation,
// inversion and the Euler conversions are computed by the engine.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_QUATERNION_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)                \
    FIELD(float, y, vo::kFieldPublic)                \
    FIELD(float, z, vo::kFieldPublic)                \
    FIELD(float, w, vo::kFieldPublic)                \
    STATIC(Quaternion_v, identityQuaternion, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Quaternion_v
{
    VO_FIELDS(DORODENGINE_QUATERNION_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits).
    Vector3_v eulerAngles() const;
    static Quaternion_v identity();
    static float Dot(const Quaternion_v& a, const Quaternion_v& b);
    static Quaternion_v AngleAxis(float angle, const Vector3_v& axis);
    static Quaternion_v Euler(float x, float y, float z);
    static Quaternion_v Euler(const Vector3_v& euler);
    static Quaternion_v FromToRotation(const Vector3_v& fromDirection, const Vector3_v& toDirection);
    static Quaternion_v LookRotation(const Vector3_v& forward);
    static Quaternion_v LookRotation(const Vector3_v& forward, const Vector3_v& upwards);
    static Quaternion_v Slerp(const Quaternion_v& a, const Quaternion_v& b, float t);
    static Quaternion_v Inverse(const Quaternion_v& rotation);
};
static_assert(sizeof(Quaternion_v) == 16, "Quaternion is four packed floats");
struct Quaternion_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_QUATERNION_FIELDS)
};

Quaternion_v MakeQuaternion(float x, float y, float z, float w);
void Quaternion__ctor(Quaternion_v* self, float x, float y, float z, float w);

// The rotation by angle degrees about axis; the identity for an axis of no
// length.
Quaternion_v Quaternion_AngleAxis(float angle, Vector3_v axis);
Quaternion_v Quaternion_FromToRotation(Vector3_v fromDirection, Vector3_v toDirection);
// Looking along forward with upwards as up; a zero forward logs "Look
// rotation viewing vector is zero" and gives the identity.
Quaternion_v Quaternion_LookRotation(Vector3_v forward, Vector3_v upwards);
// The same with Vector3.up as upwards.
Quaternion_v Quaternion_LookRotationForward(Vector3_v forward);
// t clamped to 0..1.
Quaternion_v Quaternion_Slerp(Quaternion_v a, Quaternion_v b, float t);
// The conjugate.
Quaternion_v Quaternion_Inverse(Quaternion_v rotation);
// Euler angles in radians (rotation order Z, X, Y) of the normalized rotation.
Vector3_v Quaternion_Internal_ToEulerRad(Quaternion_v rotation);
Quaternion_v Quaternion_Internal_FromEulerRad(Vector3_v euler);
// Each angle c folded once into -0.00572957797..359.994263: below the range
// c + 360, above it c - 360.
Vector3_v Quaternion_Internal_MakePositive(Vector3_v euler);
// From degrees (rotation order Z, X, Y).
Quaternion_v Quaternion_Euler(float x, float y, float z);
Quaternion_v Quaternion_EulerVector(Vector3_v euler);
// In degrees, each folded by Internal_MakePositive.
Vector3_v Quaternion_get_eulerAngles(Quaternion_v* self);
Quaternion_v Quaternion_get_identity();

// The Hamilton product lhs * rhs.
Quaternion_v Quaternion_op_Multiply(Quaternion_v lhs, Quaternion_v rhs);
// point turned by rotation; a rotation not of unit length also scales.
Vector3_v Quaternion_op_MultiplyPoint(Quaternion_v rotation, Vector3_v point);
float Quaternion_Dot(Quaternion_v a, Quaternion_v b);
// Approximate: Dot(lhs, rhs) > 0.999998987, so q and -q differ.
bool Quaternion_op_Equality(Quaternion_v lhs, Quaternion_v rhs);
bool Quaternion_op_Inequality(Quaternion_v lhs, Quaternion_v rhs);
int32_t Quaternion_GetHashCode(Quaternion_v* self);
// Exact component equality with a boxed Quaternion; false for anything else.
bool Quaternion_Equals(Quaternion_v* self, vo::Vo2ZozObject* other);
// "(x, y, z, w)" with one decimal each.
vo::Vo2ZozString* Quaternion_ToString(Quaternion_v* self);

// ---- C++ operators and members: each forwards to its function above.
inline Quaternion_v operator*(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_op_Multiply(a, b); }
inline Vector3_v operator*(const Quaternion_v& rotation, const Vector3_v& point) { return Quaternion_op_MultiplyPoint(rotation, point); }
inline bool operator==(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_op_Equality(a, b); }
inline bool operator!=(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_op_Inequality(a, b); }
inline Vector3_v Quaternion_v::eulerAngles() const { return Quaternion_get_eulerAngles(const_cast<Quaternion_v*>(this)); }
inline Quaternion_v Quaternion_v::identity() { return Quaternion_get_identity(); }
inline float Quaternion_v::Dot(const Quaternion_v& a, const Quaternion_v& b) { return Quaternion_Dot(a, b); }
inline Quaternion_v Quaternion_v::AngleAxis(float angle, const Vector3_v& axis) { return Quaternion_AngleAxis(angle, axis); }
inline Quaternion_v Quaternion_v::Euler(float x, float y, float z) { return Quaternion_Euler(x, y, z); }
inline Quaternion_v Quaternion_v::Euler(const Vector3_v& euler) { return Quaternion_EulerVector(euler); }
inline Quaternion_v Quaternion_v::FromToRotation(const Vector3_v& a, const Vector3_v& b) { return Quaternion_FromToRotation(a, b); }
inline Quaternion_v Quaternion_v::LookRotation(const Vector3_v& forward) { return Quaternion_LookRotationForward(forward); }
inline Quaternion_v Quaternion_v::LookRotation(const Vector3_v& f, const Vector3_v& u) { return Quaternion_LookRotation(f, u); }
inline Quaternion_v Quaternion_v::Slerp(const Quaternion_v& a, const Quaternion_v& b, float t) { return Quaternion_Slerp(a, b, t); }
inline Quaternion_v Quaternion_v::Inverse(const Quaternion_v& rotation) { return Quaternion_Inverse(rotation); }

using Quaternion = Quaternion_v;
} // namespace DorodEngine
