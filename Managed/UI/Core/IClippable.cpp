/*
 * These functions null-check an object and then dispatch to its clipping methods by interface
 * slot. Slots 0 to 4 repeat the METHOD order of the declaration, so inserting or moving a method
 * there means renumbering here.
 */
#include "Managed/UI/Core/IClippable.h"

namespace DorodEngine::UI
{
GameObject_o* IClippable_gameObject(vo::Vo2ZozObject* clippable)
{
    return vo::CallInterface<GameObject_o*()>(vo::NullCheck(clippable), IClippable_o::vo_Class(), 0);
}
void IClippable_RecalculateClipping(vo::Vo2ZozObject* clippable)
{
    vo::CallInterface<void()>(vo::NullCheck(clippable), IClippable_o::vo_Class(), 1);
}
RectTransform_o* IClippable_rectTransform(vo::Vo2ZozObject* clippable)
{
    return vo::CallInterface<RectTransform_o*()>(vo::NullCheck(clippable), IClippable_o::vo_Class(), 2);
}
void IClippable_Cull(vo::Vo2ZozObject* clippable, Rect_v clipRect, bool validRect)
{
    // The template signature has to match the declared method: rectangle first, then the flag.
    vo::CallInterface<void(Rect_v, bool)>(vo::NullCheck(clippable), IClippable_o::vo_Class(), 3, clipRect, validRect);
}
void IClippable_SetClipRect(vo::Vo2ZozObject* clippable, Rect_v clipRect, bool validRect)
{
    vo::CallInterface<void(Rect_v, bool)>(vo::NullCheck(clippable), IClippable_o::vo_Class(), 4, clipRect, validRect);
}
} // namespace DorodEngine::UI
