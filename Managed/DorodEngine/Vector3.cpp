/*
 * Implements the arithmetic, geometry, comparison and text of a three-float value. Most geometry
 * rests on Dot, Magnitude and the static Normalize, so their handling of tiny or NaN input carries
 * over to Angle, ClampMagnitude and the normalized property. Functions take their operands by
 * value and return a new one; only the constructors, Set, set_Item and the parameterless Normalize
 * change the object itself.
 */
#include "Managed/DorodEngine/Vector3.h"

#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
[[noreturn]] void RaiseVector3BadIndex() { vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), "Invalid Vector3 index!")); }
} // namespace

Vector3_v MakeVector3(float x, float y, float z) { return Vector3_v{x, y, z}; }
void Vector3_v::Constructor(float x, float y, float z) { this->x = x; this->y = y; this->z = z; }
void Vector3_v::Constructor(float x, float y) { Constructor(x, y, 0.0f); }
float Vector3_v::get_Item(int32_t index)
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: RaiseVector3BadIndex();
    }
}
void Vector3_v::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: RaiseVector3BadIndex();
    }
}
void Vector3_v::Set(float x, float y, float z) { Constructor(x, y, z); }
Vector3_v Vector3_v::Lerp(Vector3_v a, Vector3_v b, float t)
{
    t = Mathf_v::Clamp01(t);
    return MakeVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
Vector3_v Vector3_v::MoveTowards(Vector3_v current, Vector3_v target, float maxDistanceDelta)
{
    Vector3_v d = target - current;
    float dist = Magnitude(d);
    // The constant is the smallest positive float, so the second test is true only for a distance
    // of zero. It keeps a negative step between equal points from dividing 0 by 0. A negative step
    // otherwise moves away from target.
    if (dist <= maxDistanceDelta || dist < 1.40129846e-45f) return target;
    return current + d / dist * maxDistanceDelta;
}
Vector3_v Vector3_v::Scale(Vector3_v a, Vector3_v b) { return MakeVector3(a.x * b.x, a.y * b.y, a.z * b.z); }
float Vector3_v::Dot(Vector3_v lhs, Vector3_v rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }
// Swapping the arguments reverses the result, and parallel vectors give zero. The order of the
// products is also checked bit for bit by the tests.
Vector3_v Vector3_v::Cross(Vector3_v lhs, Vector3_v rhs) { return MakeVector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x); }
// The squares are formed as floats, so a component beyond about 1.8e19 makes the length infinite.
float Vector3_v::Magnitude(Vector3_v a) { return Mathf_v::Sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float Vector3_v::get_magnitude() { return Magnitude(*this); }
float Vector3_v::SqrMagnitude(Vector3_v a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
float Vector3_v::get_sqrMagnitude() { return SqrMagnitude(*this); }
// A vector no longer than about 0.00001 has no usable direction and becomes zero. The test is
// written as greater-than, so a NaN length also gives zero. (0, 3, 4) has length 5 and becomes (0,
// 0.6, 0.8).
Vector3_v Vector3_v::Normalize(Vector3_v value) { float m = Magnitude(value); return m > 9.99999975e-06f ? value / m : zero(); }
// The argument selects the static overload, so this does not call itself.
void Vector3_v::Normalize() { *this = Normalize(*this); }
Vector3_v Vector3_v::get_normalized() { return Normalize(*this); }
Vector3_v Vector3_v::Project(Vector3_v vector, Vector3_v onNormal)
{
    float sqrMag = Dot(onNormal, onNormal);
    // A zero onNormal would otherwise divide by zero.
    if (sqrMag < Mathf_v::vo_GetStatics()->Epsilon) return zero();
    float dot = Dot(vector, onNormal);
    // Dividing by the squared length means onNormal need not be a unit vector: (2, 3, 0) onto (0,
    // 2, 0) has dot 6 and sqrMag 4, so y is 2 * 6 / 4 = 3.
    return MakeVector3(onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag);
}
// For a zero planeNormal the projection is zero, so vector comes back unchanged.
Vector3_v Vector3_v::ProjectOnPlane(Vector3_v vector, Vector3_v planeNormal) { return vector - Project(vector, planeNormal); }
// Rounding can push the dot product of two unit vectors slightly past 1, where Acos gives NaN,
// hence the clamp. The result is unsigned, 0 to 180 degrees; a zero vector normalizes to zero and
// so yields 90.
float Vector3_v::Angle(Vector3_v from, Vector3_v to) { return Mathf_v::Acos(Mathf_v::Clamp(Dot(Normalize(from), Normalize(to)), -1.0f, 1.0f)) * 57.2957802f; }
float Vector3_v::Distance(Vector3_v a, Vector3_v b) { Vector3_v d = a - b; return Mathf_v::Sqrt(d.x * d.x + d.y * d.y + d.z * d.z); }
// Comparing squares avoids a square root for vectors already within the limit. (3, 4, 0) with a
// limit of 2 has 25 > 4 and becomes (1.2, 1.6, 0). The square also hides the sign of maxLength: a
// negative limit reverses the vectors it shortens.
Vector3_v Vector3_v::ClampMagnitude(Vector3_v vector, float maxLength) { return SqrMagnitude(vector) > maxLength * maxLength ? Normalize(vector) * maxLength : vector; }
// Works per component, so the result may be neither input: (1, 5, 0) and (3, 2, 4) give (1, 2, 0).
Vector3_v Vector3_v::Min(Vector3_v lhs, Vector3_v rhs) { return MakeVector3(Mathf_v::Min(lhs.x, rhs.x), Mathf_v::Min(lhs.y, rhs.y), Mathf_v::Min(lhs.z, rhs.z)); }
Vector3_v Vector3_v::Max(Vector3_v lhs, Vector3_v rhs) { return MakeVector3(Mathf_v::Max(lhs.x, rhs.x), Mathf_v::Max(lhs.y, rhs.y), Mathf_v::Max(lhs.z, rhs.z)); }
Vector3_v Vector3_v::get_zero() { return vo_GetStatics()->zeroVector; }
Vector3_v Vector3_v::get_one() { return vo_GetStatics()->oneVector; }
Vector3_v Vector3_v::get_forward() { return vo_GetStatics()->forwardVector; }
Vector3_v Vector3_v::get_back() { return vo_GetStatics()->backVector; }
Vector3_v Vector3_v::get_up() { return vo_GetStatics()->upVector; }
Vector3_v Vector3_v::get_down() { return vo_GetStatics()->downVector; }
Vector3_v Vector3_v::get_left() { return vo_GetStatics()->leftVector; }
Vector3_v Vector3_v::get_right() { return vo_GetStatics()->rightVector; }
Vector3_v Vector3_v::op_Addition(Vector3_v a, Vector3_v b) { return MakeVector3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vector3_v Vector3_v::op_Subtraction(Vector3_v a, Vector3_v b) { return MakeVector3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vector3_v Vector3_v::op_UnaryNegation(Vector3_v a) { return MakeVector3(-a.x, -a.y, -a.z); }
Vector3_v Vector3_v::op_Multiply(Vector3_v a, float d) { return MakeVector3(a.x * d, a.y * d, a.z * d); }
Vector3_v Vector3_v::op_Multiply(float d, Vector3_v a) { return MakeVector3(a.x * d, a.y * d, a.z * d); }
Vector3_v Vector3_v::op_Division(Vector3_v a, float d) { return MakeVector3(a.x / d, a.y / d, a.z / d); }
// This relation is not transitive. Steps of 0.000008 square to 6.4e-11 and count as equal, but two
// such steps in a row square to 2.56e-10 and do not.
bool Vector3_v::op_Equality(Vector3_v lhs, Vector3_v rhs) { return SqrMagnitude(lhs - rhs) < 9.99999944e-11f; }
bool Vector3_v::op_Inequality(Vector3_v lhs, Vector3_v rhs) { return !op_Equality(lhs, rhs); }
bool Vector3_v::Equals(vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != vo_Class()) return false;
    const Vector3_v* v = static_cast<const Vector3_v*>(vo::Unbox(other));
    return FloatEqualsExact(x, v->x) && FloatEqualsExact(y, v->y) && FloatEqualsExact(z, v->z);
}
// Different shifts keep the hash sensitive to component order. Vectors that are merely close
// enough for op_Equality can still hash differently, so hashed lookups belong with the exact
// Equals.
int32_t Vector3_v::GetHashCode() { return FloatHash(x) ^ HashShiftLeft(FloatHash(y), 2) ^ HashShiftRight(FloatHash(z), 2); }
vo::Vo2ZozString* Vector3_v::ToString() { return FormatComponents(VO_LITERAL("({0:F1}, {1:F1}, {2:F1})"), vo::corlib::Single(), {x, y, z}); }
} // namespace DorodEngine
