#include "Modules/Physics2D/HingeJoint2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(HingeJoint2D)

HingeJoint2D::HingeJoint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void HingeJoint2D::AddToManager()
{
}

void HingeJoint2D::RemoveFromManager()
{
}

void RegisterClass_HingeJoint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<HingeJoint2D>(233, "HingeJoint2D", "", false, true);
    RegisterEngineClass(desc);
}
