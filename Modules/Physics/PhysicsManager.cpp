#include "Modules/Physics/PhysicsManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(PhysicsManager)

PhysicsManager::PhysicsManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void PhysicsManager::InitializeClass()
{
}

void PhysicsManager::CleanupClass()
{
}

void RegisterClass_PhysicsManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PhysicsManager>(55, "PhysicsManager", "");
    desc.initializeClass = &PhysicsManager::InitializeClass;
    desc.cleanupClass = &PhysicsManager::CleanupClass;
    RegisterEngineClass(desc);
}
