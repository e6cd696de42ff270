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

} // namespace DorodEngine
