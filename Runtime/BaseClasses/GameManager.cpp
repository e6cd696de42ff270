#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(GameManager)

GameManager::GameManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_GameManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GameManager>(9, "GameManager", "", true);
    RegisterEngineClass(desc);
}
