#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(NetworkManager)

NetworkManager::NetworkManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void NetworkManager::InitializeClass()
{
}

void NetworkManager::CleanupClass()
{
}

void RegisterClass_NetworkManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<NetworkManager>(149, "NetworkManager", "");
    desc.initializeClass = &NetworkManager::InitializeClass;
    desc.cleanupClass = &NetworkManager::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
