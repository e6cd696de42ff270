#include "Modules/Physics2D/BoxCollider2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(BoxCollider2D)

BoxCollider2D::BoxCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void BoxCollider2D::InitializeClass()
{
}

void BoxCollider2D::AddToManager()
{
}

void BoxCollider2D::RemoveFromManager()
{
}

void RegisterClass_BoxCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<BoxCollider2D>(61, "BoxCollider2D", "", false, true);
    desc.initializeClass = &BoxCollider2D::InitializeClass;
    RegisterEngineClass(desc);
}
