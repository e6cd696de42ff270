#include "Runtime/Serialize/PreloadData.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(PreloadData)

PreloadData::PreloadData(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Assets(label)
{
}

void RegisterClass_PreloadData()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PreloadData>(150, "PreloadData", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
