#include "Modules/Physics2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Physics2DSettings)

Physics2DSettings::Physics2DSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Physics2DSettings::InitializeClass()
{
}

void Physics2DSettings::CleanupClass()
{
}

void RegisterClass_Physics2DSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Physics2DSettings>(19, "Physics2DSettings", "");
    desc.initializeClass = &Physics2DSettings::InitializeClass;
    desc.cleanupClass = &Physics2DSettings::CleanupClass;
    RegisterEngineClass(desc);
}
