#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Texture3D)

Texture3D::Texture3D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_Texture3D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture3D>(117, "Texture3D", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
