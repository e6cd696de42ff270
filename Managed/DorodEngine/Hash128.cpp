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

#define HASH128_METHODS(METHOD)                                                                         \
    METHOD(Internal_Hash128ToString, Hash128_Internal_Hash128ToString, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(ToString, Hash128_ToString, vo::kMethodPublic)
VO_DEFINE_CLASS(Hash128_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Hash128", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_HASH128_FIELDS,
                HASH128_METHODS, nullptr)
} // namespace DorodEngine
