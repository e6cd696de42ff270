/*
 * Gives an abstract manager class its type record and constructor, and supplies the function that
 * registers it with the engine.
 */
#include "Runtime/BaseClasses/LevelGameManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(LevelGameManager)

LevelGameManager::LevelGameManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

const char* LevelGameManager::GetName() const
{
    const TypeRecord* type = GetTypeRegistry().GetTypeByRuntimeTypeIndex(GetRuntimeTypeIndex());
    return type != nullptr ? type->className : "";
}

void RegisterClass_LevelGameManager()
{
    // All that RegisterEngineClass is told about the class travels in this descriptor, so it has
    // to be complete before the call.
    TypeRegistrationDesc desc = MakeTypeRegistration<LevelGameManager>(3, "LevelGameManager", "", true);
    RegisterEngineClass(desc);
}
