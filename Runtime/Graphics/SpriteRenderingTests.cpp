// Sprite render nodes and their drawing: vertex colours worked out by hand,
// the batching limits of the sprite nodes, the preparation of nodes through
// the render node queue, and the draws the recording device sees for batched
// and single drawing and for two mask interactions.
#include "Runtime/Graphics/SpriteRendering.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A variable at file level because the colour space query is a plain function and cannot carry
// state of its own.
int s_ColorSpace = 0;
int QueryColorSpace()
{
    return s_ColorSpace;
}

// A mesh of sprite layout with vertices and indices (all 0) and subMeshes
// entries over them.
MeshSharedData* NewMesh(uint32_t vertices, uint32_t indices, int subMeshes = 1)
{
    // The caller owns the one reference it gets back and has to release it, directly or by handing
    // the mesh to a NodeRun.
    MeshSharedData* mesh = NewSharedObject<MeshSharedData>(kMemTempAlloc);
    EXPECT_TRUE(SetSpriteVertexCount(*mesh, vertices));
    mesh->indices.resize_initialized(indices, 0);
    for (int i = 0; i < subMeshes; ++i)
    {
        SubMeshRange sub;
        sub.indexCount = indices;
        sub.vertexCount = vertices;
        mesh->subMeshes.push_back(sub);
    }
    return mesh;
}

// Nodes over meshes with one entry each; they release their meshes.
struct NodeRun
{
    // Nodes keep pointers into data, so the vectors get their full size here and must not grow
    // later. For the same reason a run is used where it is built, not copied.
    explicit NodeRun(const std::vector<MeshSharedData*>& meshes, const std::vector<uint32_t>& masks = {})
        : nodes(meshes.size()), data(meshes.size()), entries(meshes.size())
    {
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            // There is no GPU buffer set, which streamed and batched drawing do not need.
            data[i] = SpriteRenderNodeData{nullptr, meshes[i], ColorRGBAf(1, 1, 1, 1), 0, 0, {0, 0}, 0};
            // Masks may be left out or be fewer than the meshes; the rest get 0, no mask.
            data[i].maskInteraction = i < masks.size() ? masks[i] : 0;
            nodes[i].rendererData = &data[i];
            nodes[i].meshData = meshes[i];
            SetSpriteRenderNodeFunctions(nodes[i]);
            // Entry i names node i, so a test can pass a pointer into the entries with a count of
            // 1 and still reach the right node.
            entries[i].nodeIndex = int32_t(i);
        }
    }
    ~NodeRun()
    {
        // Gives back the single reference taken over from NewMesh. References added during a draw
        // must be balanced by then, or the mesh would outlive the run.
        for (SpriteRenderNodeData& d : data)
            d.mesh->Release();
    }
    std::vector<SpriteBatchGroup> Groups(uint32_t channels, bool permitted = true) const
    {
        // Steps through the run as DrawSpriteRenderNodes does. The step reads the group pushed
        // last and relies on its count being at least 1; a count of 0 would loop forever.
        std::vector<SpriteBatchGroup> groups;
        for (int i = 0; i < int(nodes.size()); i += groups.back().count)
            groups.push_back(FindSpriteBatchGroup(nodes.data(), entries.data(), int(nodes.size()), i, channels,
                                                  permitted));
        return groups;
    }

    std::vector<RenderNode> nodes;
    std::vector<SpriteRenderNodeData> data;
    std::vector<RenderNodeDrawEntry> entries;
};

// Small enough that size never ends a group: with 3 channels each has 12 attributes and 12 index
// bytes. Only the mask or a missing permission can split such a run.
std::vector<MeshSharedData*> Quads(int count)
{
    std::vector<MeshSharedData*> meshes;
    for (int i = 0; i < count; ++i)
        meshes.push_back(NewMesh(4, 6));
    return meshes;
}

// Installs the recording device as both the current and the real device, so that tests can read
// the calls from its log. Objects made through the helpers are tracked by id and destroyed with
// the fixture.
class SpriteRenderingTest : public testing::Test
{
protected:
    SpriteRenderingTest() : recording(null)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
        SetRealGfxDevice(&recording);
        // The renderer module makes its stencil states once graphics are up.
        GlobalCallbacks::Get().engineGraphicsInitialized.Invoke();
    }
    ~SpriteRenderingTest() override
    {
        // The query is removed first so that later tests do not see this one's colour space.
        SetActiveColorSpaceQuery(nullptr);
        // Objects go in reverse order of creation, while the devices are still installed. Looking
        // each id up again skips objects that have already gone, for example together with their
        // game object.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }

    template<class T>
    T* Produce()
    {
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        // Recorded at once, so the object is cleaned up even when an assertion ends the test
        // early.
        created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    SpriteRenderer* NewRenderer(Sprite* sprite)
    {
        GameObject& go = CreateGameObject("sprite", "Transform", nullptr);
        created.push_back(go.GetInstanceID());
        SpriteRenderer* renderer = Produce<SpriteRenderer>();
        // The renderer joins its game object before it is reset and given a sprite. With a null
        // sprite it stays without one, the case the preparation has to skip.
        go.AddComponentInternal(renderer);
        renderer->Reset();
        if (sprite != nullptr)
            renderer->SetSprite(sprite->GetInstanceID());
        return renderer;
    }

    // A full-rect sprite has 4 vertices and 6 indices, numbers the queue test reads back. The
    // texture is created and filled first because Initialize takes it.
    Sprite* NewSprite()
    {
        Texture2D* texture = Produce<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, 0));
        Sprite* sprite = Produce<Sprite>();
        sprite->Reset();
        sprite->AwakeAfterLoad(4);
        sprite->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                           Vector4f(0, 0, 0, 0), false, 32.0f, -1.0f);
        return sprite;
    }

    size_t CountLog(const char* prefix) const
    {
        size_t count = 0;
        // Matches only the start of a line, so a name that appears among the arguments of another
        // call is not counted.
        for (const std::string& line : recording.GetLog())
            if (line.compare(0, std::string(prefix).size(), prefix) == 0)
                ++count;
        return count;
    }

    // Must stay declared before recording, which is constructed from it; members are built in
    // declaration order.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    std::vector<InstanceID> created;
};

TEST_F(SpriteRenderingTest, VertexColourByColourSpace)
{
    // The query returns s_ColorSpace, so a case switches the space by assigning that variable.
    SetActiveColorSpaceQuery(&QueryColorSpace);
    struct Case
    {
        int space;
        ColorRGBAf in;
        uint8_t r, g, b, a;
    };
    // 0.5 to linear: ((0.5 + 0.055) / 1.055)^2.4 = 0.2140, x 255 + 0.5 = 55.1;
    // alpha stays 0.5 (128). 0.04 is below the knee: 0.04 / 12.92 x 255 = 0.79
    // gives 1. Above 1 and below 0 clamp.
    const Case cases[] = {
        {1, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 55, 55, 55, 128},
        {0, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 128, 128, 128, 128},
        {1, ColorRGBAf(0.04f, 1.0f, 2.0f, -1.0f), 1, 255, 255, 0},
        {0, ColorRGBAf(0.0f, 1.0f, 0.25f, 1.0f), 0, 255, 64, 255},
    };
    // The third case covers each branch: 1.0 is passed through exactly, 2.0 becomes about 4.6 and
    // clamps to 255, and the alpha of -1 clamps to 0. In the last, 0.25 gives 64.25 and so 64.
    for (const Case& c : cases)
    {
        s_ColorSpace = c.space;
        const ColorRGBA32 out = ColorToVertexColor(c.in);
        EXPECT_EQ(out, ColorRGBA32(c.r, c.g, c.b, c.a)) << c.space << " " << c.in.r;
    }
}

TEST_F(SpriteRenderingTest, BatchStartsByVertexCountAndChannels)
{
    // Position, colour, texture coordinate 0: C = 3; with texture coordinate
    // 1 as well C = 4; colour and texture coordinate 1 without 0 fill the gap.
    EXPECT_EQ(CountSpriteBatchChannels(13), 3u);
    // 13 | 16 is 29, which has four bits and no gap. 1 | 4 | 16 is 21 and lacks bit 3; filling it
    // gives 29 again.
    EXPECT_EQ(CountSpriteBatchChannels(13 | 16), 4u);
    EXPECT_EQ(CountSpriteBatchChannels(1 | 4 | 16), 4u);
    struct Case
    {
        // channels is the number of channels, as CountSpriteBatchChannels returns it, not a mask.
        uint32_t vertices, indices, channels;
        bool start;
    };
    // The cases sit on both sides of each limit, because the vertex and attribute limits include
    // their value while the index limit does not.
    const Case cases[] = {
        {300, 6, 3, true},      // 3 x 300 = 900
        {300, 6, 4, false},     // 1200
        {301, 6, 1, false},     // never
        {4, 0, 3, false},       // no indices
        {4, 31999, 3, true},    // 63,998 index bytes
        {4, 32000, 3, false},   // 64,000
    };
    for (const Case& c : cases)
    {
        MeshSharedData* mesh = NewMesh(c.vertices, c.indices);
        EXPECT_EQ(IsSpriteBatchStart(*mesh, c.channels), c.start) << c.vertices << " " << c.indices << " " << c.channels;
        mesh->Release();
    }
}

TEST_F(SpriteRenderingTest, GroupsStopBeforeTheIndexLimitAndAtAnotherMask)
{
    {
        // 6,000 indices each: five make 30,000, a sixth would make 36,000.
        std::vector<MeshSharedData*> meshes;
        // With 13 requested, 300 vertices make exactly 900 attributes, so each of these meshes may
        // still start a batch.
        for (int i = 0; i < 7; ++i)
            meshes.push_back(NewMesh(300, 6000));
        NodeRun run(meshes);
        const std::vector<SpriteBatchGroup> groups = run.Groups(13);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].count, 5);
        EXPECT_TRUE(groups[0].batched);
        EXPECT_EQ(groups[0].indices, 30000u);
        EXPECT_EQ(groups[0].vertices, 1500u);
        // The sixth node was refused by the first group and starts the second, which holds it and
        // the seventh with 12,000 indices.
        EXPECT_EQ(groups[1].count, 2);
    }
    {
        // A 301-vertex node joins a batch start but never starts one.
        NodeRun run({NewMesh(4, 6), NewMesh(301, 6), NewMesh(301, 6), NewMesh(4, 6)});
        // The four nodes add up to 610 vertices and 24 indices, far below the group limits, so
        // nothing splits them.
        const std::vector<SpriteBatchGroup> groups = run.Groups(13);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].count, 4);
        NodeRun alone({NewMesh(301, 6), NewMesh(4, 6)});
        const std::vector<SpriteBatchGroup> second = alone.Groups(13);
        ASSERT_EQ(second.size(), 2u);
        // The large mesh comes first here and forms an unbatched group of one; the small mesh
        // after it then starts its own group.
        EXPECT_FALSE(second[0].batched);
    }
    {
        NodeRun run(Quads(4), {1, 1, 2, 2});
        const std::vector<SpriteBatchGroup> groups = run.Groups(13);
        // The break falls between the second and third node, where the mask changes from 1 to 2;
        // the meshes themselves are alike.
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].count, 2);
        EXPECT_EQ(groups[1].count, 2);
        // Without permission every node is its own group.
        EXPECT_EQ(run.Groups(13, false).size(), 4u);
    }
}

TEST_F(SpriteRenderingTest, BatchedRunIsOneDrawAndSingleEntriesDrawEach)
{
    NodeRun run(Quads(3));
    // Only the first node is flipped, which shows that nodes with different flips still share one
    // batch.
    run.data[0].flipX = run.data[0].flipY = 1;
    recording.ClearLog();
    DrawSpriteRenderNodes(recording, run.nodes.data(), run.entries.data(), 3, 13);
    EXPECT_EQ(CountLog("BeginDynamicBatching"), 1u);
    EXPECT_EQ(CountLog("EndDynamicBatching"), 1u);
    // Transform flags: the colour word (the mesh has no colour), bit 5, and
    // bits 6 and 7 for both flips; neither flip leaves 0x22.
    std::vector<std::string> meshes;
    for (const std::string& line : recording.GetLog())
        if (line.compare(0, 16, "DynamicBatchMesh") == 0)
            meshes.push_back(line);
    ASSERT_EQ(meshes.size(), 3u);
    // 4 vertices, 6 indices and the flags: 2 + 32 + 64 + 128 = 226 with both flips, 2 + 32 = 34
    // with none.
    EXPECT_NE(meshes[0].find(", 4, 6, 226, "), std::string::npos) << meshes[0];
    EXPECT_NE(meshes[1].find(", 4, 6, 34, "), std::string::npos) << meshes[1];
    // No chunk draw means the batch was accepted and the run did not fall back to single draws.
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk"), 0u);

    // One entry a call, as the loop gives when sprite batching is off.
    recording.ClearLog();
    // Just the entry pointer moves. The node array stays whole, because nodeIndex counts from its
    // beginning.
    for (int i = 0; i < 3; ++i)
        DrawSpriteRenderNodes(recording, run.nodes.data(), &run.entries[size_t(i)], 1, 13);
    EXPECT_EQ(CountLog("BeginDynamicBatching"), 0u);
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk"), 3u);

    // The single draw alone.
    recording.ClearLog();
    DrawSpriteRenderNode(recording, run.nodes[0], 0);
    EXPECT_EQ(CountLog("DynamicVBO::GetChunk"), 1u);
    EXPECT_EQ(CountLog("DynamicVBO::DrawChunk"), 1u);
}

// A device behind a render thread reads the meshes after the calls: each
// batched mesh is held for the batch and given back through the device after
// the batch's draw, so the node may let go of it at once.
TEST_F(SpriteRenderingTest, BatchedMeshesAreHeldUntilTheDeviceGivesThemBackAfterTheDraw)
{
    NodeRun run(Quads(3));
    recording.ClearLog();
    DrawSpriteRenderNodes(recording, run.nodes.data(), run.entries.data(), 3, 13);
    const std::vector<std::string>& log = recording.GetLog();
    // Starts past the last line, so the test fails if the batch's end was never logged.
    size_t end = log.size();
    std::vector<size_t> releases;
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (log[i].compare(0, 18, "EndDynamicBatching") == 0)
            end = i;
        if (log[i].compare(0, 21, "ReleaseSharedMeshData") == 0)
            releases.push_back(i);
    }
    ASSERT_EQ(releases.size(), 3u) << recording.GetLogText();
    // The positions are collected in rising order, so if the first release follows the end of the
    // batch, all do.
    EXPECT_GT(releases.front(), end);
    for (const SpriteRenderNodeData& d : run.data)
        EXPECT_EQ(d.mesh->GetRefCount(), 1);
}

TEST_F(SpriteRenderingTest, TwoMaskInteractionsDrawTwoGroupsWithTheirStencilStates)
{
    NodeRun run(Quads(4), {1, 1, 2, 2});
    recording.ClearLog();
    DrawSpriteRenderNodes(recording, run.nodes.data(), run.entries.data(), 4, 13);
    // Four nodes with masks 1, 1, 2, 2 make two batches, and the stencil state is set once per
    // group, not per node.
    EXPECT_EQ(CountLog("EndDynamicBatching"), 2u);
    EXPECT_EQ(CountLog("SetStencilState"), 2u);
    std::vector<std::string> stencils;
    for (const std::string& line : recording.GetLog())
        if (line.compare(0, 15, "SetStencilState") == 0)
            stencils.push_back(line);
    ASSERT_EQ(stencils.size(), 2u);
    // Each interaction must select a state of its own; equal lines would mean both groups were
    // masked alike.
    EXPECT_NE(stencils[0], stencils[1]);
    EXPECT_NE(stencils[0].find(", 1"), std::string::npos);

    // No mask: no stencil state.
    NodeRun plain(Quads(2));
    // The log is cleared so that the stencil calls of the masked run are not counted here.
    recording.ClearLog();
    DrawSpriteRenderNodes(recording, plain.nodes.data(), plain.entries.data(), 2, 13);
    EXPECT_EQ(CountLog("SetStencilState"), 0u);
}

TEST_F(SpriteRenderingTest, QueuePreparesSpriteNodesAndSkipsIncompleteMeshes)
{
    Sprite* sprite = NewSprite();
    SpriteRenderer* good = NewRenderer(sprite);
    good->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    good->SetFlipY(true);
    // Without a sprite the renderer is passed over before any mesh is looked at, so it must not
    // add a warning.
    SpriteRenderer* empty = NewRenderer(nullptr);

    Sprite* broken = NewSprite();
    // The render data has to exist before its mesh can be changed.
    broken->PrepareRenderData(true);
    {
        MeshSharedData* mesh = broken->GetRenderData().AcquireWritableMesh();
        ASSERT_NE(mesh, nullptr);
        // A second copy of the sub-mesh makes two, and preparation accepts exactly one.
        mesh->subMeshes.push_back(mesh->subMeshes[0]);
        mesh->Release();
    }
    SpriteRenderer* incomplete = NewRenderer(broken);

    SceneNode scene[3];
    scene[0].renderer = good;
    scene[1].renderer = empty;
    scene[2].renderer = incomplete;
    const int32_t indices[3] = {0, 1, 2};
    // Only the first list is filled; the others keep their defaults.
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    lists[0].indices = indices;
    lists[0].count = 3;
    lists[0].sceneNodes = scene;

    {
        // The inner scope ends the queue's life before the last check, which looks at the
        // references it gave back.
        RenderNodeQueue queue(kMemTempAlloc);
        LogCapture log;
        PrepareRenderNodeQueue(lists, 0, queue);
        // Three renderers, one node: the renderer without a sprite and the one with two sub-meshes
        // leave no gap in the queue.
        ASSERT_EQ(queue.nodeCount, 1);
        const RenderNode& node = queue[0];
        EXPECT_EQ(node.renderer, good);
        EXPECT_EQ(node.batchKeys[0], 3u);
        EXPECT_EQ(node.drawCallback, &DrawSpriteRenderNode);
        EXPECT_EQ(node.batchCallback, &DrawSpriteRenderNodes);
        EXPECT_EQ(node.staticBatchMeshID, int32_t(sprite->GetSpriteID()));
        const SpriteRenderNodeData* data = static_cast<const SpriteRenderNodeData*>(node.rendererData);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->mesh, sprite->GetRenderData().GetMesh());
        EXPECT_EQ(data->color.g, 0.25f);
        EXPECT_EQ(data->flipY, 1);
        EXPECT_EQ(data->flipX, 0);
        EXPECT_NE(data->buffers, nullptr);
        // Exactly one warning, from the changed mesh.
        EXPECT_EQ(log.Count(LogType_Warning, "Incomplete mesh data in Sprite. Please reimport or recreate the Sprite."), 1u);
        // Instanced drawing reads the render data's buffers and its sub-mesh.
        InstancedDrawSetup setup;
        DrawBuffersRange range;
        ASSERT_TRUE(GetSpriteInstancingGeometry(node, 13, 0, setup, range, nullptr));
        EXPECT_EQ(setup.indexBuffer, data->buffers->indexBuffer);
        EXPECT_GE(setup.streamCount, 1);
        EXPECT_EQ(range.indexCount, 6u);
        EXPECT_EQ(range.vertexCount, 4u);
        // One reference belongs to the sprite's render data and one to the node in the queue.
        EXPECT_EQ(sprite->GetRenderData().GetMesh()->GetRefCount(), 2);
    }
    // The queue dropped the node's references.
    EXPECT_EQ(sprite->GetRenderData().GetMesh()->GetRefCount(), 1);
}
TEST_F(SpriteRenderingTest, NeutralRendererColourAndFlipAreGlobalFromStartUp)
{
    // Single draws set neither value: they read the global ones.
    FastPropertyName color, flip;
    // These are separate objects from the names used in drawing; the lookup works because equal
    // strings get the same index.
    color.Init("_RendererColor");
    flip.Init("_Flip");
    const ShaderPropertySheet& global = GetGlobalShaderPropertySheet();
    struct Case
    {
        FastPropertyName name;
        float expected[4];
    };
    const Case cases[] = {{color, {1, 1, 1, 1}}, {flip, {1, 1, 0, 0}}};
    for (const Case& c : cases)
    {
        const int index = global.FindPropertyIndex(c.name.index, kShaderPropVector);
        // A negative index means the property is not in the sheet, and reading it would make no
        // sense, so the test stops here.
        ASSERT_GE(index, 0) << c.name.GetName();
        float value[4];
        global.GetVectorAt(index, value);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(value[i], c.expected[i]) << c.name.GetName() << " " << i;
    }
    // A batch leaves the neutral sheet applied after its draws.
    NodeRun run(Quads(2));
    recording.ClearLog();
    DrawSpriteRenderNodes(recording, run.nodes.data(), run.entries.data(), 2, 13);
    // Has to be a hard assertion, because calling back on an empty log is undefined.
    ASSERT_FALSE(recording.GetLog().empty());
    EXPECT_EQ(recording.GetLog().back().compare(0, 19, "SetShaderProperties"), 0) << recording.GetLog().back();
}
} // namespace
