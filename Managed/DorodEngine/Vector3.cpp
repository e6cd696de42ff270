#include "Managed/DorodEngine/Vector3.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cmath>

namespace DorodEngine
{
namespace
{
void Vector3__cctor()
{
    auto* statics = static_cast<Vector3_Statics*>(Vector3_v::vo_Class()->staticFields);
    statics->zeroVector = MakeVector3(0.0f, 0.0f, 0.0f);
    statics->oneVector = MakeVector3(1.0f, 1.0f, 1.0f);
    statics->upVector = MakeVector3(0.0f, 1.0f, 0.0f);
    statics->downVector = MakeVector3(0.0f, -1.0f, 0.0f);
    statics->leftVector = MakeVector3(-1.0f, 0.0f, 0.0f);
    statics->rightVector = MakeVector3(1.0f, 0.0f, 0.0f);
    statics->forwardVector = MakeVector3(0.0f, 0.0f, 1.0f);
    statics->backVector = MakeVector3(0.0f, 0.0f, -1.0f);
}

void Vector3_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Vector3__cctor;
}

Vector3_Statics* Vector3Statics()
{
    return VO_STATICS_OF(Vector3_v, Vector3_Statics);
}

[[noreturn]] void RaiseVector3BadIndex()
{
    vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), "Invalid Vector3 index!"));
}
} // namespace

Vector3_v MakeVector3(float x, float y, float z)
{
    Vector3_v v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

void Vector3__ctor(Vector3_v* self, float x, float y, float z)
{
    self->x = x;
    self->y = y;
    self->z = z;
}

void Vector3__ctorXY(Vector3_v* self, float x, float y)
{
    Vector3__ctor(self, x, y, 0.0f);
}

float Vector3_get_Item(Vector3_v* self, int32_t index)
{
    switch (index)
    {
    case 0:
        return self->x;
    case 1:
        return self->y;
    case 2:
        return self->z;
    default:
        RaiseVector3BadIndex();
    }
}

void Vector3_set_Item(Vector3_v* self, int32_t index, float value)
{
    switch (index)
    {
    case 0:
        self->x = value;
        break;
    case 1:
        self->y = value;
        break;
    case 2:
        self->z = value;
        break;
    default:
        RaiseVector3BadIndex();
    }
}

void Vector3_Set(Vector3_v* self, float x, float y, float z)
{
    Vector3__ctor(self, x, y, z);
}

Vector3_v Vector3_Slerp(Vector3_v a, Vector3_v b, float t)
{
    typedef void (*Native)(void*, void*, float, void*);
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Vector3::INTERNAL_CALL_Slerp(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                                 "System.Single,DorodEngine.Vector3&)"),
        static_cast<void*>(&a), static_cast<void*>(&b), t);
}

Vector3_v Vector3_Lerp(Vector3_v a, Vector3_v b, float t)
{
    t = Mathf_Clamp01(t);
    return MakeVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

Vector3_v Vector3_MoveTowards(Vector3_v current, Vector3_v target, float maxDistanceDelta)
{
    Vector3_v d = target - current;
    float dist = Vector3_Magnitude(d);
    if (dist <= maxDistanceDelta || dist < 1.40129846e-45f)
        return target;
    return current + d / dist * maxDistanceDelta;
}

Vector3_v Vector3_Scale(Vector3_v a, Vector3_v b)
{
    return MakeVector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

float Vector3_Dot(Vector3_v lhs, Vector3_v rhs)
{
    return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z;
}

Vector3_v Vector3_Cross(Vector3_v lhs, Vector3_v rhs)
{
    return MakeVector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
}

float Vector3_Magnitude(Vector3_v a)
{
    return Mathf_Sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

float Vector3_get_magnitude(Vector3_v* self)
{
    return Vector3_Magnitude(*self);
}

float Vector3_SqrMagnitude(Vector3_v a)
{
    return a.x * a.x + a.y * a.y + a.z * a.z;
}

float Vector3_get_sqrMagnitude(Vector3_v* self)
{
    return Vector3_SqrMagnitude(*self);
}

Vector3_v Vector3_Normalize(Vector3_v value)
{
    float m = Vector3_Magnitude(value);
    if (m > 9.99999975e-06f)
        return value / m;
    return Vector3_get_zero();
}

void Vector3_NormalizeInPlace(Vector3_v* self)
{
    *self = Vector3_Normalize(*self);
}

Vector3_v Vector3_get_normalized(Vector3_v* self)
{
    return Vector3_Normalize(*self);
}

Vector3_v Vector3_Project(Vector3_v vector, Vector3_v onNormal)
{
    float sqrMag = Vector3_Dot(onNormal, onNormal);
    if (sqrMag < Mathf_get_Epsilon())
        return Vector3_get_zero();
    float dot = Vector3_Dot(vector, onNormal);
    return MakeVector3(onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag);
}

Vector3_v Vector3_ProjectOnPlane(Vector3_v vector, Vector3_v planeNormal)
{
    return vector - Vector3_Project(vector, planeNormal);
}

float Vector3_Angle(Vector3_v from, Vector3_v to)
{
    float dot = Vector3_Dot(Vector3_Normalize(from), Vector3_Normalize(to));
    return Mathf_Acos(Mathf_Clamp(dot, -1.0f, 1.0f)) * 57.2957802f;
}

float Vector3_Distance(Vector3_v a, Vector3_v b)
{
    Vector3_v d = MakeVector3(a.x - b.x, a.y - b.y, a.z - b.z);
    return Mathf_Sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Vector3_v Vector3_ClampMagnitude(Vector3_v vector, float maxLength)
{
    if (Vector3_SqrMagnitude(vector) > maxLength * maxLength)
        return Vector3_Normalize(vector) * maxLength;
    return vector;
}

Vector3_v Vector3_Min(Vector3_v lhs, Vector3_v rhs)
{
    return MakeVector3(Mathf_Min(lhs.x, rhs.x), Mathf_Min(lhs.y, rhs.y), Mathf_Min(lhs.z, rhs.z));
}

Vector3_v Vector3_Max(Vector3_v lhs, Vector3_v rhs)
{
    return MakeVector3(Mathf_Max(lhs.x, rhs.x), Mathf_Max(lhs.y, rhs.y), Mathf_Max(lhs.z, rhs.z));
}

Vector3_v Vector3_get_zero()
{
    return Vector3Statics()->zeroVector;
}
Vector3_v Vector3_get_one()
{
    return Vector3Statics()->oneVector;
}
Vector3_v Vector3_get_forward()
{
    return Vector3Statics()->forwardVector;
}
Vector3_v Vector3_get_back()
{
    return Vector3Statics()->backVector;
}
Vector3_v Vector3_get_up()
{
    return Vector3Statics()->upVector;
}
Vector3_v Vector3_get_down()
{
    return Vector3Statics()->downVector;
}
Vector3_v Vector3_get_left()
{
    return Vector3Statics()->leftVector;
}
Vector3_v Vector3_get_right()
{
    return Vector3Statics()->rightVector;
}

Vector3_v Vector3_op_Addition(Vector3_v a, Vector3_v b)
{
    return MakeVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3_v Vector3_op_Subtraction(Vector3_v a, Vector3_v b)
{
    return MakeVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3_v Vector3_op_UnaryNegation(Vector3_v a)
{
    return MakeVector3(-a.x, -a.y, -a.z);
}

Vector3_v Vector3_op_Multiply(Vector3_v a, float d)
{
    return MakeVector3(a.x * d, a.y * d, a.z * d);
}

Vector3_v Vector3_op_MultiplyScalarFirst(float d, Vector3_v a)
{
    return MakeVector3(a.x * d, a.y * d, a.z * d);
}

Vector3_v Vector3_op_Division(Vector3_v a, float d)
{
    return MakeVector3(a.x / d, a.y / d, a.z / d);
}

bool Vector3_op_Equality(Vector3_v lhs, Vector3_v rhs)
{
    return Vector3_SqrMagnitude(lhs - rhs) < 9.99999944e-11f;
}

bool Vector3_op_Inequality(Vector3_v lhs, Vector3_v rhs)
{
    return !Vector3_op_Equality(lhs, rhs);
}

bool Vector3_Equals(Vector3_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Vector3_v::vo_Class())
        return false;
    const Vector3_v* v = static_cast<const Vector3_v*>(vo::Unbox(other));
    return FloatEqualsExact(self->x, v->x) && FloatEqualsExact(self->y, v->y) && FloatEqualsExact(self->z, v->z);
}

int32_t Vector3_GetHashCode(Vector3_v* self)
{
    return FloatHash(self->x) ^ HashShiftLeft(FloatHash(self->y), 2) ^ HashShiftRight(FloatHash(self->z), 2);
}

vo::Vo2ZozString* Vector3_ToString(Vector3_v* self)
{
    return FormatComponents(VO_LITERAL("({0:F1}, {1:F1}, {2:F1})"), vo::corlib::Single(), {self->x, self->y, self->z});
}

#define VECTOR3_PUBLIC_STATIC (vo::kMethodPublic | vo::kMethodStatic)
#define VECTOR3_OPERATOR (vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
#define VECTOR3_ACCESSOR (vo::kMethodPublic | vo::kMethodSpecialName)
#define VECTOR3_METHODS(METHOD)                                                      \
    METHOD(.ctor, Vector3__ctor, VECTOR3_ACCESSOR)                                   \
    METHOD(.ctor, Vector3__ctorXY, VECTOR3_ACCESSOR)                                 \
    METHOD(get_Item, Vector3_get_Item, VECTOR3_ACCESSOR)                             \
    METHOD(set_Item, Vector3_set_Item, VECTOR3_ACCESSOR)                             \
    METHOD(Set, Vector3_Set, vo::kMethodPublic)                                      \
    METHOD(Slerp, Vector3_Slerp, VECTOR3_PUBLIC_STATIC)                              \
    METHOD(Lerp, Vector3_Lerp, VECTOR3_PUBLIC_STATIC)                                \
    METHOD(MoveTowards, Vector3_MoveTowards, VECTOR3_PUBLIC_STATIC)                  \
    METHOD(Scale, Vector3_Scale, VECTOR3_PUBLIC_STATIC)                              \
    METHOD(Dot, Vector3_Dot, VECTOR3_PUBLIC_STATIC)                                  \
    METHOD(Cross, Vector3_Cross, VECTOR3_PUBLIC_STATIC)                              \
    METHOD(Magnitude, Vector3_Magnitude, VECTOR3_PUBLIC_STATIC)                      \
    METHOD(get_magnitude, Vector3_get_magnitude, VECTOR3_ACCESSOR)                   \
    METHOD(SqrMagnitude, Vector3_SqrMagnitude, VECTOR3_PUBLIC_STATIC)                \
    METHOD(get_sqrMagnitude, Vector3_get_sqrMagnitude, VECTOR3_ACCESSOR)             \
    METHOD(Normalize, Vector3_Normalize, VECTOR3_PUBLIC_STATIC)                      \
    METHOD(Normalize, Vector3_NormalizeInPlace, vo::kMethodPublic)                   \
    METHOD(get_normalized, Vector3_get_normalized, VECTOR3_ACCESSOR)                 \
    METHOD(Project, Vector3_Project, VECTOR3_PUBLIC_STATIC)                          \
    METHOD(ProjectOnPlane, Vector3_ProjectOnPlane, VECTOR3_PUBLIC_STATIC)            \
    METHOD(Angle, Vector3_Angle, VECTOR3_PUBLIC_STATIC)                              \
    METHOD(Distance, Vector3_Distance, VECTOR3_PUBLIC_STATIC)                        \
    METHOD(ClampMagnitude, Vector3_ClampMagnitude, VECTOR3_PUBLIC_STATIC)            \
    METHOD(Min, Vector3_Min, VECTOR3_PUBLIC_STATIC)                                  \
    METHOD(Max, Vector3_Max, VECTOR3_PUBLIC_STATIC)                                  \
    METHOD(get_zero, Vector3_get_zero, VECTOR3_OPERATOR)                             \
    METHOD(get_one, Vector3_get_one, VECTOR3_OPERATOR)                               \
    METHOD(get_forward, Vector3_get_forward, VECTOR3_OPERATOR)                       \
    METHOD(get_back, Vector3_get_back, VECTOR3_OPERATOR)                             \
    METHOD(get_up, Vector3_get_up, VECTOR3_OPERATOR)                                 \
    METHOD(get_down, Vector3_get_down, VECTOR3_OPERATOR)                             \
    METHOD(get_left, Vector3_get_left, VECTOR3_OPERATOR)                             \
    METHOD(get_right, Vector3_get_right, VECTOR3_OPERATOR)                           \
    METHOD(op_Addition, Vector3_op_Addition, VECTOR3_OPERATOR)                       \
    METHOD(op_Subtraction, Vector3_op_Subtraction, VECTOR3_OPERATOR)                 \
    METHOD(op_UnaryNegation, Vector3_op_UnaryNegation, VECTOR3_OPERATOR)             \
    METHOD(op_Multiply, Vector3_op_Multiply, VECTOR3_OPERATOR)                       \
    METHOD(op_Multiply, Vector3_op_MultiplyScalarFirst, VECTOR3_OPERATOR)            \
    METHOD(op_Division, Vector3_op_Division, VECTOR3_OPERATOR)                       \
    METHOD(op_Equality, Vector3_op_Equality, VECTOR3_OPERATOR)                       \
    METHOD(op_Inequality, Vector3_op_Inequality, VECTOR3_OPERATOR)                   \
    METHOD(Equals, Vector3_Equals, vo::kMethodPublic | vo::kMethodVirtual)           \
    METHOD(GetHashCode, Vector3_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(ToString, Vector3_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Vector3_v, Vector3_Statics, kCoreModuleAssembly, "DorodEngine", "Vector3", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR3_FIELDS,
                VECTOR3_METHODS, &Vector3_ClassHook)
} // namespace DorodEngine
