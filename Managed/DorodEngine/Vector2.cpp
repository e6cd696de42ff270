#include "Managed/DorodEngine/Vector2.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
void Vector2__cctor()
{
    auto* statics = static_cast<Vector2_Statics*>(Vector2_v::vo_Class()->staticFields);
    statics->zeroVector = MakeVector2(0.0f, 0.0f);
    statics->oneVector = MakeVector2(1.0f, 1.0f);
    statics->upVector = MakeVector2(0.0f, 1.0f);
    statics->rightVector = MakeVector2(1.0f, 0.0f);
}

void Vector2_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Vector2__cctor;
}

Vector2_Statics* Vector2Statics()
{
    return VO_STATICS_OF(Vector2_v, Vector2_Statics);
}

[[noreturn]] void RaiseVector2BadIndex()
{
    vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), "Invalid Vector2 index!"));
}
} // namespace

Vector2_v MakeVector2(float x, float y)
{
    Vector2_v v;
    v.x = x;
    v.y = y;
    return v;
}

void Vector2__ctor(Vector2_v* self, float x, float y)
{
    self->x = x;
    self->y = y;
}

float Vector2_get_Item(Vector2_v* self, int32_t index)
{
    switch (index)
    {
    case 0:
        return self->x;
    case 1:
        return self->y;
    default:
        RaiseVector2BadIndex();
    }
}

void Vector2_set_Item(Vector2_v* self, int32_t index, float value)
{
    switch (index)
    {
    case 0:
        self->x = value;
        break;
    case 1:
        self->y = value;
        break;
    default:
        RaiseVector2BadIndex();
    }
}

void Vector2_Set(Vector2_v* self, float x, float y)
{
    Vector2__ctor(self, x, y);
}

Vector2_v Vector2_Lerp(Vector2_v a, Vector2_v b, float t)
{
    t = Mathf_v::Clamp01(t);
    return MakeVector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

Vector2_v Vector2_MoveTowards(Vector2_v current, Vector2_v target, float maxDistanceDelta)
{
    Vector2_v d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDistanceDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDistanceDelta;
}

Vector2_v Vector2_Scale(Vector2_v a, Vector2_v b)
{
    return MakeVector2(a.x * b.x, a.y * b.y);
}

float Vector2_Dot(Vector2_v lhs, Vector2_v rhs)
{
    return lhs.x * rhs.x + lhs.y * rhs.y;
}

float Vector2_get_magnitude(Vector2_v* self)
{
    return Mathf_v::Sqrt(self->x * self->x + self->y * self->y);
}

float Vector2_get_sqrMagnitude(Vector2_v* self)
{
    return self->x * self->x + self->y * self->y;
}

float Vector2_Distance(Vector2_v a, Vector2_v b)
{
    return (a - b).magnitude();
}

Vector2_v Vector2_op_Addition(Vector2_v a, Vector2_v b)
{
    return MakeVector2(a.x + b.x, a.y + b.y);
}

Vector2_v Vector2_op_Subtraction(Vector2_v a, Vector2_v b)
{
    return MakeVector2(a.x - b.x, a.y - b.y);
}

Vector2_v Vector2_op_UnaryNegation(Vector2_v a)
{
    return MakeVector2(-a.x, -a.y);
}

Vector2_v Vector2_op_Multiply(Vector2_v a, float d)
{
    return MakeVector2(a.x * d, a.y * d);
}

Vector2_v Vector2_op_Division(Vector2_v a, float d)
{
    return MakeVector2(a.x / d, a.y / d);
}

bool Vector2_op_Equality(Vector2_v lhs, Vector2_v rhs)
{
    return (lhs - rhs).sqrMagnitude() < 9.99999944e-11f;
}

bool Vector2_op_Inequality(Vector2_v lhs, Vector2_v rhs)
{
    return !Vector2_op_Equality(lhs, rhs);
}

Vector2_v Vector2_op_ImplicitFromVector3(Vector3_v v)
{
    return MakeVector2(v.x, v.y);
}

Vector3_v Vector2_op_ImplicitToVector3(Vector2_v v)
{
    return MakeVector3(v.x, v.y, 0.0f);
}

Vector2_v Vector2_get_zero()
{
    return Vector2Statics()->zeroVector;
}
Vector2_v Vector2_get_one()
{
    return Vector2Statics()->oneVector;
}
Vector2_v Vector2_get_up()
{
    return Vector2Statics()->upVector;
}
Vector2_v Vector2_get_right()
{
    return Vector2Statics()->rightVector;
}

int32_t Vector2_GetHashCode(Vector2_v* self)
{
    return FloatHash(self->x) ^ HashShiftLeft(FloatHash(self->y), 2);
}

bool Vector2_Equals(Vector2_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Vector2_v::vo_Class())
        return false;
    const Vector2_v* v = static_cast<const Vector2_v*>(vo::Unbox(other));
    return FloatEqualsExact(self->x, v->x) && FloatEqualsExact(self->y, v->y);
}

vo::Vo2ZozString* Vector2_ToString(Vector2_v* self)
{
    return FormatComponents(VO_LITERAL("({0:F1}, {1:F1})"), vo::corlib::Single(), {self->x, self->y});
}

#define VECTOR2_PUBLIC_STATIC (vo::kMethodPublic | vo::kMethodStatic)
#define VECTOR2_OPERATOR (vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
#define VECTOR2_ACCESSOR (vo::kMethodPublic | vo::kMethodSpecialName)
#define VECTOR2_METHODS(METHOD)                                                      \
    METHOD(.ctor, Vector2__ctor, VECTOR2_ACCESSOR)                                   \
    METHOD(get_Item, Vector2_get_Item, VECTOR2_ACCESSOR)                             \
    METHOD(set_Item, Vector2_set_Item, VECTOR2_ACCESSOR)                             \
    METHOD(Set, Vector2_Set, vo::kMethodPublic)                                      \
    METHOD(Lerp, Vector2_Lerp, VECTOR2_PUBLIC_STATIC)                                \
    METHOD(MoveTowards, Vector2_MoveTowards, VECTOR2_PUBLIC_STATIC)                  \
    METHOD(Scale, Vector2_Scale, VECTOR2_PUBLIC_STATIC)                              \
    METHOD(Dot, Vector2_Dot, VECTOR2_PUBLIC_STATIC)                                  \
    METHOD(get_magnitude, Vector2_get_magnitude, VECTOR2_ACCESSOR)                   \
    METHOD(get_sqrMagnitude, Vector2_get_sqrMagnitude, VECTOR2_ACCESSOR)             \
    METHOD(Distance, Vector2_Distance, VECTOR2_PUBLIC_STATIC)                        \
    METHOD(op_Addition, Vector2_op_Addition, VECTOR2_OPERATOR)                       \
    METHOD(op_Subtraction, Vector2_op_Subtraction, VECTOR2_OPERATOR)                 \
    METHOD(op_UnaryNegation, Vector2_op_UnaryNegation, VECTOR2_OPERATOR)             \
    METHOD(op_Multiply, Vector2_op_Multiply, VECTOR2_OPERATOR)                       \
    METHOD(op_Division, Vector2_op_Division, VECTOR2_OPERATOR)                       \
    METHOD(op_Equality, Vector2_op_Equality, VECTOR2_OPERATOR)                       \
    METHOD(op_Inequality, Vector2_op_Inequality, VECTOR2_OPERATOR)                   \
    METHOD(op_Implicit, Vector2_op_ImplicitFromVector3, VECTOR2_OPERATOR)            \
    METHOD(op_Implicit, Vector2_op_ImplicitToVector3, VECTOR2_OPERATOR)              \
    METHOD(get_zero, Vector2_get_zero, VECTOR2_OPERATOR)                             \
    METHOD(get_one, Vector2_get_one, VECTOR2_OPERATOR)                               \
    METHOD(get_up, Vector2_get_up, VECTOR2_OPERATOR)                                 \
    METHOD(get_right, Vector2_get_right, VECTOR2_OPERATOR)                           \
    METHOD(GetHashCode, Vector2_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Equals, Vector2_Equals, vo::kMethodPublic | vo::kMethodVirtual)           \
    METHOD(ToString, Vector2_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Vector2_v, Vector2_Statics, kCoreModuleAssembly, "DorodEngine", "Vector2", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR2_FIELDS,
                VECTOR2_METHODS, &Vector2_ClassHook)
} // namespace DorodEngine
