#include "Modules/Physics2D/Joint2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Joint2D)

Joint2D::Joint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Joint2D::InitializeClass()
{
}

void Joint2D::CleanupClass()
{
}

void RegisterClass_Joint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Joint2D>(230, "Joint2D", "", true);
    desc.initializeClass = &Joint2D::InitializeClass;
    desc.cleanupClass = &Joint2D::CleanupClass;
    RegisterEngineClass(desc);
}
