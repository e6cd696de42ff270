// DorodEngine.Shader: the managed face of the engine's shaders. Shaders come
// from Find or from loaded content; the constructor runs only the bases.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Shader, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // The shader of that name, or null.
    STATIC_METHOD(Public, Shader_o*, Find, (vo::Vo2ZozString* name)),
    METHOD(Public | SpecialName, bool, get_isSupported, ()),
    // The property's identifier; -1 for a null name.
    STATIC_METHOD(Public, int32_t, PropertyToID, (vo::Vo2ZozString* name)));
} // namespace DorodEngine
