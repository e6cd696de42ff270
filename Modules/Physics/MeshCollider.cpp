#include "Modules/Physics/MeshCollider.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MeshCollider)

MeshCollider::MeshCollider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void MeshCollider::InitializeClass()
{
}

void MeshCollider::CleanupClass()
{
}

void RegisterClass_MeshCollider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshCollider>(64, "MeshCollider", "", false, true);
    desc.initializeClass = &MeshCollider::InitializeClass;
    desc.cleanupClass = &MeshCollider::CleanupClass;
    RegisterEngineClass(desc);
}
