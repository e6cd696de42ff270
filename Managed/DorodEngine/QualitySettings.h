// DorodEngine.QualitySettings: the current quality level's settings that
// scripts touch, and the project's colour space.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(QualitySettings, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, void, set_vSyncCount, (int32_t value)),
    STATIC_METHOD(Public | SpecialName, int32_t, get_antiAliasing, ()),
    // ColorSpace: 0 gamma, 1 linear.
    STATIC_METHOD(Public | SpecialName, int32_t, get_activeColorSpace, ()));
} // namespace DorodEngine
