#include "Runtime/Graphics/Sprite.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(Sprite)

Sprite::Sprite(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_Offset(0.0f, 0.0f)
    , m_PixelsToUnits(100.0f)
{
}

bool Sprite::GetBounds(const Vector2f& extraOffset, Vector2f& min, Vector2f& max) const
{
    if (m_PixelsToUnits == 0.0f)
        return false;
    const float unitsPerPixel = 1.0f / m_PixelsToUnits;
    const Vector2f halfSize(m_Rect.width * 0.5f * unitsPerPixel, m_Rect.height * 0.5f * unitsPerPixel);
    const Vector2f center = m_Offset * unitsPerPixel + extraOffset;
    min = center - halfSize;
    max = center + halfSize;
    return true;
}

void RegisterClass_Sprite()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Sprite>(213, "Sprite", "");
    RegisterEngineClass(desc);
}
