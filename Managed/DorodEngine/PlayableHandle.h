// DorodEngine.Playables.PlayableHandle: a playable as scripts hold it, the
// node's address and the version it was made with.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_PLAYABLEHANDLE_FIELDS(FIELD, STATIC) \
    FIELD(void*, m_Handle, vo::kFieldPrivate)             \
    FIELD(int32_t, m_Version, vo::kFieldPrivate)
struct PlayableHandle_o
{
    VO_FIELDS(DORODENGINE_PLAYABLEHANDLE_FIELDS)
    VO_CLASS();
};

// The null handle: no node, version 10.
PlayableHandle_o PlayableHandle_get_Null();
// Same node and same version.
bool PlayableHandle_op_Equality(PlayableHandle_o x, PlayableHandle_o y);
bool PlayableHandle_op_Inequality(PlayableHandle_o x, PlayableHandle_o y);
// Equal only to a boxed PlayableHandle (of exactly that type) with the same
// node and version.
bool PlayableHandle_Equals(PlayableHandle_o* self, vo::Vo2ZozObject* other);
// The low 32 bits of the node's address XOR the version.
int32_t PlayableHandle_GetHashCode(PlayableHandle_o* self);

// DorodEngine.Playables.PlayableOutputHandle: an output of a playable graph,
// laid out as PlayableHandle.
#define DORODENGINE_PLAYABLEOUTPUTHANDLE_FIELDS(FIELD, STATIC) \
    FIELD(void*, m_Handle, vo::kFieldPrivate)                   \
    FIELD(int32_t, m_Version, vo::kFieldPrivate)
struct PlayableOutputHandle_o
{
    VO_FIELDS(DORODENGINE_PLAYABLEOUTPUTHANDLE_FIELDS)
    VO_CLASS();
};
// The null output handle: no node, version 2147483647.
PlayableOutputHandle_o PlayableOutputHandle_get_Null();
bool PlayableOutputHandle_op_Equality(PlayableOutputHandle_o lhs, PlayableOutputHandle_o rhs);
bool PlayableOutputHandle_op_Inequality(PlayableOutputHandle_o lhs, PlayableOutputHandle_o rhs);
bool PlayableOutputHandle_Equals(PlayableOutputHandle_o* self, vo::Vo2ZozObject* other);
int32_t PlayableOutputHandle_GetHashCode(PlayableOutputHandle_o* self);

// Whether the handle names a live playable.
bool PlayableHandle_IsValid(PlayableHandle_o* self);
// The managed type of the playable; a handle that was never made raises
// ArgumentException, a deleted one InvalidOperationException, a null one
// ArgumentNullException.
vo::Vo2ZozReflectionType* PlayableHandle_GetPlayableType(PlayableHandle_o* self);
// IsPlayableOfType<T>(): the playable's type is the very type object of T
// (a class derived from T does not count).
template <class T> bool PlayableHandle_IsPlayableOfTypeOf(PlayableHandle_o* self)
{
    return PlayableHandle_GetPlayableType(self) == vo::ClassGetSystemType(T::vo_Class());
}
} // namespace DorodEngine
