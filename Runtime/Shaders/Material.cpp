#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Material)

Material::Material(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Material::InitializeClass()
{
}

void Material::CleanupClass()
{
}

void RegisterClass_Material()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Material>(21, "Material", "");
    desc.initializeClass = &Material::InitializeClass;
    desc.cleanupClass = &Material::CleanupClass;
    RegisterEngineClass(desc);
}
