#include "Runtime/Mono/TextAsset.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(TextAsset)

TextAsset::TextAsset(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_TextAsset()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<TextAsset>(49, "TextAsset", "");
    RegisterEngineClass(desc);
}
