#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(RuntimeInitializeOnLoadManager)

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
}

void RegisterClass_RuntimeInitializeOnLoadManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RuntimeInitializeOnLoadManager>(300, "RuntimeInitializeOnLoadManager", "");
    desc.initializeClass = &RuntimeInitializeOnLoadManager::InitializeClass;
    desc.cleanupClass = &RuntimeInitializeOnLoadManager::CleanupClass;
    RegisterEngineClass(desc);
}
