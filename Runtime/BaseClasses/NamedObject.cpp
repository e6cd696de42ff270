#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(NamedObject)

NamedObject::NamedObject(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_NamedObject()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<NamedObject>(130, "NamedObject", "", true);
    RegisterEngineClass(desc);
}
