// DorodEngine.AnimationClip: the managed face of the engine's animation
// clips, with what the skeleton animator translator reads: the clip's name
// (Object) and its length in seconds. A clip made by scripts (new
// AnimationClip()) is an empty engine clip.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AnimationModule/Motion.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(AnimationClip, Motion_o, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    STATIC_EXTERN(Private, void, Internal_CreateAnimationClip, (AnimationClip_o*),
                  "DorodEngine.AnimationClip::Internal_CreateAnimationClip(DorodEngine.AnimationClip)"),
    EXTERN_PROPERTY(Public, float, length, get("DorodEngine.AnimationClip::get_length()")));
} // namespace DorodEngine
