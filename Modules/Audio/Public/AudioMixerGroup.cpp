#include "Modules/Audio/Public/AudioMixerGroup.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioMixerGroup)

AudioMixerGroup::AudioMixerGroup(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_AudioMixerGroup()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixerGroup>(273, "AudioMixerGroup", "");
    RegisterEngineClass(desc);
}
