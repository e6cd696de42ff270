/*
 * Intersects rectangles held as a corner and a size, and folds a list of masks into one clip
 * rectangle by intersecting them pair by pair.
 */
#include "Managed/UI/Core/Clipping.h"

#include "Managed/UI/Core/RectMask2D.h"

#include <algorithm>

namespace DorodEngine::UI
{
Rect_v Clipping_o::RectIntersect(Rect_v a, Rect_v b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin);
    const float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin);
    const float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    // Equality passes, so spans of 0 to 10 and 10 to 15 meet at 10 with width 0.
    if (xMax >= xMin && yMax >= yMin)
        return MakeRect(xMin, yMin, xMax - xMin, yMax - yMin);
    return MakeRect(0.0f, 0.0f, 0.0f, 0.0f);
}

Rect_v Clipping_o::FindCullAndClipWorldRect(vo::List<RectMask2D_o*>* rectMaskParents, bool* validRect)
{
    if (vo::NullCheck(rectMaskParents)->Count() == 0)
    {
        *validRect = false;
        return Rect_v{};
    }
    // Starting from the first mask avoids the need for a neutral rectangle, which is why an empty
    // list returns earlier.
    Rect_v current = vo::NullCheck(rectMaskParents->At(0))->canvasRect();
    for (int32_t i = 0; i < rectMaskParents->Count(); ++i)
        current = RectIntersect(current, vo::NullCheck(rectMaskParents->At(i))->canvasRect());
    // RectIntersect returns touching rectangles, but without area they are no valid clip.
    if (current.m_Width <= 0.0f || current.m_Height <= 0.0f)
    {
        *validRect = false;
        return Rect_v{};
    }
    *validRect = true;
    const float x1 = current.m_XMin;
    const float y1 = current.m_YMin;
    const float x2 = current.m_XMin + current.m_Width;
    const float y2 = current.m_YMin + current.m_Height;
    return MakeRect(x1, y1, x2 - x1, y2 - y1);
}
} // namespace DorodEngine::UI
