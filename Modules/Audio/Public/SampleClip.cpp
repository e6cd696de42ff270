#include "Modules/Audio/Public/SampleClip.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(SampleClip)

SampleClip::SampleClip(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void SampleClip::InitializeClass()
{
}

void SampleClip::CleanupClass()
{
}

void RegisterClass_SampleClip()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<SampleClip>(271, "SampleClip", "");
    desc.initializeClass = &SampleClip::InitializeClass;
    desc.cleanupClass = &SampleClip::CleanupClass;
    RegisterEngineClass(desc);
}
