// Sprite (ClassID 213): its registration and its place in the class tree, and
// the few fields the object model reads (the rectangle in the texture, the
// pixels-to-units scale and the offset of the rectangle's centre from the
// pivot). The rest of its data and behaviour lives with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

class Sprite : public NamedObject
{
    DOROD_DECLARE_OBJECT(Sprite, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1. An empty
    // rectangle, no offset, 100 pixels per unit.
    Sprite(MemLabel label, ObjectCreationMode mode);

    // The rectangle in pixels of the texture.
    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    // How many pixels make one unit of the sprite's local space.
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    // The offset of the rectangle's centre from the pivot, in pixels.
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }

    // The corners of the sprite's bounds in its local space (units), the
    // pivot at the origin, shifted by extraOffset (units), without flipping.
    // False, with nothing written, when the pixels-to-units scale is 0 (the
    // bounds would be infinite). Any thread that owns the sprite. Inline: the
    // rect transform's reset reads it without linking the graphics library.
    bool GetBounds(const Vector2f& extraOffset, Vector2f& min, Vector2f& max) const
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

private:
    Rectf m_Rect;
    Vector2f m_Offset;
    float m_PixelsToUnits;
};
