// Mesh outlines, strip conversion, sprite texture coordinates and the sprite
// vertex layouts, against values worked out by hand.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Graphics/SpriteGeometry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Pairs of floats compare with == and are printed by gtest when an expectation fails, so whole
// outlines can be checked in one line.
std::vector<std::pair<float, float>> Points(const dynamic_array<Vector2f>& outline)
{
    std::vector<std::pair<float, float>> points;
    for (const Vector2f& p : outline)
        points.emplace_back(p.x, p.y);
    return points;
}

using PointList = std::vector<std::pair<float, float>>;

// The same outline array serves all three calls, so each one also shows that the points of the
// call before are gone.
TEST(SpriteGeometryTest, OutlinesOfOneAndTwoTriangles)
{
    // Positions as three floats, the outline reads x and y.
    const Vector3f positions[] = {{0, 0, 9}, {1, 0, 9}, {0, 1, 9}, {1, 1, 9}};
    dynamic_array<Vector2f> outline(kMemTempAlloc);

    // No edge is shared, so all three are boundary edges and the outline is the triangle itself.
    const uint16_t one[] = {0, 1, 2};
    BuildMeshOutline(one, 3, positions, 4, sizeof(Vector3f), outline);
    EXPECT_EQ(Points(outline), (PointList{{0, 0}, {1, 0}, {0, 1}}));

    // The shared edge 1-2 is inside; the rest chains 0 -> 1 -> 3 -> 2.
    const uint16_t two[] = {0, 1, 2, 2, 1, 3};
    BuildMeshOutline(two, 6, positions, 4, sizeof(Vector3f), outline);
    EXPECT_EQ(Points(outline), (PointList{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));

    LogCapture log;
    // Index 4 is the first one past 4 vertices, the tightest case of the range check. The outline
    // still holds four points from the call before, so finding it empty shows that the failure
    // clears it.
    const uint16_t beyond[] = {0, 1, 4};
    BuildMeshOutline(beyond, 3, positions, 4, sizeof(Vector3f), outline);
    EXPECT_TRUE(outline.empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "index 4 lies past the 4 vertices"));
}

// Checks the count, both index widths and the appending form against one strip, whose second
// window has to come out as 2, 1, 3 instead of 1, 2, 3.
TEST(SpriteGeometryTest, StripsKeepOneWindingAndSkipDegenerateWindows)
{
    const uint16_t strip[] = {0, 1, 2, 3};
    EXPECT_EQ(CountStripTriangles(strip, 4), 2);
    uint32_t wide[6] = {};
    EXPECT_EQ(StripToTriangles(strip, 4, wide), 2);
    EXPECT_EQ(std::vector<uint32_t>(wide, wide + 6), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    uint16_t narrow[6] = {};
    EXPECT_EQ(StripToTriangles(strip, 4, narrow), 2);
    EXPECT_EQ(std::vector<uint16_t>(narrow, narrow + 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));

    // Both windows, 0, 1, 1 and 1, 1, 2, repeat an index, so the strip yields nothing.
    const uint16_t degenerate[] = {0, 1, 1, 2};
    EXPECT_EQ(CountStripTriangles(degenerate, 4), 0);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    // The 7 stands for earlier content: an empty strip has to leave it alone, and a real one has
    // to add its six indices behind it.
    triangles.push_back(7);
    AppendStripTriangles(degenerate, 4, triangles);
    EXPECT_EQ(triangles.size(), 1u);
    AppendStripTriangles(strip, 4, triangles);
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()),
              (std::vector<uint32_t>{7, 0, 1, 2, 2, 1, 3}));
}

TEST(SpriteGeometryTest, TexCoordsForEachFlipMode)
{
    StartEngineClassesForTests();
    // The device lives on this test's stack. It is set before the texture is made, and at the end
    // the texture is destroyed before the device is unset.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
        TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0));

    // W 8, H 4; mapping (1, 2, 1, 1); area and rectangle 4 x 2; offset (2, 1):
    // right = 2 + 4 + (2 - 4) = 4, top = 1 + 2 + (1 - 2) = 2.
    // Vertex (1, 0.5): u = 3 / 8, v = 1.5 / 4; vertex (3, 1.5): u = 5 / 8,
    // v = 2.5 / 4. Mirrored: u' = 0 / 8 + 4 / 8 - u, v' = 0 / 4 + 2 / 4 - v.
    const Vector2f positions[] = {{1.0f, 0.5f}, {3.0f, 1.5f}};
    struct Case
    {
        // The expected values are u and v of the first vertex, then u and v of the second. A
        // multiplier of 2 doubles the unflipped 0.375 to 0.75.
        int flip;
        float multiplier;
        float expected[4];
    };
    const Case cases[] = {
        {0, 1.0f, {0.375f, 0.375f, 0.625f, 0.625f}},
        {1, 1.0f, {0.125f, 0.375f, -0.125f, 0.625f}},
        {2, 1.0f, {0.375f, 0.125f, 0.625f, -0.125f}},
        {3, 1.0f, {0.125f, 0.125f, -0.125f, -0.125f}},
        {0, 2.0f, {0.75f, 0.75f, 1.25f, 1.25f}},
        {4, 1.0f, {-9.0f, -9.0f, -9.0f, -9.0f}},
    };
    for (const Case& c : cases)
    {
        // Fresh marker values for each case: no accepted flip mode here produces -9, so mode 4
        // shows that nothing was written.
        Vector2f uvs[2] = {{-9.0f, -9.0f}, {-9.0f, -9.0f}};
        GenerateSpriteTexCoords(uvs, sizeof(Vector2f), positions, sizeof(Vector2f), 2, *texture,
                                Rectf(0, 0, 4, 2), Vector4f(1, 2, 1, 1), Rectf(0, 0, 4, 2), Vector2f(1, 1),
                                Vector2f(2, 1), c.multiplier, c.flip);
        EXPECT_FLOAT_EQ(uvs[0].x, c.expected[0]) << c.flip;
        EXPECT_FLOAT_EQ(uvs[0].y, c.expected[1]) << c.flip;
        EXPECT_FLOAT_EQ(uvs[1].x, c.expected[2]) << c.flip;
        EXPECT_FLOAT_EQ(uvs[1].y, c.expected[3]) << c.flip;
    }
    DestroyObjectHighLevel(texture);
    SetGfxDevice(nullptr);
}

TEST(SpriteGeometryTest, VertexLayoutByRequestedChannels)
{
    // In hexadecimal the layouts 13, 15, 141 and 143 are 0x0D, 0x0F, 0x8D and 0x8F. The first two
    // requests lack bits 1 and 7 and share the plain layout; 0xFF adds bits that the choice
    // ignores.
    const std::pair<uint32_t, uint32_t> cases[] = {{0x00, 13}, {0x0D, 13}, {0x02, 15}, {0x80, 141}, {0x82, 143},
                                                   {0xFF, 143}};
    for (const auto& [requested, layout] : cases)
        EXPECT_EQ(GetSpriteVertexFormat(requested).GetChannelMask(), layout) << requested;
}
} // namespace
