#include "Modules/Physics2D/CircleCollider2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(CircleCollider2D)

CircleCollider2D::CircleCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void CircleCollider2D::AddToManager()
{
}

void CircleCollider2D::RemoveFromManager()
{
}

void RegisterClass_CircleCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<CircleCollider2D>(58, "CircleCollider2D", "", false, true);
    RegisterEngineClass(desc);
}
