// One-frame renderers: their initial state, the private property sheet, the
// lists and which cameras cull them, and the canvas batch renderer's nodes
// and draws on the recording device.
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Transform/Transform.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
// A plain one-frame renderer that counts its destructions.
int g_DestroyedIntermediates = 0;

// Heap objects of this class are handed to a list or to a unique_ptr, so the counter shows when an
// owner really deletes one. SetUp resets it to 0, and the tests then compare running totals.
class PlainIntermediate : public IntermediateRenderer
{
public:
    ~PlainIntermediate() override { ++g_DestroyedIntermediates; }
};

// Returns a heap object the caller has to pass on to an owner. The box is given in local space
// around the origin, half a unit to each side, and the matrix carries it to the wanted position.
PlainIntermediate* MakePlainIntermediate(const Vector3f& at, int32_t layer = 0)
{
    auto* renderer = new PlainIntermediate();
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.SetTranslate(at);
    renderer->Initialize(matrix, AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), kInstanceIDNone, layer,
                         kIntermediateNoSceneKey, 1, true);
    return renderer;
}

// The per-camera store the graphics layer installs, kept here.
std::map<int32_t, std::unique_ptr<IntermediateRenderers>> g_TestCameraLists;

// Stands in for the store AddIntermediateRenderer asks for a camera's list. A lookup without
// create leaves the map untouched, so asking about a camera that queued nothing doesn't give it an
// empty list.
IntermediateRenderers* TestCameraLists(int32_t cameraID, bool create)
{
    auto found = g_TestCameraLists.find(cameraID);
    if (found != g_TestCameraLists.end())
        return found->second.get();
    if (!create)
        return nullptr;
    return (g_TestCameraLists[cameraID] = std::make_unique<IntermediateRenderers>()).get();
}

// Installs the per-camera store and a screen manager around each test. Both are reached through
// global setters, so TearDown has to take them back before the objects behind them go.
class IntermediateRendererTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        g_DestroyedIntermediates = 0;
        m_Screen = std::make_unique<ScreenManagerIPhone>(800, 600);
        // The setter gets a bare pointer while m_Screen keeps ownership. TearDown sets it back to
        // null before the fixture's members are destroyed, so no dangling pointer stays installed.
        SetScreenManager(m_Screen.get());
        m_PreviousLists = nullptr;
        SetCameraIntermediateRenderersFunction(&TestCameraLists);
    }
    void TearDown() override
    {
        // The renderers are destroyed before the base fixture is torn down. The map of camera
        // lists is a global, so without the clear that follows, its lists would carry over into
        // the next test.
        GetRendererScene().ClearIntermediateRenderers(0);
        g_TestCameraLists.clear();
        SetCameraIntermediateRenderersFunction(nullptr);
        ClearCanvasBatchMaterialVariants();
        RendererTestBase::TearDown();
        SetScreenManager(nullptr);
    }

    Camera* MakeCamera(const char* name)
    {
        GameObject& gameObject = CreateGameObject(name, "Transform", "Camera", nullptr);
        // Tests keep the returned pointer without deleting it; the object is recorded by instance
        // ID in the list the base fixture provides.
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject.QueryComponent<Camera>();
    }

    // The renderers a camera's cull found among the intermediate ones.
    static std::set<const BaseRenderer*> CulledIntermediates(Camera& camera)
    {
        // Runs a real cull and turns its result into a set of pointers, so tests compare which
        // renderers were found without depending on their order.
        CullResults results;
        camera.Cull(results, 0);
        // The index buffer is read below, so the cull's jobs have to be finished first.
        results.WaitForJobs();
        std::set<const BaseRenderer*> seen;
        // The buffer holds positions in the scene's intermediate node array, not pointers. The
        // nodes must therefore be read before a list is cleared or another renderer is queued.
        const CullingIndexBuffer& buffer = results.sceneBuffers[2];
        const SceneNode* nodes = GetRendererScene().GetIntermediateNodes();
        for (uint32_t i = 0; i < buffer.size; ++i)
            seen.insert(nodes[buffer.data[i]].renderer);
        return seen;
    }

    Material* MakeMaterial()
    {
        Object* object =
            Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object->GetInstanceID());
        return static_cast<Material*>(object);
    }

    std::unique_ptr<ScreenManager> m_Screen;
    void* m_PreviousLists;
};

TEST_F(IntermediateRendererTest, InitializeSetsLayerShadowsBoundsAndVisibility)
{
    struct Case
    {
        int32_t layer;
        uint32_t expectedLayer;
    };
    // Layers 0 to 31 fit a 32-bit mask. 31 is the highest one kept; 32 and -1 lie just outside the
    // range on either side and fall back to layer 0, whose mask is 1.
    for (const Case& c : {Case{5, 5u}, Case{31, 31u}, Case{32, 0u}, Case{-1, 0u}})
    {
        // This renderer is never queued, so the test owns it and the unique_ptr deletes it at the
        // end of each round.
        std::unique_ptr<PlainIntermediate> renderer(MakePlainIntermediate(Vector3f(1, 2, 3), c.layer));
        EXPECT_EQ(renderer->GetLayer(), c.expectedLayer) << c.layer;
        EXPECT_EQ(renderer->GetLayerMask(), 1u << c.expectedLayer) << c.layer;
        EXPECT_EQ(renderer->GetRendererType(), kRendererIntermediate);
        EXPECT_EQ(renderer->GetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift), 1u);
        EXPECT_NE(renderer->GetFlags() & kRendererReceiveShadows, 0u);
        EXPECT_TRUE(renderer->IsVisibleFlagSet());
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        // The local centre (0, 0, 0) is moved by the matrix to (1, 2, 3). The matrix doesn't
        // scale, so the extent stays at 0.5.
        EXPECT_EQ(renderer->GetCachedWorldAABB().m_Center, Vector3f(1, 2, 3));
        EXPECT_EQ(renderer->GetCachedWorldAABB().m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
    }
    // Shadow bits are replaced, not added to.
    PlainIntermediate renderer;
    // Casting mode 2 over a field of 1 would read 3 if the bits were merely OR-ed in, and a
    // receive flag left set would fail the check for false.
    renderer.Initialize(Matrix4x4f::identity, AABB(), kInstanceIDNone, 0, 7, 2, false);
    EXPECT_EQ(renderer.GetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift), 2u);
    EXPECT_EQ(renderer.GetFlags() & kRendererReceiveShadows, 0u);
    EXPECT_EQ(renderer.GetSceneKey(), 7u);
}

TEST_F(IntermediateRendererTest, TransformTypesOfMatrices)
{
    Matrix4x4f scaled = Matrix4x4f::identity;
    // Equal factors on all three axes count as uniform scale, type 1; the next matrix stretches x
    // alone and gives type 2.
    scaled.Get(0, 0) = scaled.Get(1, 1) = scaled.Get(2, 2) = 2.0f;
    Matrix4x4f stretched = Matrix4x4f::identity;
    stretched.Get(0, 0) = 3.0f;
    Matrix4x4f mirrored = Matrix4x4f::identity;
    // Flipping one axis makes the determinant negative while every axis keeps length 1, so the
    // result is 4 alone, without a scale type mixed in.
    mirrored.Get(0, 0) = -1.0f;
    EXPECT_EQ(ComputeIntermediateTransformType(Matrix4x4f::identity), 0);
    EXPECT_EQ(ComputeIntermediateTransformType(scaled), 1);
    EXPECT_EQ(ComputeIntermediateTransformType(stretched), 2);
    EXPECT_EQ(ComputeIntermediateTransformType(mirrored), 4);
}

TEST_F(IntermediateRendererTest, TheSameBlockTwiceKeepsOnePrivateSheetAndOnePublishedReference)
{
    PlainIntermediate renderer;
    ShaderPropertySheet block(kMemShader);
    block.SetFloat(3, 0, 0.5f);
    renderer.SetPropertyBlock(block);
    const ShaderPropertySheet* own = renderer.GetOwnProperties();
    ASSERT_NE(own, nullptr);
    // The renderer copies the values into a sheet of its own. The caller can go on changing its
    // block, and the renderer sees the change at the next SetPropertyBlock.
    EXPECT_NE(own, &block);
    EXPECT_EQ(renderer.GetPropertySheet(), own);
    // The renderer's own reference and the published one.
    EXPECT_EQ(own->GetRefCount(), 2);
    renderer.SetPropertyBlock(block);
    // The second call refills the existing sheet: same pointer, and still two references instead
    // of four.
    EXPECT_EQ(renderer.GetOwnProperties(), own);
    EXPECT_EQ(own->GetRefCount(), 2);

    // A node in flight holds the sheet: a different block copies first, the
    // node's sheet keeps its values.
    ShaderPropertySheet* held = renderer.GetPropertySheet();
    // This reference plays the node's part and brings the count to 3, which tells the renderer
    // that somebody else still reads the sheet.
    held->AddRef();
    block.SetFloat(3, 0, 0.75f);
    renderer.SetPropertyBlock(block);
    EXPECT_NE(renderer.GetOwnProperties(), held);
    EXPECT_EQ(renderer.GetOwnProperties()->GetFloatAt(0), 0.75f);
    EXPECT_EQ(held->GetFloatAt(0), 0.5f);
    // From three references the renderer has given back its own and the published one. Only the
    // one taken above is left, and the Release below ends it.
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
}

TEST_F(IntermediateRendererTest, ClearingFromAnIndexDestroysTheRestAndAnIndexPastTheEndNothing)
{
    IntermediateRenderers list;
    for (int i = 0; i < 3; ++i)
        list.Add(MakePlainIntermediate(Vector3f(float(i), 0, 0), i));
    // A null renderer is ignored: the count stays at 3 and no empty node is appended.
    list.Add(nullptr);
    ASSERT_EQ(list.GetCount(), 3);
    // Add copies the renderer's layer, scene key and bounds into arrays that run parallel, so
    // position 2 describes the third renderer in each of them.
    EXPECT_EQ(list.GetNodes()[2].layer, 2);
    EXPECT_EQ(list.GetNodes()[2].flags, 1u << 30);
    EXPECT_EQ(list.GetNodes()[2].sceneMask, kIntermediateNoSceneKey);
    EXPECT_EQ(list.GetBounds()[2].m_Center, Vector3f(2, 0, 0));

    // 3 is just the count and 7 lies well past it; both must leave the list as it is.
    for (int index : {3, 7})
    {
        list.ClearFrom(index);
        EXPECT_EQ(list.GetCount(), 3) << index;
        EXPECT_EQ(g_DestroyedIntermediates, 0) << index;
    }
    // Index 1 is the first to go, so renderers 1 and 2 are destroyed and the one at position 0
    // keeps its node.
    list.ClearFrom(1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(g_DestroyedIntermediates, 2);
    EXPECT_EQ(list.GetNodes()[0].layer, 0);
    list.ClearFrom(0);
    EXPECT_EQ(g_DestroyedIntermediates, 3);
}

// Camera 0 queues for everyone, a camera ID for that camera alone; clearing
// a camera's list after it rendered and the shared list after the frame
// leaves nothing for the next frame.
TEST_F(IntermediateRendererTest, RenderersQueuedForOneCameraAreSeenByItAloneAndNoneOutlivesItsFrame)
{
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    // Ten units back along z, both cameras have the renderers at x = 0 and x = 1 in view, so a
    // missing one is due to the lists and not to the frustum.
    for (Camera* camera : {a, b})
        camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    const int32_t idA = int32_t(a->GetInstanceID());

    // The second round repeats the first with new renderers; anything left over from the first
    // would turn up in its sets.
    for (int frame = 0; frame < 2; ++frame)
    {
        PlainIntermediate* shared = MakePlainIntermediate(Vector3f(0, 0, 0));
        PlainIntermediate* onlyA = MakePlainIntermediate(Vector3f(1, 0, 0));
        // The list takes ownership. From here on the pointers serve for comparing and are not
        // deleted by the test.
        ASSERT_TRUE(AddIntermediateRenderer(shared, 0));
        ASSERT_TRUE(AddIntermediateRenderer(onlyA, idA));

        EXPECT_EQ(CulledIntermediates(*a), (std::set<const BaseRenderer*>{shared, onlyA})) << frame;
        // A has rendered: its list goes.
        TestCameraLists(idA, false)->ClearFrom(0);
        EXPECT_EQ(CulledIntermediates(*b), (std::set<const BaseRenderer*>{shared})) << frame;
        // A culls again after its own list was emptied and finds just the shared renderer, so its
        // earlier view of the list was not kept.
        EXPECT_EQ(CulledIntermediates(*a), (std::set<const BaseRenderer*>{shared})) << frame;
        // The end of the frame.
        GetRendererScene().ClearIntermediateRenderers(0);
        EXPECT_TRUE(CulledIntermediates(*a).empty()) << frame;
        EXPECT_TRUE(CulledIntermediates(*b).empty()) << frame;
    }
    // Two frames with two renderers each.
    EXPECT_EQ(g_DestroyedIntermediates, 4);

    // A renderer queued while a camera renders joins its culling view at
    // the end: the positions culling handed out stay where they were.
    PlainIntermediate* own = MakePlainIntermediate(Vector3f(0, 0, 0));
    AddIntermediateRenderer(MakePlainIntermediate(Vector3f(0, 0, 0)), 0);
    AddIntermediateRenderer(own, idA);
    // Makes A's list part of the scene's current view. The shared renderer takes position 0 and
    // A's own follows at 1.
    GetRendererScene().SetCameraIntermediateRenderers(TestCameraLists(idA, false));
    ASSERT_EQ(GetRendererScene().GetIntermediateCount(), 2u);
    EXPECT_EQ(GetRendererScene().GetIntermediateNodes()[1].renderer, own);
    PlainIntermediate* late = MakePlainIntermediate(Vector3f(0, 0, 0));
    AddIntermediateRenderer(late, 0);
    ASSERT_EQ(GetRendererScene().GetIntermediateCount(), 3u);
    // The late renderer belongs to the shared list, yet it goes to position 2. Inserting it behind
    // the shared one would move own from 1 to 2 and break indices a cull has already returned.
    EXPECT_EQ(GetRendererScene().GetIntermediateNodes()[1].renderer, own);
    EXPECT_EQ(GetRendererScene().GetIntermediateNodes()[2].renderer, late);
    TestCameraLists(idA, false)->ClearFrom(0);
    GetRendererScene().ClearIntermediateRenderers(0);
    // The four from the loop plus three here: the first shared one, own and late.
    EXPECT_EQ(g_DestroyedIntermediates, 7);

    // B queued, its list destroyed with the camera's data before it renders.
    AddIntermediateRenderer(MakePlainIntermediate(Vector3f(0, 0, 0)), int32_t(b->GetInstanceID()));
    EXPECT_EQ(CulledIntermediates(*b).size(), 1u);
    // Erasing the map entry deletes the list and with it the queued renderer, the eighth. The cull
    // above left this list in the scene's view, so the count of 0 below shows that the view has
    // let go of it.
    g_TestCameraLists.erase(int32_t(b->GetInstanceID()));
    EXPECT_EQ(GetRendererScene().GetIntermediateCount(), 0u);
    EXPECT_EQ(g_DestroyedIntermediates, 8);

    // Without a store, a camera's renderer has nowhere to go.
    SetCameraIntermediateRenderersFunction(nullptr);
    // A refused renderer is destroyed by the call itself, as the count of 9 shows. After false the
    // caller must neither use nor delete it.
    EXPECT_FALSE(AddIntermediateRenderer(MakePlainIntermediate(Vector3f(0, 0, 0)), idA));
    EXPECT_EQ(g_DestroyedIntermediates, 9);
}

// ---- Canvas batches ---------------------------------------------------------------------

class CanvasBatchRendererTest : public IntermediateRendererTest
{
protected:
    void SetUp() override
    {
        IntermediateRendererTest::SetUp();
        // The previous device is kept for TearDown. The buffers are created on the recording
        // device and have to be deleted there as well.
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        GfxBufferDesc desc;
        desc.size = 256;
        m_Vertices = m_Device.CreateBuffer(desc);
        desc.target = kGfxBufferTargetIndex;
        m_Indices = m_Device.CreateBuffer(desc);
    }
    void TearDown() override
    {
        // Batches refer to the buffers, so they go first. Then the buffers are deleted, and the
        // old device is back before the base fixture tears down.
        GetRendererScene().ClearIntermediateRenderers(0);
        m_Device.DeleteBuffer(m_Vertices);
        m_Device.DeleteBuffer(m_Indices);
        SetGfxDevice(m_Previous);
        IntermediateRendererTest::TearDown();
    }

    // The new batch is already queued in the shared list, so ClearIntermediateRenderers(0)
    // destroys it and callers never delete it. With canvasUsers given, the batch also registers
    // there and lets go of its geometry when that list is notified.
    CanvasBatchIntermediateRenderer* MakeBatch(InstanceID material, bool clip, int entries, int16_t order = 4,
                                               AssetUserList* canvasUsers = nullptr)
    {
        CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::Create(
            canvasUsers, m_Vertices, nullptr, 24, m_Indices, Matrix4x4f::identity, order,
            AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), material, 5, 0, false, 0, clip);
        for (int e = 0; e < entries; ++e)
        {
            DrawBuffersRange range;
            // Ranges start 12 bytes apart, the room six 16-bit indices take, so entry 1 begins at
            // byte 12. The drawing test recognises the second draw by that number.
            range.firstIndexByte = uint32_t(e) * 12;
            range.indexCount = 6;
            range.vertexCount = 4;
            // The first entry alone gets the sheet, so a batch with at least one entry adds
            // exactly one reference to m_Sheet, however many entries it has.
            batch->AddBatchEntry(range, e == 0 ? &m_Sheet : nullptr);
        }
        return batch;
    }

    // Fills batch's node into m_Nodes[0]; the answer of the fill.
    uint32_t Fill(CanvasBatchIntermediateRenderer& batch)
    {
        // The answer is 0, the index of the node written, or 0xFFFFFFFF when the batch adds none.
        // There is room for a single node, so each successful fill overwrites the last; a node
        // needed later must be copied out first.
        RenderNodeRequest request{&batch, 0.0f, 0, &m_Pages, m_Nodes};
        return batch.FillRenderNode(request);
    }

    // Declared before m_Device, whose initializer binds to it; members are built in order of
    // declaration.
    GfxDeviceNull m_Null;
    GfxDeviceRecording m_Device{m_Null};
    GfxDevice* m_Previous = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_Indices = nullptr;
    // The fixture's own reference counts as 1. It is a member and not a heap object, so the tests
    // check that the count comes back to exactly 1.
    ShaderPropertySheet m_Sheet{kMemShader};
    RenderNodePageBuffer m_Pages{kMemRenderer};
    RenderNode m_Nodes[1];
};

TEST_F(CanvasBatchRendererTest, ABatchWithoutEntriesOrWithAGoneMaterialOrCanvasAddsNoNode)
{
    Material* material = MakeMaterial();
    EXPECT_EQ(Fill(*MakeBatch(material->GetInstanceID(), false, 0)), 0xFFFFFFFFu);
    // An ID that belongs to no object takes the place of a destroyed material. The batch still
    // holds its entries, and so a reference to the sheet, which the counts below include.
    EXPECT_EQ(Fill(*MakeBatch(InstanceID(987654), false, 2)), 0xFFFFFFFFu);
    CanvasBatchIntermediateRenderer* batch = MakeBatch(material->GetInstanceID(), false, 2);
    batch->ReleaseGeometry();
    EXPECT_EQ(Fill(*batch), 0xFFFFFFFFu);
    // The buffers' canvas goes (its user list stands for it here): both of
    // its batches let go of the buffers and their sheets, and leave the list.
    AssetUserList canvasUsers;
    CanvasBatchIntermediateRenderer* orphan = MakeBatch(material->GetInstanceID(), false, 1, 4, &canvasUsers);
    CanvasBatchIntermediateRenderer* sibling = MakeBatch(material->GetInstanceID(), false, 2, 5, &canvasUsers);
    EXPECT_EQ(Fill(*orphan), 0u);
    ReleaseRenderNodeReferences(m_Nodes[0]);
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(m_Nodes[0]);
    CanvasBatchIntermediateRenderer::CleanupNode(queue, 0);
    queue.GetNodes().clear();
    // The fixture, the batch of the gone material, orphan and sibling hold one each. The batch
    // after ReleaseGeometry holds none, and the node's reference has been returned.
    EXPECT_EQ(m_Sheet.GetRefCount(), 4);
    canvasUsers.NotifyAndClear(0);
    EXPECT_TRUE(canvasUsers.IsEmpty());
    for (CanvasBatchIntermediateRenderer* gone : {orphan, sibling})
    {
        EXPECT_EQ(gone->GetEntryCount(), 0);
        EXPECT_EQ(Fill(*gone), 0xFFFFFFFFu);
    }
    // Only the batch of the gone material still holds the sheet.
    EXPECT_EQ(m_Sheet.GetRefCount(), 2);
    // A batch destroyed while its canvas lives leaves the canvas' list.
    MakeBatch(material->GetInstanceID(), false, 1, 4, &canvasUsers);
    EXPECT_FALSE(canvasUsers.IsEmpty());
    GetRendererScene().ClearIntermediateRenderers(0);
    EXPECT_TRUE(canvasUsers.IsEmpty());
    EXPECT_EQ(m_Sheet.GetRefCount(), 1);
}

TEST_F(CanvasBatchRendererTest, ANodeDrawsEveryEntryFromTheCanvasBuffersAndHoldsItsSheets)
{
    Material* material = MakeMaterial();
    CanvasBatchIntermediateRenderer* batch = MakeBatch(material->GetInstanceID(), false, 2, 9);
    EXPECT_EQ(batch->GetSortingKey(), kRendererDefaultSortingKey);
    // One reference from the fixture and one from the batch's first entry; filling the node adds
    // the third.
    EXPECT_EQ(m_Sheet.GetRefCount(), 2);
    ASSERT_EQ(Fill(*batch), 0u);
    RenderNode& node = m_Nodes[0];
    EXPECT_EQ(node.canvasBatchOrder, 9);
    EXPECT_EQ(node.layer, 5u);
    EXPECT_EQ(node.drawCallback, &CanvasBatchIntermediateRenderer::DrawNode);
    EXPECT_EQ(node.batchCallback, nullptr);
    ASSERT_EQ(node.materialCount, 1);
    EXPECT_EQ(m_Sheet.GetRefCount(), 3);

    // The renderer goes with its list; the node still draws.
    GetRendererScene().ClearIntermediateRenderers(0);
    // The batch's reference is gone, the fixture's and the node's remain. That is what lets the
    // node draw after its renderer was destroyed.
    EXPECT_EQ(m_Sheet.GetRefCount(), 2);
    m_Device.ClearLog();
    CanvasBatchIntermediateRenderer::DrawNode(m_Device, node, 0);
    std::vector<std::string> calls;
    // Keeps just the draws and property calls, cut at the bracket so other arguments don't matter.
    // A draw starting at byte 12 is marked as second, which makes the order of the entries
    // visible.
    for (const std::string& line : m_Device.GetLog())
        if (line.rfind("DrawBuffers(", 0) == 0 || line.rfind("ApplyShaderProperties(", 0) == 0)
            calls.push_back(line.substr(0, line.find('(')) +
                            (line.find("first 12 ") != std::string::npos ? " second" : ""));
    // One property call for two draws: the second entry has no sheet.
    EXPECT_EQ(calls, (std::vector<std::string>{"ApplyShaderProperties", "DrawBuffers", "DrawBuffers second"}));

    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(node);
    // The queue now has the copy whose references are given back below; the reset keeps the local
    // node from naming them too.
    node = RenderNode();
    CanvasBatchIntermediateRenderer::CleanupNode(queue, 0);
    ReleaseRenderNodeReferences(queue[0]);
    queue.GetNodes().clear();
    EXPECT_EQ(m_Sheet.GetRefCount(), 1);
}

// The clip keyword goes on the node's material data as its batch asks; the
// shared material is left as it is, so two batches of one material drawn in
// one frame keep their own setting.
TEST_F(CanvasBatchRendererTest, EachBatchDrawsItsMaterialWithTheClipKeywordAsItAsks)
{
    Material* material = MakeMaterial();
    const int keyword = ShaderKeywordMap::Create(kCanvasClipRectKeyword);
    const InstanceID id = material->GetInstanceID();

    ASSERT_EQ(Fill(*MakeBatch(id, true, 1)), 0u);
    SharedMaterialData* clipping = m_Nodes[0].materials[0].sharedData;
    // The next fill overwrites m_Nodes[0], so the node is copied here and its references can be
    // returned at the end.
    RenderNode clipNode = m_Nodes[0];
    ASSERT_EQ(Fill(*MakeBatch(id, false, 1)), 0u);
    SharedMaterialData* plain = m_Nodes[0].materials[0].sharedData;
    RenderNode plainNode = m_Nodes[0];
    ASSERT_EQ(Fill(*MakeBatch(id, true, 1)), 0u);
    RenderNode clipAgain = m_Nodes[0];

    EXPECT_TRUE(clipping->keywords.IsEnabled(keyword));
    EXPECT_FALSE(plain->keywords.IsEnabled(keyword));
    EXPECT_FALSE(material->IsKeywordEnabled(kCanvasClipRectKeyword));
    // Without clipping no copy is needed, and the node points at the material's own data.
    EXPECT_EQ(plain, material->GetSharedMaterialData());
    // One kept copy per material and flag.
    EXPECT_EQ(clipAgain.materials[0].sharedData, clipping);

    // The material enabling the keyword itself: clipping batches draw its own data.
    material->EnableKeyword(kCanvasClipRectKeyword);
    ASSERT_EQ(Fill(*MakeBatch(id, true, 1)), 0u);
    EXPECT_EQ(m_Nodes[0].materials[0].sharedData, material->GetSharedMaterialData());
    RenderNode own = m_Nodes[0];

    // Each successful fill took references of its own, also where two nodes share one data copy,
    // so all four nodes are cleaned up one by one.
    for (RenderNode* node : {&clipNode, &plainNode, &clipAgain, &own})
    {
        RenderNodeQueue queue(kMemRenderer);
        queue.GetNodes().push_back(*node);
        CanvasBatchIntermediateRenderer::CleanupNode(queue, 0);
        ReleaseRenderNodeReferences(queue[0]);
        queue.GetNodes().clear();
    }

    // The copy of a material that is gone is dropped when another is made.
    EXPECT_EQ(GetCanvasBatchMaterialVariantCount(), 1);
    // The count of 1 just above shows that the copy outlives the nodes that used it. The batches
    // go before the material they name is destroyed.
    GetRendererScene().ClearIntermediateRenderers(0);
    DestroyObjectHighLevel(material, true);
    Material* other = MakeMaterial();
    ASSERT_EQ(Fill(*MakeBatch(other->GetInstanceID(), true, 1)), 0u);
    // The copy for the destroyed material was dropped when this one was made; had both been kept,
    // the count would be 2.
    EXPECT_EQ(GetCanvasBatchMaterialVariantCount(), 1);
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(m_Nodes[0]);
    CanvasBatchIntermediateRenderer::CleanupNode(queue, 0);
    ReleaseRenderNodeReferences(queue[0]);
    queue.GetNodes().clear();
}

TEST_F(CanvasBatchRendererTest, PoolBlocksAreAllReturnedWhenTheListsAreCleared)
{
    Material* material = MakeMaterial();
    // The count covers all batches alive and not just this test's, so the checks compare against
    // the value at the start.
    const int before = GetCanvasBatchIntermediateRendererCount();
    // Odd rounds clip and even ones don't. Each batch takes one reference to the sheet, 301 with
    // the fixture's own, and the last check expects all 300 back.
    for (int i = 0; i < 300; ++i)
        MakeBatch(material->GetInstanceID(), (i & 1) != 0, 1);
    EXPECT_EQ(GetCanvasBatchIntermediateRendererCount(), before + 300);
    GetRendererScene().ClearIntermediateRenderers(0);
    EXPECT_EQ(GetCanvasBatchIntermediateRendererCount(), before);
    EXPECT_EQ(m_Sheet.GetRefCount(), 1);
}
} // namespace
