#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

DOROD_IMPLEMENT_OBJECT(MonoManager)

MonoManager::MonoManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetGameManager(kMonoManager));
}

void RegisterClass_MonoManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoManager>(116, "MonoManager", "");
    RegisterEngineClass(desc);
}
