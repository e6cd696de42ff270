#include "Runtime/GI/LightProbes.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(LightProbes)

LightProbes::LightProbes(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void LightProbes::InitializeClass()
{
}

void LightProbes::CleanupClass()
{
}

void RegisterClass_LightProbes()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LightProbes>(258, "LightProbes", "");
    desc.initializeClass = &LightProbes::InitializeClass;
    desc.cleanupClass = &LightProbes::CleanupClass;
    RegisterEngineClass(desc);
}
