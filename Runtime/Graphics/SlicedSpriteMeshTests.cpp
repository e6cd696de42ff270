// Sliced and tiled sprite meshes: the nine-slice grid and the counts against
// values worked out by hand, the vertex limit and its fallback quad, texture
// coordinates against a brute-force map from target position to sprite
// position, and the job on a worker writing the renderer's own mesh.
#include "Runtime/Graphics/SlicedSpriteMesh.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Testing/GraphicsObjectsTest.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The copy goes through memcpy because the channel pointer is raw bytes, with no promise of float
// alignment. The stride is an output the accessor demands; it goes unused, since the index passed
// in already selects the vertex. Call it only once the job has been waited for.
Vector3f SlicedTestPosition(const MeshSharedData& mesh, uint32_t i)
{
    uint32_t stride = 0;
    const uint8_t* p = mesh.GetVertexData().GetChannelDataAndStride(kShaderChannelPosition, i, stride);
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

Vector2f SlicedTestUV(const MeshSharedData& mesh, uint32_t i)
{
    uint32_t stride = 0;
    const uint8_t* p = mesh.GetVertexData().GetChannelDataAndStride(kShaderChannelTexCoord0, i, stride);
    Vector2f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The 100 x 100 sprite at 100 pixels per unit, border 25 on every side, pivot
// at the centre, in units.
const Vector4f kSlicedTestBorder(0.25f, 0.25f, 0.25f, 0.25f);
const Vector2f kSlicedTestSpriteSize(1.0f, 1.0f);

// Fixture for the tests that need real sprite and mesh objects. The grid tests stay plain TESTs,
// because the cell and count functions work from values alone.
class SlicedSpriteMeshTest : public GraphicsObjectsTest
{
protected:
    // The whole of a 100 x 100 texture as a sprite at 100 pixels per unit.
    Sprite* NewSlicedSprite(const Vector4f& borderPixels)
    {
        Texture2D* texture = Produce<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(100, 100, kTexFormatRGBA32, 0));
        Sprite* sprite = Produce<Sprite>();
        sprite->Reset();
        sprite->AwakeAfterLoad(4);
        // The border is given here in pixels, and at 100 pixels per unit a border of 25 becomes
        // the 0.25 units that the grid tests use. The full-rect mesh type keeps the sprite's own
        // outline out of these tests.
        sprite->Initialize(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                           borderPixels, false, 100.0f, -1.0f);
        return sprite;
    }

    // A fresh mesh generated for sprite (the job waited for); scheduled
    // tells whether the job ran or the fallback quad was written. The
    // caller releases the mesh.
    MeshSharedData* GenerateSlicedTestMesh(const Sprite& sprite, const Vector2f& size, int32_t drawMode, bool adaptive,
                                           bool& scheduled)
    {
        MeshSharedData* mesh = NewSharedObject<MeshSharedData>(kMemDefault);
        // Two references are now held: one that the generation takes over and one for the caller.
        // Without the second, the job's release could free the mesh before the test has read it.
        mesh->Acquire(); // the generation takes one reference over
        JobGroupHandle handle;
        // The last argument is the adaptive threshold, the same 0.5 that the count tests use; it
        // matters only where adaptive tiling is asked for.
        scheduled = GenerateSlicedSpriteMesh(handle, mesh, size, drawMode, adaptive, sprite, 0.5f);
        // Nothing may read the vertices before this wait returns, as a scheduled job writes them
        // on its own time. It is made in the fallback case too, so callers need not tell the two
        // apart.
        WaitForJobGroup(handle);
        return mesh;
    }
};

TEST(SlicedSpriteGridTest, NineCellsAtFourByTwo)
{
    // Nine is the most the grid can write, so the array can't overflow even when no cell is
    // dropped.
    SliceCell cells[9];
    int32_t count = 0;
    ComputeNineSliceCells(kSlicedTestBorder, Vector2f(-2, -1), Vector2f(4, 2), kSlicedTestSpriteSize, cells, count);
    ASSERT_EQ(count, 9);
    // With no cell dropped, the place in the array equals the grid index. The next two tests show
    // that this no longer holds once a column is missing.
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(cells[i].index, i);
    // The values are multiples of a quarter and exact in float, so plain equality is enough. The
    // centre is 4 - 0.25 - 0.25 = 3.5 wide and 2 - 0.5 = 1.5 high, and the top right cell starts
    // at -2 + 4 - 0.25 = 1.75 and -1 + 2 - 0.25 = 0.75.
    EXPECT_EQ(cells[0].targetPosition, Vector2f(-2, -1));
    EXPECT_EQ(cells[0].targetSize, Vector2f(0.25f, 0.25f));
    EXPECT_EQ(cells[4].targetSize, Vector2f(3.5f, 1.5f));
    EXPECT_EQ(cells[4].sourceOffset, Vector2f(0.25f, 0.25f));
    EXPECT_EQ(cells[4].sourceSize, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(cells[8].targetPosition, Vector2f(1.75f, 0.75f));
    int32_t indices = 0, vertices = 0;
    CountSlicedSpriteGeometry(0.5f, 1, false, cells, count, indices, vertices);
    // Slicing gives one quad per cell: 9 x 4 vertices and 9 x 6 indices.
    EXPECT_EQ(vertices, 36);
    EXPECT_EQ(indices, 54);
}

TEST(SlicedSpriteGridTest, NarrowSizeShrinksTheBordersAndDropsTheMiddle)
{
    SliceCell cells[9];
    int32_t count = 0;
    ComputeNineSliceCells(kSlicedTestBorder, Vector2f(-0.2f, -1), Vector2f(0.4f, 2), kSlicedTestSpriteSize, cells,
                          count);
    // The two borders want 0.5 but only 0.4 is there, so both are scaled by 0.4 / 0.5 = 0.8 to
    // 0.2. Nothing is left for the middle column, and two columns by three rows remain.
    ASSERT_EQ(count, 6);
    EXPECT_EQ(cells[0].index, 0);
    // The array is packed while index keeps the grid position, so the second entry is column 2 and
    // not column 1.
    EXPECT_EQ(cells[1].index, 2);
    EXPECT_FLOAT_EQ(cells[0].targetSize.x, 0.2f);
    EXPECT_FLOAT_EQ(cells[1].targetPosition.x, 0.0f);
    // Only the target shrinks. The right border still samples the sprite from 0.75 onwards, so its
    // picture is squeezed rather than cropped.
    EXPECT_EQ(cells[1].sourceOffset.x, 0.75f);
    int32_t indices = 0, vertices = 0;
    CountSlicedSpriteGeometry(0.5f, 1, false, cells, count, indices, vertices);
    EXPECT_EQ(vertices, 24);
}

TEST(SlicedSpriteGridTest, NoLeftBorderAndNegativeWidth)
{
    SliceCell cells[9];
    int32_t count = 0;
    const Vector4f border(0.0f, 0.25f, 0.25f, 0.25f);
    ComputeNineSliceCells(border, Vector2f(2, -1), Vector2f(-4, 2), kSlicedTestSpriteSize, cells, count);
    // A left border of zero drops column 0, which leaves two columns by three rows. The width of
    // -4 from x = 2 covers -2 to 2, and the cells are laid out from the lower end: 4 - 0.25 = 3.75
    // for the middle, then the right border at 1.75.
    ASSERT_EQ(count, 6);
    // The middle column starts at the sprite's left edge, and the grid lies
    // left of the origin with the same texture orientation.
    EXPECT_EQ(cells[0].index, 1);
    EXPECT_EQ(cells[0].sourceOffset, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(cells[0].targetPosition, Vector2f(-2.0f, -1.0f));
    EXPECT_EQ(cells[0].targetSize.x, 3.75f);
    EXPECT_EQ(cells[1].index, 2);
    EXPECT_EQ(cells[1].targetPosition.x, 1.75f);
}

TEST(SlicedSpriteGridTest, TileCounts)
{
    struct Case
    {
        // source and target are widths only. Both heights are 1, which makes a single row of
        // tiles, so the number of quads is the number of columns.
        bool adaptive;
        float source, target;
        int32_t expectedQuads;
    };
    // Continuous tiling rounds the ratio up: 1.25 / 0.5 = 2.5 needs three quads, while 3.0 / 1.0
    // is exactly three and must not gain an empty fourth. Adaptive tiling compares the fraction
    // with the threshold instead.
    const Case cases[] = {
        {true, 1.0f, 2.4f, 2},  // the fraction 0.4 is not above 0.5: two stretched tiles
        {true, 1.0f, 2.6f, 3},
        {true, 1.0f, 0.2f, 1},  // at least one
        {false, 0.5f, 1.25f, 3}, // continuous: the last tile cut in half
        {false, 1.0f, 3.0f, 3},
    };
    for (const Case& c : cases)
    {
        // Index 4 is the centre cell, column 1 and row 1.
        SliceCell cell{4, Vector2f(0, 0), Vector2f(c.source, 1.0f), Vector2f(0, 0), Vector2f(c.target, 1.0f)};
        int32_t indices = 0, vertices = 0;
        CountSlicedSpriteGeometry(0.5f, 2, c.adaptive, &cell, 1, indices, vertices);
        EXPECT_EQ(vertices, 4 * c.expectedQuads) << c.target;
        EXPECT_EQ(indices, 6 * c.expectedQuads) << c.target;
    }
    // Ratios past the int range come out saturated rather than wrapped.
    SliceCell huge{4, Vector2f(0, 0), Vector2f(1e-6f, 1e-6f), Vector2f(0, 0), Vector2f(1e6f, 1e6f)};
    // The ratio is about 1e12 on each axis, so about 1e24 quads, far beyond what an int32 holds. A
    // wrapped count could land below the limits and pass for a small mesh.
    int32_t indices = 0, vertices = 0;
    CountSlicedSpriteGeometry(0.5f, 2, false, &huge, 1, indices, vertices);
    EXPECT_EQ(vertices, INT32_MAX);
    EXPECT_EQ(indices, INT32_MAX);
}

TEST_F(SlicedSpriteMeshTest, SlicedTextureCoordinatesFollowTheSpritePosition)
{
    Sprite* sprite = NewSlicedSprite(Vector4f(25, 25, 25, 25));
    float uv[4];
    // The expected values are built from this rectangle instead of 0 to 1, so the test doesn't
    // depend on where the sprite lies in its texture.
    ComputeSlicedSpriteUVRect(*sprite, uv);
    bool scheduled = false;
    MeshSharedData* mesh = GenerateSlicedTestMesh(*sprite, Vector2f(4, 2), 1, false, scheduled);
    EXPECT_TRUE(scheduled);
    ASSERT_EQ(mesh->GetVertexCount(), 36u);
    ASSERT_EQ(mesh->indices.size(), 54u);
    ASSERT_EQ(mesh->subMeshes.size(), 1u);
    EXPECT_EQ(mesh->subMeshes[0].indexCount, 54u);
    // Target position to sprite position, one axis: the borders keep their
    // size (scaled when they do not fit), the middle stretches.
    auto toSource = [](float t, float lo, float extent, float b0, float b1, float spriteExtent) {
        // For the 4 x 2 target the borders fit on both axes and k is 1. Scaling applies only when
        // the two borders together are wider than the target.
        const float k = b0 + b1 > extent ? extent / (b0 + b1) : 1.0f;
        const float x = t - lo;
        if (x <= k * b0)
            return x / k;
        if (x >= extent - k * b1)
            return spriteExtent - (extent - x) / k;
        // Halfway across, x = 2 gives 0.25 + 1.75 x 0.5 / 3.5 = 0.5, the middle of the sprite. At
        // the cell edges this formula and the border branches agree, so rounding that sends an
        // edge vertex into the other branch changes nothing.
        return b0 + (x - b0) * (spriteExtent - b0 - b1) / (extent - b0 - b1);
    };
    for (uint32_t i = 0; i < 36; ++i)
    {
        const Vector3f p = SlicedTestPosition(*mesh, i);
        const Vector2f t = SlicedTestUV(*mesh, i);
        const float sx = toSource(p.x, -2.0f, 4.0f, 0.25f, 0.25f, 1.0f);
        const float sy = toSource(p.y, -1.0f, 2.0f, 0.25f, 0.25f, 1.0f);
        EXPECT_NEAR(t.x, uv[0] + (uv[2] - uv[0]) * sx, 1e-5f) << i;
        EXPECT_NEAR(t.y, uv[1] + (uv[3] - uv[1]) * sy, 1e-5f) << i;
    }
    // Every quad is counter-clockwise seen from the front: the sum of the
    // triangles' signed areas is the target area.
    double area = 0.0;
    // A triangle wound against the others would subtract its area and pull the magnitude below 4 x
    // 2 = 8.
    for (size_t i = 0; i < mesh->indices.size(); i += 3)
    {
        const Vector3f a = SlicedTestPosition(*mesh, mesh->indices[i]);
        const Vector3f b = SlicedTestPosition(*mesh, mesh->indices[i + 1]);
        const Vector3f c = SlicedTestPosition(*mesh, mesh->indices[i + 2]);
        area += 0.5 * double((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    EXPECT_NEAR(std::fabs(area), 8.0, 1e-4);
    mesh->Release();
}

TEST_F(SlicedSpriteMeshTest, ContinuousTilingCutsTheLastTile)
{
    Sprite* sprite = NewSlicedSprite(Vector4f(25, 25, 25, 25));
    float uv[4];
    ComputeSlicedSpriteUVRect(*sprite, uv);
    // The middle cell: source 0.5 wide, target 1.25 wide and 0.5 high.
    bool scheduled = false;
    // The middle column is 1.75 - 0.5 = 1.25 wide, which is 2.5 tiles of 0.5 and takes three
    // quads. The middle row is 1.0 - 0.5 = 0.5 high, exactly one tile, so tiling adds quads along
    // x only.
    MeshSharedData* mesh = GenerateSlicedTestMesh(*sprite, Vector2f(1.75f, 1.0f), 2, false, scheduled);
    EXPECT_TRUE(scheduled);
    // Each row of cells is 1 + 3 + 1 quads (the middle column tiled 3 times).
    ASSERT_EQ(mesh->GetVertexCount(), 4u * 15u);
    // The centre cell's quads follow the bottom row and the middle-left cell.
    const uint32_t centre = 4 * (5 + 1);
    const float cuMin = uv[0] + (uv[2] - uv[0]) * 0.25f, cuMax = uv[0] + (uv[2] - uv[0]) * 0.75f;
    // Offsets 8 and 9 are the lower-left and lower-right vertices of the third tile. It starts
    // after two whole tiles, 1.0 into the cell, and stops at the cell's end, 1.25.
    const Vector3f last0 = SlicedTestPosition(*mesh, centre + 8);
    const Vector3f last1 = SlicedTestPosition(*mesh, centre + 9);
    EXPECT_NEAR(last0.x, -0.875f + 0.25f + 1.0f, 1e-5f);
    EXPECT_NEAR(last1.x, -0.875f + 0.25f + 1.25f, 1e-5f);
    EXPECT_NEAR(SlicedTestUV(*mesh, centre + 8).x, cuMin, 1e-5f);
    // Only half of the tile fits, so its texture range must also stop halfway. Reaching cuMax here
    // would mean the picture was squeezed instead of cut.
    EXPECT_NEAR(SlicedTestUV(*mesh, centre + 9).x, 0.5f * (cuMin + cuMax), 1e-5f);
    mesh->Release();
}

TEST_F(SlicedSpriteMeshTest, ClipperUnionOfTheQuadsIsTheTargetRectangle)
{
    struct Case
    {
        Vector4f border;
        Vector2f size;
        int32_t drawMode;
        bool adaptive;
    };
    // The borders are left, bottom, right and top in pixels. Between them the cases cover borders
    // that don't fit, missing borders on different sides, negative sizes on one and on both axes,
    // and both kinds of tiling.
    const Case cases[] = {
        {Vector4f(25, 25, 25, 25), Vector2f(4, 2), 1, false},
        {Vector4f(25, 25, 25, 25), Vector2f(0.4f, 2), 1, false},
        {Vector4f(0, 25, 25, 10), Vector2f(-3, 1.3f), 1, false},
        {Vector4f(25, 25, 25, 25), Vector2f(3.3f, 2.7f), 2, false},
        {Vector4f(25, 25, 25, 25), Vector2f(-3.3f, -2.7f), 2, true},
        {Vector4f(0, 0, 0, 0), Vector2f(5.25f, 0.75f), 2, false},
        {Vector4f(10, 40, 30, 0), Vector2f(2.6f, 4.4f), 2, true},
    };
    // Clipper works on integer coordinates. With 2^20 steps to a unit, rounding moves a point by
    // less than a millionth of a unit, far inside the tolerances below.
    const double scale = 1 << 20;
    for (const Case& c : cases)
    {
        Sprite* sprite = NewSlicedSprite(c.border);
        bool scheduled = false;
        MeshSharedData* mesh = GenerateSlicedTestMesh(*sprite, c.size, c.drawMode, c.adaptive, scheduled);
        EXPECT_TRUE(scheduled);
        ClipperLib::Paths quads;
        // Four vertices in a row make one quad and already run around its outline, so they can
        // serve as a polygon without the index buffer.
        for (uint32_t q = 0; q + 3 < mesh->GetVertexCount(); q += 4)
        {
            ClipperLib::Path path;
            for (uint32_t v = 0; v < 4; ++v)
            {
                const Vector3f p = SlicedTestPosition(*mesh, q + v);
                path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x * scale)),
                                                    ClipperLib::cInt(std::llround(p.y * scale))));
            }
            quads.push_back(path);
        }
        // The target is centred on zero. A negative size puts x0 to the right of x1 and may
        // reverse the outline, which non-zero filling and the absolute areas make irrelevant.
        const double x0 = -0.5 * c.size.x, y0 = -0.5 * c.size.y;
        const double x1 = x0 + c.size.x, y1 = y0 + c.size.y;
        auto at = [&](double x, double y) {
            return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(x * scale)),
                                        ClipperLib::cInt(std::llround(y * scale)));
        };
        const ClipperLib::Path target = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
        ClipperLib::Clipper clipper;
        clipper.AddPaths(quads, ClipperLib::ptSubject, true);
        clipper.AddPath(target, ClipperLib::ptClip, true);
        ClipperLib::Paths difference;
        // The exclusive or keeps what is covered by only one side, so both a gap and an overhang
        // leave area behind. Quads that lie on top of each other don't show in it, which is why
        // the plain sum of areas is checked as well.
        clipper.Execute(ClipperLib::ctXor, difference, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        double area = 0.0;
        for (const ClipperLib::Path& path : difference)
            area += std::fabs(ClipperLib::Area(path));
        // Areas scale with the square of the coordinate scale, so dividing by it twice brings them
        // back to square units.
        EXPECT_LT(area / (scale * scale), 1e-4) << c.size.x << " x " << c.size.y;
        // No two quads overlap: their areas add up to the rectangle's.
        double sum = 0.0;
        for (const ClipperLib::Path& path : quads)
            sum += std::fabs(ClipperLib::Area(path));
        EXPECT_NEAR(sum / (scale * scale), std::fabs(double(c.size.x) * double(c.size.y)), 1e-4);
        mesh->Release();
    }
}

TEST_F(SlicedSpriteMeshTest, VertexLimitFallsBackToTheQuadWithTheError)
{
    Sprite* sprite = NewSlicedSprite(Vector4f(0, 0, 0, 0));
    struct Case
    {
        Vector2f size;
        bool scheduled;
        uint32_t vertices;
    };
    // One unit per tile: 16,383 tiles are 65,532 vertices, within the
    // limit of 65,534; 16,384 are 65,536, past it.
    const Case cases[] = {
        {Vector2f(16383, 1), true, 65532},
        {Vector2f(16384, 1), false, 4},
        {Vector2f(0, 1), false, 4},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so an error from one size can't be counted for the next.
        LogCapture log;
        bool scheduled = false;
        MeshSharedData* mesh = GenerateSlicedTestMesh(*sprite, c.size, 2, false, scheduled);
        EXPECT_EQ(scheduled, c.scheduled);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices) << c.size.x;
        // Zero width also ends in the quad but must do so silently: having no cells is not a mesh
        // that is too big.
        const bool tooBig = c.size.x == 16384;
        // 16384 quads need 4 x 16384 = 65536 vertices and 6 x 16384 = 98304 indices. The indices
        // are still under their own limit, so it is the vertex count that decides.
        EXPECT_EQ(log.Count(LogType_Error,
                            "Cannot generate 9 slice most likely because the size is too big. Requires 65536 "
                            "vertices and 98304 indices"),
                  tooBig ? 1u : 0u);
        if (!c.scheduled)
        {
            ASSERT_EQ(mesh->indices.size(), 6u);
            // Vertices 0 and 2 are opposite corners, lower left and upper right, and the two
            // triangles share the edge from 1 to 3.
            const uint16_t expected[6] = {0, 1, 3, 1, 2, 3};
            EXPECT_EQ(std::memcmp(mesh->indices.data(), expected, sizeof(expected)), 0);
            EXPECT_EQ(SlicedTestPosition(*mesh, 0), Vector3f(-c.size.x * 0.5f, -0.5f, 0));
            EXPECT_EQ(SlicedTestPosition(*mesh, 2), Vector3f(c.size.x * 0.5f, 0.5f, 0));
        }
        else
        {
            // The last quad starts at count - 4, so count - 2 is its upper-right corner. It has to
            // land on the right edge even after 16382 tiles before it.
            const Vector3f last = SlicedTestPosition(*mesh, c.vertices - 2);
            EXPECT_FLOAT_EQ(last.x, c.size.x * 0.5f);
        }
        mesh->Release();
    }
}

TEST_F(SlicedSpriteMeshTest, RendererDrawsTheJobsMeshFromAWorker)
{
    InitializeJobSystem(2);
    {
        Sprite* sprite = NewSlicedSprite(Vector4f(25, 25, 25, 25));
        GameObject& go = CreateGameObject("sliced", "Transform", nullptr);
        created.push_back(go.GetInstanceID());
        SpriteRenderer* renderer = Produce<SpriteRenderer>();
        go.AddComponentInternal(renderer);
        renderer->Reset();
        renderer->SetSprite(sprite->GetInstanceID());
        renderer->SetSize(Vector2f(4, 2));
        renderer->SetDrawMode(SpriteRenderer::kDrawModeSliced);
        // Resizing while a job may still run waits for it before rewriting.
        renderer->SetSize(Vector2f(6, 3));
        SpriteRenderData* rd = renderer->GetRenderDataToDraw();
        // A sliced renderer draws its own generated mesh and not the sprite's shared one.
        ASSERT_EQ(rd, &renderer->GetOwnRenderData());
        ASSERT_EQ(rd->GetMesh()->GetVertexCount(), 36u);
        // The corner is half of 6 x 3. A mesh left over from the first size would have its corner
        // at (-2, -1).
        EXPECT_EQ(SlicedTestPosition(*rd->GetMesh(), 0), Vector3f(-3, -1.5f, 0));
        EXPECT_TRUE(renderer->PrepareRenderData(false));
        EXPECT_TRUE(renderer->PrepareRenderData(true));
        // Tiled, then destroyed while its job may still run.
        renderer->SetDrawMode(SpriteRenderer::kDrawModeTiled);
        // The destruction must cope with a job that is still pending or running. The job system is
        // taken down only afterwards, so that job still has workers to finish on.
        DestroyObjectHighLevel(&go);
    }
    DestroyJobSystem();
}
} // namespace
