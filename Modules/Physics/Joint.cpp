#include "Modules/Physics/Joint.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace Dorod
{

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Joint)

Joint::Joint(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

} // namespace Dorod

void RegisterClass_Joint()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Dorod::Joint>(57, "Joint", "Dorod", true);
    RegisterEngineClass(desc);
}
