/*
 * Does quaternion products, point rotation, comparison and hashing in plain float arithmetic, and
 * hands the Euler conversions to the engine in radians. Euler converts degrees on the way in;
 * get_eulerAngles converts back and then folds the result through Internal_MakePositive.
 * op_Equality and Equals apply different tests, so two rotations can be equal by the first and
 * unequal by the second.
 */
#include "Managed/DorodEngine/Quaternion.h"

#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
Quaternion_v MakeQuaternion(float x, float y, float z, float w) { return Quaternion_v{x, y, z, w}; }
void Quaternion_v::Constructor(float x, float y, float z, float w) { this->x = x; this->y = y; this->z = z; this->w = w; }
Quaternion_v Quaternion_v::LookRotation(Vector3_v forward) { return LookRotation(forward, Vector3_v::up()); }
// The factor is pi / 180, so 90 degrees goes to the engine as about 1.5708 radians.
Quaternion_v Quaternion_v::Euler(float x, float y, float z) { return Internal_FromEulerRad(MakeVector3(x, y, z) * 0.0174532924f); }
Quaternion_v Quaternion_v::Euler(Vector3_v euler) { return Internal_FromEulerRad(euler * 0.0174532924f); }
Vector3_v Quaternion_v::get_eulerAngles() { return Internal_MakePositive(Internal_ToEulerRad(*this) * 57.2957802f); }
Vector3_v Quaternion_v::Internal_MakePositive(Vector3_v euler)
{
    // The margin is 0.0001 radians in degrees. It leaves rounding noise just below zero alone
    // instead of turning it into nearly 360.
    const float negativeFlip = -0.00572957797f;
    const float positiveFlip = 359.994263f;
    float* components[3] = {&euler.x, &euler.y, &euler.z};
    for (float* c : components)
    {
        // One step at most: -90 becomes 270, 365 becomes 5, -0.001 stays, and -400 only reaches
        // -40.
        if (*c < negativeFlip) *c += 360.0f;
        else if (*c > positiveFlip) *c -= 360.0f;
    }
    return euler;
}
Quaternion_v Quaternion_v::get_identity() { return vo_GetStatics()->identityQuaternion; }
Quaternion_v Quaternion_v::op_Multiply(Quaternion_v lhs, Quaternion_v rhs)
{
    // The order of the operands matters: applied to a point, the product turns it by rhs first and
    // then by lhs.
    return MakeQuaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
}
Vector3_v Quaternion_v::op_Multiply(Quaternion_v rotation, Vector3_v point)
{
    // Doubling here puts the rotation matrix's factor 2 into the products below, so xx is 2 * x *
    // x. For 90 degrees about z, (0, 0, 0.7071, 0.7071), zz and wz are both about 1, and the point
    // (1, 0, 0) comes out as (0, 1, 0).
    float x = rotation.x + rotation.x;
    float y = rotation.y + rotation.y;
    float z = rotation.z + rotation.z;
    float xx = rotation.x * x;
    float yy = rotation.y * y;
    float zz = rotation.z * z;
    float xy = rotation.x * y;
    float xz = rotation.x * z;
    float yz = rotation.y * z;
    float wx = rotation.w * x;
    float wy = rotation.w * y;
    float wz = rotation.w * z;
    Vector3_v result;
    result.x = point.x * (1.0f - (yy + zz)) + point.y * (xy - wz) + point.z * (xz + wy);
    result.y = point.x * (xy + wz) + point.y * (1.0f - (xx + zz)) + point.z * (yz - wx);
    result.z = point.x * (xz - wy) + point.y * (yz + wx) + point.z * (1.0f - (xx + yy));
    return result;
}
float Quaternion_v::Dot(Quaternion_v a, Quaternion_v b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// For unit quaternions the dot product is the cosine of half the angle between them, so this
// accepts a difference of up to about 0.16 degrees. The threshold only has that meaning at unit
// length.
bool Quaternion_v::op_Equality(Quaternion_v lhs, Quaternion_v rhs) { return Dot(lhs, rhs) > 0.999998987f; }
bool Quaternion_v::op_Inequality(Quaternion_v lhs, Quaternion_v rhs) { return !op_Equality(lhs, rhs); }
int32_t Quaternion_v::GetHashCode()
{
    // The differing shifts make the order of the components count in the hash.
    return FloatHash(x) ^ HashShiftLeft(FloatHash(y), 2) ^ HashShiftRight(FloatHash(z), 2) ^ HashShiftRight(FloatHash(w), 1);
}
bool Quaternion_v::Equals(vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != vo_Class()) return false;
    const Quaternion_v* q = static_cast<const Quaternion_v*>(vo::Unbox(other));
    return FloatEqualsExact(x, q->x) && FloatEqualsExact(y, q->y) && FloatEqualsExact(z, q->z) && FloatEqualsExact(w, q->w);
}
vo::Vo2ZozString* Quaternion_v::ToString()
{
    return FormatComponents(VO_LITERAL("({0:F1}, {1:F1}, {2:F1}, {3:F1})"), vo::corlib::Single(), {x, y, z, w});
}
} // namespace DorodEngine
