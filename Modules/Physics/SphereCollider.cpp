#include "Modules/Physics/SphereCollider.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(SphereCollider)

SphereCollider::SphereCollider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_SphereCollider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<SphereCollider>(135, "SphereCollider", "", false, true);
    RegisterEngineClass(desc);
}
