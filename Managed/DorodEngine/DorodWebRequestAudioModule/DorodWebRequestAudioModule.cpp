#include "Managed/DorodEngine/DorodWebRequestAudioModule/DorodWebRequestAudioModule.h"

#include "Managed/DorodEngine/DorodWebRequestAudioModule/DownloadHandlerAudioClip.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterDorodWebRequestAudioModuleClasses()
{
    return vo::RegisterAssemblyClasses(kDorodWebRequestAudioModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::DownloadHandlerAudioClip_o);
