// Sprites, their render data and sprite renderers: the quad mesh and its
// texture coordinates against values worked out by hand, bounds, the stored
// form, copy on write, uploads on the recording device, users and atlas
// binding, script creation, and the renderer's sizes, bounds, nodes and
// messages.
#include "Runtime/Graphics/Sprite.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/SpriteAtlasHooks.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Graphics/SpriteBindings.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Graphics/Testing/GraphicsObjectsTest.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Filled by RecordRaise while it is installed as the exception raiser. It outlives a single test
// and collects across calls, so a test clears it right before the call whose exceptions it counts.
std::vector<std::pair<ScriptingExceptionKind, std::string>> g_Raised;

// Stands in for the scripting runtime's raiser. It returns normally, so the code that raised runs
// on to its own return and a test can check the null result as well as the exception. The message
// is copied into a std::string, so the pointer need not stay valid after the call.
void RecordRaise(ScriptingExceptionKind kind, const char* message)
{
    g_Raised.push_back({kind, message});
}

// Reads one vertex position straight from the interleaved vertex bytes. The index goes to the
// accessor, so the returned stride is not needed here. Nothing is checked: i must be below the
// vertex count and the mesh must have a position channel of three floats.
Vector3f Position(const MeshSharedData& mesh, uint32_t i)
{
    uint32_t stride = 0;
    const uint8_t* p = mesh.GetVertexData().GetChannelDataAndStride(kShaderChannelPosition, i, stride);
    // The copy goes through memcpy because the pointer is to raw bytes; reading it through a
    // Vector3f pointer would assume an alignment and a type that the byte buffer does not promise.
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The counterpart of Position for the first texture coordinate channel, under the same
// preconditions; it copies two floats. The values mean something only once the coordinates were
// generated or read from stored data.
Vector2f UV(const MeshSharedData& mesh, uint32_t i)
{
    uint32_t stride = 0;
    const uint8_t* p = mesh.GetVertexData().GetChannelDataAndStride(kShaderChannelTexCoord0, i, stride);
    Vector2f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Common ground of the tests below. The helpers build a texture, a sprite on a part of it and a
// renderer on its own game object, with numbers that divide evenly, so most expected values are
// exact floats and can be compared with EXPECT_EQ.
class SpriteTest : public GraphicsObjectsTest
{
protected:
    // The atlas test installs a pointer to a hooks struct on its own stack. Clearing it here, and
    // not at the end of that test, also covers the case where an ASSERT leaves the test body
    // early; otherwise the next test would run with a dangling pointer.
    ~SpriteTest() override { SetSpriteAtlasHooks(nullptr); }

    // A 128 x 64 texture, its pixels in memory.
    Texture2D* NewTexture()
    {
        Texture2D* texture = Produce<Texture2D>();
        texture->Reset();
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(texture->InitTexture(128, 64, kTexFormatRGBA32, 0));
        return texture;
    }

    // The 64 x 32 rectangle at (32, 16) of the texture, 32 pixels per unit.
    Sprite* NewSprite(Texture2D* texture, Vector2f pivot = Vector2f(0.5f, 0.5f),
                      SpriteMeshType type = kSpriteMeshTypeFullRect)
    {
        Sprite* sprite = Produce<Sprite>();
        sprite->Reset();
        sprite->AwakeAfterLoad(4);
        // With 32 pixels per unit the rectangle is 64 / 32 = 2 units wide and 32 / 32 = 1 unit
        // high. About the default centre pivot that gives x from -1 to 1 and y from -0.5 to 0.5,
        // the numbers many tests below rely on.
        sprite->Initialize(texture, Rectf(32, 16, 64, 32), pivot, 0, type, Vector4f(0, 0, 0, 0), false, 32.0f, -1.0f);
        return sprite;
    }

    // Makes a game object with a Transform and puts a fresh renderer on it. The object's instance
    // ID is noted in the fixture's list of created objects. No sprite is set, so the renderer
    // starts at size 1 x 1 in simple draw mode.
    SpriteRenderer* NewRenderer(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        created.push_back(go.GetInstanceID());
        SpriteRenderer* renderer = Produce<SpriteRenderer>();
        go.AddComponentInternal(renderer);
        renderer->Reset();
        return renderer;
    }

    // Counts log lines that contain the text, so a line that holds it twice still counts once. The
    // log grows until ClearLog, hence a test clears it just before the step it measures.
    size_t CountLog(const char* text) const
    {
        size_t count = 0;
        for (const std::string& line : recording.GetLog())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(SpriteTest, QuadOfA64By32RectangleAt32PixelsPerUnit)
{
    SpriteRenderData rd;
    // The second argument shifts the quad; at (0, 0) it is centred on the origin. 64 / 32 gives a
    // width of 2 and 32 / 32 a height of 1, so the corners lie at x = -1 and 1 and y = -0.5 and
    // 0.5.
    rd.GenerateQuadMesh(Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f);
    const MeshSharedData& mesh = *rd.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    // Vertices run row by row from the top: top left, top right, bottom left, bottom right. Sliced
    // meshes further down use another order, so a vertex number means a corner only together with
    // the code that built the mesh.
    const Vector3f corners[4] = {{-1, 0.5f, 0}, {1, 0.5f, 0}, {-1, -0.5f, 0}, {1, -0.5f, 0}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Position(mesh, i), corners[i]) << i;
    ASSERT_EQ(mesh.indices.size(), 6u);
    // Two triangles that share the diagonal from vertex 1 to vertex 2. Swapping two indices within
    // one of them would turn its winding round.
    const uint16_t expected[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::memcmp(mesh.indices.data(), expected, sizeof(expected)), 0);
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh.subMeshes[0].vertexCount, 4u);
    EXPECT_EQ(mesh.GetVertexData().GetChannelMask(), kSpriteMeshChannels);
    // Position and texture coordinate sit in one stream: three floats plus two floats, 12 + 8 = 20
    // bytes.
    EXPECT_EQ(mesh.GetVertexData().GetStream(0).stride, 20u);
    // The transform takes a position back to pixels of the rectangle: a scale of 32 per axis and
    // an offset of 32 in x and 16 in y. Vertex 0 at (-1, 0.5) lands on x = -1 * 32 + 32 = 0 and y
    // = 0.5 * 32 + 16 = 32, the top left corner.
    EXPECT_EQ(rd.uvTransform, Vector4f(32, 32, 32, 16));
    EXPECT_TRUE(rd.IsUVDirty() && rd.IsUploadDirty());

    // A mesh that already has sub-meshes ends with the quad's alone.
    rd.GenerateQuadMesh(Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f);
    EXPECT_EQ(rd.GetMesh()->subMeshes.size(), 1u);
}

TEST_F(SpriteTest, TextureCoordinatesByRotationAndDownscale)
{
    Texture2D* texture = NewTexture();
    // Rect (32, 16, 64, 32) in 128 x 64 at 32 ppu: vertex 0 (-1, 0.5) maps to
    // pixel (32, 48) = (0.25, 0.75); vertex 3 (1, -0.5) to (96, 16) = (0.75,
    // 0.25). The rect spans u 0.25..0.75 and v 0.25..0.75.
    struct Case
    {
        uint32_t rotation;
        float downscale;
        Vector2f uv0, uv3;
    };
    // Vertices 0 and 3 are opposite corners, so together they show how the rectangle is turned.
    // Value 1 mirrors u, 2 mirrors v, 3 mirrors both, and the unknown value 4 gives zero
    // coordinates. The downscale multiplies the result: 0.25 * 0.5 = 0.125 and 0.75 * 0.5 = 0.375.
    const Case cases[] = {
        {0, 1.0f, {0.25f, 0.75f}, {0.75f, 0.25f}},
        {1, 1.0f, {0.75f, 0.75f}, {0.25f, 0.25f}},
        {2, 1.0f, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {3, 1.0f, {0.75f, 0.25f}, {0.25f, 0.75f}},
        {0, 0.5f, {0.125f, 0.375f}, {0.375f, 0.125f}},
        {4, 1.0f, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        // Every case takes a new sprite because its coordinates are still marked dirty. On a
        // sprite that was already prepared the flag would be clear, and the changed settings would
        // not be seen.
        Sprite* sprite = NewSprite(texture);
        SpriteRenderData& rd = sprite->GetRenderData();
        // Only the rotation bits are replaced; the other settings packed into the same word must
        // survive, or the sprite would also change its packing or mesh type.
        rd.settingsRaw = (rd.settingsRaw & ~kSpriteSettingPackingRotationMask) |
                         (c.rotation << kSpriteSettingPackingRotationShift);
        rd.downscaleMultiplier = c.downscale;
        // With false the call generates the texture coordinates but does not touch the device.
        // That is why the coordinate flag is clear afterwards while the upload flag still stands.
        ASSERT_TRUE(sprite->PrepareRenderData(false));
        EXPECT_FALSE(rd.IsUVDirty());
        EXPECT_TRUE(rd.IsUploadDirty());
        EXPECT_EQ(UV(*rd.GetMesh(), 0), c.uv0);
        EXPECT_EQ(UV(*rd.GetMesh(), 3), c.uv3);
    }
}

TEST_F(SpriteTest, BoundsFromTheRectangle)
{
    Sprite* sprite = Produce<Sprite>();
    // Bounds need no texture, only the rectangle, the pivot and the scale: 200 / 100 = 2 units by
    // 100 / 100 = 1 unit, so half extents of 1 and 0.5. The z extent of 0.1 does not come from the
    // rectangle.
    sprite->Initialize(nullptr, Rectf(0, 0, 200, 100), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), false, 100.0f, -1.0f);
    AABB b = sprite->GetBounds();
    EXPECT_EQ(b.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(b.GetExtent(), Vector3f(1, 0.5f, 0.1f));
    // A pivot of (0, 0) puts the origin at the lower left corner, so the box reaches to the right
    // and up and its centre moves to (1, 0.5). The scale of 0 is passed on purpose: the 100 from
    // the first call has to stay in force.
    sprite->Initialize(nullptr, Rectf(0, 0, 200, 100), Vector2f(0, 0), 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), false, 0.0f, -1.0f);
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f) << "pixels per unit 0 keeps the value";
    EXPECT_EQ(sprite->GetBounds().GetCenter(), Vector3f(1, 0.5f, 0));
    // This overload takes the pivot and the two flips as arguments. A flip mirrors the box about
    // the pivot, so the centre changes sign from (1, 0.5) to (-1, -0.5) while the extents stay
    // positive.
    b = sprite->GetBounds(Vector2f(0, 0), true, true);
    EXPECT_EQ(b.GetCenter(), Vector3f(-1, -0.5f, 0));
    EXPECT_EQ(b.GetExtent(), Vector3f(1, 0.5f, 0.1f));
    // Without a texture the UV rectangles are the whole texture.
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(sprite->GetInnerUVs(), Vector4f(0, 0, 1, 1));
}

TEST_F(SpriteTest, OuterAndInnerUVsUseTheDeviceSize)
{
    Texture2D* texture = NewTexture();
    Sprite* sprite = Produce<Sprite>();
    sprite->Initialize(texture, Rectf(32, 16, 64, 32), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                       Vector4f(8, 4, 16, 8), false, 32.0f, -1.0f);
    // The outer rectangle is the sprite's edge over the texture size: 32 / 128, 16 / 64, (32 + 64)
    // / 128 and (16 + 32) / 64. The border has no part in it.
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(0.25f, 0.25f, 0.75f, 0.75f));
    // Inside the border: x (32 + 8) / 128, y (16 + 4) / 64, z (96 - 16) / 128,
    // w (48 - 8) / 64.
    EXPECT_EQ(sprite->GetInnerUVs(), Vector4f(40.0f / 128, 20.0f / 64, 80.0f / 128, 40.0f / 64));
    EXPECT_EQ(sprite->GetPadding(), Vector4f(0, 0, 0, 0));
}

TEST_F(SpriteTest, TightTypeOnSmallRectangleIsTheQuadWithTheTightBit)
{
    Texture2D* texture = NewTexture();
    Sprite* sprite = Produce<Sprite>();
    // A tight mesh is asked for, but the 16 x 16 rectangle ends up with the plain four-vertex
    // quad. The setting bit still records what was asked for, so the bit alone does not tell how
    // the mesh was built.
    sprite->Initialize(texture, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeTight,
                       Vector4f(0, 0, 0, 0), false, 16.0f, -1.0f);
    EXPECT_NE(sprite->GetRenderData().settingsRaw & kSpriteSettingMeshTypeTight, 0u);
    EXPECT_EQ(sprite->GetRenderData().GetMesh()->GetVertexCount(), 4u);
    EXPECT_EQ(sprite->GetRenderData().textureRect, Rectf(0, 0, 16, 16));
    // The physics shape is traced from the pixels all the same (opaque
    // ones: the rect's outline), in units about the pivot.
    ASSERT_EQ(sprite->GetPhysicsShape().size(), 1u);
    // At 16 pixels per unit the rectangle measures 1 x 1 unit, and with the pivot in the middle an
    // outline point cannot lie further than 0.5 from it on either axis. The check leaves open how
    // many points there are and in what order.
    for (const Vector2f& p : sprite->GetPhysicsShape()[0])
        EXPECT_TRUE(std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 0.5f) << p.x << ", " << p.y;
}

TEST_F(SpriteTest, UploadNamesTheBuffersAndIsReadyAfterwards)
{
    Texture2D* texture = NewTexture();
    Sprite* sprite = NewSprite(texture);
    EXPECT_FALSE(sprite->IsRenderDataReady());
    // Cleared here so that the counts below cover this one upload and not the buffers made during
    // setup.
    recording.ClearLog();
    ASSERT_TRUE(sprite->PrepareRenderData(true));
    EXPECT_TRUE(sprite->IsRenderDataReady());
    EXPECT_EQ(CountLog("Sprite-Mesh-VB"), 1u);
    EXPECT_EQ(CountLog("Sprite-Mesh-IB"), 1u);
    const MeshGPUData* buffers = sprite->GetRenderData().GetBuffers();
    ASSERT_NE(buffers->indexBuffer, nullptr);
    // Six 16-bit indices take 12 bytes, and four vertices of 20 bytes take 80. A change of the
    // index type or of the vertex layout shows up in these numbers.
    EXPECT_EQ(buffers->indexBuffer->GetBufferSize(), 12u);
    EXPECT_EQ(buffers->streams[0].buffer->GetBufferSize(), 80u);
    EXPECT_EQ(buffers->streams[0].stride, 20u);

    // Nothing changed: no second upload.
    recording.ClearLog();
    // The first call left the dirty flags clear, so this one has no reason to create device
    // buffers. Were the flags left standing, each frame that prepares the sprite would upload it
    // again.
    sprite->PrepareRenderData(true);
    EXPECT_EQ(CountLog("CreateBuffer"), 0u);

    // An empty index buffer frees the device index buffer.
    SpriteRenderData empty;
    // AcquireWritableMesh hands out a reference, which the caller has to give back with Release
    // once it has finished writing. A reference kept here would make the mesh look shared and
    // force later writes into a copy.
    MeshSharedData* mesh = empty.AcquireWritableMesh();
    // Three vertices and no indices: the upload has to build the vertex buffer, leave the index
    // buffer null and still clear the upload flag, or the same data would count as dirty for ever.
    ASSERT_TRUE(SetSpriteVertexCount(*mesh, 3));
    mesh->Release();
    empty.UploadBuffers();
    EXPECT_EQ(empty.GetBuffers()->indexBuffer, nullptr);
    EXPECT_NE(empty.GetBuffers()->streams[0].buffer, nullptr);
    EXPECT_FALSE(empty.IsUploadDirty());

    // Without a texture there is nothing to prepare.
    SpriteRenderData none;
    EXPECT_FALSE(none.IsReady());
}

TEST_F(SpriteTest, CopyOnWriteWhileANodeHoldsTheMesh)
{
    SpriteRenderData rd;
    rd.GenerateQuadMesh(Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f);
    // Plays the part of a render node: it takes references to the mesh and, just below, to the
    // buffer set. As long as they are held, writers must not change either object in place.
    MeshSharedData* held = rd.AcquireMesh();
    MeshGPUData* heldBuffers = rd.GetBuffers();
    heldBuffers->Acquire();
    // The rectangle is twice as wide, 128 / 32 = 4 units, so vertex 0 moves from x = -1 to x = -2.
    // The two values tell the old mesh and the new one apart in the checks below.
    rd.GenerateQuadMesh(Rectf(0, 0, 128, 32), Vector2f(0, 0), 32.0f);
    EXPECT_NE(rd.GetMesh(), held);
    EXPECT_EQ(Position(*held, 0), Vector3f(-1, 0.5f, 0)) << "the node still draws the old copy";
    EXPECT_EQ(Position(*rd.GetMesh(), 0), Vector3f(-2, 0.5f, 0));
    // The buffer set goes the same way: the holder keeps the old one.
    rd.InvalidateBuffers();
    EXPECT_NE(rd.GetBuffers(), heldBuffers);
    // After the render data has moved on to new objects, the held ones live on these references.
    // They are released last because the checks above still read the old mesh.
    held->Release();
    heldBuffers->Release();
}

TEST_F(SpriteTest, StoredFormReadsBackAndTheCopyOptionWordDirtiesTheRenderData)
{
    Texture2D* texture = NewTexture();
    Sprite* source = NewSprite(texture, Vector2f(0.25f, 0.5f));
    source->SetName("ship");
    // Prepared before it is written, so the bytes hold generated texture coordinates. The
    // comparison of vertex 3 below depends on that, as the copy has no other source for them.
    ASSERT_TRUE(source->PrepareRenderData(true));
    const std::vector<uint8_t> bytes = WriteStreamed(*source);

    struct Case
    {
        uint32_t flags;
        bool dirty;
    };
    // The render data is expected to come back dirty for 0x4000 alone. With the lowest bit added,
    // or with no flag at all, the stored coordinates are taken as they are and nothing is marked.
    for (const Case& c : {Case{0x4000, true}, Case{0x4001, false}, Case{0, false}})
    {
        SCOPED_TRACE(c.flags);
        Sprite* copy = Produce<Sprite>();
        // Gives the copy a small mesh of its own that differs from the stored one, so equality
        // after the read proves that the read replaced it.
        copy->GetRenderData().GenerateQuadMesh(Rectf(0, 0, 1, 1), Vector2f(0, 0), 1.0f);
        copy->PrepareRenderData(true); // no texture: flags stay as they are
        // Both flags are cleared by hand because preparing does nothing without a texture. If the
        // coordinates were still dirty before the read, a dirty flag afterwards would not show
        // that the read had set it.
        copy->GetRenderData().MarkUVsGenerated();
        copy->GetRenderData().UploadBuffers();
        ASSERT_FALSE(copy->GetRenderData().IsUVDirty());
        LogCapture log;
        ReadStreamed(*copy, bytes, c.flags);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(copy->GetRect(), source->GetRect());
        EXPECT_EQ(copy->GetOffset(), source->GetOffset());
        EXPECT_EQ(copy->GetPivot(), source->GetPivot());
        EXPECT_EQ(copy->GetRenderData().textureRect, source->GetRenderData().textureRect);
        EXPECT_EQ(copy->GetRenderData().uvTransform, source->GetRenderData().uvTransform);
        EXPECT_EQ(copy->GetRenderData().GetMesh()->GetVertexCount(), 4u);
        // With the pivot at a quarter of the width, the 2-unit quad reaches from x = -0.5 to 1.5.
        // Vertex 3 is its lower right corner, so an offset lost in storage would show here.
        EXPECT_EQ(Position(*copy->GetRenderData().GetMesh(), 3), Position(*source->GetRenderData().GetMesh(), 3));
        EXPECT_EQ(UV(*copy->GetRenderData().GetMesh(), 3), UV(*source->GetRenderData().GetMesh(), 3));
        EXPECT_EQ(copy->GetRenderData().IsUVDirty(), c.dirty);
    }
}

TEST_F(SpriteTest, StoredMeshOfAnotherLayoutIsRefusedWithTheSpritesName)
{
    Texture2D* texture = NewTexture();
    struct Case
    {
        const char* label;
        // A plain function pointer is enough since the lambdas capture nothing. Each one breaks a
        // single rule of the sprite mesh layout, so a refusal can be traced to that rule.
        void (*spoil)(MeshSharedData&);
    };
    // The good mesh has vertices 0 to 3, six indices and one sub-mesh. Index 4 is therefore the
    // first one out of range, and a count of 7 is one more than there are indices.
    const Case cases[] = {
        {"index past the vertices", [](MeshSharedData& m) { m.indices[5] = 4; }},
        {"two sub-meshes", [](MeshSharedData& m) { m.subMeshes.push_back(m.subMeshes[0]); }},
        {"sub-mesh past the indices", [](MeshSharedData& m) { m.subMeshes[0].indexCount = 7; }},
        {"a colour channel",
         [](MeshSharedData& m) {
             m.GetVertexData().Resize(4, 1u << kShaderChannelColor, 0, kDefaultVertexStreamMasks,
                                      kDefaultVertexChannelFormats);
             // Resize replaces the channels and the storage behind them, so the view of the
             // vertices has to be renewed before the mesh is used or written again.
             m.UpdateVertexView();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Sprite* source = NewSprite(texture);
        source->SetName("bad");
        // No node holds this mesh, so the writable mesh is the sprite's own and the damage is in
        // what WriteStreamed stores. If it were shared, the change would have to go into a copy.
        MeshSharedData* mesh = source->GetRenderData().AcquireWritableMesh();
        c.spoil(*mesh);
        mesh->Release();
        const std::vector<uint8_t> bytes = WriteStreamed(*source);
        Sprite* copy = Produce<Sprite>();
        LogCapture log;
        ReadStreamed(*copy, bytes);
        // A fatal check, because the next lines read the first log entry and would run past the
        // end of an empty list.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        EXPECT_NE(log.Entries()[0].message.find("'bad'"), std::string::npos);
        // A refused mesh is emptied, both vertices and sub-meshes. Drawing code then finds nothing
        // to draw instead of indices that point past the vertices.
        EXPECT_EQ(copy->GetRenderData().GetMesh()->GetVertexCount(), 0u);
        EXPECT_TRUE(copy->GetRenderData().GetMesh()->subMeshes.empty());
    }
}

TEST_F(SpriteTest, UsersHearOfAtlasBindingAndOfDestruction)
{
    Texture2D* texture = NewTexture();
    Texture2D* atlasTexture = NewTexture();
    Sprite* sprite = NewSprite(texture);
    SpriteRenderer* renderer = NewRenderer("r");
    // The renderer is given an instance ID, resolves it, keeps the pointer and enters itself as a
    // user of the sprite. That entry is how it hears of changes and of the sprite's destruction
    // later in this test.
    renderer->SetSprite(sprite->GetInstanceID());
    EXPECT_EQ(sprite->GetUserCount(), 1u);
    EXPECT_EQ(renderer->GetCachedSprite(), sprite);

    // A sprite without tags never asks the atlas manager.
    static int s_Asked;
    static SpriteRenderData* s_Entry;
    s_Asked = 0;
    SpriteRenderData entry;
    // The entry stands for what an atlas holds for this sprite: another texture, another rectangle
    // and the packed settings, but no mesh. What the sprite must take over and what it must keep
    // can so be told apart.
    entry.texture = PPtr<Texture2D>(atlasTexture);
    entry.textureRect = Rectf(0, 0, 64, 32);
    entry.settingsRaw = kSpriteSettingPacked | kSpriteSettingPackingModeRectangle;
    s_Entry = &entry;
    SpriteAtlasHooks hooks;
    hooks.findAtlasForSprite = [](Sprite&) {
        ++s_Asked;
        return InstanceID(77);
    };
    hooks.isAtlasLoaded = [](InstanceID atlas) { return atlas == InstanceID(77); };
    hooks.findSpriteRenderData = [](InstanceID, const std::pair<GUID, int64_t>&) {
        return static_cast<const SpriteRenderData*>(s_Entry);
    };
    SetSpriteAtlasHooks(&hooks);
    sprite->ApplyAtlasRenderData(true);
    EXPECT_EQ(s_Asked, 0);

    const Vector3f before = Position(*sprite->GetRenderData().GetMesh(), 0);
    sprite->GetRenderData().UploadBuffers();
    // Binding looks up the entry through the hooks and copies its texture and rectangle into the
    // sprite. The coordinates are dirty afterwards, as they have to be worked out for the new
    // texture, while positions and sub-meshes stay the sprite's own.
    sprite->SetSpriteAtlas(InstanceID(77));
    EXPECT_EQ(sprite->GetRenderData().texture, PPtr<Texture2D>(atlasTexture));
    EXPECT_EQ(sprite->GetRenderData().textureRect, Rectf(0, 0, 64, 32));
    EXPECT_TRUE(sprite->GetRenderData().IsUVDirty());
    EXPECT_EQ(Position(*sprite->GetRenderData().GetMesh(), 0), before) << "the sprite keeps its mesh";
    EXPECT_EQ(sprite->GetRenderData().GetMesh()->subMeshes.size(), 1u);

    // A static call without a sprite argument; it reaches this sprite because it is alive. It sets
    // the upload flag, so the next prepare with upload builds the device buffers again.
    Sprite::MarkAllSpritesDirty();
    EXPECT_TRUE(sprite->GetRenderData().IsUploadDirty());

    // From here on the sprite pointer is dead, so the checks go through the renderer alone. It has
    // to drop its cached pointer during the destruction, or the next draw would read freed memory.
    DestroyObjectHighLevel(sprite);
    EXPECT_EQ(renderer->GetCachedSprite(), nullptr);
    EXPECT_EQ(renderer->GetRenderDataToDraw(), nullptr);
}

TEST_F(SpriteTest, ScriptCreationRefusesBadRectanglesAndScales)
{
    Texture2D* texture = NewTexture();
    SetScriptingExceptionRaiser(&RecordRaise);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const char* kRect = "Could not create sprite";
    const char* kScale = "PixelToUnits must be set to a positive non-zero value.";
    struct Case
    {
        Rectf rect;
        float ppu;
        const char* raised; // null: made
    };
    // The texture is 128 x 64. An origin of (-8, -8) passes, whereas 100 + 64 = 164 and 40 + 32 =
    // 72 run past the right and top edges. NaN, infinity, zero and negative sizes are refused too.
    // The last case is wrong in both rectangle and scale and pins the order: the rectangle is
    // checked first.
    const Case cases[] = {
        {{0, 0, 64, 32}, 100, nullptr},
        {{-8, -8, 64, 32}, 100, nullptr},
        {{100, 0, 64, 32}, 100, kRect},
        {{0, 40, 64, 32}, 100, kRect},
        {{0, 0, nan, 32}, 100, kRect},
        {{0, 0, 64, inf}, 100, kRect},
        {{0, 0, 0, 32}, 100, kRect},
        {{0, 0, 64, -1}, 100, kRect},
        {{0, 0, 64, 32}, 0, kScale},
        {{0, 0, 64, 32}, nan, kScale},
        {{200, 0, 64, 32}, 0, kRect},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rect.x);
        // Emptied for each case, so that the checks can ask for no exception at all or for exactly
        // one.
        g_Raised.clear();
        Sprite* sprite = CreateSpriteFromScript(texture, c.rect, Vector2f(0.5f, 0.5f), c.ppu, 0, 1, Vector4f());
        if (c.raised == nullptr)
        {
            ASSERT_NE(sprite, nullptr);
            // The sprite was not made by a helper of the fixture, so its ID is added to the list
            // of created objects here.
            created.push_back(sprite->GetInstanceID());
            EXPECT_TRUE(g_Raised.empty());
            EXPECT_NE(sprite->GetSpriteID(), 0u);
            EXPECT_EQ(sprite->GetRenderData().GetMesh()->GetVertexCount(), 4u);
            continue;
        }
        EXPECT_EQ(sprite, nullptr);
        ASSERT_EQ(g_Raised.size(), 1u);
        EXPECT_EQ(g_Raised[0].first, kScriptingArgumentException);
        // rfind with position 0 matches at the start of the string or not at all, so this is a
        // prefix test. The text after the prefix may differ from case to case.
        EXPECT_EQ(g_Raised[0].second.rfind(c.raised, 0), 0u) << g_Raised[0].second;
    }
    EXPECT_EQ(CreateSpriteFromScript(nullptr, Rectf(0, 0, 1, 1), Vector2f(), 1, 0, 0, Vector4f()), nullptr);
    SetScriptingExceptionRaiser(nullptr);
}

// ---- The renderer --------------------------------------------------------------------

TEST_F(SpriteTest, RendererSizeRuleAndSameSpriteAgain)
{
    Texture2D* texture = NewTexture();
    Sprite* a = NewSprite(texture);
    Sprite* b = Produce<Sprite>();
    b->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect, Vector4f(), false,
                  32.0f, -1.0f);
    SpriteRenderer* renderer = NewRenderer("r");
    EXPECT_EQ(renderer->GetSize(), Vector2f(1, 1));
    renderer->SetSprite(a->GetInstanceID());
    // The first sprite sets the size from its own measure, 64 / 32 by 32 / 32 units, in place of
    // the initial 1 x 1.
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    EXPECT_TRUE(renderer->GetWasSpriteAssigned());
    EXPECT_EQ(renderer->GetCachedLocalAABB().GetExtent(), Vector3f(1, 0.5f, 0.1f));
    // Sprite b measures 1 x 1 unit, so a size that followed the sprite would show at once. The
    // user entry moves along: a loses its user and b gains one, and a forgotten removal would
    // leave a calling a renderer that no longer shows it.
    renderer->SetSprite(b->GetInstanceID());
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1)) << "a second sprite keeps the size";
    EXPECT_EQ(b->GetUserCount(), 1u);
    EXPECT_EQ(a->GetUserCount(), 0u);
    // Setting the same sprite again must not enter the renderer a second time. With a count of 2,
    // one later removal would leave a stale user behind.
    renderer->SetSprite(b->GetInstanceID());
    EXPECT_EQ(b->GetUserCount(), 1u);
}

TEST_F(SpriteTest, SlicedBoundsWithFlips)
{
    Texture2D* texture = NewTexture();
    SpriteRenderer* renderer = NewRenderer("r");
    renderer->SetSprite(NewSprite(texture, Vector2f(0.25f, 0.5f))->GetInstanceID());
    renderer->SetSize(Vector2f(4, 2));
    struct Case
    {
        bool flipX, flipY;
        float minX, maxX, minY, maxY;
    };
    // The pivot lies at a quarter of the width, so a size of 4 splits into 1 unit to the left and
    // 3 to the right. A flip in x mirrors that to -3 and 1. A flip in y changes nothing, as the
    // pivot is in the middle of the height.
    const Case cases[] = {
        {false, false, -1, 3, -1, 1},
        {true, false, -3, 1, -1, 1},
        {false, true, -1, 3, -1, 1},
        {true, true, -3, 1, -1, 1},
    };
    for (const Case& c : cases)
    {
        renderer->SetFlipX(c.flipX);
        renderer->SetFlipY(c.flipY);
        // The mode is an argument, so the sliced bounds can be asked for while the renderer itself
        // stays in its initial mode.
        const AABB b = renderer->GetSpriteBounds(SpriteRenderer::kDrawModeSliced);
        EXPECT_FLOAT_EQ(b.GetCenter().x - b.GetExtent().x, c.minX);
        EXPECT_FLOAT_EQ(b.GetCenter().x + b.GetExtent().x, c.maxX);
        EXPECT_FLOAT_EQ(b.GetCenter().y - b.GetExtent().y, c.minY);
        EXPECT_FLOAT_EQ(b.GetCenter().y + b.GetExtent().y, c.maxY);
        EXPECT_FLOAT_EQ(b.GetExtent().z, 0.1f);
    }
}

TEST_F(SpriteTest, SlicedModeDrawsItsOwnQuadOverTheSize)
{
    Texture2D* texture = NewTexture();
    SpriteRenderer* renderer = NewRenderer("r");
    renderer->SetSprite(NewSprite(texture)->GetInstanceID());
    renderer->SetSize(Vector2f(4, 2));
    renderer->SetDrawMode(SpriteRenderer::kDrawModeSliced);
    SpriteRenderData* rd = renderer->GetRenderDataToDraw();
    // The address is compared and not the content: in sliced mode the renderer must draw from
    // render data of its own. Writing a stretched quad into the sprite's data would change all
    // other renderers that show the sprite.
    ASSERT_EQ(rd, &renderer->GetOwnRenderData());
    const MeshSharedData& mesh = *rd->GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    // The size of 4 x 2 about a centre pivot gives corners at x = -2 and 2 and y = -1 and 1.
    // Vertex 0 is the lower left corner here and vertex 2 the upper right one, unlike the sprite's
    // own quad.
    EXPECT_EQ(Position(mesh, 0), Vector3f(-2, -1, 0));
    EXPECT_EQ(Position(mesh, 2), Vector3f(2, 1, 0));
    // The quad grows with the size, but its texture coordinates still cover the sprite's rectangle
    // from 0.25 to 0.75. Without a border there is nothing to slice, so one quad is enough.
    EXPECT_EQ(UV(mesh, 0), Vector2f(0.25f, 0.25f));
    EXPECT_EQ(UV(mesh, 2), Vector2f(0.75f, 0.75f));
    EXPECT_TRUE(renderer->PrepareRenderData(false));
    EXPECT_TRUE(renderer->PrepareRenderData(true));
    // The registry is shared by all renderers, so the test asks for at least one entry and not for
    // an exact number.
    EXPECT_EQ(SpriteRenderer::GetSlicedRenderDataCount() >= 1, true);
}

TEST_F(SpriteTest, KeepingTheWorldSizeSkipsAxesWithoutExtent)
{
    Texture2D* texture = NewTexture();
    SpriteRenderer* renderer = NewRenderer("r");
    renderer->SetSprite(NewSprite(texture)->GetInstanceID());
    Transform* transform = renderer->GetGameObject().QueryTransform();
    transform->SetLocalScale(Vector3f(1, 1, 1));
    // The draw mode changes in the stored data (as an inspector changes it):
    // simple 2 x 1 units become sliced at 4 x 0: x halves, y keeps its scale.
    SpriteRenderer* sliced = NewRenderer("sliced");
    sliced->SetSprite(renderer->GetSprite());
    sliced->SetSize(Vector2f(4, 0));
    sliced->SetDrawMode(SpriteRenderer::kDrawModeSliced);
    ReadStreamed(*renderer, WriteStreamed(*sliced, kIgnoreOwnerReferences), kIgnoreOwnerReferences);
    // The awake compares the size drawn before with the new one and corrects the scale: x becomes
    // 1 * 2 / 4 = 0.5. In y the new size is 0, and dividing by it would put an infinite scale into
    // the transform, so that axis is left alone.
    renderer->AwakeAfterLoad(0);
    EXPECT_EQ(transform->GetLocalScale(), Vector3f(0.5f, 1, 1));
    // An awake after loading never changes the transform.
    renderer->SetDrawMode(SpriteRenderer::kDrawModeSimple);
    renderer->AwakeAfterLoad(1);
    EXPECT_EQ(transform->GetLocalScale(), Vector3f(0.5f, 1, 1));
}

TEST_F(SpriteTest, RenderNodeRefusesTwoMaterialsAndHoldsReferences)
{
    Texture2D* texture = NewTexture();
    SpriteRenderer* renderer = NewRenderer("two");
    Sprite* sprite = NewSprite(texture);
    renderer->SetSprite(sprite->GetInstanceID());
    // The sprite is uploaded first, so that the node made below has ready buffers to take a
    // reference to.
    sprite->PrepareRenderData(true);
    RenderNodePageBuffer pages(kMemTempAlloc);
    RenderNode nodes[1];
    RenderNodeRequest request{renderer, 0.0f, 0, &pages, nodes};

    renderer->SetMaterialCount(2);
    {
        LogCapture log;
        EXPECT_EQ(renderer->AddAsRenderNode(request), -1);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
        EXPECT_EQ(log.Entries()[0].message, "two has more than 1 material attached to its SpriteRenderer. Use Debug "
                                            "Inspector to reset the SpriteRenderer's material list.");
    }
    renderer->SetMaterialCount(1);
    renderer->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    renderer->SetFlipX(true);
    // Read before the node is made. The check then measures the one reference the node adds,
    // whatever number of holders the mesh already had.
    const int32_t before = sprite->GetRenderData().GetMesh()->GetRefCount();
    ASSERT_EQ(renderer->AddAsRenderNode(request), 0);
    const SpriteRenderNodeData* data = static_cast<const SpriteRenderNodeData*>(nodes[0].rendererData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mesh, sprite->GetRenderData().GetMesh());
    EXPECT_EQ(data->mesh->GetRefCount(), before + 1);
    EXPECT_EQ(data->flipX, 1);
    EXPECT_EQ(data->color.g, 0.25f);
    EXPECT_EQ(nodes[0].batchKeys[0], 1u);
    EXPECT_EQ(nodes[0].staticBatchMeshID, int32_t(sprite->GetSpriteID()));
    EXPECT_EQ(nodes[0].cleanup, &CleanupSpriteRenderNode);
    // The node's cleanup function is not run here, so the test gives back what the node took:
    // first the node's own references, then the mesh and the buffer set through the node data.
    // Leaving one out would keep the object alive after the sprite.
    ReleaseRenderNodeReferences(nodes[0]);
    data->mesh->Release();
    data->buffers->Release();
}

TEST_F(SpriteTest, MaskInteractionStencilStates)
{
    struct Case
    {
        int32_t interaction;
        bool exists;
        uint8_t enable, writeMask, func;
    };
    // Value 0 leaves the stencil test off. Values 1 and 2 turn it on with a write mask of 0, so
    // drawing the sprite cannot change the stencil values it is tested against; they differ in the
    // compare function alone. Value 3 is unknown and gets no description.
    const Case cases[] = {{0, true, 0, 255, 8}, {1, true, 1, 0, 4}, {2, true, 1, 0, 5}, {3, false, 0, 0, 0}};
    for (const Case& c : cases)
    {
        GfxStencilState state;
        ASSERT_EQ(GetSpriteMaskStencilDescription(c.interaction, state), c.exists) << c.interaction;
        // When no description exists only the return value counts; what the state then holds is
        // left open.
        if (!c.exists)
            continue;
        EXPECT_EQ(state.stencilEnable, c.enable);
        EXPECT_EQ(state.readMask, 255);
        EXPECT_EQ(state.writeMask, c.writeMask);
        EXPECT_EQ(state.stencilFuncFront, c.func);
        EXPECT_EQ(state.stencilFuncBack, c.func);
    }
}

TEST_F(SpriteTest, TilingRecordsCompareWithinTheThreshold)
{
    SpriteTilingProperty a, b;
    a.adaptiveTilingThreshold = 0.5f;
    // Near 0.5 a float moves in steps of about 6e-8, so adding 1e-7 really gives another number
    // and the records compare equal by tolerance, not by rounding. An added 1e-5 is already
    // outside that tolerance.
    b.adaptiveTilingThreshold = 0.5f + 1e-7f;
    EXPECT_TRUE(a.Equals(b));
    b.adaptiveTilingThreshold = 0.5f + 1e-5f;
    EXPECT_FALSE(a.Equals(b));
    // Copied from a first, so the size is the one difference left and the threshold cannot be what
    // makes the comparison fail.
    b = a;
    b.newSize.x = 1;
    EXPECT_FALSE(a.Equals(b));
}

TEST_F(SpriteTest, RendererStoredFormReadsBack)
{
    Texture2D* texture = NewTexture();
    SpriteRenderer* source = NewRenderer("r");
    source->SetSprite(NewSprite(texture)->GetInstanceID());
    source->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    // Just one of the two flips is set. If reading swapped them or filled both from one value, the
    // pair of checks below would notice.
    source->SetFlipY(true);
    source->SetSize(Vector2f(3, 4));
    source->SetMaskInteraction(2);
    const std::vector<uint8_t> bytes = WriteStreamed(*source, kIgnoreOwnerReferences);
    SpriteRenderer* copy = NewRenderer("c");
    LogCapture log;
    // The same flag goes to the writer and the reader, so both walk the fields in the same way.
    // The copy sits on a game object of its own.
    ReadStreamed(*copy, bytes, kIgnoreOwnerReferences);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(copy->GetSprite(), source->GetSprite());
    EXPECT_EQ(copy->GetColor().b, 0.75f);
    EXPECT_TRUE(copy->GetFlipY());
    EXPECT_FALSE(copy->GetFlipX());
    EXPECT_EQ(copy->GetSize(), Vector2f(3, 4));
    EXPECT_EQ(copy->GetMaskInteraction(), 2);
    EXPECT_TRUE(copy->GetWasSpriteAssigned());
}
} // namespace

namespace
{
// Takes the place of the animation system and remembers what SpriteRenderer::InitializeClass
// registers. A further registration overwrites the one before. The binding pointer is borrowed and
// not freed here.
class RecordingAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& type, int32_t kind, IAnimationBinding* b) override
    {
        // Kept as an address because types are compared by the identity of their record, as the
        // check against TypeOf<SpriteRenderer>() does.
        registeredType = &type;
        registeredKind = kind;
        binding = b;
    }
    const TypeRecord* registeredType = nullptr;
    int32_t registeredKind = 0;
    IAnimationBinding* binding = nullptr;
};

TEST_F(SpriteTest, AnimationBindsOnlyObjectCurvesOnTheSprite)
{
    RecordingAnimation animation;
    // The interface is installed just for the class initialisation and removed right after it, so
    // no global pointer to this stack object stays behind. The binding it recorded is used further
    // on.
    SetIAnimation(&animation);
    SpriteRenderer::InitializeClass();
    SetIAnimation(nullptr);
    ASSERT_NE(animation.binding, nullptr);
    EXPECT_EQ(animation.registeredKind, 23);
    EXPECT_EQ(animation.registeredType, TypeOf<SpriteRenderer>());
    struct Case
    {
        const char* attribute;
        bool pptr, bound;
    };
    // The match is exact: the name must be m_Sprite in that spelling, with no sub-property, and
    // the curve must hold object references. A float curve of the same name is refused, as is any
    // other field of the renderer named here.
    const Case cases[] = {{"m_Sprite", true, true}, {"m_Sprite", false, false}, {"m_sprite", true, false},
                          {"m_Sprite.x", true, false}, {"m_Color", true, false}};
    for (const Case& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(animation.binding->GenerateBinding(core::string(c.attribute), c.pptr, generic), c.bound)
            << c.attribute << c.pptr;
    }

    Texture2D* texture = NewTexture();
    Sprite* sprite = NewSprite(texture);
    SpriteRenderer* renderer = NewRenderer("animated");
    BoundCurve bound;
    // The binding keeps no target of its own; it finds the renderer through this field when a
    // value is set or read.
    bound.targetObject = renderer;
    GenericBinding generic;
    EXPECT_EQ(animation.binding->BindValue(*renderer, generic, bound), TypeOf<Sprite>());
    // The value goes in as an instance ID. That the cached sprite changes too shows that the
    // binding goes through the renderer's normal assignment and does not merely write the stored
    // field.
    animation.binding->SetPPtrValue(bound, sprite->GetInstanceID());
    EXPECT_EQ(animation.binding->GetPPtrValue(bound), sprite->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedSprite(), sprite);
    // Takes down the class state that was set up with the recording interface and sets it up again
    // without one, so later tests find the class initialised and in no touch with this test's
    // object.
    SpriteRenderer::CleanupClass();
    SpriteRenderer::InitializeClass();
}
} // namespace

namespace
{
// The version-1 layout: 20-byte "SpriteVertex" records and UInt16 indices.
struct OldSpriteVertex
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The version goes into the type tree that is written along with the data. The reader
        // finds it there and can so tell that a conversion is needed; the field names are matched
        // in the same way.
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// Carries the type name of the current render data but the older fields, a vertex array and an
// index array. To the reader it therefore looks like render data from an older file.
struct OldSpriteRenderData
{
    dynamic_array<OldSpriteVertex> vertices{kMemTempAlloc};
    dynamic_array<uint16_t> indices{kMemTempAlloc};
    // Four different numbers, unlike any default, so the check can tell that the rectangle arrived
    // and that its parts were not swapped.
    Rectf textureRect = Rectf(1, 2, 3, 4);
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Transfer(textureRect, "textureRect");
    }
};

// A root object for the serializer with the render data under one field name. Writing uses one RD
// and reading another; because type and field name agree, the reader finds the stored data and
// just the render data needs converting.
template<class RD>
struct RenderDataHolder
{
    const TypeRecord* GetType() const { return TypeOf<Sprite>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(rd, "m_RD");
    }
    RD rd;
};

// Writes stored with its own type tree and reads it into target through the
// tolerant reader, as a file of an older layout is read.
template<class Stored, class Target>
void ReadTolerantly(Stored& stored, Target& target)
{
    ReadTolerantlyFromOwnTree(stored, target);
}

TEST_F(SpriteTest, VersionOneVerticesAndIndicesBecomeOneSubMesh)
{
    RenderDataHolder<OldSpriteRenderData> stored;
    // The values rise with the index, so a shifted or swapped vertex is noticed. Vertex 3 gets the
    // position (3, 6, 0) and the coordinates 0.25 * 3 = 0.75 and 1 - 0.75 = 0.25.
    for (int i = 0; i < 4; ++i)
        stored.rd.vertices.push_back({Vector3f(float(i), 2.0f * i, 0), Vector2f(0.25f * i, 1 - 0.25f * i)});
    for (uint16_t index : {0, 1, 2, 2, 1, 3})
        stored.rd.indices.push_back(index);
    RenderDataHolder<SpriteRenderData> target;
    ReadTolerantly(stored, target);
    const MeshSharedData& mesh = *target.rd.GetMesh();
    // The old form has no sub-meshes, so the conversion must make one that spans all 6 indices and
    // 4 vertices as a triangle list. Without it the mesh would fail the layout rules and could not
    // be drawn.
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh.subMeshes[0].vertexCount, 4u);
    EXPECT_EQ(mesh.subMeshes[0].topology, kPrimitiveTriangles);
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    EXPECT_EQ(Position(mesh, 3), Vector3f(3, 6, 0));
    EXPECT_EQ(UV(mesh, 3), Vector2f(0.75f, 0.25f));
    EXPECT_EQ(target.rd.textureRect, Rectf(1, 2, 3, 4));
    EXPECT_TRUE(target.rd.IsMeshLayoutValid());

    // No vertices: the mesh stays as it was.
    RenderDataHolder<OldSpriteRenderData> none;
    RenderDataHolder<SpriteRenderData> kept;
    // A known quad is put in first; its vertex 0 at (-1, 0.5) shows afterwards that the empty
    // stored arrays did not wipe it.
    kept.rd.GenerateQuadMesh(Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f);
    ReadTolerantly(none, kept);
    EXPECT_EQ(kept.rd.GetMesh()->GetVertexCount(), 4u);
    EXPECT_EQ(Position(*kept.rd.GetMesh(), 0), Vector3f(-1, 0.5f, 0));
}
} // namespace

namespace
{
TEST_F(SpriteTest, SheetCarriesTheTextureAndTheMaskSwitch)
{
    Texture2D* texture = NewTexture();
    SpriteRenderer* renderer = NewRenderer("masked");
    renderer->SetSprite(NewSprite(texture)->GetInstanceID());
    const FastPropertyName enabled = ShaderLab_Property("_MaskInteractionEnabled");
    const FastPropertyName texelSize = ShaderLab_Property("_MainTex_TexelSize");
    // The closing 0 follows a 2, so it checks that the switch is written back to 0 when masking
    // ends. A sheet that sets the value and never resets it would pass the first three steps.
    for (int32_t interaction : {0, 1, 2, 0})
    {
        renderer->SetMaskInteraction(interaction);
        // Asked for again after every change, so the test does not rely on an earlier pointer or
        // on earlier property positions.
        const ShaderPropertySheet* sheet = renderer->GetPropertySheet();
        ASSERT_NE(sheet, nullptr);
        const int index = sheet->FindPropertyIndex(enabled.index, kShaderPropFloat);
        ASSERT_GE(index, 0);
        EXPECT_EQ(sheet->GetFloatAt(index), interaction != 0 ? 1.0f : 0.0f) << interaction;
    }
    const ShaderPropertySheet* sheet = renderer->GetPropertySheet();
    float value[4];
    // The vector holds 1 / width, 1 / height, width and height of the texture. Both sizes are
    // powers of two, so the quotients are exact and can be compared for equality.
    sheet->GetVectorAt(sheet->FindPropertyIndex(texelSize.index, kShaderPropVector), value);
    EXPECT_EQ(value[0], 1.0f / 128);
    EXPECT_EQ(value[1], 1.0f / 64);
    EXPECT_EQ(value[2], 128.0f);
    EXPECT_EQ(value[3], 64.0f);
}

TEST_F(SpriteTest, SlicedRendererWithoutTextureGetsAFreshEmptyRenderData)
{
    Texture2D* texture = NewTexture();
    Sprite* sprite = NewSprite(texture);
    SpriteRenderer* renderer = NewRenderer("r");
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetDrawMode(SpriteRenderer::kDrawModeSliced);
    ASSERT_EQ(renderer->GetOwnRenderData().GetMesh()->GetVertexCount(), 4u);
    // Taken as a base line, since the registry may hold entries of other renderers.
    const size_t registered = SpriteRenderer::GetSlicedRenderDataCount();

    // Assigning the field directly tells nobody, so the test calls the renderer's change handler
    // itself on the next line.
    sprite->GetRenderData().texture = PPtr<Texture2D>();
    renderer->OnSpriteChanged();
    EXPECT_FALSE(renderer->GetWasSpriteAssigned());
    // The quad for the lost texture must not remain, so the renderer now has render data without
    // vertices. The registry count is the same as before: the old entry is not left behind and the
    // new one is not missing.
    EXPECT_EQ(renderer->GetOwnRenderData().GetMesh()->GetVertexCount(), 0u);
    EXPECT_EQ(SpriteRenderer::GetSlicedRenderDataCount(), registered);

    // The registry refuses a second entry for the same render data.
    LogCapture log;
    // The render data is registered already, so this call must log its message and leave the count
    // alone. A double entry would keep a pointer in the registry after a single removal.
    SpriteRenderer::AddSlicedRenderData(&renderer->GetOwnRenderData());
    EXPECT_EQ(log.Count(LogType_Warning, "Attempt to insert 9Slice RenderData twice"), 1u);
    EXPECT_EQ(SpriteRenderer::GetSlicedRenderDataCount(), registered);
}
} // namespace

namespace
{
// A component that takes the tiling message in place of a 2D collider
// (ParticleAnimator's class index, whose callback the test sets and clears).
class TilingReceiver : public ParticleAnimator
{
public:
    TilingReceiver(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    // Left empty so that none of the particle animator's own awake work runs; the test needs the
    // component just as a receiver of messages.
    void AwakeAfterLoad(int) override {}
};

// Holds copies of the records, because the message carries a pointer whose target belongs to the
// sender and need not outlive the call.
std::vector<SpriteTilingProperty> g_Tilings;

void RecordTiling(Object*, int, MessageData* data)
{
    // The message data is an integer that carries the address of the tiling record, hence the cast
    // through uintptr_t before it is read.
    g_Tilings.push_back(*reinterpret_cast<const SpriteTilingProperty*>(uintptr_t(data->data)));
}

TEST_F(SpriteTest, TilingMessageReachesTheColliderSide)
{
    MessageHandler& handler = GetMessageHandler();
    // The callback is set for the ParticleAnimator type, the one under which the receiver below is
    // found. ResolveCallbacks follows the change here and again at the end of the test, when the
    // callback is taken out.
    handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnSpriteTilingPropertyChange, &RecordTiling, nullptr);
    handler.ResolveCallbacks();
    g_Tilings.clear();

    Texture2D* texture = NewTexture();
    Sprite* sprite = Produce<Sprite>();
    sprite->Initialize(texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f), 0, kSpriteMeshTypeFullRect,
                       Vector4f(8, 4, 8, 4), false, 32.0f, -1.0f);
    SpriteRenderer* renderer = NewRenderer("tiled");
    // The receiver is a type local to this test, so it is built by hand: memory with the base
    // object label, placement new, then an instance ID. The ID has to exist before it can be noted
    // in the list of created objects.
    void* memory = MemoryAllocate(sizeof(TilingReceiver), 16, kMemBaseObject, 0, __FILE__, __LINE__);
    TilingReceiver* receiver = new (memory) TilingReceiver(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceIDAndRegister(receiver);
    created.push_back(receiver->GetInstanceID());
    // Both components must sit on the same game object, because the renderer sends the tiling
    // message to the components beside it. It is added before SetSprite, which sends the message.
    renderer->GetGameObject().AddComponentInternal(receiver);

    renderer->SetSprite(sprite->GetInstanceID());
    ASSERT_EQ(g_Tilings.size(), 1u);
    const SpriteTilingProperty& t = g_Tilings[0];
    // Lengths are given in units and not in pixels: the border of 8 and 4 pixels at 32 per unit
    // becomes 0.25 and 0.125. Old and new size are equal here, both the 2 x 1 units of the sprite.
    EXPECT_EQ(t.border, Vector4f(0.25f, 0.125f, 0.25f, 0.125f));
    EXPECT_EQ(t.pivot, Vector2f(0.25f, 0.5f));
    EXPECT_EQ(t.oldSize, Vector2f(2, 1));
    EXPECT_EQ(t.newSize, Vector2f(2, 1));
    EXPECT_EQ(t.drawMode, 0);
    EXPECT_EQ(t.adaptiveTilingThreshold, 0.5f);

    // The same sprite again: nothing happens, no message.
    renderer->SetSprite(sprite->GetInstanceID());
    EXPECT_EQ(g_Tilings.size(), 1u);

    // The callback table is global, so the entry is removed. Otherwise tilings sent in later tests
    // would still reach this recorder.
    handler.SetMessageCallback(TypeOf<ParticleAnimator>(), kOnSpriteTilingPropertyChange, nullptr, nullptr);
    handler.ResolveCallbacks();
}
} // namespace

namespace
{
// A version-1 sub-mesh: "isTriStrip" in place of "topology".
struct OldSubMesh
{
    // Counts of a plain quad. They are stored as they are, so the test can see that converting the
    // strip flag leaves its neighbours alone.
    uint32_t firstByte = 0, indexCount = 6, isTriStrip = 1, firstVertex = 0, vertexCount = 4;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    static const char* GetTypeString() { return "SubMesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

// Render data of version 2 with nothing but the sub-mesh array. The outer version keeps the
// conversion of the old vertex arrays out of play, while the elements still say version 1, so the
// sub-mesh conversion is tested alone.
struct SubMeshOnlyRenderData
{
    dynamic_array<OldSubMesh> subMeshes{kMemTempAlloc};
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(subMeshes, "m_SubMeshes", kHideInEditorMask | kAlignBytesFlag);
    }
};

TEST_F(SpriteTest, VersionOneSubMeshTakesItsTopologyFromTheStripFlag)
{
    // Both values of the flag are tried: 1 has to become a triangle strip and 0 a triangle list.
    // Taking one of them as a fixed default would fail the other round.
    for (uint32_t strip : {1u, 0u})
    {
        RenderDataHolder<SubMeshOnlyRenderData> stored;
        stored.rd.subMeshes.push_back(OldSubMesh());
        stored.rd.subMeshes[0].isTriStrip = strip;
        RenderDataHolder<SpriteRenderData> target;
        ReadTolerantly(stored, target);
        ASSERT_EQ(target.rd.GetMesh()->subMeshes.size(), 1u);
        EXPECT_EQ(target.rd.GetMesh()->subMeshes[0].topology, strip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles);
        EXPECT_EQ(target.rd.GetMesh()->subMeshes[0].indexCount, 6u);
    }
}
} // namespace

namespace
{
TEST_F(SpriteTest, NativesAreRegisteredUnderTheirManagedNames)
{
    // Called before any lookup, since the resolver can find just those names that have been
    // registered.
    RegisterInternalCalls_Sprites();
    const char* names[] = {
        "DorodEngine.Sprite::INTERNAL_CALL_Create", "DorodEngine.Sprite::INTERNAL_get_bounds",
        "DorodEngine.Sprite::INTERNAL_get_rect", "DorodEngine.Sprite::get_texture",
        "DorodEngine.Sprite::get_associatedAlphaSplitTexture", "DorodEngine.Sprite::INTERNAL_get_textureRect",
        "DorodEngine.Sprite::get_packed", "DorodEngine.Sprite::get_packingMode",
        "DorodEngine.Sprite::get_packingRotation", "DorodEngine.Sprite::INTERNAL_get_border",
        "DorodEngine.Sprite::get_pixelsPerUnit", "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
        "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
        "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
        "DorodEngine.Sprites.DataUtility::Internal_GetMinSize", "DorodEngine.SpriteRenderer::GetSprite_INTERNAL",
        "DorodEngine.SpriteRenderer::SetSprite_INTERNAL", "DorodEngine.SpriteRenderer::INTERNAL_get_color",
        "DorodEngine.SpriteRenderer::INTERNAL_set_color"};
    for (const char* name : names)
        EXPECT_NE(ScriptingResolveInternalCall(name), nullptr) << name;

    // A null texture gives null, without raising.
    typedef ScriptingObjectPtr (*CreateNative)(ScriptingObjectPtr, void*, void*, float, uint32_t, int32_t, void*);
    const auto create = reinterpret_cast<CreateNative>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Sprite::INTERNAL_CALL_Create")));
    ASSERT_NE(create, nullptr);
    // The recorder is installed so that an exception would be noticed. The null texture has to end
    // in a null result alone, although the rectangle and the scale are fine.
    SetScriptingExceptionRaiser(&RecordRaise);
    g_Raised.clear();
    Rectf rect(0, 0, 1, 1);
    Vector2f pivot(0.5f, 0.5f);
    Vector4f border(0, 0, 0, 0);
    EXPECT_EQ(create(nullptr, &rect, &pivot, 100.0f, 0, 0, &border), nullptr);
    EXPECT_TRUE(g_Raised.empty());
    SetScriptingExceptionRaiser(nullptr);
}
} // namespace
