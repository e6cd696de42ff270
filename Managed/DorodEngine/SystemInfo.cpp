/*
 * Forwards each query to the engine through VO_INTERNAL_CALL, naming the target by its full
 * managed signature. No result is kept here, so each call asks the engine again. The Native
 * typedef in each method fixes how the call is made and has to agree with the engine's function.
 */
#include "Managed/DorodEngine/SystemInfo.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t SystemInfo_o::get_operatingSystemFamily()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_operatingSystemFamily()")();
}

int32_t SystemInfo_o::get_graphicsShaderLevel()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_graphicsShaderLevel()")();
}

// The engine answers with a 32-bit integer, so the typedef returns int32_t and FromInternalBool
// makes the bool.
bool SystemInfo_o::get_supportsImageEffects()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_supportsImageEffects()")());
}

bool SystemInfo_o::get_supports3DTextures()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_supports3DTextures()")());
}

int32_t SystemInfo_o::get_maxTextureSize()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_maxTextureSize()")();
}

bool SystemInfo_o::get_supportsComputeShaders()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_supportsComputeShaders()")());
}

// The signature string names the managed enum type, although the value travels as a plain int32_t.
bool SystemInfo_o::SupportsRenderTextureFormat(int32_t format)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::SupportsRenderTextureFormat(DorodEngine.RenderTextureFormat)")(format));
}

vo::Vo2ZozString* SystemInfo_o::get_deviceModel()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.SystemInfo::get_deviceModel()")();
}
} // namespace DorodEngine
