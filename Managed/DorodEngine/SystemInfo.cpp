#include "Managed/DorodEngine/SystemInfo.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t SystemInfo_get_operatingSystemFamily()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_operatingSystemFamily()")();
}

int32_t SystemInfo_get_graphicsShaderLevel()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_graphicsShaderLevel()")();
}

bool SystemInfo_get_supportsImageEffects()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_supportsImageEffects()")());
}

bool SystemInfo_get_supports3DTextures()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_supports3DTextures()")());
}

bool SystemInfo_get_supportsComputeShaders()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_supportsComputeShaders()")());
}

bool SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::SupportsRenderTextureFormat(DorodEngine.RenderTextureFormat)")(format));
}

vo::Vo2ZozString* SystemInfo_get_deviceModel()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_deviceModel()")();
}

#define SYSTEMINFO_METHODS(METHOD) \
    METHOD(get_operatingSystemFamily, SystemInfo_get_operatingSystemFamily, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_graphicsShaderLevel, SystemInfo_get_graphicsShaderLevel, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_supportsImageEffects, SystemInfo_get_supportsImageEffects, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_supports3DTextures, SystemInfo_get_supports3DTextures, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_supportsComputeShaders, SystemInfo_get_supportsComputeShaders, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(SupportsRenderTextureFormat, SystemInfo_SupportsRenderTextureFormat, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(get_deviceModel, SystemInfo_get_deviceModel, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(SystemInfo_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "SystemInfo", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, SYSTEMINFO_METHODS, nullptr)
} // namespace DorodEngine
