#include "Modules/Audio/Public/AudioMixer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AudioMixer)

AudioMixer::AudioMixer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_AudioMixer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixer>(240, "AudioMixer", "");
    RegisterEngineClass(desc);
}
