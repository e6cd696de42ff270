// DorodEngine.AnimatorClipInfo: one clip an animator state plays and its
// weight in the state's blend (8 bytes: the clip's instance ID, the weight).
// clip is null for ID 0 without asking the engine.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationClip.h"
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(AnimatorClipInfo, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_ClipInstanceID),
    FIELD(Private, float, m_Weight),
    PROPERTY(Public, AnimationClip_o*, clip, get),
    PROPERTY(Public, float, weight, get),
    STATIC_EXTERN(Private, AnimationClip_o*, ClipInstanceToScriptingObject, (int32_t),
                  "DorodEngine.AnimatorClipInfo::ClipInstanceToScriptingObject(System.Int32)"));
static_assert(sizeof(AnimatorClipInfo_v) == 8, "a clip info is eight bytes");
} // namespace DorodEngine
