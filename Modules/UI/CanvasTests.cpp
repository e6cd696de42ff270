// Canvases, canvas groups and canvas renderers on live game objects: the
// driven root rectangle against hand values, nesting and sorting, the group
// alpha walk, the renderer's change masks, its records and counts, and the
// three stored forms.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasEmission.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/CanvasTestObjects.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace UI;

// Every test runs against a 2048 x 1536 screen, which the expected sizes and positions below are
// worked out from. Objects are remembered by instance ID and destroyed after the test.
class CanvasTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        m_Screen = new ScreenManagerIPhone(2048, 1536);
        SetScreenManager(m_Screen);
    }

    void TearDown() override
    {
        // Hierarchies go first, before the meshes and materials they refer to, and while the
        // screen manager is still installed for anything that asks for the display size.
        m_Objects.DestroyAll();
        // IDs are looked up again because a test may already have destroyed the object; a stored
        // pointer would then dangle.
        for (InstanceID id : m_Other)
            if (Object* object = FindObjectInRegistry(id))
                DestroyObjectHighLevel(object);
        // Uninstalled before it is deleted, so the global never points at freed memory.
        SetScreenManager(nullptr);
        delete m_Screen;
    }

    // An active game object with a rect transform under parent (null: a
    // root).
    GameObject* NewUIObject(GameObject* parent, const char* name) { return m_Objects.New(parent, name); }

    template<class T>
    T* Add(GameObject* go)
    {
        // The check is an EXPECT because gtest's ASSERT macros return void and cannot be used in a
        // function that returns a value.
        T* component = AddComponent<T>(*go);
        EXPECT_NE(component, nullptr);
        return component;
    }

    // The mode is set after the component is added, so the canvas first exists with its default
    // world mode and then changes over.
    Canvas* NewCanvas(GameObject* parent, const char* name, int mode)
    {
        GameObject* go = NewUIObject(parent, name);
        Canvas* canvas = Add<Canvas>(go);
        canvas->SetRenderMode(mode);
        return canvas;
    }

    // A mesh of count quads, one sub-mesh each.
    Mesh* NewQuadMesh(int count)
    {
        // Produce only makes the object; Reset and AwakeAfterLoad bring it into a usable state
        // before vertices are given to it.
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(4);
        m_Other.push_back(mesh->GetInstanceID());
        mesh->ResizeVertices(uint32_t(4 * count), 1, 0);
        mesh->SetSubMeshCount(size_t(count));
        for (int s = 0; s < count; ++s)
        {
            // Quad s owns vertices 4s to 4s + 3 and is cut into two triangles. For s = 2 the
            // indices are 8, 9, 10 and 8, 10, 11. The 16-bit indices reach up to 16384 quads.
            const uint16_t b = uint16_t(4 * s);
            const uint16_t indices[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
            mesh->SetIndices(size_t(s), indices, 6, kPrimitiveTriangles);
        }
        // No positions are written to the vertices here, so the bounds are given by hand instead
        // of being worked out from them.
        mesh->SetBounds(AABB(Vector3f(5, 5, 0), Vector3f(5, 5, 0)));
        return mesh;
    }

    // The canvas update's record half: rebuild when flagged, then sync the
    // dirty renderers.
    static void SyncCanvas(Canvas& canvas)
    {
        // The rebuild has to come first: it places the records that the renderers then write their
        // changes into. No batches are made here, so tests using this need neither a device nor
        // the job system.
        canvas.RebuildRenderRecords();
        std::vector<CanvasRenderer*> dirty;
        // Taking also empties the canvas's dirty set, so each renderer is synced once per mark.
        GetCanvasManager().TakeDirtyRenderers(&canvas, dirty);
        for (CanvasRenderer* renderer : dirty)
            renderer->SyncDirtyElement();
    }

    ScreenManager* m_Screen = nullptr;
    CanvasTestObjects m_Objects;
    // Meshes, materials and shaders: objects that belong to no hierarchy and must be destroyed one
    // by one.
    std::vector<InstanceID> m_Other;
};

// Compares by component, so a failure names the axis that is off.
void ExpectVector3Near(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- canvas ----

TEST_F(CanvasTest, NewCanvasDefaults)
{
    // No setter has run on this canvas, so the first block of checks reads what a plain
    // AddComponent leaves behind.
    Canvas* canvas = Add<Canvas>(NewUIObject(nullptr, "canvas"));
    EXPECT_EQ(canvas->GetRenderMode(), kWorldSpace);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_TRUE(canvas->IsRootCanvas());
    // A render order below the list size means that the manager lists the canvas; for one that is
    // not listed the order equals the size.
    EXPECT_EQ(GetCanvasManager().GetRenderOrder(canvas) < GetCanvasManager().GetCanvases().size(), true);
    // Setter limits: 1e-4 at the least, NaN ignored.
    canvas->SetScaleFactor(0.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1e-4f);
    canvas->SetScaleFactor(NAN);
    EXPECT_EQ(canvas->GetScaleFactor(), 1e-4f);
    canvas->SetReferencePixelsPerUnit(-3.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 1e-4f);
    // The consistency check raises the scale factor to 0.001.
    canvas->CheckConsistency();
    // The setter's floor is lower than the check's: 0 was stored as 0.0001, and only the
    // consistency check lifts that to 0.001.
    EXPECT_EQ(canvas->GetScaleFactor(), 0.001f);
}

TEST_F(CanvasTest, ConsistencyCheckGivesTheCanvasARectTransform)
{
    // Put together by hand, because NewUIObject would already give the object a rect transform and
    // leave the check nothing to do.
    GameObject* go = static_cast<GameObject*>(
        Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
    Object* plain = Object::Produce(TypeOf<Transform>(), TypeOf<Transform>(), 0, kMemBaseObject, kCreateObjectDefault);
    go->AddComponentInternal(static_cast<Dorod::Component*>(plain));
    // Made outside the helper, so it has to be handed over to be destroyed with the others.
    m_Objects.Keep(go);
    go->Activate();
    Canvas* canvas = Add<Canvas>(go);
    LogCapture log;
    canvas->CheckConsistency();
    // The plain transform has been replaced by a rect transform, and the log stays empty while
    // that happens.
    EXPECT_NE(canvas->GetRectTransform(), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(CanvasTest, OverlayRootCoversTheDisplay)
{
    Canvas* canvas = NewCanvas(nullptr, "overlay", kScreenSpaceOverlay);
    // With factor 2 the rectangle is 2048 / 2 by 1536 / 2 units and is scaled by 2, so it still
    // covers the display exactly.
    canvas->SetScaleFactor(2.0f);
    RectTransform* rect = canvas->GetRectTransform();
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(canvas->IsRectTransformDriven());
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1024, 768));
    EXPECT_EQ(rect->GetLocalScale(), Vector3f(2, 2, 2));
    // The position is the display's centre in pixels. It has the same numbers as the size delta
    // only because the factor is 2.
    EXPECT_EQ(rect->GetPosition(), Vector3f(1024, 768, 0));
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0, 0));
    EXPECT_EQ(rect->GetAnchorMax(), Vector2f(0, 0));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
    // The pixel rectangle stays in display pixels and is not divided by the scale factor.
    EXPECT_EQ(canvas->GetPixelRect().width, 2048.0f);
    EXPECT_EQ(canvas->GetPixelRect().height, 1536.0f);

    // World space releases the drive.
    canvas->SetRenderMode(kWorldSpace);
    // The drive is released by this update, which is why it is called between changing the mode
    // and checking.
    canvas->UpdateCanvasRectTransform(false);
    EXPECT_FALSE(canvas->IsRectTransformDriven());
}

TEST_F(CanvasTest, CameraModeScaleAndPlacement)
{
    GameObject* cameraObject = NewUIObject(nullptr, "camera");
    Camera* camera = Add<Camera>(cameraObject);
    camera->SetFov(60.0f);
    cameraObject->QueryTransform()->SetPosition(Vector3f(10, 20, 30));
    // The expected scales divide by this height, so the test stops here if the camera sees another
    // one.
    ASSERT_EQ(camera->GetScreenViewportRect().height, 1536.0f);

    Canvas* canvas = NewCanvas(nullptr, "camera canvas", kScreenSpaceCamera);
    canvas->SetCamera(camera->GetInstanceID());
    // Read after the camera is set: a camera-mode canvas without a camera reports overlay, as the
    // end of this test shows.
    EXPECT_EQ(canvas->GetRenderMode(), kScreenSpaceCamera);
    RectTransform* rect = canvas->GetRectTransform();
    // One projection and scale factor with the local scale that must come out.
    struct ScaleCase
    {
        bool orthographic;
        float scaleFactor;
        float expected;
    };
    // 2 x 100 x tan(30 degrees) / 1536 = 0.07517582; orthographic size 5:
    // 10 / 1536.
    const ScaleCase cases[] = {{false, 1.0f, 0.07517582f}, {false, 2.0f, 0.15035164f}, {true, 1.0f, 10.0f / 1536.0f}};
    for (const ScaleCase& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(5.0f);
        canvas->SetScaleFactor(c.scaleFactor);
        canvas->UpdateCanvasRectTransform(true);
        EXPECT_NEAR(rect->GetLocalScale().x, c.expected, 1e-6f);
        // The scale factor trades size against scale: factor 2 halves the size to 1024 x 768 while
        // the perspective scale doubles, so the covered area in the world stays the same.
        EXPECT_EQ(rect->GetSizeDelta(), Vector2f(2048 / c.scaleFactor, 1536 / c.scaleFactor));
    }
    // Placed at the plane distance along the camera's forward axis.
    ExpectVector3Near(rect->GetPosition(), Vector3f(10, 20, 130), 1e-3f);

    // Without its camera the canvas is an overlay.
    canvas->SetCamera(kInstanceIDNone);
    EXPECT_EQ(canvas->GetRenderMode(), kScreenSpaceOverlay);
}

TEST_F(CanvasTest, NestedSortingAndOverrideSorting)
{
    // Follows one nested canvas as it moves from its parent's child list to the manager's list and
    // back again.
    Canvas* root = NewCanvas(nullptr, "root", kWorldSpace);
    root->SetSortingOrder(5);
    Canvas* nested = NewCanvas(root->GetGameObjectPtr(), "nested", kWorldSpace);
    ASSERT_EQ(nested->GetParentCanvas(), root);
    CanvasManager& manager = GetCanvasManager();
    // A reference to the live list, so the counts below see each later change without fetching it
    // again.
    const std::vector<Canvas*>& children = root->GetChildCanvases();
    EXPECT_EQ(std::count(children.begin(), children.end(), nested), 1);
    // An order equal to the list size says that the manager does not list the canvas; it is
    // reached through its parent.
    EXPECT_EQ(manager.GetRenderOrder(nested), manager.GetCanvases().size());

    // A nested canvas reports its sorting root's values and ignores setters.
    EXPECT_EQ(nested->GetSortingOrder(), 5);
    nested->SetSortingOrder(9);
    EXPECT_EQ(nested->GetSortingOrder(), 5);

    // Turning the override on takes the canvas out of the parent's children and into the manager's
    // list. It must be in one of the two and not both, or it would be drawn twice or not at all.
    nested->SetOverrideSorting(true);
    EXPECT_EQ(std::count(children.begin(), children.end(), nested), 0);
    EXPECT_LT(manager.GetRenderOrder(nested), manager.GetCanvases().size());
    nested->SetSortingOrder(9);
    EXPECT_EQ(nested->GetSortingOrder(), 9);
    nested->SetOverrideSorting(false);
    EXPECT_EQ(std::count(children.begin(), children.end(), nested), 1);
    EXPECT_EQ(manager.GetRenderOrder(nested), manager.GetCanvases().size());
    // The 9 set during the override is no longer reported: without it the canvas reads the root's
    // 5 again.
    EXPECT_EQ(nested->GetSortingOrder(), 5);

    // An overlay canvas ignores its sorting layer; an unknown layer reads 0.
    Canvas* overlay = NewCanvas(nullptr, "overlay", kScreenSpaceOverlay);
    overlay->SetSortingLayerID(77);
    EXPECT_EQ(overlay->GetSortingLayerID(), 0);
    root->SetSortingLayerID(12345);
    EXPECT_EQ(root->GetSortingLayerID(), 0);
}

TEST_F(CanvasTest, OverlayCanvasesAreListedBySortingOrder)
{
    // Made in the wrong order on purpose, 5 before 3, so that a list in creation order would fail.
    Canvas* five = NewCanvas(nullptr, "five", kScreenSpaceOverlay);
    five->SetSortingOrder(5);
    Canvas* three = NewCanvas(nullptr, "three", kScreenSpaceOverlay);
    three->SetSortingOrder(3);
    // The insertion tested below looks for a place in a list that is already ordered, so the two
    // existing canvases are sorted first.
    GetCanvasManager().SortCanvases();
    GameObject* go = NewUIObject(nullptr, "new");
    Canvas* added = AddComponent<Canvas>(*go);
    // Taken out and added again with order 3: after the 3, before the 5.
    GetCanvasManager().RemoveCanvas(added);
    // Mode and order are set while the canvas is off the list, so its final place is the work of
    // AddCanvas alone; SortCanvases is not called again.
    added->SetRenderMode(kScreenSpaceOverlay);
    added->SetSortingOrder(3);
    GetCanvasManager().AddCanvas(added);
    CanvasManager& manager = GetCanvasManager();
    // Equal orders keep the sequence of adding: the new 3 goes behind the 3 already listed.
    EXPECT_LT(manager.GetRenderOrder(three), manager.GetRenderOrder(added));
    EXPECT_LT(manager.GetRenderOrder(added), manager.GetRenderOrder(five));
}

TEST_F(CanvasTest, ParentResolutionCountsDisabledCanvasesButNotDestroyedOnes)
{
    // Three canvases in a chain, so that the middle one can drop out in two different ways: by
    // being disabled and by being destroyed.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    Canvas* middle = NewCanvas(root->GetGameObjectPtr(), "middle", kScreenSpaceOverlay);
    Canvas* inner = NewCanvas(middle->GetGameObjectPtr(), "inner", kScreenSpaceOverlay);
    ASSERT_EQ(inner->GetParentCanvas(), middle);
    GameObject* element = NewUIObject(inner->GetGameObjectPtr(), "element");
    CanvasRenderer* renderer = Add<CanvasRenderer>(element);

    // Disabling leaves the inner canvas's parent as it is, but the middle canvas itself loses its
    // parent. The chain from the inner canvas up to the root is broken there.
    middle->SetEnabled(false);
    EXPECT_EQ(inner->GetParentCanvas(), middle);
    EXPECT_EQ(middle->GetParentCanvas(), nullptr);
    // The root's walk climbs from the inner canvas into the disabled one,
    // which has no parent: that subtree is left out.
    root->SetRecordFlags(kCanvasRebuildRecords);
    SyncCanvas(*root);
    EXPECT_TRUE(root->GetRecordSet().records.empty());
    // -1 means that no place in the drawing order has been given, since no canvas above has
    // collected this subtree.
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);

    // The notice is sent by hand, without destroying the game object, so the hierarchy stays and
    // only the middle canvas's part in it ends.
    middle->GameObjectWillBeDestroyed();
    EXPECT_EQ(inner->GetParentCanvas(), root);
    // The flag is raised by hand so that the sync collects the records again with the new parent.
    root->SetRecordFlags(kCanvasRebuildRecords);
    SyncCanvas(*root);
    ASSERT_EQ(root->GetRecordSet().records.size(), 1u);
    // The root's single record is the inner canvas's place. The renderer below it belongs to the
    // inner canvas's own records and does not appear here.
    EXPECT_TRUE(root->GetRecordSet().records[0].placeholder);
}

TEST_F(CanvasTest, StoredForms)
{
    // Each component gets values that differ from its defaults, so a field lost in writing or
    // reading would show.
    Canvas* canvas = NewCanvas(nullptr, "stored", kScreenSpaceCamera);
    canvas->SetPlaneDistance(42.0f);
    CanvasGroup* group = Add<CanvasGroup>(canvas->GetGameObjectPtr());
    group->SetAlpha(0.25f);
    group->SetInteractable(false);
    group->SetIgnoreParentGroups(true);
    CanvasRenderer* renderer = Add<CanvasRenderer>(canvas->GetGameObjectPtr());

    // Canvas: behaviour byte + 3 pad, mode, camera (file 4 + path 8), plane
    // distance, four booleans, bucket size, channels, layer, order, display,
    // aligned: 4 + 4 + 12 + 4 + 4 + 4 + 4 + 4 + 2 + 1 (+ 1) bytes.
    const std::vector<uint8_t> canvasBytes = WriteStreamed(*canvas);
    Canvas* canvasRead = Add<Canvas>(NewUIObject(nullptr, "read"));
    ReadStreamed(*canvasRead, canvasBytes);
    // The stored mode is compared, not GetRenderMode: this canvas has no camera and would report
    // overlay.
    EXPECT_EQ(canvasRead->GetStoredRenderMode(), kScreenSpaceCamera);
    EXPECT_EQ(canvasRead->GetPlaneDistance(), 42.0f);

    const std::vector<uint8_t> groupBytes = WriteStreamed(*group);
    CanvasGroup* groupRead = Add<CanvasGroup>(NewUIObject(nullptr, "group read"));
    ReadStreamed(*groupRead, groupBytes);
    EXPECT_EQ(groupRead->GetAlpha(), 0.25f);
    EXPECT_FALSE(groupRead->GetInteractable());
    // Not set above, so this is the default coming through unchanged next to two flags that were
    // changed.
    EXPECT_TRUE(groupRead->GetBlocksRaycasts());
    EXPECT_TRUE(groupRead->GetIgnoreParentGroups());
    // The game object reference (12), the behaviour's byte padded, 4 bytes
    // of alpha, three flags padded to 4.
    EXPECT_EQ(groupBytes.size(), 24u);

    // The renderer stores only its base under the "Base" node.
    TypeTree rendererTree;
    TypeTreeGenerator rendererGenerator(0, rendererTree);
    renderer->VirtualRedirectTransfer(rendererGenerator);
    EXPECT_STREQ(rendererTree.Root().Name(), "Base");
    EXPECT_STREQ(rendererTree.Root().FirstChild().Name(), "m_GameObject");
    // The first child has no sibling, so the game object reference is the whole stored form;
    // colour, mesh and materials are not saved.
    EXPECT_TRUE(rendererTree.Root().FirstChild().NextSibling().IsNull());
    // Twelve bytes are that one reference: a file number of 4 and a path of 8.
    EXPECT_EQ(WriteStreamed(*renderer).size(), 12u);

    // Tolerant reading, current and version 2 (channels become 25); the
    // channel flag is kept to its five bits.
    TypeTree tree;
    // The tree describes the canvas's current fields. It is used twice: for the list of names here
    // and, with its version changed, for the tolerant reader below.
    TypeTreeGenerator generator(0, tree);
    canvas->VirtualRedirectTransfer(generator);
    std::vector<std::string> names;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
        names.push_back(field.Name());
    // Compared as a whole list, so a renamed, added or reordered field fails too.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_RenderMode", "m_Camera", "m_PlaneDistance",
                                               "m_PixelPerfect", "m_ReceivesEvents", "m_OverrideSorting",
                                               "m_OverridePixelPerfect", "m_SortingBucketNormalizedSize",
                                               "m_AdditionalShaderChannelsFlag", "m_SortingLayerID",
                                               "m_SortingOrder", "m_TargetDisplay"}));
    for (int version : {3, 2})
    {
        SCOPED_TRACE(version);
        // Only the version number in the tree changes; the bytes are the same in both rounds. A
        // difference in the channels can therefore come from the version alone.
        tree.GetNode(tree.Root()).m_Version = int16_t(version);
        dynamic_array<uint8_t> data(kMemSerialization);
        data.assign(canvasBytes.data(), canvasBytes.data() + canvasBytes.size());
        MemoryCacheReader source(data);
        Canvas* read = Add<Canvas>(NewUIObject(nullptr, "tolerant"));
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, canvasBytes.size());
        read->VirtualRedirectTransfer(reader);
        reader.End();
        EXPECT_EQ(read->GetPlaneDistance(), 42.0f);
        // The written canvas had no channels, so the current version reads 0, and version 2 gives
        // 25 whatever was stored. 25 is 16 + 8 + 1 and fits into the five bits.
        EXPECT_EQ(read->GetAdditionalShaderChannels(), version == 2 ? 25 : 0);
    }
}

// ---- canvas group ----

TEST_F(CanvasTest, GroupAlphaWalk)
{
    // Two groups stand above the leaf, each at 0.5, and the cases switch the inner one through its
    // settings.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    GameObject* outer = NewUIObject(root->GetGameObjectPtr(), "outer");
    GameObject* inner = NewUIObject(outer, "inner");
    GameObject* leaf = NewUIObject(inner, "leaf");
    CanvasGroup* outerGroup = Add<CanvasGroup>(outer);
    CanvasGroup* innerGroup = Add<CanvasGroup>(inner);
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    Transform* leafTransform = leaf->QueryTransform();
    // With no stop transform the walk goes up to the top: 1 x 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(GetCanvasGroupAlpha(leafTransform, nullptr, 1.0f), 0.25f);
    innerGroup->SetIgnoreParentGroups(true);
    // Ignoring parents ends the walk after the inner group. The start value 3 counts as 1, since
    // the result is 0.5 and not 1.5.
    EXPECT_FLOAT_EQ(GetCanvasGroupAlpha(leafTransform, nullptr, 3.0f), 0.5f);
    innerGroup->SetIgnoreParentGroups(false);
    innerGroup->SetEnabled(false);
    // A disabled group is passed over, and the walk goes on to the outer one: 1 x 0.5.
    EXPECT_FLOAT_EQ(GetCanvasGroupAlpha(leafTransform, nullptr, 1.0f), 0.5f);
    innerGroup->SetEnabled(true);
    // The stop transform is not included.
    EXPECT_FLOAT_EQ(GetCanvasGroupAlpha(leafTransform, inner->QueryTransform(), 1.0f), 1.0f);

    // A group between two canvases reaches the inner canvas' inherited alpha;
    // one below the inner canvas does not.
    Canvas* nested = NewCanvas(inner, "nested", kScreenSpaceOverlay);
    ASSERT_EQ(nested->GetParentCanvas(), root);
    // The nested canvas hangs below both groups and takes 0.5 x 0.5 from them.
    EXPECT_FLOAT_EQ(nested->GetInheritedGroupAlpha(), 0.25f);
    GameObject* below = NewUIObject(nested->GetGameObjectPtr(), "below");
    Add<CanvasGroup>(below)->SetAlpha(0.1f);
    EXPECT_FLOAT_EQ(nested->GetInheritedGroupAlpha(), 0.25f);
}

TEST_F(CanvasTest, GroupAlphaIsClampedAndAnnouncedOnChange)
{
    // The renderer and the group share one object, so each alpha change should reach exactly one
    // record, at index 0.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    GameObject* element = NewUIObject(root->GetGameObjectPtr(), "element");
    CanvasRenderer* renderer = Add<CanvasRenderer>(element);
    // A group on the canvas' own object counts for the canvas, not for its
    // elements; this one sits on the element.
    CanvasGroup* group = Add<CanvasGroup>(element);
    group->SetAlpha(0.5f);
    SyncCanvas(*root);
    EXPECT_FLOAT_EQ(root->GetRecordSet().records.at(0).inheritedAlpha, 0.5f);

    group->SetAlpha(1.5f);
    // 1.5 is stored as 1, and since the value held before was 0.5 this counts as a change and
    // marks the renderer.
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_NE(renderer->GetChangeMask() & kRendererGroupAlphaChanged, 0);
    SyncCanvas(*root);
    EXPECT_FLOAT_EQ(root->GetRecordSet().records.at(0).inheritedAlpha, 1.0f);
    group->SetAlpha(1.5f);
    // The second 1.5 is clamped to the 1 already held. The comparison works on the clamped value,
    // so nothing is marked.
    EXPECT_EQ(renderer->GetChangeMask(), 0);
    group->SetAlpha(-2.0f);
    EXPECT_EQ(group->GetAlpha(), 0.0f);
}

// ---- canvas renderer ----

TEST_F(CanvasTest, RendererSettersMarkTheirBits)
{
    // A sync after each step empties the mask, so every check sees only what the one setter before
    // it marked.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    CanvasRenderer* renderer = Add<CanvasRenderer>(NewUIObject(root->GetGameObjectPtr(), "element"));
    // Before the first sync the renderer has no record, hence no depth.
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
    SyncCanvas(*root);
    EXPECT_EQ(renderer->GetAbsoluteDepth(), 0);
    EXPECT_EQ(renderer->GetChangeMask(), 0);

    // The colour marks even when unchanged; Clear on white still marks it.
    renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer->GetChangeMask(), kRendererMaskColour);
    SyncCanvas(*root);
    renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer->GetChangeMask(), kRendererMaskColour);
    SyncCanvas(*root);
    renderer->Clear();
    // Masked with the colour bit, because Clear may mark other things as well; the checks on
    // SetColor compare the whole mask.
    EXPECT_EQ(renderer->GetChangeMask() & kRendererColourChanged, kRendererColourChanged);
    EXPECT_EQ(renderer->GetColor().a, 1.0f);
    SyncCanvas(*root);

    // Material indices: the count is out of bounds; the same material does
    // not mark.
    Mesh* material = NewQuadMesh(1);
    {
        LogCapture log;
        // The material count is still 0, so even index 0 is out of bounds. The call logs an error
        // and marks nothing.
        renderer->SetMaterial(material, 0);
        EXPECT_EQ(log.Count(LogType_Error, "Failed setting material. Index is out of bounds."), 1u);
        EXPECT_EQ(renderer->GetChangeMask(), 0);
    }
    // Changing the count marks the renderer too. The sync below clears that, so the next mask
    // belongs to SetMaterial alone.
    renderer->SetMaterialCount(2);
    SyncCanvas(*root);
    renderer->SetMaterial(material, 1);
    // The renderer keeps the instance ID, so a mesh serves as the material here: no type is
    // checked and nothing is drawn.
    EXPECT_EQ(renderer->GetMaterial(1), material->GetInstanceID());
    EXPECT_EQ(renderer->GetChangeMask(), kRendererMaskMaterials);
    SyncCanvas(*root);
    renderer->SetMaterial(material, 1);
    EXPECT_EQ(renderer->GetChangeMask(), 0);

    // Clipping and cull filter unchanged values.
    renderer->EnableRectClipping(Rectf(0, 0, 5, 5));
    // The first clipping call did change something. It is synced away so that the repeated call
    // can be seen to mark nothing.
    SyncCanvas(*root);
    renderer->EnableRectClipping(Rectf(0, 0, 5, 5));
    // The renderer was never culled, so this too sets the value it already has.
    renderer->SetCull(false);
    EXPECT_EQ(renderer->GetChangeMask(), 0);

    // HasMoved after a move, not after a colour change alone.
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_FALSE(renderer->HasMoved());
    SyncCanvas(*root);
    // HasMoved follows the transform, with no setter of the renderer being called; the sync that
    // takes over the new matrix resets it.
    renderer->GetGameObject().QueryTransform()->SetPosition(Vector3f(3, 4, 0));
    EXPECT_TRUE(renderer->HasMoved());
    SyncCanvas(*root);
    EXPECT_FALSE(renderer->HasMoved());
}

TEST_F(CanvasTest, RendererCountsAndSubMeshes)
{
    // Checks how a renderer's mesh adds to the vertex and index totals of its canvas as mesh, cull
    // state and pop instruction change.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    CanvasRenderer* renderer = Add<CanvasRenderer>(NewUIObject(root->GetGameObjectPtr(), "element"));
    SyncCanvas(*root);
    CanvasRecordSet& set = root->GetRecordSet();

    Mesh* nine = NewQuadMesh(9);
    {
        LogCapture log;
        renderer->SetMesh(nine);
        EXPECT_EQ(log.Count(LogType_Warning,
                            "Mesh '" + std::string(nine->GetName()) +
                                "' has more than the 8 submeshes. Extra submeshes will be ignored."),
                  1u);
    }
    // Nine materials for nine sub-meshes, so the limit of eight comes from the renderer and not
    // from a shortage on either side.
    renderer->SetMaterialCount(9);
    SyncCanvas(*root);
    // Eight sub-meshes count: 8 x 4 = 32 vertices and 8 x 6 = 48 indices. The ninth is left out of
    // the totals as well as of the used count.
    EXPECT_EQ(set.vertexTotal, 32);
    EXPECT_EQ(set.indexTotal, 48);
    EXPECT_EQ(set.records.at(0).usedCount, 8);

    renderer->SetCull(true);
    SyncCanvas(*root);
    // A culled renderer gives back its whole share but keeps its mesh, so ending the cull restores
    // 32 without setting the mesh again.
    EXPECT_EQ(set.vertexTotal, 0);
    renderer->SetCull(false);
    SyncCanvas(*root);
    EXPECT_EQ(set.vertexTotal, 32);

    // A pop instruction draws twice: a pop record and doubled totals.
    renderer->SetHasPopInstruction(true);
    SyncCanvas(*root);
    ASSERT_EQ(set.records.size(), 2u);
    // Setting the mesh again now that both records exist counts it for each of them: 2 x 32
    // vertices and 2 x 48 indices.
    renderer->SetMesh(nine);
    SyncCanvas(*root);
    EXPECT_EQ(set.vertexTotal, 64);
    EXPECT_EQ(set.indexTotal, 96);
}

// A colour change reaches the main and the pop record, asks for new batches
// and leaves every other field of the records as it was.
TEST_F(CanvasTest, RendererColourReachesBothRecordsAndNothingElse)
{
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    CanvasRenderer* renderer = Add<CanvasRenderer>(NewUIObject(root->GetGameObjectPtr(), "element"));
    renderer->SetHasPopInstruction(true);
    renderer->SetMesh(NewQuadMesh(2));
    renderer->SetMaterialCount(2);
    // Moved off the origin, so a matrix wrongly reset by the colour change would differ from the
    // one saved.
    renderer->GetGameObject().QueryTransform()->SetPosition(Vector3f(3, 4, 0));
    SyncCanvas(*root);
    CanvasRecordSet& set = root->GetRecordSet();
    ASSERT_EQ(set.records.size(), 2u);
    // A copy, not a reference: the sync below writes into the same records.
    const std::vector<CanvasRenderData> before = set.records;
    const int32_t vertices = set.vertexTotal;
    // Cleared so that the flags seen afterwards come from the colour change alone.
    set.flags = 0;

    const ColorRGBAf colour(0.25f, 0.5f, 0.75f, 0.5f);
    renderer->SetColor(colour);
    SyncCanvas(*root);
    EXPECT_EQ(renderer->GetChangeMask(), 0);
    // Only batches are asked for. Collecting the records again would be wasted work, as the
    // hierarchy has not changed.
    EXPECT_EQ(set.flags, kCanvasRebuildBatches);
    EXPECT_EQ(set.vertexTotal, vertices);
    for (size_t i = 0; i < 2; ++i)
    {
        const CanvasRenderData& record = set.records[i];
        // Compared bit by bit: the colour must arrive unchanged, without rounding or conversion.
        EXPECT_EQ(std::memcmp(&record.colour, &colour, sizeof(colour)), 0);
        CanvasRenderData expected = before[i];
        expected.colour = colour;
        EXPECT_EQ(std::memcmp(&record.matrix, &expected.matrix, sizeof(record.matrix)), 0);
        EXPECT_EQ(record.canvasMin, expected.canvasMin);
        EXPECT_EQ(record.canvasMax, expected.canvasMax);
        EXPECT_EQ(record.meshData, expected.meshData);
        EXPECT_EQ(record.usedCount, expected.usedCount);
        EXPECT_EQ(record.inheritedAlpha, expected.inheritedAlpha);
    }
}

TEST_F(CanvasTest, RecordsFollowTheHierarchyWithPopRecordsLast)
{
    // The hierarchy mixes a parent with a pop instruction, a child, a nested canvas and a later
    // sibling, so each kind of record has to find its place.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    GameObject* parent = NewUIObject(root->GetGameObjectPtr(), "parent");
    CanvasRenderer* parentRenderer = Add<CanvasRenderer>(parent);
    CanvasRenderer* child = Add<CanvasRenderer>(NewUIObject(parent, "child"));
    Canvas* nested = NewCanvas(root->GetGameObjectPtr(), "nested", kScreenSpaceOverlay);
    CanvasRenderer* inNested = Add<CanvasRenderer>(NewUIObject(nested->GetGameObjectPtr(), "in nested"));
    CanvasRenderer* last = Add<CanvasRenderer>(NewUIObject(root->GetGameObjectPtr(), "last"));
    parentRenderer->SetHasPopInstruction(true);
    SyncCanvas(*root);
    // The nested canvas keeps its own record set, which syncing the root does not fill; its
    // renderer would have no place yet.
    SyncCanvas(*nested);

    // parent, child, parent's pop record, the nested canvas, last.
    const CanvasRecordSet& set = root->GetRecordSet();
    ASSERT_EQ(set.records.size(), 5u);
    EXPECT_EQ(parentRenderer->GetMainLink().recordIndex, 0);
    EXPECT_EQ(child->GetMainLink().recordIndex, 1);
    // The pop record comes after the whole subtree of its renderer and not right behind the main
    // record: the child at 1 lies between 0 and 2.
    EXPECT_EQ(parentRenderer->GetPopLink().recordIndex, 2);
    EXPECT_TRUE(set.records[3].placeholder);
    EXPECT_EQ(last->GetMainLink().recordIndex, 4);
    // Depths run through the nested canvas at its place.
    EXPECT_EQ(parentRenderer->GetAbsoluteDepth(), 0);
    EXPECT_EQ(child->GetAbsoluteDepth(), 1);
    // The nested canvas takes place 3 in the root, and the element is the first in its own canvas:
    // 3 + 0.
    EXPECT_EQ(inNested->GetAbsoluteDepth(), 3);
    EXPECT_EQ(last->GetAbsoluteDepth(), 4);
}

TEST_F(CanvasTest, ChangesWhileInactiveAreAppliedLater)
{
    // A change made on an inactive object must not be lost; it waits in the mask until the object
    // is active again.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    GameObject* element = NewUIObject(root->GetGameObjectPtr(), "element");
    CanvasRenderer* renderer = Add<CanvasRenderer>(element);
    SyncCanvas(*root);
    element->SetActive(false);
    renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
    // Called directly on the inactive renderer: it returns without writing the record and leaves
    // the bit set.
    renderer->SyncDirtyElement();
    EXPECT_NE(renderer->GetChangeMask() & kRendererColourChanged, 0);
    element->SetActive(true);
    SyncCanvas(*root);
    // After activation an ordinary sync finds the renderer dirty again, writes the waiting colour
    // and clears the mask.
    EXPECT_EQ(renderer->GetChangeMask(), 0);
    EXPECT_EQ(root->GetRecordSet().records.at(0).colour.g, 1.0f);
    EXPECT_EQ(root->GetRecordSet().records.at(0).colour.r, 0.0f);
}

// A renderer made inactive while its canvas's records are collected again
// (here because another renderer comes) is left out of them; active again
// under the same canvas, it is collected again, at its place.
TEST_F(CanvasTest, ARendererActiveAgainAfterARebuildWithoutItIsCollectedAgain)
{
    // Unlike the test before, the records are collected again while the element is inactive, so
    // there is no old record to come back to.
    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    GameObject* element = NewUIObject(root->GetGameObjectPtr(), "element");
    CanvasRenderer* renderer = Add<CanvasRenderer>(element);
    SyncCanvas(*root);
    // The starting place, to be compared with the one after the return.
    ASSERT_EQ(renderer->GetMainLink().recordIndex, 0);
    element->SetActive(false);
    CanvasRenderer* later = Add<CanvasRenderer>(NewUIObject(root->GetGameObjectPtr(), "later"));
    SyncCanvas(*root);
    EXPECT_EQ(root->GetRecordSet().records.size(), 1u);
    // The new renderer moves up to index 0, because the inactive one no longer takes a place.
    EXPECT_EQ(later->GetMainLink().recordIndex, 0);
    // Being left out resets the depth to -1, as for a renderer that was never collected.
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);

    element->SetActive(true);
    SyncCanvas(*root);
    ASSERT_EQ(root->GetRecordSet().records.size(), 2u);
    // The place follows the hierarchy and not the time of activation: the element was made first
    // and pushes the later one back to 1.
    EXPECT_EQ(renderer->GetMainLink().recordIndex, 0);
    EXPECT_EQ(later->GetMainLink().recordIndex, 1);
}

} // namespace

namespace
{
// The first half checks that the default material is found by shader name and kept. The second
// half reads the shader sources and checks the variants the drawing code selects by keyword.
TEST_F(CanvasTest, DefaultMaterialsAreMadeOnceAndTheirShadersRead)
{
    // A script mapper that knows "UI/Default" only: the ETC1 material
    // falls back to the error shader, which this program does not have.
    ScriptMapper* mapper = static_cast<ScriptMapper*>(
        Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0, kMemBaseObject, kCreateObjectDefault));
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Other.push_back(shader->GetInstanceID());
    // The default material is looked up by this name, so it has to match exactly.
    mapper->AddShader(PPtr<Shader>(shader), "UI/Default");
    ASSERT_TRUE(SetGameManager(kScriptMapper, mapper));
    // Has to run while the mapper is installed, as that is what finds the shader for the new
    // material.
    Material* material = GetDefaultCanvasMaterial();
    // Uninstalled before it is destroyed, so the manager slot does not keep a dead mapper for
    // later tests.
    SetGameManager(kScriptMapper, nullptr);
    DestroyObjectHighLevel(mapper);
    ASSERT_NE(material, nullptr);
    m_Other.push_back(material->GetInstanceID());
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    // The mapper is gone by now, so getting the same pointer shows that the material was kept and
    // not made again.
    EXPECT_EQ(GetDefaultCanvasMaterial(), material);
    EXPECT_EQ(GetETC1SupportedCanvasMaterial(), nullptr);
    for (const char* name : {"UI-Default.shader", "UI-DefaultETC1.shader"})
    {
        SCOPED_TRACE(name);
        ShaderAssetWriter::ShaderDescription description;
        std::string error;
        ASSERT_TRUE(ShaderAssetWriter::ReadShaderDescription(
            std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/") + name, description, &error))
            << error;
        ASSERT_EQ(description.subShaders.size(), 1u);
        const auto& variants = description.subShaders[0].passes.at(0).variants;
        // Plain, clipped to a rectangle, alpha-clipped (masks writing the
        // stencil), and both.
        ASSERT_EQ(variants.size(), 4u);
        // The variants are compared in this fixed order. DrawBatchGroup switches
        // DOROD_UI_CLIP_RECT on the material, which has an effect only because the shader declares
        // it.
        EXPECT_EQ(variants[0].keywords, std::vector<std::string>{});
        EXPECT_EQ(variants[1].keywords, std::vector<std::string>{"DOROD_UI_CLIP_RECT"});
        EXPECT_EQ(variants[2].keywords, std::vector<std::string>{"DOROD_UI_ALPHACLIP"});
        EXPECT_EQ(variants[3].keywords, (std::vector<std::string>{"DOROD_UI_CLIP_RECT", "DOROD_UI_ALPHACLIP"}));
    }
}

// What the frame cycle's will-render call does in the tests below: a script
// handler that tints one renderer, which must be batched in the same frame.
CanvasRenderer* g_CanvasCycleTinted = nullptr;
// Counts the calls, so the test can tell one call per frame from none or several.
int g_CanvasCycleCalls = 0;

// The manager takes a plain function pointer, which cannot carry state of its own; that is why the
// renderer and the count are globals.
void TintFromWillRender()
{
    ++g_CanvasCycleCalls;
    if (g_CanvasCycleTinted != nullptr)
        g_CanvasCycleTinted->SetColor(ColorRGBAf(1, 0, 0, 1));
}

// Runs one whole frame: script call, sync, batching on two workers. It then checks that a renderer
// destroyed while the jobs may still run does no harm to the batches.
TEST_F(CanvasTest, FrameCycleSyncsInInstanceIDOrderAndBatchesOnWorkers)
{
    // Workers and device must exist before the canvas is batched. They are taken down at the end
    // in the opposite order, after the canvas.
    InitializeJobSystem(2);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    CanvasManager::SetWillRenderCall(&TintFromWillRender);
    g_CanvasCycleCalls = 0;

    Canvas* root = NewCanvas(nullptr, "root", kScreenSpaceOverlay);
    // A bare material without a shader is enough, since this test looks at the batches and draws
    // nothing.
    Object* material =
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault);
    m_Other.push_back(material->GetInstanceID());
    Mesh* mesh = NewQuadMesh(1);
    std::vector<CanvasRenderer*> renderers;
    for (const char* name : {"a", "b", "c"})
    {
        CanvasRenderer* r = Add<CanvasRenderer>(NewUIObject(root->GetGameObjectPtr(), name));
        r->SetMesh(mesh);
        r->SetMaterialCount(1);
        r->SetMaterial(material, 0);
        renderers.push_back(r);
    }
    // The dirty set hands its renderers out by instance ID, whatever their
    // addresses or the order they were marked in.
    {
        std::vector<CanvasRenderer*> dirty;
        GetCanvasManager().TakeDirtyRenderers(root, dirty);
        // All three were marked by their setters, and each is handed out once however many setters
        // marked it.
        ASSERT_EQ(dirty.size(), 3u);
        EXPECT_LT(dirty[0]->GetInstanceID(), dirty[1]->GetInstanceID());
        EXPECT_LT(dirty[1]->GetInstanceID(), dirty[2]->GetInstanceID());
        // Taking emptied the set, so the renderers are put back; the frame below would otherwise
        // find nothing to sync.
        for (CanvasRenderer* r : dirty)
            GetCanvasManager().AddDirtyRenderer(root, r);
    }
    // Set just before the frame, so the tint can only come from the call made inside it.
    g_CanvasCycleTinted = renderers[1];
    GetCanvasManager().WillRenderCanvases();
    // A script destroying an element while the jobs run: its record is
    // released only after them.
    DestroyObjectHighLevel(renderers[2]->GetGameObjectPtr());
    // The batches may be read only after the workers have finished.
    root->WaitForBatches();
    EXPECT_EQ(g_CanvasCycleCalls, 1);
    const CanvasBatchData& batches = root->GetBatchData();
    ASSERT_EQ(batches.groups.size(), 1u);
    ASSERT_EQ(batches.subBatchesInUse, 1u);
    // Three quads share mesh and material and merge into one sub-batch: 3 x 6 = 18 indices. The
    // destroyed third element is still among them.
    EXPECT_EQ(batches.subBatches[0].range.indexCount, 18u);
    EXPECT_NE(batches.vertexBuffer, nullptr);
    EXPECT_EQ(batches.vertexStride, 24);
    // Green fell from 1 to 0 in record 1, so the tint from the script call was synced in the same
    // frame and not one later.
    EXPECT_EQ(root->GetRecordSet().records.at(1).colour.g, 0.0f);

    // A canvas group at alpha 0 over the canvas: nothing batched.
    g_CanvasCycleTinted = nullptr;
    // The group sits on the canvas's own object, so it counts for the canvas as a whole.
    CanvasGroup* group = Add<CanvasGroup>(root->GetGameObjectPtr());
    group->SetAlpha(0.0f);
    // The flag is raised by hand, so the empty result comes from batching again and not from a
    // frame that skipped the canvas.
    root->SetRecordFlags(kCanvasRebuildBatches);
    GetCanvasManager().WillRenderCanvases();
    root->WaitForBatches();
    EXPECT_TRUE(root->GetBatchData().groups.empty());

    CanvasManager::SetWillRenderCall(nullptr);
    // The canvas drops its buffers on the device that made them.
    DestroyGameObjectHierarchy(root->GetGameObjectPtr());
    // The device is a local variable, so the global pointer must be cleared before the test
    // returns.
    SetGfxDevice(nullptr);
    DestroyJobSystem();
}

// Camera canvases with equal sorting orders are listed from far to near, so nearer ones come later
// and are drawn on top.
TEST_F(CanvasTest, CameraCanvasesResortByPlaneDistance)
{
    Canvas* nearer = NewCanvas(nullptr, "near", kScreenSpaceCamera);
    Canvas* farther = NewCanvas(nullptr, "far", kScreenSpaceCamera);
    nearer->SetPlaneDistance(10.0f);
    farther->SetPlaneDistance(50.0f);
    // A camera-mode canvas needs a live camera to count as one.
    GameObject* cameraObject = NewUIObject(nullptr, "camera");
    Camera* camera = Add<Camera>(cameraObject);
    nearer->SetCamera(camera->GetInstanceID());
    farther->SetCamera(camera->GetInstanceID());
    CanvasManager& manager = GetCanvasManager();
    manager.SortCanvases();
    // 50 comes before 10, although the nearer canvas was made first.
    EXPECT_LT(manager.GetRenderOrder(farther), manager.GetRenderOrder(nearer));
    nearer->SetPlaneDistance(80.0f);
    manager.SortCanvases();
    // Moving the first canvas from 10 to 80 puts it behind the one at 50, so the sort has to swap
    // them.
    EXPECT_LT(manager.GetRenderOrder(nearer), manager.GetRenderOrder(farther));
}

// rfind from position 0 can match only at the start of the line, so this counts lines beginning
// with the prefix.
size_t CountCanvasLogLines(const std::vector<std::string>& log, const std::string& prefix)
{
    size_t n = 0;
    for (const std::string& line : log)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Overlay canvases of display 0 draw in list order (order -1 before 5) after
// one stencil clear; display 1's canvas waits for its own pass.
TEST_F(CanvasTest, OverlaysDrawPerDisplayInSortingOrderAfterOneStencilClear)
{
    InitializeJobSystem(1);
    GfxDeviceNull inner;
    // The recorder passes calls on to the null device and keeps a text line for them, which the
    // checks below read.
    GfxDeviceRecording device(inner);
    SetGfxDevice(&device);
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Other.push_back(shader->GetInstanceID());
    // A real shader is needed here: DrawBatchGroup skips passes that cannot be set, and a material
    // without passes would log no draws.
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/UI-Default.shader"), *shader));
    Material* material = Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);
    m_Other.push_back(material->GetInstanceID());
    ASSERT_GT(material->GetPassCount(), 0);

    // Each canvas has its own number of quads, so the index count in the log tells which one was
    // drawn: 6, 12 or 18.
    const struct
    {
        const char* name;
        int16_t order;
        int8_t display;
        int quads;
    } canvases[] = {{"five", 5, 0, 1}, {"minus one", -1, 0, 2}, {"other display", 0, 1, 3}};
    std::vector<Canvas*> made;
    for (const auto& c : canvases)
    {
        Canvas* canvas = NewCanvas(nullptr, c.name, kScreenSpaceOverlay);
        canvas->SetSortingOrder(c.order);
        canvas->SetTargetDisplay(c.display);
        Mesh* mesh = NewQuadMesh(1);
        for (int q = 0; q < c.quads; ++q)
        {
            CanvasRenderer* r = Add<CanvasRenderer>(NewUIObject(canvas->GetGameObjectPtr(), "element"));
            r->SetMesh(mesh);
            r->SetMaterialCount(1);
            r->SetMaterial(material, 0);
        }
        made.push_back(canvas);
    }
    // The orders were set after the canvases were listed, so the list is sorted before the frame
    // uses it.
    GetCanvasManager().SortCanvases();
    GetCanvasManager().WillRenderCanvases();
    // Only the calls of the draw itself are of interest, not those from building the buffers.
    // DrawOverlay waits for the jobs on its own.
    device.ClearLog();
    GetCanvasManager().DrawOverlays(0);
    const std::vector<std::string>& log = device.GetLog();
    EXPECT_EQ(CountCanvasLogLines(log, "Clear(4"), 1u) << device.GetLogText();
    std::vector<std::string> draws;
    for (const std::string& line : log)
        if (line.rfind("DrawBuffers", 0) == 0)
            draws.push_back(line);
    // One draw per canvas of display 0: the two quads of the second canvas are merged.
    ASSERT_EQ(draws.size(), 2u) << device.GetLogText();
    // Twelve indices come first, which is the canvas of order -1; the canvas of order 5 follows
    // with 6.
    EXPECT_NE(draws[0].find("indices 12"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find("indices 6"), std::string::npos) << draws[1];
    // The first clear must lie before the first draw, or it would wipe stencil values the overlays
    // had just written.
    EXPECT_LT(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Clear(4", 0) == 0; }),
              std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("DrawBuffers", 0) == 0; }));

    device.ClearLog();
    GetCanvasManager().DrawOverlays(1);
    EXPECT_EQ(CountCanvasLogLines(device.GetLog(), "DrawBuffers"), 1u);
    EXPECT_NE(device.GetLogText().find("indices 18"), std::string::npos);

    // The canvases go while the device that made their buffers is still installed.
    for (Canvas* canvas : made)
        DestroyGameObjectHierarchy(canvas->GetGameObjectPtr());
    SetGfxDevice(nullptr);
    DestroyJobSystem();
}

// The sink is a plain function pointer, so what it collects has to be kept in a global.
std::vector<CanvasBatchEmission> g_CanvasEmissions;

// Keeps a copy of the emission, but its sub-batch pointers still lead into the canvas and end with
// it.
void CollectCanvasEmission(const CanvasBatchEmission& emission)
{
    g_CanvasEmissions.push_back(emission);
}

// Checks the lower half by value, for layer and order at zero, around zero and at their limits,
// and the upper half as a constant.
TEST_F(CanvasTest, SortingWordsOffsetLayerAndOrder)
{
    // For -1 and 10 the halves are 32768 - 1 = 32767 and 32768 + 10 = 32778. Layer 32767 with
    // order -32768 gives the ends of the range, 0xFFFF and 0.
    const struct
    {
        int32_t layer;
        int16_t order;
        uint32_t lower;
    } cases[] = {{0, 0, (32768u << 16) | 32768u}, {-1, 10, (32767u << 16) | 32778u}, {32767, -32768, 0xFFFF0000u}};
    for (const auto& c : cases)
    {
        const uint64_t word = MakeCanvasSortingWord(c.layer, c.order);
        EXPECT_EQ(uint32_t(word), c.lower) << c.layer << " " << c.order;
        EXPECT_EQ(uint32_t(word >> 32), 0xFFFFFu);
    }
    // A later layer sorts after an earlier one whatever the orders.
    EXPECT_LT(MakeCanvasSortingWord(0, 32767), MakeCanvasSortingWord(1, -32768));
}

// A world canvas reaches every enabled camera, a camera canvas only its own;
// one sub-batch that clips marks its whole group; batch numbers run on.
TEST_F(CanvasTest, CameraAndWorldCanvasesAreEmittedToTheirCameras)
{
    InitializeJobSystem(1);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    SetCanvasBatchSink(&CollectCanvasEmission);
    // The list is global and may still hold what another test collected.
    g_CanvasEmissions.clear();
    Object* material = Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault);
    m_Other.push_back(material->GetInstanceID());

    std::vector<Camera*> cameras;
    for (const char* name : {"first", "second", "disabled"})
        cameras.push_back(Add<Camera>(NewUIObject(nullptr, name)));
    // Stays in the list handed over, so it is the emission that has to leave the camera out.
    cameras[2]->SetEnabled(false);
    Canvas* world = NewCanvas(nullptr, "world", kWorldSpace);
    Canvas* own = NewCanvas(nullptr, "camera canvas", kScreenSpaceCamera);
    own->SetCamera(cameras[1]->GetInstanceID());
    Mesh* mesh = NewQuadMesh(1);
    for (Canvas* canvas : {world, own})
        for (int e = 0; e < 2; ++e)
        {
            CanvasRenderer* r = Add<CanvasRenderer>(NewUIObject(canvas->GetGameObjectPtr(), "element"));
            r->SetMesh(mesh);
            r->SetMaterialCount(1);
            r->SetMaterial(material, 0);
            // Only the second element of the world canvas clips. The other canvas has none that
            // do, so the flag can be checked both ways.
            if (canvas == world && e == 1)
                r->EnableRectClipping(Rectf(-100, -100, 200, 200));
        }
    GetCanvasManager().WillRenderCanvases();
    GetCanvasManager().EmitToCameras(cameras);

    size_t worldCount = 0, ownCount = 0;
    for (const CanvasBatchEmission& e : g_CanvasEmissions)
    {
        EXPECT_NE(e.camera, cameras[2]);
        // All canvases here have layer 0 and order 0, which the offset turns into 32768 in both
        // halves.
        EXPECT_EQ(uint32_t(e.sortingWord), (32768u << 16) | 32768u);
        EXPECT_EQ(e.material, material->GetInstanceID());
        if (e.canvas == world)
        {
            ++worldCount;
            // Clipping and plain elements cannot share a draw: two
            // sub-batches, one group, the clip flag for the group.
            EXPECT_TRUE(e.clip);
        }
        else
        {
            ++ownCount;
            EXPECT_EQ(e.camera, cameras[1]);
            EXPECT_FALSE(e.clip);
        }
    }
    EXPECT_EQ(ownCount, 1u);
    // One group for each of the two enabled cameras; the camera canvas gives one for its own
    // camera.
    EXPECT_EQ(worldCount, 2u);
    // Three emissions are numbered 1 to 3 without a gap, over both canvases and cameras.
    for (size_t i = 0; i < g_CanvasEmissions.size(); ++i)
        EXPECT_EQ(g_CanvasEmissions[i].batchNumber, int32_t(i + 1));

    // The sink is global, so it is taken out before another test can emit into it.
    SetCanvasBatchSink(nullptr);
    for (Canvas* canvas : {world, own})
        DestroyGameObjectHierarchy(canvas->GetGameObjectPtr());
    SetGfxDevice(nullptr);
    DestroyJobSystem();
}

// Under a root of sorting order 5 (one quad): a nested canvas that
// overrides sorting with order 9 (three quads) and one that does not (two
// quads). The overriding one is the manager's to update, and is drawn and
// emitted on its own with its own order; the other goes with its parent's
// placeholder and its sorting.
TEST_F(CanvasTest, NestedCanvasesThatOverrideSortingAreUpdatedDrawnAndEmittedOnTheirOwn)
{
    InitializeJobSystem(1);
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    SetGfxDevice(&device);
    SetCanvasBatchSink(&CollectCanvasEmission);
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Other.push_back(shader->GetInstanceID());
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/UI-Default.shader"), *shader));
    Material* material = Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);
    m_Other.push_back(material->GetInstanceID());
    Mesh* mesh = NewQuadMesh(1);
    // Adds the given number of single-quad elements with one mesh and material, so a canvas merges
    // into one sub-batch of 6 indices per quad.
    const auto Fill = [&](Canvas* canvas, int quads) {
        for (int q = 0; q < quads; ++q)
        {
            CanvasRenderer* r = Add<CanvasRenderer>(NewUIObject(canvas->GetGameObjectPtr(), "element"));
            r->SetMesh(mesh);
            r->SetMaterialCount(1);
            r->SetMaterial(material, 0);
        }
    };
    GameObject* cameraObject = NewUIObject(nullptr, "camera");
    std::vector<Camera*> cameras{Add<Camera>(cameraObject)};

    // Both ways out are covered: world space goes through the sink, overlay through the device.
    // The canvases are made anew for each round.
    for (int mode : {int(kWorldSpace), int(kScreenSpaceOverlay)})
    {
        SCOPED_TRACE(mode == kWorldSpace ? "world space" : "overlay");
        Canvas* root = NewCanvas(nullptr, "root", mode);
        root->SetSortingOrder(5);
        Fill(root, 1);
        Canvas* plain = NewCanvas(root->GetGameObjectPtr(), "plain", mode);
        Fill(plain, 2);
        Canvas* own = NewCanvas(root->GetGameObjectPtr(), "own", mode);
        // The override has to come before the order, because a nested canvas without it ignores
        // the setter.
        own->SetOverrideSorting(true);
        own->SetSortingOrder(9);
        Fill(own, 3);
        CanvasManager& manager = GetCanvasManager();
        ASSERT_LT(manager.GetRenderOrder(root), manager.GetRenderOrder(own));
        // The overriding canvas is not among the children, which keeps the parent from updating,
        // drawing or emitting it.
        ASSERT_EQ(root->GetChildCanvases(), std::vector<Canvas*>{plain});

        // The parent's update reaches the plain nested canvas only.
        root->UpdateCanvas();
        // Waiting for all three makes sure that empty groups mean no batching and not merely
        // unfinished jobs.
        for (Canvas* canvas : {root, plain, own})
            canvas->WaitForBatches();
        EXPECT_FALSE(plain->GetBatchData().groups.empty());
        EXPECT_TRUE(own->GetBatchData().groups.empty());
        // The manager updates the canvases it lists, and now the overriding one gets its batches:
        // 3 x 6 = 18 indices.
        manager.WillRenderCanvases();
        own->WaitForBatches();
        ASSERT_EQ(own->GetBatchData().groups.size(), 1u);
        EXPECT_EQ(own->GetBatchData().subBatches[0].range.indexCount, 18u);

        if (mode == kWorldSpace)
        {
            g_CanvasEmissions.clear();
            manager.EmitToCameras(cameras);
            typedef std::pair<const Canvas*, uint32_t> Emitted;
            std::vector<Emitted> emitted;
            for (const CanvasBatchEmission& e : g_CanvasEmissions)
                emitted.emplace_back(e.canvas, uint32_t(e.sortingWord));
            // In hexadecimal the two words are 0x80008005 and 0x80008009.
            const uint32_t rootWord = (32768u << 16) | (32768u + 5), ownWord = (32768u << 16) | (32768u + 9);
            // Three canvases with one group each and a single camera. The plain one carries the
            // root's word, since it sorts with its parent.
            ASSERT_EQ(emitted.size(), 3u);
            EXPECT_EQ(std::count(emitted.begin(), emitted.end(), Emitted(root, rootWord)), 1);
            EXPECT_EQ(std::count(emitted.begin(), emitted.end(), Emitted(plain, rootWord)), 1);
            // Emission follows the manager's list, where order 9 stands behind order 5, so the
            // overriding canvas comes last.
            EXPECT_EQ(emitted.back(), Emitted(own, ownWord));
        }
        else
        {
            device.ClearLog();
            manager.DrawOverlays(0);
            std::vector<std::string> draws;
            for (const std::string& line : device.GetLog())
                if (line.rfind("DrawBuffers", 0) == 0)
                    draws.push_back(line);
            ASSERT_EQ(draws.size(), 3u) << device.GetLogText();
            // The parent and its plain nested canvas, then the overriding
            // canvas on its own after them.
            EXPECT_NE(draws[2].find("indices 18"), std::string::npos) << device.GetLogText();
            // The root and the overriding canvas are listed separately, but the stencil is cleared
            // only for the first of them.
            EXPECT_EQ(CountCanvasLogLines(device.GetLog(), "Clear(4"), 1u);
        }
        // Destroyed within the round, as canvases left over would be drawn again in the next one.
        DestroyGameObjectHierarchy(root->GetGameObjectPtr());
    }
    SetCanvasBatchSink(nullptr);
    SetGfxDevice(nullptr);
    DestroyJobSystem();
}
} // namespace
