#include "Modules/Physics2D/AnchoredJoint2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(AnchoredJoint2D)

AnchoredJoint2D::AnchoredJoint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_AnchoredJoint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnchoredJoint2D>(229, "AnchoredJoint2D", "", true);
    RegisterEngineClass(desc);
}
