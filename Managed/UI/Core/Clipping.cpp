#include "Managed/UI/Core/Clipping.h"

#include <algorithm>

namespace DorodEngine::UI
{
Rect_v Clipping_o::RectIntersect(Rect_v a, Rect_v b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin);
    const float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin);
    const float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    if (xMax >= xMin && yMax >= yMin)
        return MakeRect(xMin, yMin, xMax - xMin, yMax - yMin);
    return MakeRect(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace DorodEngine::UI
