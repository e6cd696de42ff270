// DorodEngine.Vector2: two floats, x then y, as they cross to the engine.
// All managed arithmetic, evaluated in the order written.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_VECTOR2_FIELDS(FIELD, STATIC)                          \
    FIELD(float, x, vo::kFieldPublic)                                      \
    FIELD(float, y, vo::kFieldPublic)                                      \
    STATIC(Vector2_v, zeroVector, vo::kFieldPrivate | vo::kFieldInitOnly)  \
    STATIC(Vector2_v, oneVector, vo::kFieldPrivate | vo::kFieldInitOnly)   \
    STATIC(Vector2_v, upVector, vo::kFieldPrivate | vo::kFieldInitOnly)    \
    STATIC(Vector2_v, rightVector, vo::kFieldPrivate | vo::kFieldInitOnly)
struct Vector2_v
{
    VO_FIELDS(DORODENGINE_VECTOR2_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits).
    float operator[](int32_t index) const;
    float magnitude() const;
    float sqrMagnitude() const;
    static float Dot(const Vector2_v& a, const Vector2_v& b);
    static Vector2_v Lerp(const Vector2_v& a, const Vector2_v& b, float t);
    static Vector2_v MoveTowards(const Vector2_v& current, const Vector2_v& target, float maxDistanceDelta);
    static Vector2_v Scale(const Vector2_v& a, const Vector2_v& b);
    static float Distance(const Vector2_v& a, const Vector2_v& b);
    static Vector2_v zero();
    static Vector2_v one();
    static Vector2_v up();
    static Vector2_v right();
    // The implicit conversions: z dropped, z = 0.
    static Vector2_v From(const Vector3_v& v);
    operator Vector3_v() const;
};
static_assert(sizeof(Vector2_v) == 8, "Vector2 is two packed floats");
struct Vector2_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_VECTOR2_FIELDS)
};

Vector2_v MakeVector2(float x, float y);
void Vector2__ctor(Vector2_v* self, float x, float y);
// Index 0 is x, 1 is y; any other raises IndexOutOfRangeException.
float Vector2_get_Item(Vector2_v* self, int32_t index);
void Vector2_set_Item(Vector2_v* self, int32_t index, float value);
void Vector2_Set(Vector2_v* self, float x, float y);
// a + (b - a) * t with t clamped to 0..1.
Vector2_v Vector2_Lerp(Vector2_v a, Vector2_v b, float t);
Vector2_v Vector2_MoveTowards(Vector2_v current, Vector2_v target, float maxDistanceDelta);
Vector2_v Vector2_Scale(Vector2_v a, Vector2_v b);
float Vector2_Dot(Vector2_v lhs, Vector2_v rhs);
float Vector2_get_magnitude(Vector2_v* self);
float Vector2_get_sqrMagnitude(Vector2_v* self);
float Vector2_Distance(Vector2_v a, Vector2_v b);
Vector2_v Vector2_op_Addition(Vector2_v a, Vector2_v b);
Vector2_v Vector2_op_Subtraction(Vector2_v a, Vector2_v b);
Vector2_v Vector2_op_UnaryNegation(Vector2_v a);
Vector2_v Vector2_op_Multiply(Vector2_v a, float d);
Vector2_v Vector2_op_Division(Vector2_v a, float d);
// Approximate: the squared length of the difference below 9.99999944e-11.
bool Vector2_op_Equality(Vector2_v lhs, Vector2_v rhs);
bool Vector2_op_Inequality(Vector2_v lhs, Vector2_v rhs);
// z dropped.
Vector2_v Vector2_op_ImplicitFromVector3(Vector3_v v);
// z = 0.
Vector3_v Vector2_op_ImplicitToVector3(Vector2_v v);
Vector2_v Vector2_get_zero();
Vector2_v Vector2_get_one();
Vector2_v Vector2_get_up();
Vector2_v Vector2_get_right();
int32_t Vector2_GetHashCode(Vector2_v* self);
// Exact component equality with a boxed Vector2; false for anything else.
bool Vector2_Equals(Vector2_v* self, vo::Vo2ZozObject* other);
// "(x, y)" with one decimal each.
vo::Vo2ZozString* Vector2_ToString(Vector2_v* self);

// ---- C++ operators and members: each forwards to its function above.
inline Vector2_v operator+(const Vector2_v& a, const Vector2_v& b) { return Vector2_op_Addition(a, b); }
inline Vector2_v operator-(const Vector2_v& a, const Vector2_v& b) { return Vector2_op_Subtraction(a, b); }
inline Vector2_v operator-(const Vector2_v& a) { return Vector2_op_UnaryNegation(a); }
inline Vector2_v operator*(const Vector2_v& a, float d) { return Vector2_op_Multiply(a, d); }
inline Vector2_v operator*(float d, const Vector2_v& a) { return Vector2_op_Multiply(a, d); }
inline Vector2_v operator/(const Vector2_v& a, float d) { return Vector2_op_Division(a, d); }
inline Vector2_v& operator+=(Vector2_v& a, const Vector2_v& b) { return a = a + b; }
inline Vector2_v& operator-=(Vector2_v& a, const Vector2_v& b) { return a = a - b; }
inline bool operator==(const Vector2_v& a, const Vector2_v& b) { return Vector2_op_Equality(a, b); }
inline bool operator!=(const Vector2_v& a, const Vector2_v& b) { return Vector2_op_Inequality(a, b); }
inline float Vector2_v::operator[](int32_t index) const { return Vector2_get_Item(const_cast<Vector2_v*>(this), index); }
inline float Vector2_v::magnitude() const { return Vector2_get_magnitude(const_cast<Vector2_v*>(this)); }
inline float Vector2_v::sqrMagnitude() const { return Vector2_get_sqrMagnitude(const_cast<Vector2_v*>(this)); }
inline float Vector2_v::Dot(const Vector2_v& a, const Vector2_v& b) { return Vector2_Dot(a, b); }
inline Vector2_v Vector2_v::Lerp(const Vector2_v& a, const Vector2_v& b, float t) { return Vector2_Lerp(a, b, t); }
inline Vector2_v Vector2_v::MoveTowards(const Vector2_v& c, const Vector2_v& t, float d) { return Vector2_MoveTowards(c, t, d); }
inline Vector2_v Vector2_v::Scale(const Vector2_v& a, const Vector2_v& b) { return Vector2_Scale(a, b); }
inline float Vector2_v::Distance(const Vector2_v& a, const Vector2_v& b) { return Vector2_Distance(a, b); }
inline Vector2_v Vector2_v::zero() { return Vector2_get_zero(); }
inline Vector2_v Vector2_v::one() { return Vector2_get_one(); }
inline Vector2_v Vector2_v::up() { return Vector2_get_up(); }
inline Vector2_v Vector2_v::right() { return Vector2_get_right(); }
inline Vector2_v Vector2_v::From(const Vector3_v& v) { return Vector2_op_ImplicitFromVector3(v); }
inline Vector2_v::operator Vector3_v() const { return Vector2_op_ImplicitToVector3(*this); }

using Vector2 = Vector2_v;
} // namespace DorodEngine
