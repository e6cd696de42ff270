#include "Modules/Physics2D/DistanceJoint2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(DistanceJoint2D)

DistanceJoint2D::DistanceJoint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void DistanceJoint2D::AddToManager()
{
}

void DistanceJoint2D::RemoveFromManager()
{
}

void RegisterClass_DistanceJoint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<DistanceJoint2D>(232, "DistanceJoint2D", "", false, true);
    RegisterEngineClass(desc);
}
