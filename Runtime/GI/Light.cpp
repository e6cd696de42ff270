#include "Runtime/GI/Light.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Light)

Light::Light(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Light::InitializeClass()
{
}

void Light::CleanupClass()
{
}

void Light::AddToManager()
{
}

void Light::RemoveFromManager()
{
}

void RegisterClass_Light()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Light>(108, "Light", "", false, true);
    desc.initializeClass = &Light::InitializeClass;
    desc.cleanupClass = &Light::CleanupClass;
    RegisterEngineClass(desc);
}
