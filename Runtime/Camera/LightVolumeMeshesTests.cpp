// The built-in light-volume meshes: closed, wound outwards, and enclosing
// the unit sphere (the point light's volume), the unit spot cone or
// filling the cube of +-0.5.
#include "Runtime/Camera/LightVolumeMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

TEST(LightVolumeMeshes, ClosedOutwardAndEnclosingTheirVolume)
{
    const struct
    {
        const char* name;
        size_t triangles;
        // Every face plane at least this far from its interior point...
        float minimumPlaneDistance;
        Vector3f interior;
    } cases[] = {{"icosahedron.fbx", 20, 1.0f, Vector3f(0, 0, 0)},
                 {"icosphere.fbx", 80, 1.0f, Vector3f(0, 0, 0)},
                 {"pyramid.fbx", 6, 0.0f, Vector3f(0, 0, 0.5f)},
                 {"Cube.fbx", 12, 0.5f, Vector3f(0, 0, 0)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightVolumeGeometry geometry;
        ASSERT_TRUE(BuildLightVolumeGeometry(c.name, geometry));
        ASSERT_EQ(geometry.indices.size(), c.triangles * 3);
        // Closed: every edge is used once in each direction (positions
        // compared by value, since the cube's faces have vertices of their
        // own).
        std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> edges;
        auto key = [&](int32_t i) {
            const Vector3f& p = geometry.positions[size_t(i)];
            return std::make_tuple(p.x, p.y, p.z);
        };
        for (size_t i = 0; i < geometry.indices.size(); i += 3)
        {
            const Vector3f& a = geometry.positions[size_t(geometry.indices[i])];
            const Vector3f& b = geometry.positions[size_t(geometry.indices[i + 1])];
            const Vector3f& d = geometry.positions[size_t(geometry.indices[i + 2])];
            const Vector3f n = Normalize(Cross(b - a, d - a));
            const float distance = Dot(n, a - c.interior);
            EXPECT_GE(distance + 1e-5f, c.minimumPlaneDistance) << "triangle " << i / 3;
            for (int e = 0; e < 3; ++e)
                ++edges[{key(geometry.indices[i + size_t(e)]), key(geometry.indices[i + size_t((e + 1) % 3)])}];
        }
        for (const auto& edge : edges)
            EXPECT_EQ(edges.count({edge.first.second, edge.first.first}), 1u);
    }
    // The spot's cone (cotangent 1, range 1) fits: its rim circle of radius
    // 1 at z = 1 lies inside the base square.
    LightVolumeGeometry pyramid;
    BuildLightVolumeGeometry("pyramid.fbx", pyramid);
    float minX = 0, maxX = 0;
    for (const Vector3f& p : pyramid.positions)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_LE(minX, -1.0f);
    EXPECT_GE(maxX, 1.0f);
    LightVolumeGeometry none;
    EXPECT_FALSE(BuildLightVolumeGeometry("Sphere.fbx", none));
}
