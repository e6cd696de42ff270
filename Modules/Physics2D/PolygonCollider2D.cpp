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

bool PolygonCollider2D::BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative)
{
    (void)shapes;
    (void)relative;
    SetShapeStatus(kNoShape);
    return false;
}

void RegisterClass_PolygonCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PolygonCollider2D>(60, "PolygonCollider2D", "", false, true);
    desc.initializeClass = &PolygonCollider2D::InitializeClass;
    RegisterEngineClass(desc);
}
