// DorodEngine.AnimationEvent: what a script method taking one receives when
// an animation clip fires an event. The engine makes a new object and copies
// a native record of exactly this field layout over its fields (100 bytes
// from m_Time: the event's time, method name, string, object, float, int and
// message options, the source, the sending legacy state, the animator state
// and clip information). An event made by managed code has empty strings,
// zero numbers, source 0 and no sender.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorClipInfo.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstddef>
#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(AnimationEvent, vo::Object_o, kAnimationModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, float, m_Time),
    FIELD(Private, vo::Vo2ZozString*, m_FunctionName),
    FIELD(Private, vo::Vo2ZozString*, m_StringParameter),
    FIELD(Private, DorodEngine::Object_o*, m_ObjectReferenceParameter),
    FIELD(Private, float, m_FloatParameter),
    FIELD(Private, int32_t, m_IntParameter),
    FIELD(Private, int32_t, m_MessageOptions),
    FIELD(Private, int32_t, m_Source),
    FIELD(Private, vo::Vo2ZozObject*, m_StateSender),
    FIELD(Private, AnimatorStateInfo_v, m_AnimatorStateInfo),
    FIELD(Private, AnimatorClipInfo_v, m_AnimatorClipInfo),
    CTOR(Public, ()));

static_assert(offsetof(AnimationEvent_o, m_AnimatorClipInfo) + sizeof(AnimatorClipInfo_v) -
                      offsetof(AnimationEvent_o, m_Time) ==
                  100,
              "the engine copies 100 bytes over the fields");
} // namespace DorodEngine
