#include "Runtime/BaseClasses/BuildSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(BuildSettings)

BuildSettings::BuildSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_BuildSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<BuildSettings>(141, "BuildSettings", "");
    RegisterEngineClass(desc);
}
