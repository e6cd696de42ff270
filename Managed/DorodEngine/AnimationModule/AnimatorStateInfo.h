// DorodEngine.AnimatorStateInfo: an animator layer's current or next state,
// nine 32-bit words filled by the engine: the name, path and full-path
// hashes, the normalized time, the duration, speed and speed multiplier,
// the tag hash and the loop flag. A full-path hash of 0 is no state.
// IsName compares a name's hash with the full-path, name and short-name
// hashes in that order.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(AnimatorStateInfo, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_Name),
    FIELD(Private, int32_t, m_Path),
    FIELD(Private, int32_t, m_FullPath),
    FIELD(Private, float, m_NormalizedTime),
    FIELD(Private, float, m_Length),
    FIELD(Private, float, m_Speed),
    FIELD(Private, float, m_SpeedMultiplier),
    FIELD(Private, int32_t, m_Tag),
    FIELD(Private, int32_t, m_Loop),
    METHOD(Public, bool, IsName, (vo::Vo2ZozString * name)),
    PROPERTY(Public, int32_t, fullPathHash, get),
    PROPERTY(Public, float, normalizedTime, get),
    PROPERTY(Public, bool, loop, get));
static_assert(sizeof(AnimatorStateInfo_v) == 36, "a state info is nine words");
} // namespace DorodEngine
