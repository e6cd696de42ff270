// DorodEngine.Keyframe: one key of an animation curve, the same 16 bytes as
// the engine's key (time, value, in-tangent, out-tangent).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_KEYFRAME_FIELDS(FIELD, STATIC) \
    FIELD(float, m_Time, vo::kFieldPrivate)        \
    FIELD(float, m_Value, vo::kFieldPrivate)       \
    FIELD(float, m_InTangent, vo::kFieldPrivate)   \
    FIELD(float, m_OutTangent, vo::kFieldPrivate)
struct Keyframe_v
{
    VO_FIELDS(DORODENGINE_KEYFRAME_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Keyframe_v) == 16, "Keyframe is four packed floats");

// Both slopes 0.
void Keyframe__ctor(Keyframe_v* self, float time, float value);
float Keyframe_get_time(Keyframe_v* self);
float Keyframe_get_value(Keyframe_v* self);
} // namespace DorodEngine
