#include "Modules/DorodConnect/CloudWebServicesManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(CloudWebServicesManager)

CloudWebServicesManager::CloudWebServicesManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_CloudWebServicesManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<CloudWebServicesManager>(301, "CloudWebServicesManager", "");
    RegisterEngineClass(desc);
}
