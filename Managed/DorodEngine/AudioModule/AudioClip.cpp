/*
 * Passes the engine's sample-read and set-position calls on to the delegates in a clip's two
 * slots, doing nothing for an empty slot, and names the clip class as declaring type of both
 * delegate classes.
 */
#include "Managed/DorodEngine/AudioModule/AudioClip.h"

namespace DorodEngine
{
void AudioClipNested::PCMReaderCallback_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = AudioClip_o::vo_Class();
}

void AudioClipNested::PCMSetPositionCallback_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = AudioClip_o::vo_Class();
}

void AudioClip_o::Constructor()
{
}

void AudioClip_o::InvokePCMReaderCallback_Internal(vo::Array<float>* data)
{
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip_o::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Invoke(position);
}
} // namespace DorodEngine
