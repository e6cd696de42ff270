/*
 * Registers an abstract manager class with the engine's type system and lets objects built on it
 * report their class name.
 */
#include "Runtime/BaseClasses/GlobalGameManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(GlobalGameManager)

GlobalGameManager::GlobalGameManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

const char* GlobalGameManager::GetName() const
{
    // The lookup uses the object's own index, so an instance of a subclass reports the subclass's
    // name.
    const TypeRecord* type = GetTypeRegistry().GetTypeByRuntimeTypeIndex(GetRuntimeTypeIndex());
    return type != nullptr ? type->className : "";
}

void RegisterClass_GlobalGameManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GlobalGameManager>(6, "GlobalGameManager", "", true);
    RegisterEngineClass(desc);
}
