/*
 * Registers the audio assembly's classes under kAudioModuleAssembly and defines the metadata of
 * the managed types that the module's headers declare. The headers are included together here so
 * that the definitions at the end can name their types.
 */
#include "Managed/DorodEngine/AudioModule/AudioModule.h"

#include "Managed/DorodEngine/AudioModule/AudioClip.h"
#include "Managed/DorodEngine/AudioModule/AudioExtensions.h"
#include "Managed/DorodEngine/AudioModule/AudioMixer.h"
#include "Managed/DorodEngine/AudioModule/AudioPlayables.h"
#include "Managed/DorodEngine/AudioModule/AudioSettings.h"
#include "Managed/DorodEngine/AudioModule/AudioSource.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterAudioModuleClasses()
{
    return vo::RegisterAssemblyClasses(kAudioModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::AudioClip_o);
// The delegates are separate classes and get lines of their own; shorter names such as
// AudioClip_PCMReaderCallback_o are aliases of the same types and need none.
VO_DEFINE_TYPE(DorodEngine::AudioClipNested::PCMReaderCallback_o);
VO_DEFINE_TYPE(DorodEngine::AudioClipNested::PCMSetPositionCallback_o);
VO_DEFINE_TYPE(DorodEngine::AudioSource_o);
VO_DEFINE_TYPE(DorodEngine::AudioListener_o);
VO_DEFINE_TYPE(DorodEngine::AudioSourceExtension_o);
VO_DEFINE_TYPE(DorodEngine::AudioListenerExtension_o);
VO_DEFINE_TYPE(DorodEngine::AudioExtensionDefinition_o);
VO_DEFINE_TYPE(DorodEngine::AudioSpatializerExtensionDefinition_o);
VO_DEFINE_TYPE(DorodEngine::AudioAmbisonicExtensionDefinition_o);
VO_DEFINE_TYPE(DorodEngine::AudioExtensionManager_o);
VO_DEFINE_TYPE(DorodEngine::AudioSettings_o);
VO_DEFINE_TYPE(DorodEngine::AudioSettingsNested::AudioConfigurationChangeHandler_o);
// The playables are value types, named with _v where the classes end in _o.
VO_DEFINE_TYPE(DorodEngine::AudioClipPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AudioMixerPlayable_v);
VO_DEFINE_TYPE(DorodEngine::AudioPlayableOutput_v);
VO_DEFINE_TYPE(DorodEngine::AudioMixer_o);
VO_DEFINE_TYPE(DorodEngine::AudioMixerSnapshot_o);
VO_DEFINE_TYPE(DorodEngine::AudioMixerGroup_o);
