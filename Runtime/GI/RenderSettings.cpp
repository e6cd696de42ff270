#include "Runtime/GI/RenderSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/BuiltinTextures.h"

DOROD_IMPLEMENT_OBJECT(RenderSettings)

RenderSettings::RenderSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RenderSettings::InitializeClass()
{
    CreateReflectionProbes();
}

void RenderSettings::PostInitializeClass()
{
    // Runs once the graphics device exists.
    CreateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    DestroyReflectionProbes();
}

void RegisterClass_RenderSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RenderSettings>(104, "RenderSettings", "");
    desc.initializeClass = &RenderSettings::InitializeClass;
    desc.postInitializeClass = &RenderSettings::PostInitializeClass;
    desc.cleanupClass = &RenderSettings::CleanupClass;
    RegisterEngineClass(desc);
}
