#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Cubemap)

Cubemap::Cubemap(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_Cubemap()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Cubemap>(89, "Cubemap", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
