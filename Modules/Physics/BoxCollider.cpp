#include "Modules/Physics/BoxCollider.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(BoxCollider)

BoxCollider::BoxCollider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_BoxCollider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<BoxCollider>(65, "BoxCollider", "", false, true);
    RegisterEngineClass(desc);
}
