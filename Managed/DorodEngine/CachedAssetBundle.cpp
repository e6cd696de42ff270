/*
 * Stores a bundle name and hash exactly as given; a null name is accepted and returned as null.
 */
#include "Managed/DorodEngine/CachedAssetBundle.h"

namespace DorodEngine
{
void CachedAssetBundle_v::Constructor(vo::Vo2ZozString* name, Hash128_v hash)
{
    m_Name = name;
    m_Hash = hash;
}

vo::Vo2ZozString* CachedAssetBundle_v::get_name()
{
    return m_Name;
}

Hash128_v CachedAssetBundle_v::get_hash()
{
    return m_Hash;
}
} // namespace DorodEngine
