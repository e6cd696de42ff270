// DorodEngine.Screen: the screen's size and the requests scripts make of it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(Screen, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, int32_t, get_width, ()),
    STATIC_METHOD(Public | SpecialName, int32_t, get_height, ()),
    STATIC_METHOD(Public | SpecialName, float, get_dpi, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_fullScreen, ()),
    // Records a request only when it changes the pending (or present) state.
    STATIC_METHOD(Public | SpecialName, void, set_fullScreen, (bool value)),
    STATIC_METHOD(Public | SpecialName, void, set_orientation, (int32_t value)));
} // namespace DorodEngine
