#include "Modules/Physics2D/EdgeCollider2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(EdgeCollider2D)

EdgeCollider2D::EdgeCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void EdgeCollider2D::AddToManager()
{
}

void EdgeCollider2D::RemoveFromManager()
{
}

void RegisterClass_EdgeCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<EdgeCollider2D>(68, "EdgeCollider2D", "", false, true);
    RegisterEngineClass(desc);
}
