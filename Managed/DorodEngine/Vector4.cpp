/*
 * Carries out component access, arithmetic, conversions, comparison, hashing and the text form of
 * a four-float value; Vector4 results are built as new values by MakeVector4. Two notions of
 * equality live side by side: op_Equality measures a squared distance through SqrMagnitude, while
 * Equals and GetHashCode go component by component through the float helpers. Those last two must
 * change together, or values that are Equals could hash differently.
 */
#include "Managed/DorodEngine/Vector4.h"

#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
// Never returns, which is what lets get_Item end in its default case without a value.
[[noreturn]] void RaiseVector4BadIndex() { vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), "Invalid Vector4 index!")); }
} // namespace

Vector4_v MakeVector4(float x, float y, float z, float w) { return Vector4_v{x, y, z, w}; }
void Vector4_v::Constructor(float x, float y, float z, float w) { this->x = x; this->y = y; this->z = z; this->w = w; }
void Vector4_v::Set(float x, float y, float z, float w) { Constructor(x, y, z, w); }
float Vector4_v::get_Item(int32_t index)
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: RaiseVector4BadIndex();
    }
}
void Vector4_v::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: RaiseVector4BadIndex();
    }
}
float Vector4_v::Dot(Vector4_v a, Vector4_v b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Vector4_v::SqrMagnitude(Vector4_v a) { return a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w; }
float Vector4_v::get_sqrMagnitude() { return SqrMagnitude(*this); }
Vector4_v Vector4_v::get_zero() { return vo_GetStatics()->zeroVector; }
Vector4_v Vector4_v::get_one() { return vo_GetStatics()->oneVector; }
Vector4_v Vector4_v::op_Subtraction(Vector4_v a, Vector4_v b) { return MakeVector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
Vector4_v Vector4_v::op_Multiply(Vector4_v a, float d) { return MakeVector4(a.x * d, a.y * d, a.z * d, a.w * d); }
Vector4_v Vector4_v::op_Multiply(float d, Vector4_v a) { return MakeVector4(a.x * d, a.y * d, a.z * d, a.w * d); }
Vector4_v Vector4_v::op_Division(Vector4_v a, float d) { return MakeVector4(a.x / d, a.y / d, a.z / d, a.w / d); }
// A NaN in either operand makes the sum NaN and the comparison false, so such a value is unequal
// even to itself.
bool Vector4_v::op_Equality(Vector4_v lhs, Vector4_v rhs) { return SqrMagnitude(lhs - rhs) < 9.99999944e-11f; }
Vector4_v Vector4_v::op_Implicit(Vector3_v v) { return MakeVector4(v.x, v.y, v.z, 0.0f); }
// Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
Vector3_v Vector4_v::op_Implicit(Vector4_v v) { return MakeVector3(v.x, v.y, v.z); }
Vector4_v Vector4_v::op_Implicit(Vector2_v v) { return MakeVector4(v.x, v.y, 0.0f, 0.0f); }
bool Vector4_v::Equals(vo::Vo2ZozObject* other)
{
    // Has to pass before the cast below, which checks nothing itself.
    if (other == nullptr || other->klass != vo_Class()) return false;
    const Vector4_v* v = static_cast<const Vector4_v*>(vo::Unbox(other));
    return FloatEqualsExact(x, v->x) && FloatEqualsExact(y, v->y) && FloatEqualsExact(z, v->z) && FloatEqualsExact(w, v->w);
}
int32_t Vector4_v::GetHashCode()
{
    // The unequal shifts keep matching components from cancelling: a plain xor of four equal
    // patterns would be zero.
    return FloatHash(x) ^ HashShiftLeft(FloatHash(y), 2) ^ HashShiftRight(FloatHash(z), 2) ^ HashShiftRight(FloatHash(w), 1);
}
vo::Vo2ZozString* Vector4_v::ToString()
{
    return FormatComponents(VO_LITERAL("({0:F1}, {1:F1}, {2:F1}, {3:F1})"), vo::corlib::Single(), {x, y, z, w});
}
} // namespace DorodEngine
