// DorodEngine.SystemInfo: the device and its graphics capabilities.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// Declares a class that has no constructor and only static methods, so scripts query it without an
// instance. The getters carry SpecialName, the metadata flag of property accessors, while
// SupportsRenderTextureFormat takes an argument and is an ordinary method. Enum-like answers and
// arguments pass as plain int32_t values.
VO_MANAGED_CLASS(SystemInfo, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, int32_t, get_operatingSystemFamily, ()),
    STATIC_METHOD(Public | SpecialName, int32_t, get_graphicsShaderLevel, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_supportsImageEffects, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_supports3DTextures, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_supportsComputeShaders, ()),
    STATIC_METHOD(Public | SpecialName, int32_t, get_maxTextureSize, ()),
    // ArgumentException for a format outside 0..27.
    STATIC_METHOD(Public, bool, SupportsRenderTextureFormat, (int32_t format)),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_deviceModel, ()));
} // namespace DorodEngine
