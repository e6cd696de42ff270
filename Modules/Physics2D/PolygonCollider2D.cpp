#include "Modules/Physics2D/PolygonCollider2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(PolygonCollider2D)

PolygonCollider2D::PolygonCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void PolygonCollider2D::InitializeClass()
{
}

void PolygonCollider2D::AddToManager()
{
}

void PolygonCollider2D::RemoveFromManager()
{
}

void RegisterClass_PolygonCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PolygonCollider2D>(60, "PolygonCollider2D", "", false, true);
    desc.initializeClass = &PolygonCollider2D::InitializeClass;
    RegisterEngineClass(desc);
}
