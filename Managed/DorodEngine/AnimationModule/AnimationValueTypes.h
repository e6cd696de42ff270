// The animation assembly's records that the engine's table of animation
// classes names but that no engine call fills yet: the output of a playable
// graph that feeds an animator (one output handle, like ScriptPlayableOutput),
// a layer's transition information (three name hashes, the normalized time,
// the any-state flag and the transition type), and the avatar builder's human
// and skeleton bone descriptions.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/PlayableHandle.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(AnimationPlayableOutput, kAnimationModuleAssembly, "DorodEngine.Animations",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, PlayableOutputHandle_v, m_Handle),
    METHOD(Public, PlayableOutputHandle_v, GetHandle, ()));

VO_MANAGED_STRUCT(AnimatorTransitionInfo, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_FullPath),
    FIELD(Private, int32_t, m_UserName),
    FIELD(Private, int32_t, m_Name),
    FIELD(Private, float, m_NormalizedTime),
    FIELD(Private, bool, m_AnyState),
    FIELD(Private, int32_t, m_TransitionType));

VO_MANAGED_STRUCT(HumanBone, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Vo2ZozString*, m_BoneName),
    FIELD(Private, vo::Vo2ZozString*, m_HumanName));

VO_MANAGED_STRUCT(SkeletonBone, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, vo::Vo2ZozString*, parentName),
    FIELD(Public, Vector3_v, position),
    FIELD(Public, Quaternion_v, rotation),
    FIELD(Public, Vector3_v, scale));
} // namespace DorodEngine
