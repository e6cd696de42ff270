#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(InputManager)

InputManager::InputManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void InputManager::InitializeClass()
{
}

void InputManager::CleanupClass()
{
}

void RegisterClass_InputManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<InputManager>(13, "InputManager", "");
    desc.initializeClass = &InputManager::InitializeClass;
    desc.cleanupClass = &InputManager::CleanupClass;
    RegisterEngineClass(desc);
}
