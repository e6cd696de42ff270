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
