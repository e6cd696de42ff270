// DorodEngine.Time: the time manager's clocks as scripts read them.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(Time, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, float, get_time, ()),
    STATIC_METHOD(Public | SpecialName, float, get_deltaTime, ()),
    STATIC_METHOD(Public | SpecialName, float, get_unscaledTime, ()),
    STATIC_METHOD(Public | SpecialName, float, get_unscaledDeltaTime, ()),
    STATIC_METHOD(Public | SpecialName, float, get_timeScale, ()),
    // Values outside 0..100 are refused with the time manager's error.
    STATIC_METHOD(Public | SpecialName, void, set_timeScale, (float value)),
    STATIC_METHOD(Public | SpecialName, int32_t, get_frameCount, ()),
    STATIC_METHOD(Public | SpecialName, float, get_realtimeSinceStartup, ()));
} // namespace DorodEngine
