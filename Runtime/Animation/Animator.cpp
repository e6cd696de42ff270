#include "Runtime/Animation/Animator.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Animator)

Animator::Animator(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Animator::InitializeClass()
{
}

void Animator::CleanupClass()
{
}

void Animator::AddToManager()
{
}

void Animator::RemoveFromManager()
{
}

void RegisterClass_Animator()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Animator>(95, "Animator", "");
    desc.initializeClass = &Animator::InitializeClass;
    desc.cleanupClass = &Animator::CleanupClass;
    RegisterEngineClass(desc);
}
