#include "Modules/Physics/Collider.h"

#include "Modules/Physics/PhysicsScene3D.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Collider)

Collider::Collider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Collider::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    PhysicsScene3D::Register(this);
}

void Collider::CleanupBeforeDestroy()
{
    PhysicsScene3D::Unregister(this);
    Super::CleanupBeforeDestroy();
}

void Collider::InitializeClass()
{
}

void Collider::CleanupClass()
{
}

void RegisterClass_Collider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Collider>(56, "Collider", "", true);
    desc.initializeClass = &Collider::InitializeClass;
    desc.cleanupClass = &Collider::CleanupClass;
    RegisterEngineClass(desc);
}
