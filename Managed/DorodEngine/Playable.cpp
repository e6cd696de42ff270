/*
 * Wraps playable and output handles in value types that compare equal when their handles do. The
 * null values live in each type's statics, and get_Null answers a copy, so changing the result
 * leaves the shared one alone.
 */
#include "Managed/DorodEngine/Playable.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <limits>

namespace DorodEngine
{
void Playable_v::Constructor(PlayableHandle_v handle)
{
    m_Handle = handle;
}

Playable_v Playable_v::get_Null()
{
    return vo_GetStatics()->m_NullPlayable;
}

PlayableHandle_v Playable_v::GetHandle()
{
    return m_Handle;
}

bool Playable_v::Equals(Playable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

void PlayableOutput_v::Constructor(PlayableOutputHandle_v handle)
{
    m_Handle = handle;
}

PlayableOutput_v PlayableOutput_v::get_Null()
{
    return vo_GetStatics()->m_NullPlayableOutput;
}

PlayableOutputHandle_v PlayableOutput_v::GetHandle()
{
    return m_Handle;
}

bool PlayableOutput_v::Equals(PlayableOutput_v other)
{
    return PlayableOutputHandle_v::op_Equality(m_Handle, other.m_Handle);
}

// Gives the statics holding None and UnboundedDuration by pointer, so callers share them rather
// than copy.
PlayableBinding_v::vo_Statics* PlayableBinding_GetStatics()
{
    return PlayableBinding_v::vo_GetStatics();
}
} // namespace DorodEngine
