#include "Modules/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Rigidbody2D)

Rigidbody2D::Rigidbody2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Rigidbody2D::InitializeClass()
{
}

void Rigidbody2D::CleanupClass()
{
}

void RegisterClass_Rigidbody2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Rigidbody2D>(50, "Rigidbody2D", "", false, true);
    desc.initializeClass = &Rigidbody2D::InitializeClass;
    desc.cleanupClass = &Rigidbody2D::CleanupClass;
    RegisterEngineClass(desc);
}
