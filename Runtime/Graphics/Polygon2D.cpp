/*
 * Builds and edits the paths that colliders take as their outline. The edits funnel through
 * SetPathCount, which sizes the array, and SetPath, which checks the index and stores a copy;
 * GenerateFromSprite is the two in a row, followed by the offset. Paths made here are constructed
 * with the polygon's own memory label.
 */
#include "Runtime/Graphics/Polygon2D.h"

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

Polygon2D::Polygon2D(MemLabel label) : m_Paths(label) {}

void Polygon2D::Clear()
{
    m_Paths.clear_dealloc();
}

void Polygon2D::SetPathCount(size_t count)
{
    // The empty path passed as the initial value carries the polygon's label, so added paths do
    // not fall back to the default one.
    m_Paths.resize_initialized(count, Path(GetMemoryLabel()), true);
}

void Polygon2D::SetPath(int32_t index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        LogString("Failed setting path. Index is out of bounds.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Copied first: points may be this polygon's own path.
    Path copy(GetMemoryLabel());
    copy.reserve(points.size());
    copy.assign(points.begin(), points.end());
    m_Paths[size_t(index)] = std::move(copy);
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    SetPathCount(1);
    Path fresh(GetMemoryLabel());
    // A null pointer counts as no points, whatever count says, and still leaves one empty path.
    if (count > 0 && points != nullptr)
    {
        fresh.reserve(count);
        fresh.assign(points, points + count);
    }
    m_Paths[0] = std::move(fresh);
}

void Polygon2D::GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, int32_t alphaTolerance,
                                   int32_t holeDetection, float detail)
{
    // Clearing comes before the null check, so a null sprite leaves no paths at all.
    Clear();
    if (sprite == nullptr)
        return;
    const std::vector<dynamic_array<Vector2f>>& stored = sprite->GetPhysicsShape();
    std::vector<dynamic_array<Vector2f>> generated;
    // A stored shape wins, and the tracing settings then have no effect.
    if (stored.empty())
        sprite->GeneratePhysicsShape(alphaTolerance, holeDetection, generated, 0, detail);
    const std::vector<dynamic_array<Vector2f>>& source = stored.empty() ? generated : stored;
    SetPathCount(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        SetPath(int32_t(i), source[i]);
    if (offset.x != 0.0f || offset.y != 0.0f)
        for (Path& path : m_Paths)
            for (Vector2f& p : path)
                p = Vector2f(p.x + offset.x, p.y + offset.y);
}

void Polygon2D::CreatePrimitive(int32_t sides, const Vector2f& scale, const Vector2f& offset)
{
    Clear();
    SetPathCount(1);
    if (sides <= 0)
        return;
    Path& path = m_Paths[0];
    path.reserve(size_t(sides));
    const float step = 6.2831855f / float(sides);
    float angle = 0.0f;
    for (int32_t k = 0; k < sides; ++k)
    {
        // Subtracting the sine makes the walk go left from the top: four sides of radius 1 give
        // (0, 1), (-1, 0), (0, -1), (1, 0).
        path.push_back(Vector2f(offset.x - scale.x * std::sin(angle), offset.y + scale.y * std::cos(angle)));
        angle += step;
    }
}

void Polygon2D::RemoveNonFinitePoints()
{
    // An exponent of all ones marks infinity and NaN. 1.0f is 0x3f800000 and passes; minus
    // infinity, 0xff800000, is caught because the mask ignores the sign.
    const auto nonFinite = [](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        return (bits & 0x7f800000u) == 0x7f800000u;
    };
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
            if (nonFinite(p.x) || nonFinite(p.y))
                p = Vector2f(0.0f, 0.0f);
}

void Polygon2D::SetUnitSquare()
{
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
}
