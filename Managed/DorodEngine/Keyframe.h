// DorodEngine.Keyframe: one key of an animation curve, the same 16 bytes as
// the engine's key (time, value, in-tangent, out-tangent).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(Keyframe, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, float, m_Time),
    FIELD(Private, float, m_Value),
    FIELD(Private, float, m_InTangent),
    FIELD(Private, float, m_OutTangent),
    // Both slopes 0.
    CTOR(Public, (float time, float value)),
    METHOD(Public | SpecialName, float, get_time, ()),
    METHOD(Public | SpecialName, float, get_value, ()));
static_assert(sizeof(Keyframe_v) == 16, "Keyframe is four packed floats");
} // namespace DorodEngine
