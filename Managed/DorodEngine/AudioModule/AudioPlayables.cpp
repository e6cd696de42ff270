/*
 * Gives each audio playable value its stored handle, and lets two clip or two mixer playables
 * compare equal exactly when PlayableHandle's own equality accepts their handles.
 */
#include "Managed/DorodEngine/AudioModule/AudioPlayables.h"

namespace DorodEngine
{
PlayableHandle_v AudioClipPlayable_v::GetHandle()
{
    return m_Handle;
}

bool AudioClipPlayable_v::Equals(AudioClipPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

PlayableHandle_v AudioMixerPlayable_v::GetHandle()
{
    return m_Handle;
}

bool AudioMixerPlayable_v::Equals(AudioMixerPlayable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

PlayableOutputHandle_v AudioPlayableOutput_v::GetHandle()
{
    return m_Handle;
}
} // namespace DorodEngine
