/*
 * Implements the arithmetic, comparison and text of a two-float value. The operators used in the
 * bodies, such as target - current, forward to the op_ functions defined here, so changing one of
 * those also changes MoveTowards, Distance and equality. Two kinds of equality exist side by side:
 * op_Equality accepts a small distance, while Equals compares each component exactly.
 */
#include "Managed/DorodEngine/Vector2.h"

#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
// Being noreturn lets the default case of get_Item end without a return value.
[[noreturn]] void RaiseVector2BadIndex() { vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), "Invalid Vector2 index!")); }
} // namespace

Vector2_v MakeVector2(float x, float y) { return Vector2_v{x, y}; }
void Vector2_v::Constructor(float x, float y) { this->x = x; this->y = y; }
float Vector2_v::get_Item(int32_t index)
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    default: RaiseVector2BadIndex();
    }
}
void Vector2_v::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    default: RaiseVector2BadIndex();
    }
}
void Vector2_v::Set(float x, float y) { Constructor(x, y); }
// With t = 0.25, going from 2 to 10 gives 2 + 8 * 0.25 = 4; t = 1.5 is clamped and gives 10.
Vector2_v Vector2_v::Lerp(Vector2_v a, Vector2_v b, float t)
{
    t = Mathf_v::Clamp01(t);
    return MakeVector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}
Vector2_v Vector2_v::MoveTowards(Vector2_v current, Vector2_v target, float maxDistanceDelta)
{
    Vector2_v d = target - current;
    float dist = d.magnitude();
    // The zero test matters for a negative step, which the first test lets through: without it,
    // equal points would divide 0 by 0. From (0, 0) to (3, 4) with a step of 2, dist is 5 and the
    // result is (1.2, 1.6).
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}
Vector2_v Vector2_v::Scale(Vector2_v a, Vector2_v b) { return MakeVector2(a.x * b.x, a.y * b.y); }
float Vector2_v::Dot(Vector2_v lhs, Vector2_v rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
float Vector2_v::get_magnitude() { return Mathf_v::Sqrt(x * x + y * y); }
float Vector2_v::get_sqrMagnitude() { return x * x + y * y; }
float Vector2_v::Distance(Vector2_v a, Vector2_v b) { return (a - b).magnitude(); }
Vector2_v Vector2_v::op_Addition(Vector2_v a, Vector2_v b) { return MakeVector2(a.x + b.x, a.y + b.y); }
Vector2_v Vector2_v::op_Subtraction(Vector2_v a, Vector2_v b) { return MakeVector2(a.x - b.x, a.y - b.y); }
Vector2_v Vector2_v::op_UnaryNegation(Vector2_v a) { return MakeVector2(-a.x, -a.y); }
Vector2_v Vector2_v::op_Multiply(Vector2_v a, float d) { return MakeVector2(a.x * d, a.y * d); }
Vector2_v Vector2_v::op_Division(Vector2_v a, float d) { return MakeVector2(a.x / d, a.y / d); }
// The bound is on the squared length, so points closer than about 0.00001 count as equal. A NaN
// component makes the comparison false, even for a value against itself.
bool Vector2_v::op_Equality(Vector2_v lhs, Vector2_v rhs) { return (lhs - rhs).sqrMagnitude() < 9.99999944e-11f; }
bool Vector2_v::op_Inequality(Vector2_v lhs, Vector2_v rhs) { return !op_Equality(lhs, rhs); }
Vector2_v Vector2_v::op_Implicit(Vector3_v v) { return MakeVector2(v.x, v.y); }
Vector3_v Vector2_v::op_Implicit(Vector2_v v) { return MakeVector3(v.x, v.y, 0.0f); }
Vector2_v Vector2_v::get_zero() { return vo_GetStatics()->zeroVector; }
Vector2_v Vector2_v::get_one() { return vo_GetStatics()->oneVector; }
Vector2_v Vector2_v::get_up() { return vo_GetStatics()->upVector; }
Vector2_v Vector2_v::get_right() { return vo_GetStatics()->rightVector; }
// Without the shift, (1, 2) and (2, 1) would collide and any value with x equal to y would hash to
// 0.
int32_t Vector2_v::GetHashCode() { return FloatHash(x) ^ HashShiftLeft(FloatHash(y), 2); }
bool Vector2_v::Equals(vo::Vo2ZozObject* other)
{
    // The class test must come before the unboxing, which would otherwise read another type's
    // payload as two floats.
    if (other == nullptr || other->klass != vo_Class()) return false;
    const Vector2_v* v = static_cast<const Vector2_v*>(vo::Unbox(other));
    return FloatEqualsExact(x, v->x) && FloatEqualsExact(y, v->y);
}
// The braced list fixes both the element type and the count, so the number of components must
// cover the placeholders in the format.
vo::Vo2ZozString* Vector2_v::ToString() { return FormatComponents(VO_LITERAL("({0:F1}, {1:F1})"), vo::corlib::Single(), {x, y}); }
} // namespace DorodEngine
