#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(LightmapSettings)

LightmapSettings::LightmapSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_LightmapSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LightmapSettings>(157, "LightmapSettings", "");
    RegisterEngineClass(desc);
}
