// DorodEngine.AnimationCurve: a managed handle of a native curve. Its one
// field is the native curve's address, set by "Init" and released by
// "Cleanup" from the finaliser.
#pragma once

#include "Managed/DorodEngine/Keyframe.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_ANIMATIONCURVE_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)
struct AnimationCurve_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_ANIMATIONCURVE_FIELDS)
    VO_CLASS();
};

// A curve of the keys (sorted by time; none for null).
void AnimationCurve__ctor(AnimationCurve_o* self, vo::Array<Keyframe_v>* keys);
void AnimationCurve__ctorEmpty(AnimationCurve_o* self);
void AnimationCurve_Cleanup(AnimationCurve_o* self);
void AnimationCurve_Finalize(AnimationCurve_o* self);
float AnimationCurve_Evaluate(AnimationCurve_o* self, float time);
int32_t AnimationCurve_get_length(AnimationCurve_o* self);
// IndexOutOfRangeException "GetKey" for an index outside the keys.
Keyframe_v AnimationCurve_GetKey_Internal(AnimationCurve_o* self, int32_t index);
Keyframe_v AnimationCurve_get_Item(AnimationCurve_o* self, int32_t index);
// A copy of every key.
vo::Array<Keyframe_v>* AnimationCurve_get_keys(AnimationCurve_o* self);
} // namespace DorodEngine
