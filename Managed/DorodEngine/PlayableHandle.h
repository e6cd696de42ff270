// DorodEngine.Playables.PlayableHandle: a playable as scripts hold it, the
// node's address and the version it was made with.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(PlayableHandle, kCoreModuleAssembly, "DorodEngine.Playables", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, void*, m_Handle),
    FIELD(Private, int32_t, m_Version),
    // The null handle: no node, version 10.
    STATIC_METHOD(Public | SpecialName, PlayableHandle_v, get_Null, ()),
    // Same node and same version.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (PlayableHandle_v x, PlayableHandle_v y)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (PlayableHandle_v x, PlayableHandle_v y)),
    // Equal only to a boxed PlayableHandle (of exactly that type) with the same
    // node and version.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    // The low 32 bits of the node's address XOR the version.
    METHOD(Public | Virtual, int32_t, GetHashCode, ()));

// DorodEngine.Playables.PlayableOutputHandle: an output of a playable graph,
// laid out as PlayableHandle.
VO_MANAGED_STRUCT(PlayableOutputHandle, kCoreModuleAssembly, "DorodEngine.Playables",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, void*, m_Handle),
    FIELD(Private, int32_t, m_Version),
    // The null output handle: no node, version 2147483647.
    STATIC_METHOD(Public | SpecialName, PlayableOutputHandle_v, get_Null, ()),
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (PlayableOutputHandle_v lhs, PlayableOutputHandle_v rhs)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (PlayableOutputHandle_v lhs, PlayableOutputHandle_v rhs)),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()));

// Whether the handle names a live playable.
bool PlayableHandle_IsValid(PlayableHandle_v* self);
// The managed type of the playable; a handle that was never made raises
// ArgumentException, a deleted one InvalidOperationException, a null one
// ArgumentNullException.
vo::Vo2ZozReflectionType* PlayableHandle_GetPlayableType(PlayableHandle_v* self);
// IsPlayableOfType<T>(): the playable's type is the very type object of T
// (a class derived from T does not count).
template <class T> bool PlayableHandle_IsPlayableOfTypeOf(PlayableHandle_v* self)
{
    return PlayableHandle_GetPlayableType(self) == vo::ClassGetSystemType(T::vo_Class());
}
} // namespace DorodEngine
