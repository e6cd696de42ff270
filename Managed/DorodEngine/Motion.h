// DorodEngine.Motion: the base of the engine's animation clips.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Motion, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    CTOR(Public, ()));
} // namespace DorodEngine
