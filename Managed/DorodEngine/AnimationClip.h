// DorodEngine.AnimationClip: the managed face of the engine's animation
// clips, with what the skeleton animator translator reads: the clip's name
// (Object) and its length in seconds. Until clips carry curves the engine
// answers a length of 0.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Motion.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(AnimationClip, Motion_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, float, length, get("DorodEngine.AnimationClip::get_length()")));
} // namespace DorodEngine
