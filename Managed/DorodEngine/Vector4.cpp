#include "Managed/DorodEngine/Vector4.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
void Vector4__cctor()
{
    auto* statics = static_cast<Vector4_Statics*>(Vector4_v::vo_Class()->staticFields);
    statics->zeroVector = MakeVector4(0.0f, 0.0f, 0.0f, 0.0f);
    statics->oneVector = MakeVector4(1.0f, 1.0f, 1.0f, 1.0f);
}

void Vector4_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Vector4__cctor;
}

Vector4_Statics* Vector4Statics()
{
    return VO_STATICS_OF(Vector4_v, Vector4_Statics);
}

[[noreturn]] void RaiseVector4BadIndex()
{
    vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(), "Invalid Vector4 index!"));
}
} // namespace

void Vector4__ctor(Vector4_v* self, float x, float y, float z, float w)
{
    self->x = x;
    self->y = y;
    self->z = z;
    self->w = w;
}

Vector4_v MakeVector4(float x, float y, float z, float w)
{
    Vector4_v v;
    Vector4__ctor(&v, x, y, z, w);
    return v;
}

void Vector4_Set(Vector4_v* self, float x, float y, float z, float w)
{
    Vector4__ctor(self, x, y, z, w);
}

float Vector4_get_Item(Vector4_v* self, int32_t index)
{
    switch (index)
    {
    case 0:
        return self->x;
    case 1:
        return self->y;
    case 2:
        return self->z;
    case 3:
        return self->w;
    default:
        RaiseVector4BadIndex();
    }
}

void Vector4_set_Item(Vector4_v* self, int32_t index, float value)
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
    case 3:
        self->w = value;
        break;
    default:
        RaiseVector4BadIndex();
    }
}

float Vector4_Dot(Vector4_v a, Vector4_v b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Vector4_SqrMagnitude(Vector4_v a)
{
    return a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w;
}

float Vector4_get_sqrMagnitude(Vector4_v* self)
{
    return Vector4_SqrMagnitude(*self);
}

Vector4_v Vector4_get_zero()
{
    return Vector4Statics()->zeroVector;
}

Vector4_v Vector4_get_one()
{
    return Vector4Statics()->oneVector;
}

Vector4_v Vector4_op_Subtraction(Vector4_v a, Vector4_v b)
{
    return MakeVector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

Vector4_v Vector4_op_Multiply(Vector4_v a, float d)
{
    return MakeVector4(a.x * d, a.y * d, a.z * d, a.w * d);
}

Vector4_v Vector4_op_MultiplyScalarFirst(float d, Vector4_v a)
{
    return MakeVector4(a.x * d, a.y * d, a.z * d, a.w * d);
}

Vector4_v Vector4_op_Division(Vector4_v a, float d)
{
    return MakeVector4(a.x / d, a.y / d, a.z / d, a.w / d);
}

bool Vector4_op_Equality(Vector4_v lhs, Vector4_v rhs)
{
    return Vector4_SqrMagnitude(lhs - rhs) < 9.99999944e-11f;
}

Vector4_v Vector4_op_ImplicitFromVector3(Vector3_v v)
{
    return MakeVector4(v.x, v.y, v.z, 0.0f);
}

Vector3_v Vector4_op_ImplicitToVector3(Vector4_v v)
{
    return MakeVector3(v.x, v.y, v.z);
}

Vector4_v Vector4_op_ImplicitFromVector2(Vector2_v v)
{
    return MakeVector4(v.x, v.y, 0.0f, 0.0f);
}

bool Vector4_Equals(Vector4_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Vector4_v::vo_Class())
        return false;
    const Vector4_v* v = static_cast<const Vector4_v*>(vo::Unbox(other));
    return FloatEqualsExact(self->x, v->x) && FloatEqualsExact(self->y, v->y) && FloatEqualsExact(self->z, v->z) &&
           FloatEqualsExact(self->w, v->w);
}

int32_t Vector4_GetHashCode(Vector4_v* self)
{
    return FloatHash(self->x) ^ HashShiftLeft(FloatHash(self->y), 2) ^ HashShiftRight(FloatHash(self->z), 2) ^
           HashShiftRight(FloatHash(self->w), 1);
}

vo::Vo2ZozString* Vector4_ToString(Vector4_v* self)
{
    return FormatComponents(VO_LITERAL("({0:F1}, {1:F1}, {2:F1}, {3:F1})"), vo::corlib::Single(),
                            {self->x, self->y, self->z, self->w});
}

#define VECTOR4_PUBLIC_STATIC (vo::kMethodPublic | vo::kMethodStatic)
#define VECTOR4_OPERATOR (vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
#define VECTOR4_ACCESSOR (vo::kMethodPublic | vo::kMethodSpecialName)
#define VECTOR4_METHODS(METHOD)                                                      \
    METHOD(.ctor, Vector4__ctor, VECTOR4_ACCESSOR)                                   \
    METHOD(Set, Vector4_Set, vo::kMethodPublic)                                      \
    METHOD(get_Item, Vector4_get_Item, VECTOR4_ACCESSOR)                             \
    METHOD(set_Item, Vector4_set_Item, VECTOR4_ACCESSOR)                             \
    METHOD(Dot, Vector4_Dot, VECTOR4_PUBLIC_STATIC)                                  \
    METHOD(SqrMagnitude, Vector4_SqrMagnitude, VECTOR4_PUBLIC_STATIC)                \
    METHOD(get_sqrMagnitude, Vector4_get_sqrMagnitude, VECTOR4_ACCESSOR)             \
    METHOD(get_zero, Vector4_get_zero, VECTOR4_OPERATOR)                             \
    METHOD(get_one, Vector4_get_one, VECTOR4_OPERATOR)                               \
    METHOD(op_Subtraction, Vector4_op_Subtraction, VECTOR4_OPERATOR)                 \
    METHOD(op_Multiply, Vector4_op_Multiply, VECTOR4_OPERATOR)                       \
    METHOD(op_Multiply, Vector4_op_MultiplyScalarFirst, VECTOR4_OPERATOR)            \
    METHOD(op_Division, Vector4_op_Division, VECTOR4_OPERATOR)                       \
    METHOD(op_Equality, Vector4_op_Equality, VECTOR4_OPERATOR)                       \
    METHOD(op_Implicit, Vector4_op_ImplicitFromVector3, VECTOR4_OPERATOR)            \
    METHOD(op_Implicit, Vector4_op_ImplicitToVector3, VECTOR4_OPERATOR)              \
    METHOD(op_Implicit, Vector4_op_ImplicitFromVector2, VECTOR4_OPERATOR)            \
    METHOD(Equals, Vector4_Equals, vo::kMethodPublic | vo::kMethodVirtual)           \
    METHOD(GetHashCode, Vector4_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(ToString, Vector4_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Vector4_v, Vector4_Statics, kCoreModuleAssembly, "DorodEngine", "Vector4", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR4_FIELDS,
                VECTOR4_METHODS, &Vector4_ClassHook)
} // namespace DorodEngine
