#include "Runtime/BaseClasses/GlobalGameManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(GlobalGameManager)

GlobalGameManager::GlobalGameManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_GlobalGameManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GlobalGameManager>(6, "GlobalGameManager", "", true);
    RegisterEngineClass(desc);
}
