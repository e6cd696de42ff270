#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Texture2D)

Texture2D::Texture2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Texture2D::InitializeClass()
{
}

void Texture2D::CleanupClass()
{
}

void RegisterClass_Texture2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture2D>(28, "Texture2D", "");
    desc.initializeClass = &Texture2D::InitializeClass;
    desc.cleanupClass = &Texture2D::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
