#include "Managed/DorodEngine/AssetBundle.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void AssetBundle_o::Constructor()
{
    vo::RunClassConstructor(Object_o::vo_Class());
}

AssetBundle_o* AssetBundle_o::LoadFromMemory(vo::Vo2ZozArray* binary, uint32_t crc)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozArray*, uint32_t);
    return static_cast<AssetBundle_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.AssetBundle::LoadFromMemory(System.Byte[],System.UInt32)")(binary, crc));
}

AssetBundle_o* AssetBundle_o::LoadFromMemory(vo::Vo2ZozArray* binary)
{
    return LoadFromMemory(binary, 0);
}

Object_o* AssetBundle_o::get_mainAsset()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.AssetBundle::get_mainAsset()")(this));
}
} // namespace DorodEngine
