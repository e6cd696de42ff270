#include "Managed/DorodEngine/AudioClip.h"

namespace DorodEngine
{
void AudioClip_o::Constructor()
{
    vo::RunClassConstructor(Object_o::vo_Class());
    _loadState = kAudioDataFailed;
}

int32_t AudioClip_o::get_loadState()
{
    return _loadState;
}

AudioClip_o* WWWAudioExtensions_o::GetAudioClip(WWW_o* www, bool threeD, bool stream)
{
    return GetAudioClip(www, threeD, stream, 0);
}

AudioClip_o* WWWAudioExtensions_o::GetAudioClip(WWW_o* www, bool threeD, bool stream, int32_t audioType)
{
    static_cast<void>(threeD);
    static_cast<void>(stream);
    static_cast<void>(audioType);
    vo::NullCheck(www);
    return vo::New<AudioClip_o>();
}
} // namespace DorodEngine
