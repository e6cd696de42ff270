// DorodEngine.SystemInfo: the device and its graphics capabilities.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct SystemInfo_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

int32_t SystemInfo_get_operatingSystemFamily();
int32_t SystemInfo_get_graphicsShaderLevel();
bool SystemInfo_get_supportsImageEffects();
bool SystemInfo_get_supports3DTextures();
bool SystemInfo_get_supportsComputeShaders();
// ArgumentException for a format outside 0..27.
bool SystemInfo_SupportsRenderTextureFormat(int32_t format);
vo::Vo2ZozString* SystemInfo_get_deviceModel();
} // namespace DorodEngine
