#include "Modules/Physics/HingeJoint.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace Dorod
{

DOROD_IMPLEMENT_OBJECT(HingeJoint)

HingeJoint::HingeJoint(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

} // namespace Dorod

void RegisterClass_HingeJoint()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Dorod::HingeJoint>(59, "HingeJoint", "Dorod", false, true);
    RegisterEngineClass(desc);
}
