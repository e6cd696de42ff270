#include "Modules/DorodConnect/DorodConnectSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(DorodConnectSettings)

DorodConnectSettings::DorodConnectSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_DorodConnectSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<DorodConnectSettings>(310, "DorodConnectSettings", "");
    RegisterEngineClass(desc);
}
