#include "Managed/DorodEngine/Vector4.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
int32_t Bits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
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

bool Vector4_op_Equality(Vector4_v lhs, Vector4_v rhs)
{
    float dx = lhs.x - rhs.x;
    float dy = lhs.y - rhs.y;
    float dz = lhs.z - rhs.z;
    float dw = lhs.w - rhs.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < 9.99999944e-11f;
}

bool Vector4_Equals(Vector4_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Vector4_v::vo_Class())
        return false;
    const Vector4_v* v = static_cast<const Vector4_v*>(vo::Unbox(other));
    return self->x == v->x && self->y == v->y && self->z == v->z && self->w == v->w;
}

int32_t Vector4_GetHashCode(Vector4_v* self)
{
    return Bits(self->x) ^ static_cast<int32_t>(static_cast<uint32_t>(Bits(self->y)) << 2) ^ (Bits(self->z) >> 2) ^
           (Bits(self->w) >> 1);
}

#define VECTOR4_METHODS(METHOD)                                                                              \
    METHOD(.ctor, Vector4__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                 \
    METHOD(op_Equality, Vector4_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Equals, Vector4_Equals, vo::kMethodPublic | vo::kMethodVirtual)                                   \
    METHOD(GetHashCode, Vector4_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Vector4_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Vector4", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR4_FIELDS,
                VECTOR4_METHODS, nullptr)
} // namespace DorodEngine
