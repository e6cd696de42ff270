// DorodEngine.Motion: the base of the engine's animation clips.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Motion, Object_o, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic,
    CTOR(Public, ()));
} // namespace DorodEngine
