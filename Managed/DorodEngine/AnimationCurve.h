// DorodEngine.AnimationCurve: a managed handle of a native curve. Its one
// field is the native curve's address, set by "Init" and released by
// "Cleanup" from the finaliser.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(AnimationCurve, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, intptr_t, m_Ptr),
    // A curve of the keys (sorted by time; none for null).
    CTOR(Public, (vo::Array<Keyframe_v>* keys)),
    CTOR(Public, ()),
    METHOD(Private, void, Cleanup, ()),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public, float, Evaluate, (float time)),
    METHOD(Public | SpecialName, int32_t, get_length, ()),
    // IndexOutOfRangeException "GetKey" for an index outside the keys.
    METHOD(Private, Keyframe_v, GetKey_Internal, (int32_t index)),
    METHOD(Public | SpecialName, Keyframe_v, get_Item, (int32_t index)),
    // A copy of every key.
    METHOD(Public | SpecialName, vo::Array<Keyframe_v>*, get_keys, ()));
} // namespace DorodEngine
