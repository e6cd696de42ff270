/*
 * Keeps a list of points with the rectangle around them, and answers nearest-point and rectangle
 * queries. AddPoint updates both together, so the rectangle queries need no pass over the points.
 */
#include "Managed/Game/Menus/SnapPointSet.h"

#include <algorithm>

namespace SpaceShooter
{
using DorodEngine::Vector2_v;

void SnapPointSet_o::AddPoint(float x, float y)
{
    points->Add(Vector2_v{x, y});
    // Starts from the new point and rescans the list: (1, 2) and then (4, 0) give a minimum of (1,
    // 0) and a size of 3 by 2.
    float minX = x, minY = y, maxX = x, maxY = y;
    for (int32_t i = 0; i < points->Count(); ++i)
    {
        const Vector2_v p = points->At(i);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bounds.m_XMin = minX;
    bounds.m_YMin = minY;
    bounds.m_Width = maxX - minX;
    bounds.m_Height = maxY - minY;
}

Vector2_v SnapPointSet_o::GetPoint(int32_t index)
{
    return points->At(index);
}

int32_t SnapPointSet_o::NearestIndex(Vector2_v p)
{
    const int32_t n = points->Count();
    if (n == 0)
        return -1;
    // The backing array can be longer than the list, so the loop is bounded by n.
    const Vector2_v* q = points->_items->Data();
    int32_t best = 0;
    float bestDistance = (q[0].x - p.x) * (q[0].x - p.x) + (q[0].y - p.y) * (q[0].y - p.y);
    for (int32_t i = 1; i < n; ++i)
    {
        const float dx = q[i].x - p.x, dy = q[i].y - p.y;
        const float d = dx * dx + dy * dy;
        // Squared distances order the same as real ones, and the strict comparison leaves a tie
        // with the lower index.
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

Vector2_v SnapPointSet_o::Nearest(Vector2_v p)
{
    const int32_t i = NearestIndex(p);
    // With no points, p comes back unchanged.
    return i >= 0 ? points->At(i) : p;
}

Vector2_v SnapPointSet_o::OutsideDistance(Vector2_v p)
{
    const float xMin = bounds.m_XMin, yMin = bounds.m_YMin;
    const float xMax = xMin + bounds.m_Width, yMax = yMin + bounds.m_Height;
    // Each axis gives a distance, not a direction: for x from 1 to 4, both 6 and -1 give 2.
    const float ox = p.x > xMax ? p.x - xMax : (p.x < xMin ? xMin - p.x : 0.0f);
    const float oy = p.y > yMax ? p.y - yMax : (p.y < yMin ? yMin - p.y : 0.0f);
    return Vector2_v{ox, oy};
}

Vector2_v SnapPointSet_o::ClampToBounds(Vector2_v p)
{
    const float xMin = bounds.m_XMin, yMin = bounds.m_YMin;
    const float xMax = xMin + bounds.m_Width, yMax = yMin + bounds.m_Height;
    return Vector2_v{std::clamp(p.x, xMin, xMax), std::clamp(p.y, yMin, yMax)};
}

int32_t SnapPointSet_o::get_Count()
{
    return points->Count();
}
} // namespace SpaceShooter
