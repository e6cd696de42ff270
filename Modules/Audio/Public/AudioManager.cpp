#include "Modules/Audio/Public/AudioManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioManager)

AudioManager::AudioManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioManager::InitializeClass()
{
}

void AudioManager::CleanupClass()
{
}

void RegisterClass_AudioManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioManager>(11, "AudioManager", "");
    desc.initializeClass = &AudioManager::InitializeClass;
    desc.cleanupClass = &AudioManager::CleanupClass;
    RegisterEngineClass(desc);
}
