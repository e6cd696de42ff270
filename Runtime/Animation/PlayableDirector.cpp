#include "Runtime/Animation/PlayableDirector.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(PlayableDirector)

PlayableDirector::PlayableDirector(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void PlayableDirector::InitializeClass()
{
}

void PlayableDirector::CleanupClass()
{
}

void PlayableDirector::AddToManager()
{
}

void PlayableDirector::RemoveFromManager()
{
}

void RegisterClass_PlayableDirector()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PlayableDirector>(320, "PlayableDirector", "");
    desc.initializeClass = &PlayableDirector::InitializeClass;
    desc.cleanupClass = &PlayableDirector::CleanupClass;
    RegisterEngineClass(desc);
}
