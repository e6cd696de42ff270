/*
 * Keeps the static configuration-change delegate and runs the extension work for audio updates and
 * source starts. Scripts combine handlers into the slot or remove them, and the invoke method
 * calls whatever the slot then holds. Updates and play steps go to AudioExtensionManager, which is
 * handed the extensions that result.
 */
#include "Managed/DorodEngine/AudioModule/AudioSettings.h"

#include "Managed/DorodEngine/AudioModule/AudioExtensions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
void AudioSettingsNested::AudioConfigurationChangeHandler_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = AudioSettings_o::vo_Class();
}

void AudioSettings_o::add_OnAudioConfigurationChanged(AudioSettings_AudioConfigurationChangeHandler_o* value)
{
    AtomicCombineDelegate(&vo_GetStatics()->OnAudioConfigurationChanged, value);
}

void AudioSettings_o::remove_OnAudioConfigurationChanged(AudioSettings_AudioConfigurationChangeHandler_o* value)
{
    AtomicRemoveDelegate(&vo_GetStatics()->OnAudioConfigurationChanged, value);
}

void AudioSettings_o::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // The slot is read once into a local, so the null test and the call use the same delegate even
    // if a handler is removed in between.
    if (AudioSettings_AudioConfigurationChangeHandler_o* handler = vo_GetStatics()->OnAudioConfigurationChanged)
        handler->Invoke(deviceWasChanged);
}

void AudioSettings_o::InvokeOnAudioManagerUpdate()
{
    AudioExtensionManager_o::Update();
}

void AudioSettings_o::InvokeOnAudioSourcePlay(AudioSource_o* source)
{
    AudioSourceExtension_o* spatializer = AudioExtensionManager_o::AddSpatializerExtension(source);
    if (DorodEngine::Object_o::op_Inequality(spatializer, nullptr))
        AudioExtensionManager_o::GetReadyToPlay(spatializer);
    AudioClip_o* clip = vo::NullCheck(source)->clip();
    // The null test has to come first, because ambisonic() is called through clip.
    if (DorodEngine::Object_o::op_Inequality(clip, nullptr) && clip->ambisonic())
    {
        AudioSourceExtension_o* ambisonic = AudioExtensionManager_o::AddAmbisonicDecoderExtension(source);
        if (DorodEngine::Object_o::op_Inequality(ambisonic, nullptr))
            AudioExtensionManager_o::GetReadyToPlay(ambisonic);
    }
}
} // namespace DorodEngine
