// Fuzzes the polygon collider's convex decomposition over arbitrary path
// sets: each path is a point count byte (0 .. 63) followed by that many
// points of two raw floats (NaN, infinities and huge values included); the
// first byte's low bit scales the relative matrix by 1e6. With its second
// bit the paths are the collider's own and go through the auto-tiled
// outline first (drawn 3 x 2 from a 1 x 1 sprite; the third bit picks
// sliced with borders of a quarter over tiled), as a loaded collider's do:
// non-finite points made (0, 0), then the tiled paths united and cut.
// Every piece must be a finite polygon of 3 to 8 corners, and every united
// path finite.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include <cmath>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    if (size < 1)
        return 0;
    std::vector<std::vector<Vector2f>> paths;
    size_t at = 1;
    while (at < size)
    {
        const size_t count = data[at++] % 64;
        std::vector<Vector2f>& path = paths.emplace_back();
        for (size_t i = 0; i < count && at + 8 <= size; ++i, at += 8)
        {
            Vector2f p;
            std::memcpy(&p.x, data + at, 4);
            std::memcpy(&p.y, data + at + 4, 4);
            path.push_back(p);
        }
    }
    PolygonCollider2D* collider = new PolygonCollider2D(kMemBaseObject, kCreateObjectDefault);
    std::vector<std::vector<Vector2f>> tiled;
    if ((data[0] & 2) != 0)
    {
        collider->m_Points.SetPathCount(paths.size());
        for (size_t i = 0; i < paths.size(); ++i)
        {
            Polygon2D::Path path(kMemDefault);
            path.assign(paths[i].data(), paths[i].data() + paths[i].size());
            collider->m_Points.SetPath(int32_t(i), path);
        }
        collider->m_Points.RemoveNonFinitePoints();
        SpriteTilingProperty& tiling = collider->m_SpriteTilingProperty;
        tiling.drawMode = (data[0] & 4) != 0 ? 1 : 2;
        tiling.border = (data[0] & 4) != 0 ? Vector4f(0.25f, 0.25f, 0.25f, 0.25f) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        tiling.pivot = Vector2f(0.5f, 0.5f);
        tiling.oldSize = Vector2f(1.0f, 1.0f);
        tiling.newSize = Vector2f(3.0f, 2.0f);
        collider->m_AutoTiling = true;
        collider->BuildTiledPaths(tiled);
        for (const std::vector<Vector2f>& path : tiled)
            for (const Vector2f& p : path)
                DOROD_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
        paths.swap(tiled);
    }
    std::vector<ColliderPath2D> views;
    for (const std::vector<Vector2f>& path : paths)
        views.push_back(ColliderPath2D{path.data(), path.size()});
    Matrix4x4f m;
    m.SetIdentity();
    if ((data[0] & 1) != 0)
    {
        m.Get(0, 0) = 1e6f;
        m.Get(1, 1) = 1e6f;
    }
    Collider2DShapeList shapes;
    const bool built = collider->DecomposeToPolygonShapes(shapes, views.data(), views.size(), m, Vector2f(0.0f, 0.0f),
                                                          PolygonCollider2D::kWeldTolerance);
    DOROD_FUZZ_CHECK(built == !shapes.empty());
    for (const Collider2DShape& shape : shapes)
    {
        const rb2PolygonShape& polygon = static_cast<const rb2PolygonShape&>(*shape);
        DOROD_FUZZ_CHECK(polygon.m_count >= 3 && polygon.m_count <= 8);
        for (int32_t i = 0; i < polygon.m_count; ++i)
            DOROD_FUZZ_CHECK(std::isfinite(polygon.m_vertices[i].x) && std::isfinite(polygon.m_vertices[i].y));
    }
    delete collider;
    return 0;
}
