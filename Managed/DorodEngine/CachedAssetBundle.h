// DorodEngine.CachedAssetBundle: names one cached version of an asset bundle.
#pragma once

#include "Managed/DorodEngine/Hash128.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_CACHEDASSETBUNDLE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, m_Name, vo::kFieldPrivate)   \
    FIELD(Hash128_v, m_Hash, vo::kFieldPrivate)
struct CachedAssetBundle_v
{
    VO_FIELDS(DORODENGINE_CACHEDASSETBUNDLE_FIELDS)
    VO_CLASS();
};

void CachedAssetBundle__ctor(CachedAssetBundle_v* self, vo::Vo2ZozString* name, Hash128_v hash);
vo::Vo2ZozString* CachedAssetBundle_get_name(CachedAssetBundle_v* self);
Hash128_v CachedAssetBundle_get_hash(CachedAssetBundle_v* self);
} // namespace DorodEngine
