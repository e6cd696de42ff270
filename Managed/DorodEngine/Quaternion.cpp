#include "Managed/DorodEngine/Quaternion.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
void Quaternion__cctor()
{
    auto* statics = static_cast<Quaternion_Statics*>(Quaternion_v::vo_Class()->staticFields);
    statics->identityQuaternion = MakeQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
}

void Quaternion_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Quaternion__cctor;
}
} // namespace

Quaternion_v MakeQuaternion(float x, float y, float z, float w)
{
    Quaternion_v q;
    Quaternion__ctor(&q, x, y, z, w);
    return q;
}

void Quaternion__ctor(Quaternion_v* self, float x, float y, float z, float w)
{
    self->x = x;
    self->y = y;
    self->z = z;
    self->w = w;
}

Quaternion_v Quaternion_AngleAxis(float angle, Vector3_v axis)
{
    typedef void (*Native)(float, void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,DorodEngine.Vector3&,"
                                 "DorodEngine.Quaternion&)"),
        angle, static_cast<void*>(&axis));
}

Quaternion_v Quaternion_FromToRotation(Vector3_v fromDirection, Vector3_v toDirection)
{
    typedef void (*Native)(void*, void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_FromToRotation(DorodEngine.Vector3&,"
                                 "DorodEngine.Vector3&,DorodEngine.Quaternion&)"),
        static_cast<void*>(&fromDirection), static_cast<void*>(&toDirection));
}

Quaternion_v Quaternion_LookRotation(Vector3_v forward, Vector3_v upwards)
{
    typedef void (*Native)(void*, void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_LookRotation(DorodEngine.Vector3&,"
                                 "DorodEngine.Vector3&,DorodEngine.Quaternion&)"),
        static_cast<void*>(&forward), static_cast<void*>(&upwards));
}

Quaternion_v Quaternion_LookRotationForward(Vector3_v forward)
{
    return Quaternion_LookRotation(forward, Vector3_v::up());
}

Quaternion_v Quaternion_Slerp(Quaternion_v a, Quaternion_v b, float t)
{
    typedef void (*Native)(void*, void*, float, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_Slerp(DorodEngine.Quaternion&,"
                                 "DorodEngine.Quaternion&,System.Single,DorodEngine.Quaternion&)"),
        static_cast<void*>(&a), static_cast<void*>(&b), t);
}

Quaternion_v Quaternion_Inverse(Quaternion_v rotation)
{
    typedef void (*Native)(void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native,
                         "DorodEngine.Quaternion::INTERNAL_CALL_Inverse(DorodEngine.Quaternion&,DorodEngine.Quaternion&)"),
        static_cast<void*>(&rotation));
}

Vector3_v Quaternion_Internal_ToEulerRad(Quaternion_v rotation)
{
    typedef void (*Native)(void*, void*);
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(DorodEngine.Quaternion&,"
                                 "DorodEngine.Vector3&)"),
        static_cast<void*>(&rotation));
}

Quaternion_v Quaternion_Internal_FromEulerRad(Vector3_v euler)
{
    typedef void (*Native)(void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(DorodEngine.Vector3&,"
                                 "DorodEngine.Quaternion&)"),
        static_cast<void*>(&euler));
}

Vector3_v Quaternion_Internal_MakePositive(Vector3_v euler)
{
    const float negativeFlip = -0.00572957797f;
    const float positiveFlip = 359.994263f;
    float* components[3] = {&euler.x, &euler.y, &euler.z};
    for (float* c : components)
    {
        if (*c < negativeFlip)
            *c += 360.0f;
        else if (*c > positiveFlip)
            *c -= 360.0f;
    }
    return euler;
}

Quaternion_v Quaternion_Euler(float x, float y, float z)
{
    return Quaternion_Internal_FromEulerRad(MakeVector3(x, y, z) * 0.0174532924f);
}

Quaternion_v Quaternion_EulerVector(Vector3_v euler)
{
    return Quaternion_Internal_FromEulerRad(euler * 0.0174532924f);
}

Vector3_v Quaternion_get_eulerAngles(Quaternion_v* self)
{
    return Quaternion_Internal_MakePositive(Quaternion_Internal_ToEulerRad(*self) * 57.2957802f);
}

Quaternion_v Quaternion_get_identity()
{
    return VO_STATICS_OF(Quaternion_v, Quaternion_Statics)->identityQuaternion;
}

Quaternion_v Quaternion_op_Multiply(Quaternion_v lhs, Quaternion_v rhs)
{
    return MakeQuaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
}

Vector3_v Quaternion_op_MultiplyPoint(Quaternion_v rotation, Vector3_v point)
{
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

float Quaternion_Dot(Quaternion_v a, Quaternion_v b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

bool Quaternion_op_Equality(Quaternion_v lhs, Quaternion_v rhs)
{
    return Quaternion_Dot(lhs, rhs) > 0.999998987f;
}

bool Quaternion_op_Inequality(Quaternion_v lhs, Quaternion_v rhs)
{
    return !Quaternion_op_Equality(lhs, rhs);
}

int32_t Quaternion_GetHashCode(Quaternion_v* self)
{
    return FloatHash(self->x) ^ HashShiftLeft(FloatHash(self->y), 2) ^ HashShiftRight(FloatHash(self->z), 2) ^
           HashShiftRight(FloatHash(self->w), 1);
}

bool Quaternion_Equals(Quaternion_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Quaternion_v::vo_Class())
        return false;
    const Quaternion_v* q = static_cast<const Quaternion_v*>(vo::Unbox(other));
    return FloatEqualsExact(self->x, q->x) && FloatEqualsExact(self->y, q->y) && FloatEqualsExact(self->z, q->z) &&
           FloatEqualsExact(self->w, q->w);
}

vo::Vo2ZozString* Quaternion_ToString(Quaternion_v* self)
{
    return FormatComponents(VO_LITERAL("({0:F1}, {1:F1}, {2:F1}, {3:F1})"), vo::corlib::Single(),
                            {self->x, self->y, self->z, self->w});
}

#define QUATERNION_PUBLIC_STATIC (vo::kMethodPublic | vo::kMethodStatic)
#define QUATERNION_OPERATOR (vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
#define QUATERNION_METHODS(METHOD)                                                                       \
    METHOD(.ctor, Quaternion__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                         \
    METHOD(AngleAxis, Quaternion_AngleAxis, QUATERNION_PUBLIC_STATIC)                                   \
    METHOD(FromToRotation, Quaternion_FromToRotation, QUATERNION_PUBLIC_STATIC)                         \
    METHOD(LookRotation, Quaternion_LookRotation, QUATERNION_PUBLIC_STATIC)                             \
    METHOD(LookRotation, Quaternion_LookRotationForward, QUATERNION_PUBLIC_STATIC)                      \
    METHOD(Slerp, Quaternion_Slerp, QUATERNION_PUBLIC_STATIC)                                           \
    METHOD(Inverse, Quaternion_Inverse, QUATERNION_PUBLIC_STATIC)                                       \
    METHOD(Euler, Quaternion_Euler, QUATERNION_PUBLIC_STATIC)                                           \
    METHOD(Euler, Quaternion_EulerVector, QUATERNION_PUBLIC_STATIC)                                     \
    METHOD(get_eulerAngles, Quaternion_get_eulerAngles, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(Internal_FromEulerRad, Quaternion_Internal_FromEulerRad, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(Internal_ToEulerRad, Quaternion_Internal_ToEulerRad, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(Internal_MakePositive, Quaternion_Internal_MakePositive, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(get_identity, Quaternion_get_identity, QUATERNION_OPERATOR)                                  \
    METHOD(op_Multiply, Quaternion_op_Multiply, QUATERNION_OPERATOR)                                    \
    METHOD(op_Multiply, Quaternion_op_MultiplyPoint, QUATERNION_OPERATOR)                               \
    METHOD(Dot, Quaternion_Dot, QUATERNION_PUBLIC_STATIC)                                               \
    METHOD(op_Equality, Quaternion_op_Equality, QUATERNION_OPERATOR)                                    \
    METHOD(op_Inequality, Quaternion_op_Inequality, QUATERNION_OPERATOR)                                \
    METHOD(GetHashCode, Quaternion_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)                 \
    METHOD(Equals, Quaternion_Equals, vo::kMethodPublic | vo::kMethodVirtual)                           \
    METHOD(ToString, Quaternion_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Quaternion_v, Quaternion_Statics, kCoreModuleAssembly, "DorodEngine", "Quaternion",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
                DORODENGINE_QUATERNION_FIELDS, QUATERNION_METHODS, &Quaternion_ClassHook)
} // namespace DorodEngine
