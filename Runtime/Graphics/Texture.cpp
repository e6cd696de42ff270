#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Texture)

Texture::Texture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Texture::InitializeClass()
{
}

void Texture::CleanupClass()
{
}

void RegisterClass_Texture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture>(27, "Texture", "", true);
    desc.initializeClass = &Texture::InitializeClass;
    desc.cleanupClass = &Texture::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
