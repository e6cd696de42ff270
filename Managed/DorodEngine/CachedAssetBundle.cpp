#include "Managed/DorodEngine/CachedAssetBundle.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void CachedAssetBundle__ctor(CachedAssetBundle_v* self, vo::Vo2ZozString* name, Hash128_v hash)
{
    self->m_Name = name;
    self->m_Hash = hash;
}

vo::Vo2ZozString* CachedAssetBundle_get_name(CachedAssetBundle_v* self)
{
    return self->m_Name;
}

Hash128_v CachedAssetBundle_get_hash(CachedAssetBundle_v* self)
{
    return self->m_Hash;
}

#define CACHEDASSETBUNDLE_METHODS(METHOD)                                                  \
    METHOD(.ctor, CachedAssetBundle__ctor, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(get_name, CachedAssetBundle_get_name, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_hash, CachedAssetBundle_get_hash, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(CachedAssetBundle_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "CachedAssetBundle",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_CACHEDASSETBUNDLE_FIELDS,
                CACHEDASSETBUNDLE_METHODS, nullptr)
} // namespace DorodEngine
