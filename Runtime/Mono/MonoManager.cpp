#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MonoManager)

MonoManager::MonoManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_MonoManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoManager>(116, "MonoManager", "");
    RegisterEngineClass(desc);
}
