// DorodEngine.RenderSettings: the scene's fog as scripts read and set it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Color.h"

namespace DorodEngine
{
// All members are static and there is no constructor. Fog colour and density can be read and set.
// The fog mode and the start and end distances have getters only, so scripts cannot change them
// through this class.
VO_MANAGED_CLASS(RenderSettings, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // 1 linear, 2 exponential, 3 exponential squared.
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, int32_t, get_fogMode, ()),
    STATIC_METHOD(Public | SpecialName, Color_v, get_fogColor, ()),
    STATIC_METHOD(Public | SpecialName, void, set_fogColor, (Color_v value)),
    STATIC_METHOD(Public | SpecialName, float, get_fogDensity, ()),
    STATIC_METHOD(Public | SpecialName, void, set_fogDensity, (float value)),
    STATIC_METHOD(Public | SpecialName, float, get_fogStartDistance, ()),
    STATIC_METHOD(Public | SpecialName, float, get_fogEndDistance, ()));
} // namespace DorodEngine
