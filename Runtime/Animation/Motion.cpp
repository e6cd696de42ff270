#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Motion)

Motion::Motion(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_Motion()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Motion>(207, "Motion", "", true);
    RegisterEngineClass(desc);
}
