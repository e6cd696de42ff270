#include "Runtime/Graphics/Texture2DArray.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Texture2DArray)

Texture2DArray::Texture2DArray(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_Texture2DArray()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture2DArray>(187, "Texture2DArray", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
