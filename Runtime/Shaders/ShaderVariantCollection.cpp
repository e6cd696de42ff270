#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(ShaderVariantCollection)

ShaderVariantCollection::ShaderVariantCollection(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_WarmedUp(false)
{
}

void ShaderVariantCollection::WarmUp()
{
    m_WarmedUp = true;
}

void RegisterClass_ShaderVariantCollection()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ShaderVariantCollection>(200, "ShaderVariantCollection", "");
    RegisterEngineClass(desc);
}
