#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(DelayedCallManager)

DelayedCallManager::DelayedCallManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_DelayedCallManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<DelayedCallManager>(98, "DelayedCallManager", "");
    RegisterEngineClass(desc);
}
