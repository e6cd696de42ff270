#include "Runtime/Graphics/Sprite.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Sprite)

Sprite::Sprite(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RegisterClass_Sprite()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Sprite>(213, "Sprite", "");
    RegisterEngineClass(desc);
}
