/*
 * Generates the skybox meshes and adapts the projection they are drawn with. The cube is a
 * constant table expanded once into vertices, while the sphere starts as eight octahedron
 * triangles that each pass replaces with a finer list, built in a temporary array and swapped in.
 * New points are pushed out to unit length, so the mesh stays on the sphere throughout. The
 * horizon passes must follow the even subdivision because they refine its result, and only then
 * are the triangles flattened into unindexed vertices.
 */
#include "Runtime/Camera/SkyboxRendering.h"

#include "Runtime/Shaders/ShaderTags.h"

#include <cmath>
#include <utility>

namespace
{
constexpr uint32_t kSkyboxWhite = 0xFFFFFFFFu;

// (x, y, z; u, v) per vertex of each face.
constexpr float kSkyboxFaces[6][6][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, 1, 1, 0, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, 1, -1, 0, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, 1, 1, 0, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, 1, -1, 0, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, -1, 0, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, 1, 0, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

struct SkyboxCubeTable
{
    SkyboxCubeVertex vertices[kSkyboxCubeVertexCount];
    SkyboxCubeTable()
    {
        for (int f = 0; f < 6; ++f)
            for (int v = 0; v < 6; ++v)
            {
                const float* src = kSkyboxFaces[f][v];
                vertices[f * 6 + v] = SkyboxCubeVertex{{src[0], src[1], src[2]}, kSkyboxWhite, {src[3], src[4]}};
            }
    }
};

struct SkyboxTriangle
{
    Vector3f a, b, c;
};

// The midpoint of a chord lies inside the sphere, so it is normalized back onto it. Opposite
// points would sum to zero, but the octahedron's edges join perpendicular axes and never produce
// that case.
Vector3f SkyboxMidpoint(const Vector3f& x, const Vector3f& y)
{
    return Normalize((x + y) * 0.5f);
}

// Splits in three the triangles whose corners all have |y| at or below threshold, and copies the
// others unchanged. Each split adds two triangles to the total.
void SkyboxHorizonPass(dynamic_array<SkyboxTriangle>& triangles, float threshold)
{
    dynamic_array<SkyboxTriangle> out(kMemTempAlloc);
    for (const SkyboxTriangle& t : triangles)
    {
        if (std::fabs(t.a.y) > threshold || std::fabs(t.b.y) > threshold || std::fabs(t.c.y) > threshold)
        {
            out.push_back(t);
            continue;
        }
        // The base is the edge with the least change in y; O is opposite it.
        const Vector3f v[3] = {t.a, t.b, t.c};
        int opposite = 0;
        float least = INFINITY;
        for (int i = 0; i < 3; ++i)
        {
            const float dy = std::fabs(v[(i + 1) % 3].y - v[(i + 2) % 3].y);
            if (dy < least)
            {
                least = dy;
                opposite = i;
            }
        }
        // Taking the corners cyclically from the apex keeps the winding of the source triangle in
        // all three pieces.
        const Vector3f& o = v[opposite];
        const Vector3f& p = v[(opposite + 1) % 3];
        const Vector3f& q = v[(opposite + 2) % 3];
        const Vector3f s = SkyboxMidpoint(o, p);
        const Vector3f r = SkyboxMidpoint(o, q);
        out.push_back(SkyboxTriangle{o, s, r});
        // Cutting off the apex leaves the quad s, p, q, r. It is divided along its shorter
        // diagonal, which avoids the thinner pair of triangles.
        if (Magnitude(r - p) > Magnitude(s - q))
        {
            out.push_back(SkyboxTriangle{s, p, q});
            out.push_back(SkyboxTriangle{r, s, q});
        }
        else
        {
            out.push_back(SkyboxTriangle{r, s, p});
            out.push_back(SkyboxTriangle{r, p, q});
        }
    }
    triangles.swap(out);
}
} // namespace

const SkyboxCubeVertex* GetSkyboxCubeVertices()
{
    // Filled on the first call; the language runs this initialization once even when threads
    // arrive together.
    static const SkyboxCubeTable table;
    return table.vertices;
}

void BuildSkyboxSphereVertices(dynamic_array<SkyboxSphereVertex>& out, int subdivisions, bool horizonPasses)
{
    const Vector3f up(0, 1, 0), down(0, -1, 0), px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
    dynamic_array<SkyboxTriangle> triangles(kMemTempAlloc);
    // Each triple is wound so that (b - a) x (c - a) points towards the centre, where the viewer
    // is. The passes below preserve that order.
    const SkyboxTriangle octahedron[8] = {{up, nz, px},   {up, px, pz},   {up, pz, nx},   {up, nx, nz},
                                          {down, px, nz}, {down, pz, px}, {down, nx, pz}, {down, nz, nx}};
    for (const SkyboxTriangle& t : octahedron)
        triangles.push_back(t);
    // Out-of-range requests are clamped: -1 gives the bare octahedron and 7 gives three passes, or
    // 8 x 4 x 4 x 4 = 512 triangles.
    const int passes = subdivisions < 0 ? 0 : (subdivisions > 3 ? 3 : subdivisions);
    for (int pass = 0; pass < passes; ++pass)
    {
        dynamic_array<SkyboxTriangle> next(kMemTempAlloc);
        next.reserve(triangles.size() * 4);
        for (const SkyboxTriangle& t : triangles)
        {
            const Vector3f ab = SkyboxMidpoint(t.a, t.b), ac = SkyboxMidpoint(t.a, t.c), bc = SkyboxMidpoint(t.b, t.c);
            next.push_back(SkyboxTriangle{t.a, ab, ac});
            next.push_back(SkyboxTriangle{ab, t.b, bc});
            next.push_back(SkyboxTriangle{bc, ac, ab});
            next.push_back(SkyboxTriangle{t.c, ac, bc});
        }
        triangles.swap(next);
    }
    if (horizonPasses)
    {
        SkyboxHorizonPass(triangles, 0.5f);
        // Works on the output of the 0.5 pass, so the band nearest the horizon is split a second
        // time.
        SkyboxHorizonPass(triangles, 0.25f);
    }
    out.clear();
    out.reserve(triangles.size() * 3);
    for (const SkyboxTriangle& t : triangles)
        for (const Vector3f& p : {t.a, t.b, t.c})
            out.push_back(SkyboxSphereVertex{p, kSkyboxWhite, p});
}

Matrix4x4f MakeSkyboxInfiniteProjection(const Matrix4x4f& projection, float reducedNear, float depthEpsilonFactor)
{
    const float e = 0.000001f * depthEpsilonFactor;
    Matrix4x4f out = projection;
    // With a perspective w of -z, a point at z = -reducedNear maps to depth -1, and one infinitely
    // far away tends to 1 - e, just short of the far plane.
    out.Get(2, 2) = e - 1.0f;
    out.Get(2, 3) = reducedNear * (e - 2.0f);
    out.Get(3, 2) = -1.0f;
    return out;
}

bool SkyboxDrawsSixFaces(int passCount, bool aggregatedSubShaderFlag)
{
    return passCount == 6 && !aggregatedSubShaderFlag;
}

bool IsSkyboxSpherePass(int lightMode, int passKind)
{
    return passKind == 0 &&
           (lightMode == kPassLightModeAlways || lightMode == kPassLightModeVertex ||
            lightMode == kPassLightModeForwardBase);
}
