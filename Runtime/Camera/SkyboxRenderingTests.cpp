// The skybox's sphere, cube and infinite projection, against values worked
// out by hand.
#include "Runtime/Camera/SkyboxRendering.h"

#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Counts are checked without the horizon passes first, since those add a number of triangles that
// depends on the geometry.
TEST(SkyboxSphere, TrianglesPerPassAndEveryVertexOnTheUnitSphere)
{
    // Each subdivision turns one triangle into four: 8, 8 x 4 = 32, 32 x 4 = 128, 128 x 4 = 512.
    const size_t counts[] = {8, 32, 128, 512};
    for (int pass = 0; pass <= 3; ++pass)
    {
        dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
        BuildSkyboxSphereVertices(vertices, pass, false);
        EXPECT_EQ(vertices.size(), counts[pass] * 3) << "pass " << pass;
    }
    dynamic_array<SkyboxSphereVertex> sphere(kMemTempAlloc);
    BuildSkyboxSphereVertices(sphere);
    ASSERT_EQ(sphere.size() % 3, 0u);
    // The horizon passes split the flat band's triangles in three.
    EXPECT_GT(sphere.size() / 3, 512u);
    // A split removes one triangle and adds three, so the surplus over 512 has to be even.
    EXPECT_EQ((sphere.size() / 3 - 512) % 2, 0u);
    for (const SkyboxSphereVertex& v : sphere)
    {
        EXPECT_NEAR(Magnitude(v.position), 1.0f, 1e-5f);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ(v.uvw.x, v.position.x);
    }
    // No triangle of the horizon passes is degenerate.
    for (size_t i = 0; i < sphere.size(); i += 3)
        EXPECT_GT(Magnitude(Cross(sphere[i + 1].position - sphere[i].position,
                                  sphere[i + 2].position - sphere[i].position)),
                  1e-6f)
            << i / 3;
}

// Each face must be flat: its six vertices share one coordinate, at 1 or -1.
TEST(SkyboxCube, FacesOnTheirPlanes)
{
    const SkyboxCubeVertex* cube = GetSkyboxCubeVertices();
    // Face k's plane: axis and sign.
    const int axis[6] = {2, 2, 0, 0, 1, 1};
    // Read together with axis: face 3 has axis 0 and sign -1, so its vertices all have x = -1.
    const float sign[6] = {1, -1, 1, -1, 1, -1};
    for (int f = 0; f < 6; ++f)
        for (int v = 0; v < 6; ++v)
        {
            const SkyboxCubeVertex& vertex = cube[f * 6 + v];
            EXPECT_EQ(vertex.position[axis[f]], sign[f]) << f << "." << v;
            EXPECT_EQ(vertex.color, 0xFFFFFFFFu);
        }
    // On face 0, vertex 5 is the corner (-1, -1, 1) with u = 0 and vertex 1 is (1, 1, 1) with u =
    // 1, so u grows with x there.
    EXPECT_EQ(cube[5].uv[0], 0.0f);
    EXPECT_EQ(cube[1].uv[0], 1.0f);
}

// Covers both kinds of input, checking the three rewritten entries and a few that must pass
// through untouched.
TEST(SkyboxProjection, InfiniteFormByHand)
{
    // Orthographic: the identity made infinite.
    const Matrix4x4f ortho = MakeSkyboxInfiniteProjection(Matrix4x4f::identity, 0.003f, 1.0f);
    const float e = 0.000001f;
    EXPECT_FLOAT_EQ(ortho.Get(2, 2), e - 1.0f);
    EXPECT_FLOAT_EQ(ortho.Get(2, 3), 0.003f * (e - 2.0f));
    EXPECT_FLOAT_EQ(ortho.Get(3, 2), -1.0f);
    // Still the identity's value, because the function leaves (3,3) as it found it.
    EXPECT_FLOAT_EQ(ortho.Get(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(ortho.Get(0, 0), 1.0f);
    // Perspective, fov 90 and aspect 1 (x and y scale 1), near 0.3 reduced to
    // 0.003, with a device epsilon factor of 4.
    Matrix4x4f perspective = Matrix4x4f::identity;
    perspective.Get(3, 3) = 0.0f;
    perspective.Get(2, 2) = -1.0f;
    // This is -2 x 0.003, the near term before the epsilon is applied; the call has to replace it.
    perspective.Get(2, 3) = -0.006f;
    perspective.Get(3, 2) = -1.0f;
    const Matrix4x4f infinite = MakeSkyboxInfiniteProjection(perspective, 0.003f, 4.0f);
    // The factor scales the epsilon: 4 x 0.000001 = 4e-6.
    EXPECT_FLOAT_EQ(infinite.Get(2, 2), 4e-6f - 1.0f);
    EXPECT_FLOAT_EQ(infinite.Get(2, 3), 0.003f * (4e-6f - 2.0f));
    // A perspective matrix has 0 here, and a 1 would offset w by a constant.
    EXPECT_FLOAT_EQ(infinite.Get(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(infinite.Get(1, 1), 1.0f);
}

// Six passes with the flag clear is the one accepted combination; the others change either the
// count or the flag.
TEST(SkyboxPasses, SixFacesAndSpherePasses)
{
    EXPECT_TRUE(SkyboxDrawsSixFaces(6, false));
    EXPECT_FALSE(SkyboxDrawsSixFaces(6, true));
    EXPECT_FALSE(SkyboxDrawsSixFaces(5, false));
    EXPECT_FALSE(SkyboxDrawsSixFaces(1, false));
    struct Case
    {
        int lightMode, kind;
        bool drawn;
    };
    // The last row repeats an accepted light mode with kind 2, so it shows that the kind alone can
    // reject a pass.
    const Case cases[] = {{kPassLightModeAlways, 0, true},        {kPassLightModeVertex, 0, true},
                          {kPassLightModeForwardBase, 0, true},   {kPassLightModeForwardAdd, 0, false},
                          {kPassLightModeShadowCaster, 0, false}, {kPassLightModeAlways, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSkyboxSpherePass(c.lightMode, c.kind), c.drawn) << c.lightMode;
}
} // namespace
