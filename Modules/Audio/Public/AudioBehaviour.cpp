/*
 * Defines the constructor of AudioBehaviour, which passes its arguments straight to the base
 * class, and registers the type with the engine's class system.
 */
#include "Modules/Audio/Public/AudioBehaviour.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(AudioBehaviour)

AudioBehaviour::AudioBehaviour(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_AudioBehaviour()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioBehaviour>(180, "AudioBehaviour", "", true);
    RegisterEngineClass(desc);
}
