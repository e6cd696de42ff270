// Sprite outlines and tight meshes from texture pixels: the pixel cut and
// its tolerance, the tracer's settings, the tight mesh of a disc (its
// triangles reversed from the triangulation, its area and coverage), the
// physics shape in units, unreadable pixels, and the outline of polygon
// sprites from their mesh edges.
#include "Runtime/Graphics/SpriteOutlineGeneration.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/OutlineTracer.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Testing/GraphicsObjectsTest.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class SpriteOutlineTest : public GraphicsObjectsTest
{
protected:
    // A 64 x 64 texture with an opaque disc of radius 20 around (32, 32).
    Texture2D* NewDiscTexture()
    {
        Texture2D* texture = Produce<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> pixels(64 * 64, ColorRGBA32(0, 0, 0, 0));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (std::hypot(x + 0.5 - 32.0, y + 0.5 - 32.0) <= 20.0)
                    pixels[size_t(y) * 64 + size_t(x)] = ColorRGBA32(255, 255, 255, 255);
        texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
        return texture;
    }
};

Vector3f OutlineTestPosition(const MeshSharedData& mesh, uint32_t i)
{
    uint32_t stride = 0;
    const uint8_t* p = mesh.GetVertexData().GetChannelDataAndStride(kShaderChannelPosition, i, stride);
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

TEST(SpriteOutlineSettingsTest, PixelCutAndTracerSettings)
{
    struct Case
    {
        Rectf rect;
        bool accepted;
        int32_t x0, y0, x1, y1;
    };
    const Case cases[] = {
        {Rectf(10.5f, 0, 20, 8), true, 10, 0, 31, 8},
        {Rectf(0, 0, 65, 64), true, 0, 0, 64, 64},  // one pixel past: clamped
        {Rectf(0, 0, 66, 64), false, 0, 0, 0, 0},   // two past
        {Rectf(0, 0, 64, 65.5f), false, 0, 0, 0, 0}, // ceil 66 rows
        {Rectf(-0.5f, 0, 8, 8), false, 0, 0, 0, 0},
        {Rectf(0, 0, 1e30f, 8), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        int32_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        EXPECT_EQ(ComputeSpritePixelRect(64, 64, c.rect, x0, y0, x1, y1), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(x0, c.x0);
            EXPECT_EQ(y0, c.y0);
            EXPECT_EQ(x1, c.x1);
            EXPECT_EQ(y1, c.y1);
        }
    }
    EXPECT_EQ(SpriteExtrudeToDilation(0), 1);
    EXPECT_EQ(SpriteExtrudeToDilation(5), 5);
    EXPECT_EQ(SpriteExtrudeToDilation(40), 32);
    EXPECT_FLOAT_EQ(SpriteDetailToReduction(0.25f), 0.75f);
    EXPECT_EQ(SpriteDetailToReduction(2.0f), 0.0f);
    EXPECT_EQ(SpriteDetailToReduction(-1.0f), -1.0f);
}

TEST_F(SpriteOutlineTest, TightMeshOfADiscIsTheReversedTriangulation)
{
    Texture2D* texture = NewDiscTexture();
    Sprite* sprite = Produce<Sprite>();
    sprite->Reset();
    sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeTight,
                       Vector4f(0, 0, 0, 0), false, 32.0f, 0.5f);
    const MeshSharedData& mesh = *sprite->GetRenderData().GetMesh();
    ASSERT_GT(mesh.GetVertexCount(), 4u);
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, mesh.indices.size());

    // The same trace and triangulation by hand: the mesh holds its indices
    // last first, and its positions are the vertices about the pivot in
    // units.
    std::vector<ColorRGBA32> pixels(64 * 64);
    ASSERT_TRUE(texture->GetPixels32(0, pixels.data(), int64_t(pixels.size())));
    OutlineTracer tracer;
    tracer.Trace(reinterpret_cast<const uint8_t*>(pixels.data()), 64, 64, 0, true, 1, 0.5f, 1.0f);
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    tracer.Triangulate(vertices, indices, true);
    ASSERT_EQ(mesh.indices.size(), indices.size());
    ASSERT_EQ(mesh.GetVertexCount(), vertices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(mesh.indices[i], indices[indices.size() - 1 - i]);
    double area = 0.0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vector3f p = OutlineTestPosition(mesh, uint32_t(i));
        EXPECT_FLOAT_EQ(p.x, (vertices[i].x - 32.0f) / 32.0f);
        EXPECT_FLOAT_EQ(p.y, (vertices[i].y - 32.0f) / 32.0f);
    }
    // Reversed triangles are clockwise; together they cover at least the
    // disc (pi r^2 in units) and stay inside the rect.
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
    {
        const Vector3f a = OutlineTestPosition(mesh, mesh.indices[i]), b = OutlineTestPosition(mesh, mesh.indices[i + 1]),
                       c = OutlineTestPosition(mesh, mesh.indices[i + 2]);
        const double t = 0.5 * ((b.x - a.x) * double(c.y - a.y) - (c.x - a.x) * double(b.y - a.y));
        EXPECT_LE(t, 0.0);
        area -= t;
    }
    const double disc = 3.14159265 * (20.0 / 32.0) * (20.0 / 32.0);
    EXPECT_GT(area, disc * 0.97);
    EXPECT_LT(area, 4.0);
    // The traced bounds become the texture rect.
    const Rectf& rect = sprite->GetRenderData().textureRect;
    EXPECT_GT(rect.width, 38.0f);
    EXPECT_LE(rect.width, 64.0f);

    // The physics shape: one outline (no hole), in units about the pivot,
    // around the disc's rim.
    const std::vector<dynamic_array<Vector2f>>& shape = sprite->GetPhysicsShape();
    ASSERT_EQ(shape.size(), 1u);
    ASSERT_GE(shape[0].size(), 5u);
    for (const Vector2f& p : shape[0])
    {
        const double r = std::hypot(p.x, p.y);
        EXPECT_GT(r, 17.0 / 32.0);
        EXPECT_LT(r, 28.0 / 32.0); // dilation, offset and outward slides
    }
}

TEST_F(SpriteOutlineTest, PolygonFromTheSpritesShape)
{
    Texture2D* texture = NewDiscTexture();
    Sprite* sprite = Produce<Sprite>();
    sprite->Reset();
    sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), false, 32.0f, 0.5f);
    const std::vector<dynamic_array<Vector2f>>& shape = sprite->GetPhysicsShape();
    ASSERT_EQ(shape.size(), 1u);
    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 200, 1, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    ASSERT_EQ(polygon.GetPath(0).size(), shape[0].size());
    for (size_t i = 0; i < shape[0].size(); ++i)
        EXPECT_EQ(polygon.GetPath(0)[i], shape[0][i]);
    polygon.GenerateFromSprite(sprite, Vector2f(2, 3), 200, 1, 0.25f);
    for (size_t i = 0; i < shape[0].size(); ++i)
        EXPECT_EQ(polygon.GetPath(0)[i], Vector2f(shape[0][i].x + 2, shape[0][i].y + 3));

    // A sprite without a stored shape traces one with the given settings.
    Sprite* bare = Produce<Sprite>();
    bare->Reset();
    bare->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                     Vector4f(0, 0, 0, 0), false, 32.0f, 0.5f);
    std::vector<dynamic_array<Vector2f>> traced;
    bare->GeneratePhysicsShape(100, 1, traced, 0, 1.0f);
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_GT(traced[0].size(), shape[0].size()); // detail 1 keeps more than 0.25
}

TEST_F(SpriteOutlineTest, NoTextureOrUnreadablePixelsWriteNothing)
{
    std::vector<dynamic_array<Vector2f>> outlines(2);
    Rectf bounds(1, 2, 3, 4);
    Vector4f uv(9, 9, 9, 9);
    SpriteOutlineOutputs outputs;
    outputs.outlines = &outlines;
    outputs.bounds = &bounds;
    outputs.uvTransform = &uv;
    const SpriteOutlineSettings settings{Rectf(0, 0, 32, 32), Vector2f(0, 0), 0, true, 0, false, 100.0f, 0.5f};
    LogCapture log;
    GenerateSpriteOutlines(nullptr, settings, outputs);
    EXPECT_EQ(outlines.size(), 2u);
    EXPECT_EQ(bounds, Rectf(1, 2, 3, 4));

    // A texture whose pixels have left memory: the error, nothing written
    // but the texture mapping (which precedes the read).
    Texture2D* texture = NewDiscTexture();
    texture->Apply(false, true);
    ASSERT_TRUE(texture->GetImageData() == nullptr || !texture->GetImageData()->HasPixels());
    GenerateSpriteOutlines(texture, settings, outputs);
    EXPECT_EQ(outlines.size(), 2u);
    EXPECT_EQ(bounds, Rectf(1, 2, 3, 4));
    EXPECT_EQ(log.Count(LogType_Error, "Sprite outline generation failed - could not read texture pixel data. Did you "
                                       "forget to make the texture readable?"),
              1u);

    // A transparent area: no outline, the bounds are the area.
    Texture2D* clear = Produce<Texture2D>();
    clear->Reset();
    ASSERT_TRUE(clear->InitTexture(64, 64, kTexFormatRGBA32, 0));
    std::vector<ColorRGBA32> zero(64 * 64, ColorRGBA32(0, 0, 0, 0));
    clear->SetPixels32(0, zero.data(), int64_t(zero.size()));
    GenerateSpriteOutlines(clear, settings, outputs);
    EXPECT_TRUE(outlines.empty());
    EXPECT_EQ(bounds, Rectf(0, 0, 32, 32));
}

TEST(SpriteOutlineMeshEdgesTest, BoundaryLoopsOfTriangleLists)
{
    // Two squares of two triangles each, apart: the shared diagonals are
    // inner edges, and each square is its own closed path.
    const float positions[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                   {5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {6, 1, 0}};
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 0, 1, 99};
    std::vector<dynamic_array<Vector2f>> out;
    GenerateOutlineFromMeshEdges(indices, 6, reinterpret_cast<const uint8_t*>(positions), 12, 8, out);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].size(), 4u);
    const Vector2f square[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(out[0][i], square[i]);

    // The triangle naming vertex 99 is skipped.
    GenerateOutlineFromMeshEdges(indices, 15, reinterpret_cast<const uint8_t*>(positions), 12, 8, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].size(), 4u);
    EXPECT_EQ(out[1].size(), 4u);
    EXPECT_EQ(out[1][0], Vector2f(5, 0));
}
} // namespace
