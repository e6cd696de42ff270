#include "Runtime/BaseClasses/LevelGameManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(LevelGameManager)

LevelGameManager::LevelGameManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_LevelGameManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LevelGameManager>(3, "LevelGameManager", "", true);
    RegisterEngineClass(desc);
}
