// DorodEngine.Vector3: three floats, x, y, z, as they cross to the engine.
// The arithmetic is managed code evaluated in the order written, one rounding
// per operation (the library builds without fused multiply-adds), so results
// are the same bit for bit everywhere; only Slerp calls the engine.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_VECTOR3_FIELDS(FIELD, STATIC)                            \
    FIELD(float, x, vo::kFieldPublic)                                        \
    FIELD(float, y, vo::kFieldPublic)                                        \
    FIELD(float, z, vo::kFieldPublic)                                        \
    STATIC(Vector3_v, zeroVector, vo::kFieldPrivate | vo::kFieldInitOnly)    \
    STATIC(Vector3_v, oneVector, vo::kFieldPrivate | vo::kFieldInitOnly)     \
    STATIC(Vector3_v, upVector, vo::kFieldPrivate | vo::kFieldInitOnly)      \
    STATIC(Vector3_v, downVector, vo::kFieldPrivate | vo::kFieldInitOnly)    \
    STATIC(Vector3_v, leftVector, vo::kFieldPrivate | vo::kFieldInitOnly)    \
    STATIC(Vector3_v, rightVector, vo::kFieldPrivate | vo::kFieldInitOnly)   \
    STATIC(Vector3_v, forwardVector, vo::kFieldPrivate | vo::kFieldInitOnly) \
    STATIC(Vector3_v, backVector, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Vector3_v
{
    VO_FIELDS(DORODENGINE_VECTOR3_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits;
    // the properties go to the static forms their getters call).
    float operator[](int32_t index) const;
    float magnitude() const;
    float sqrMagnitude() const;
    Vector3_v normalized() const;
    static float Dot(const Vector3_v& a, const Vector3_v& b);
    static Vector3_v Cross(const Vector3_v& a, const Vector3_v& b);
    static Vector3_v Lerp(const Vector3_v& a, const Vector3_v& b, float t);
    static Vector3_v Slerp(const Vector3_v& a, const Vector3_v& b, float t);
    static Vector3_v MoveTowards(const Vector3_v& current, const Vector3_v& target, float maxDistanceDelta);
    static Vector3_v Scale(const Vector3_v& a, const Vector3_v& b);
    static Vector3_v Normalize(const Vector3_v& value);
    static Vector3_v Project(const Vector3_v& vector, const Vector3_v& onNormal);
    static Vector3_v ProjectOnPlane(const Vector3_v& vector, const Vector3_v& planeNormal);
    static float Angle(const Vector3_v& from, const Vector3_v& to);
    static float Distance(const Vector3_v& a, const Vector3_v& b);
    static Vector3_v ClampMagnitude(const Vector3_v& vector, float maxLength);
    static Vector3_v Min(const Vector3_v& a, const Vector3_v& b);
    static Vector3_v Max(const Vector3_v& a, const Vector3_v& b);
    static Vector3_v zero();
    static Vector3_v one();
    static Vector3_v up();
    static Vector3_v down();
    static Vector3_v left();
    static Vector3_v right();
    static Vector3_v forward();
    static Vector3_v back();
};
static_assert(sizeof(Vector3_v) == 12, "Vector3 is three packed floats");
struct Vector3_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_VECTOR3_FIELDS)
};

Vector3_v MakeVector3(float x, float y, float z);
void Vector3__ctor(Vector3_v* self, float x, float y, float z);
// z = 0.
void Vector3__ctorXY(Vector3_v* self, float x, float y);
// Index 0, 1, 2; any other raises IndexOutOfRangeException, value unchanged.
float Vector3_get_Item(Vector3_v* self, int32_t index);
void Vector3_set_Item(Vector3_v* self, int32_t index, float value);
void Vector3_Set(Vector3_v* self, float x, float y, float z);

// Spherical interpolation of directions and lengths, t clamped to 0..1
// ("DorodEngine.Vector3::INTERNAL_CALL_Slerp").
Vector3_v Vector3_Slerp(Vector3_v a, Vector3_v b, float t);
// a + (b - a) * t with t clamped to 0..1.
Vector3_v Vector3_Lerp(Vector3_v a, Vector3_v b, float t);
// A step of maxDistanceDelta towards target; target itself once within reach.
Vector3_v Vector3_MoveTowards(Vector3_v current, Vector3_v target, float maxDistanceDelta);
Vector3_v Vector3_Scale(Vector3_v a, Vector3_v b);
float Vector3_Dot(Vector3_v lhs, Vector3_v rhs);
float Vector3_Magnitude(Vector3_v a);
float Vector3_get_magnitude(Vector3_v* self);
float Vector3_SqrMagnitude(Vector3_v a);
float Vector3_get_sqrMagnitude(Vector3_v* self);
// v / |v| when |v| > 1e-5, else zero.
Vector3_v Vector3_Normalize(Vector3_v value);
void Vector3_NormalizeInPlace(Vector3_v* self);
Vector3_v Vector3_get_normalized(Vector3_v* self);
// Zero for a normal whose squared length is below Mathf.Epsilon.
Vector3_v Vector3_Project(Vector3_v vector, Vector3_v onNormal);
Vector3_v Vector3_ProjectOnPlane(Vector3_v vector, Vector3_v planeNormal);
// Degrees between the two directions; 90 when either is (near) zero.
float Vector3_Angle(Vector3_v from, Vector3_v to);
float Vector3_Distance(Vector3_v a, Vector3_v b);
Vector3_v Vector3_ClampMagnitude(Vector3_v vector, float maxLength);
Vector3_v Vector3_Min(Vector3_v lhs, Vector3_v rhs);
Vector3_v Vector3_Max(Vector3_v lhs, Vector3_v rhs);

Vector3_v Vector3_get_zero();
Vector3_v Vector3_get_one();
Vector3_v Vector3_get_forward();
Vector3_v Vector3_get_back();
Vector3_v Vector3_get_up();
Vector3_v Vector3_get_down();
Vector3_v Vector3_get_left();
Vector3_v Vector3_get_right();

Vector3_v Vector3_op_Addition(Vector3_v a, Vector3_v b);
Vector3_v Vector3_op_Subtraction(Vector3_v a, Vector3_v b);
Vector3_v Vector3_op_UnaryNegation(Vector3_v a);
Vector3_v Vector3_op_Multiply(Vector3_v a, float d);
Vector3_v Vector3_op_MultiplyScalarFirst(float d, Vector3_v a);
Vector3_v Vector3_op_Division(Vector3_v a, float d);
// Approximate: the squared length of the difference below 9.99999944e-11.
bool Vector3_op_Equality(Vector3_v lhs, Vector3_v rhs);
bool Vector3_op_Inequality(Vector3_v lhs, Vector3_v rhs);
// Exact component equality with a boxed Vector3 (NaN equals NaN, +0 equals
// -0); false for anything else.
bool Vector3_Equals(Vector3_v* self, vo::Vo2ZozObject* other);
int32_t Vector3_GetHashCode(Vector3_v* self);
// "(x, y, z)" with one decimal each.
vo::Vo2ZozString* Vector3_ToString(Vector3_v* self);

// The right-handed cross product lhs x rhs, in the order written.
Vector3_v Vector3_Cross(Vector3_v lhs, Vector3_v rhs);

// ---- C++ operators and members: each forwards to its function above.
inline Vector3_v operator+(const Vector3_v& a, const Vector3_v& b) { return Vector3_op_Addition(a, b); }
inline Vector3_v operator-(const Vector3_v& a, const Vector3_v& b) { return Vector3_op_Subtraction(a, b); }
inline Vector3_v operator-(const Vector3_v& a) { return Vector3_op_UnaryNegation(a); }
inline Vector3_v operator*(const Vector3_v& a, float d) { return Vector3_op_Multiply(a, d); }
inline Vector3_v operator*(float d, const Vector3_v& a) { return Vector3_op_MultiplyScalarFirst(d, a); }
inline Vector3_v operator/(const Vector3_v& a, float d) { return Vector3_op_Division(a, d); }
inline Vector3_v& operator+=(Vector3_v& a, const Vector3_v& b) { return a = a + b; }
inline Vector3_v& operator-=(Vector3_v& a, const Vector3_v& b) { return a = a - b; }
inline Vector3_v& operator*=(Vector3_v& a, float d) { return a = a * d; }
inline Vector3_v& operator/=(Vector3_v& a, float d) { return a = a / d; }
inline bool operator==(const Vector3_v& a, const Vector3_v& b) { return Vector3_op_Equality(a, b); }
inline bool operator!=(const Vector3_v& a, const Vector3_v& b) { return Vector3_op_Inequality(a, b); }
inline float Vector3_v::operator[](int32_t index) const { return Vector3_get_Item(const_cast<Vector3_v*>(this), index); }
inline float Vector3_v::magnitude() const { return Vector3_Magnitude(*this); }
inline float Vector3_v::sqrMagnitude() const { return Vector3_SqrMagnitude(*this); }
inline Vector3_v Vector3_v::normalized() const { return Vector3_Normalize(*this); }
inline float Vector3_v::Dot(const Vector3_v& a, const Vector3_v& b) { return Vector3_Dot(a, b); }
inline Vector3_v Vector3_v::Cross(const Vector3_v& a, const Vector3_v& b) { return Vector3_Cross(a, b); }
inline Vector3_v Vector3_v::Lerp(const Vector3_v& a, const Vector3_v& b, float t) { return Vector3_Lerp(a, b, t); }
inline Vector3_v Vector3_v::Slerp(const Vector3_v& a, const Vector3_v& b, float t) { return Vector3_Slerp(a, b, t); }
inline Vector3_v Vector3_v::MoveTowards(const Vector3_v& c, const Vector3_v& t, float d) { return Vector3_MoveTowards(c, t, d); }
inline Vector3_v Vector3_v::Scale(const Vector3_v& a, const Vector3_v& b) { return Vector3_Scale(a, b); }
inline Vector3_v Vector3_v::Normalize(const Vector3_v& value) { return Vector3_Normalize(value); }
inline Vector3_v Vector3_v::Project(const Vector3_v& v, const Vector3_v& n) { return Vector3_Project(v, n); }
inline Vector3_v Vector3_v::ProjectOnPlane(const Vector3_v& v, const Vector3_v& n) { return Vector3_ProjectOnPlane(v, n); }
inline float Vector3_v::Angle(const Vector3_v& from, const Vector3_v& to) { return Vector3_Angle(from, to); }
inline float Vector3_v::Distance(const Vector3_v& a, const Vector3_v& b) { return Vector3_Distance(a, b); }
inline Vector3_v Vector3_v::ClampMagnitude(const Vector3_v& v, float l) { return Vector3_ClampMagnitude(v, l); }
inline Vector3_v Vector3_v::Min(const Vector3_v& a, const Vector3_v& b) { return Vector3_Min(a, b); }
inline Vector3_v Vector3_v::Max(const Vector3_v& a, const Vector3_v& b) { return Vector3_Max(a, b); }
inline Vector3_v Vector3_v::zero() { return Vector3_get_zero(); }
inline Vector3_v Vector3_v::one() { return Vector3_get_one(); }
inline Vector3_v Vector3_v::up() { return Vector3_get_up(); }
inline Vector3_v Vector3_v::down() { return Vector3_get_down(); }
inline Vector3_v Vector3_v::left() { return Vector3_get_left(); }
inline Vector3_v Vector3_v::right() { return Vector3_get_right(); }
inline Vector3_v Vector3_v::forward() { return Vector3_get_forward(); }
inline Vector3_v Vector3_v::back() { return Vector3_get_back(); }

using Vector3 = Vector3_v;
} // namespace DorodEngine
