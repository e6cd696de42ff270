#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Transform)

Transform::Transform(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Transform::InitializeClass()
{
}

void Transform::CleanupClass()
{
}

void RegisterClass_Transform()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Transform>(4, "Transform", "");
    desc.initializeClass = &Transform::InitializeClass;
    desc.cleanupClass = &Transform::CleanupClass;
    RegisterEngineClass(desc);
}
