#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(GraphicsSettings)

GraphicsSettings::GraphicsSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GraphicsSettings::InitializeClass()
{
}

void GraphicsSettings::CleanupClass()
{
}

void RegisterClass_GraphicsSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GraphicsSettings>(30, "GraphicsSettings", "");
    desc.initializeClass = &GraphicsSettings::InitializeClass;
    desc.cleanupClass = &GraphicsSettings::CleanupClass;
    RegisterEngineClass(desc);
}
