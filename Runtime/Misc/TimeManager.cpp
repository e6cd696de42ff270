#include "Runtime/Misc/TimeManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(TimeManager)

TimeManager::TimeManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_TimeManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<TimeManager>(5, "TimeManager", "");
    RegisterEngineClass(desc);
}
