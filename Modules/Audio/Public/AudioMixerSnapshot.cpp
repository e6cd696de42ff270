#include "Modules/Audio/Public/AudioMixerSnapshot.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioMixerSnapshot)

AudioMixerSnapshot::AudioMixerSnapshot(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_AudioMixerSnapshot()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixerSnapshot>(272, "AudioMixerSnapshot", "");
    RegisterEngineClass(desc);
}
