#include "Runtime/Graphics/Sprite.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT_FACTORY(Sprite)

Sprite::Sprite(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_Offset(0.0f, 0.0f)
    , m_PixelsToUnits(100.0f)
{
}

void RegisterClass_Sprite()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Sprite>(213, "Sprite", "");
    RegisterEngineClass(desc);
}
