#include "Modules/Audio/Public/AudioSource.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioSource)

AudioSource::AudioSource(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioSource::InitializeClass()
{
}

void AudioSource::CleanupClass()
{
}

void AudioSource::AddToManager()
{
}

void AudioSource::RemoveFromManager()
{
}

void RegisterClass_AudioSource()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioSource>(82, "AudioSource", "");
    desc.initializeClass = &AudioSource::InitializeClass;
    desc.cleanupClass = &AudioSource::CleanupClass;
    RegisterEngineClass(desc);
}
