/*
 * Builds the built-in light volumes as indexed triangle lists, choosing the shape by an exact,
 * case-sensitive match on the name. The two round shapes share one path: an icosahedron on the
 * unit sphere, split once for the finer one, then scaled outwards. That scaling has to come last,
 * because it measures the flat faces that the split creates. The pyramid is written out as a table
 * and the cube is assembled from quads.
 */
#include "Runtime/Camera/LightVolumeMeshes.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace
{
void MakeIcosahedron(LightVolumeGeometry& out)
{
    // The golden ratio, about 1.618: with it the twelve corners (+-1, +-t, 0) and their cyclic
    // permutations have edges of one length.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const float v[12][3] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int32_t f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    out.positions.clear();
    for (const auto& p : v)
        out.positions.push_back(Normalize(Vector3f(p[0], p[1], p[2])));
    out.indices.clear();
    for (const auto& face : f)
        out.indices.insert(out.indices.end(), {face[0], face[1], face[2]});
}

// Each triangle split into four, the new vertices pushed onto the sphere.
void Subdivide(LightVolumeGeometry& geometry)
{
    // Maps an edge to its midpoint's index, so two triangles sharing an edge also share the new
    // vertex. The icosahedron's 12 vertices and 30 edges give 42 vertices, not 72.
    std::map<std::pair<int32_t, int32_t>, int32_t> middles;
    auto middle = [&](int32_t a, int32_t b) {
        // The smaller index goes first because neighbouring triangles run along their shared edge
        // in opposite directions.
        const std::pair<int32_t, int32_t> key(a < b ? a : b, a < b ? b : a);
        auto it = middles.find(key);
        if (it != middles.end())
            return it->second;
        const int32_t index = int32_t(geometry.positions.size());
        geometry.positions.push_back(Normalize(geometry.positions[size_t(a)] + geometry.positions[size_t(b)]));
        middles[key] = index;
        return index;
    };
    std::vector<int32_t> indices;
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3)
    {
        const int32_t a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
        const int32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and the middle one, each in the winding of the triangle it came
        // from.
        indices.insert(indices.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    geometry.indices.swap(indices);
}

// Scales the unit-circumradius sphere so that every face's plane lies at
// least 1 from the centre.
void EncloseUnitSphere(LightVolumeGeometry& geometry)
{
    // 1 is an upper bound: a plane through points of the unit sphere is never farther than that
    // from the centre.
    float nearest = 1.0f;
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3)
    {
        const Vector3f& a = geometry.positions[size_t(geometry.indices[i])];
        const Vector3f& b = geometry.positions[size_t(geometry.indices[i + 1])];
        const Vector3f& c = geometry.positions[size_t(geometry.indices[i + 2])];
        const Vector3f n = Normalize(Cross(b - a, c - a));
        // For the plain icosahedron this is about 0.795, so its vertices end up at a radius of
        // about 1.26.
        const float distance = std::fabs(Dot(n, a));
        nearest = distance < nearest ? distance : nearest;
    }
    // A little beyond, so that rounding never cuts into the sphere.
    const float scale = 1.0f / nearest * 1.001f;
    for (Vector3f& p : geometry.positions)
        p = p * scale;
}

// Takes the corners in order around the quad and splits it along a-c. The four vertices are
// appended unshared, so quads may meet at an edge without having vertices in common.
void AddQuad(LightVolumeGeometry& out, const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d)
{
    const int32_t base = int32_t(out.positions.size());
    out.positions.insert(out.positions.end(), {a, b, c, d});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
} // namespace

bool BuildLightVolumeGeometry(const char* name, LightVolumeGeometry& out)
{
    // Cleared before the name is looked at, so a false return leaves out empty.
    out.positions.clear();
    out.indices.clear();
    if (name == nullptr)
        return false;
    if (std::strcmp(name, "icosahedron.fbx") == 0 || std::strcmp(name, "icosphere.fbx") == 0)
    {
        MakeIcosahedron(out);
        if (std::strcmp(name, "icosphere.fbx") == 0)
            Subdivide(out);
        EncloseUnitSphere(out);
        return true;
    }
    if (std::strcmp(name, "pyramid.fbx") == 0)
    {
        const Vector3f apex(0, 0, 0);
        const Vector3f c[4] = {Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
        out.positions = {apex, c[0], c[1], c[2], c[3]};
        // Index 0 is the apex and k + 1 is c[k]: four sides first, then the base as two triangles.
        out.indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
        return true;
    }
    if (std::strcmp(name, "Cube.fbx") == 0)
    {
        const float h = 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f})
            {
                // The face's corners, counter-clockwise seen from outside.
                Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
                n[axis] = sign * h;
                u[(axis + 1) % 3] = h;
                // v carries the sign so that u x v points along n. For axis 0 and sign -1, (0,
                // 0.5, 0) x (0, 0, -0.5) is (-0.25, 0, 0), outwards; without the sign the negative
                // faces would wind inwards.
                v[(axis + 2) % 3] = sign * h;
                AddQuad(out, n - u - v, n + u - v, n + u + v, n - u + v);
            }
        return true;
    }
    return false;
}
