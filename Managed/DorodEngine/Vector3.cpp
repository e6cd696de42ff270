#include "Managed/DorodEngine/Vector3.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cstring>

namespace DorodEngine
{
Vector3_v Vector3_Slerp(Vector3_v a, Vector3_v b, float t)
{
    typedef void (*Native)(void*, void*, float, void*);
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Vector3::INTERNAL_CALL_Slerp(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                                 "System.Single,DorodEngine.Vector3&)"),
        static_cast<void*>(&a), static_cast<void*>(&b), t);
}

namespace
{
Vector3_v Make(float x, float y, float z)
{
    Vector3_v v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

int32_t Bits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}
} // namespace

Vector3_v Vector3_op_Addition(Vector3_v a, Vector3_v b)
{
    return Make(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3_v Vector3_op_Subtraction(Vector3_v a, Vector3_v b)
{
    return Make(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3_v Vector3_op_Multiply(Vector3_v a, float d)
{
    return Make(a.x * d, a.y * d, a.z * d);
}

Vector3_v Vector3_Min(Vector3_v lhs, Vector3_v rhs)
{
    return Make(lhs.x < rhs.x ? lhs.x : rhs.x, lhs.y < rhs.y ? lhs.y : rhs.y, lhs.z < rhs.z ? lhs.z : rhs.z);
}

Vector3_v Vector3_Max(Vector3_v lhs, Vector3_v rhs)
{
    return Make(lhs.x > rhs.x ? lhs.x : rhs.x, lhs.y > rhs.y ? lhs.y : rhs.y, lhs.z > rhs.z ? lhs.z : rhs.z);
}

bool Vector3_op_Equality(Vector3_v lhs, Vector3_v rhs)
{
    Vector3_v d = Vector3_op_Subtraction(lhs, rhs);
    return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

bool Vector3_Equals(Vector3_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Vector3_v::vo_Class())
        return false;
    const Vector3_v* v = static_cast<const Vector3_v*>(vo::Unbox(other));
    return self->x == v->x && self->y == v->y && self->z == v->z;
}

int32_t Vector3_GetHashCode(Vector3_v* self)
{
    return Bits(self->x) ^ static_cast<int32_t>(static_cast<uint32_t>(Bits(self->y)) << 2) ^ (Bits(self->z) >> 2);
}

vo::Vo2ZozString* Vector3_ToString(Vector3_v* self)
{
    vo::Vo2ZozObject* args[3] = {vo::Box(vo::corlib::Single(), &self->x), vo::Box(vo::corlib::Single(), &self->y),
                                 vo::Box(vo::corlib::Single(), &self->z)};
    return vo::StringNew(vo::FormatComposite("({0:F1}, {1:F1}, {2:F1})", args, 3).c_str());
}

#define VECTOR3_METHODS(METHOD)                                                                         \
    METHOD(Slerp, Vector3_Slerp, vo::kMethodPublic | vo::kMethodStatic)                                 \
    METHOD(op_Addition, Vector3_op_Addition, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Subtraction, Vector3_op_Subtraction,                                                      \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                              \
    METHOD(op_Multiply, Vector3_op_Multiply, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Min, Vector3_Min, vo::kMethodPublic | vo::kMethodStatic)                                     \
    METHOD(Max, Vector3_Max, vo::kMethodPublic | vo::kMethodStatic)                                     \
    METHOD(op_Equality, Vector3_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Equals, Vector3_Equals, vo::kMethodPublic | vo::kMethodVirtual)                              \
    METHOD(GetHashCode, Vector3_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)                    \
    METHOD(ToString, Vector3_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Vector3_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Vector3", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR3_FIELDS,
                VECTOR3_METHODS, nullptr)
} // namespace DorodEngine
