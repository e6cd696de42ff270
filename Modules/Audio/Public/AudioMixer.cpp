#include "Modules/Audio/Public/AudioMixer.h"

#include "Modules/Audio/Public/AudioManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioMixer)

AudioMixer::AudioMixer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioMixer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (AudioManager* manager = GetAudioManager())
        manager->AddAudioMixer(this);
}

void AudioMixer::CleanupBeforeDestroy()
{
    if (AudioManager* manager = GetAudioManager())
    {
        manager->ReleaseMixerRuntime(*this);
        manager->RemoveAudioMixer(this);
    }
    m_Runtime.reset();
    Super::CleanupBeforeDestroy();
}

void RegisterClass_AudioMixer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixer>(240, "AudioMixer", "");
    RegisterEngineClass(desc);
}
