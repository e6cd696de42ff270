#include "Modules/Audio/Public/AudioListener.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioListener)

AudioListener::AudioListener(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioListener::InitializeClass()
{
}

void AudioListener::CleanupClass()
{
}

void AudioListener::AddToManager()
{
}

void AudioListener::RemoveFromManager()
{
}

void RegisterClass_AudioListener()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioListener>(81, "AudioListener", "");
    desc.initializeClass = &AudioListener::InitializeClass;
    desc.cleanupClass = &AudioListener::CleanupClass;
    RegisterEngineClass(desc);
}
