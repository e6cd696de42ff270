#include "Modules/Audio/Public/AudioClip.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioClip)

AudioClip::AudioClip(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioClip::InitializeClass()
{
}

void AudioClip::CleanupClass()
{
}

void RegisterClass_AudioClip()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioClip>(83, "AudioClip", "");
    desc.initializeClass = &AudioClip::InitializeClass;
    desc.cleanupClass = &AudioClip::CleanupClass;
    RegisterEngineClass(desc);
}
