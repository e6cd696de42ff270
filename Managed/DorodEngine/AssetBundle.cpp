#include "Managed/DorodEngine/AssetBundle.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void AssetBundle__ctor(AssetBundle_o* self)
{
    vo::RunClassConstructor(Object_o::vo_Class());
    Object_o::vo_ConstructDefault(self);
}

AssetBundle_o* AssetBundle_LoadFromMemory(vo::Vo2ZozArray* binary, uint32_t crc)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozArray*, uint32_t);
    return static_cast<AssetBundle_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.AssetBundle::LoadFromMemory(System.Byte[],System.UInt32)")(binary,
                                                                                                          crc));
}

AssetBundle_o* AssetBundle_LoadFromMemoryUnchecked(vo::Vo2ZozArray* binary)
{
    return AssetBundle_LoadFromMemory(binary, 0);
}

Object_o* AssetBundle_get_mainAsset(AssetBundle_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.AssetBundle::get_mainAsset()")(self));
}

#define DORODENGINE_ASSETBUNDLE_METHODS(METHOD)                                                          \
    METHOD(.ctor, AssetBundle__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(LoadFromMemory, AssetBundle_LoadFromMemoryUnchecked, vo::kMethodPublic | vo::kMethodStatic)    \
    METHOD(LoadFromMemory, AssetBundle_LoadFromMemory, vo::kMethodPublic | vo::kMethodStatic)             \
    METHOD(get_mainAsset, AssetBundle_get_mainAsset, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(AssetBundle_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "AssetBundle", Object_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_ASSETBUNDLE_METHODS, nullptr)
} // namespace DorodEngine
