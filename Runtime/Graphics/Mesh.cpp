#include "Runtime/Graphics/Mesh.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Mesh)

Mesh::Mesh(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_Mesh()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Mesh>(43, "Mesh", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
