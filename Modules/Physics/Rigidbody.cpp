#include "Modules/Physics/Rigidbody.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Rigidbody)

Rigidbody::Rigidbody(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Rigidbody::InitializeClass()
{
}

void Rigidbody::CleanupClass()
{
}

void RegisterClass_Rigidbody()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Rigidbody>(54, "Rigidbody", "", false, true);
    desc.initializeClass = &Rigidbody::InitializeClass;
    desc.cleanupClass = &Rigidbody::CleanupClass;
    RegisterEngineClass(desc);
}
