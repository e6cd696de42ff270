#include "Modules/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Collider2D)

Collider2D::Collider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Collider2D::InitializeClass()
{
}

void Collider2D::CleanupClass()
{
}

void RegisterClass_Collider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Collider2D>(53, "Collider2D", "", true);
    desc.initializeClass = &Collider2D::InitializeClass;
    desc.cleanupClass = &Collider2D::CleanupClass;
    RegisterEngineClass(desc);
}
