#include "Managed/DorodEngine/Hash128.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Vo2ZozString* Hash128_Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)
{
    typedef vo::Vo2ZozString* (*Native)(uint32_t, uint32_t, uint32_t, uint32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Hash128::Internal_Hash128ToString(System.UInt32,System.UInt32,"
                                    "System.UInt32,System.UInt32)")(d0, d1, d2, d3);
}

vo::Vo2ZozString* Hash128_ToString(Hash128_v* self)
{
    return Hash128_Internal_Hash128ToString(self->m_u32_0, self->m_u32_1, self->m_u32_2, self->m_u32_3);
}

void Hash128__ctor(Hash128_v* self, uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3)
{
    self->m_u32_0 = u32_0;
    self->m_u32_1 = u32_1;
    self->m_u32_2 = u32_2;
    self->m_u32_3 = u32_3;
}

bool Hash128_op_Equality(Hash128_v hash1, Hash128_v hash2)
{
    return hash1.m_u32_0 == hash2.m_u32_0 && hash1.m_u32_1 == hash2.m_u32_1 && hash1.m_u32_2 == hash2.m_u32_2 &&
           hash1.m_u32_3 == hash2.m_u32_3;
}

bool Hash128_Equals(Hash128_v* self, vo::Vo2ZozObject* obj)
{
    if (obj == nullptr || obj->klass != Hash128_v::vo_Class())
        return false;
    return Hash128_op_Equality(*self, *static_cast<Hash128_v*>(vo::Unbox(obj)));
}

int32_t Hash128_GetHashCode(Hash128_v* self)
{
    return static_cast<int32_t>(self->m_u32_0 ^ self->m_u32_1 ^ self->m_u32_2 ^ self->m_u32_3);
}

#define HASH128_METHODS(METHOD)                                                                         \
    METHOD(.ctor, Hash128__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                            \
    METHOD(Equals, Hash128_Equals, vo::kMethodPublic | vo::kMethodVirtual)                              \
    METHOD(op_Equality, Hash128_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(GetHashCode, Hash128_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)                    \
    METHOD(Internal_Hash128ToString, Hash128_Internal_Hash128ToString, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(ToString, Hash128_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Hash128_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Hash128", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_HASH128_FIELDS,
                HASH128_METHODS, nullptr)
} // namespace DorodEngine
