#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(GameObject)

GameObject::GameObject(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GameObject::InitializeClass()
{
}

void GameObject::CleanupClass()
{
}

void RegisterClass_GameObject()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GameObject>(1, "GameObject", "");
    desc.initializeClass = &GameObject::InitializeClass;
    desc.cleanupClass = &GameObject::CleanupClass;
    RegisterEngineClass(desc);
}
