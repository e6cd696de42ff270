// The renderer component: its defaults, scene membership by its switches
// and its game object, sorting keys, materials and static batching, the
// copy-on-write property sheet, the update manager's first update, and the
// transfers of every field.
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"


#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
class RendererComponentTest : public RendererTestBase
{
};

TEST_F(RendererComponentTest, NewRendererHasTheDocumentedDefaults)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    EXPECT_EQ(renderer->GetCastShadows(), 1u);
    EXPECT_TRUE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetMotionVectors(), 1u);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 1u);
    EXPECT_EQ(renderer->GetReflectionProbeUsage(), 1u);
    EXPECT_TRUE(renderer->GetDynamicOccludee());
    EXPECT_FALSE(renderer->IsVisibleFlagSet());
    EXPECT_EQ(renderer->GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(renderer->GetDynamicLightmapIndex(), 0xFFFF);
    const Vector4f& st = renderer->GetLightmapST();
    EXPECT_TRUE(st.x == 1 && st.y == 1 && st.z == 0 && st.w == 0);
    EXPECT_EQ(renderer->GetDynamicLightmapST().x, 1.0f);
    // Layer 0 and order 0 are each offset by 0x8000, which gives 0x8000 in both halves of the key.
    EXPECT_EQ(renderer->GetSortingKey(), 0x80008000u);
    // The low 12 bits hold the order, here 0, and the 20 bits above them hold the group id, here
    // all ones.
    EXPECT_EQ(renderer->GetSortingGroupWord(), 0xFFFFF000u);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_EQ(renderer->GetPropertySheet(), nullptr);
    // Type, cast shadows 1, receive, motion vectors 1, dynamic occludee, and
    // the component's probe usages 1 over the interface's 0.
    EXPECT_EQ(renderer->GetFlags(), (1u << 6) | (1u << 8) | (1u << 10) | (1u << 14) | (1u << 16) | (1u << 18));

    // The interface reaches the owning component's InstanceID.
    const BaseRenderer* base = renderer;
    // Called through a BaseRenderer pointer, so the answer has to come from the component behind
    // the interface.
    EXPECT_EQ(base->GetOwnerInstanceID(), renderer->GetInstanceID());
}

TEST_F(RendererComponentTest, SceneMembershipFollowsBothSwitchesAndTheGameObject)
{
    struct Case
    {
        bool enabled, renderingEnabled, active, hasGameObject, inScene;
    };
    // In each row inScene is the logical and of the other four columns. The first row has
    // everything on, the next four switch off one condition each, and the last switches off
    // several at once.
    const Case cases[] = {
        {true, true, true, true, true},     {false, true, true, true, false}, {true, false, true, true, false},
        {true, true, false, true, false},   {true, true, true, false, false}, {false, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.enabled << c.renderingEnabled << c.active << c.hasGameObject);
        RecordingTestRenderer* renderer = MakeRenderer("r");
        // Both switches are set before the renderer is attached or awakened, so the membership
        // checked below is decided at that point and not by a later setter call.
        renderer->SetEnabled(c.enabled);
        renderer->SetRenderingEnabled(c.renderingEnabled);
        GameObject* gameObject = nullptr;
        if (c.hasGameObject)
        {
            gameObject = MakeGameObject(c.active);
            gameObject->AddComponentInternal(renderer);
        }
        else
        {
            // Without a game object nothing attaches the renderer, so the test wakes it directly;
            // it must still stay out of the scene.
            renderer->AwakeAfterLoad(4);
        }
        EXPECT_EQ(renderer->IsInScene(), c.inScene);
        if (c.inScene)
        {
            EXPECT_EQ(GetRendererScene().GetNode(renderer->GetSceneHandle()).renderer,
                      static_cast<BaseRenderer*>(renderer));
            // The count is kept per game object id, not per renderer. Only the first row gets
            // here, and it has a game object, so the pointer is not null.
            EXPECT_EQ(Renderer::GetSceneRendererCount(gameObject->GetInstanceID()), 1);
            // Deactivating the game object removes the node.
            gameObject->Deactivate(0);
            EXPECT_FALSE(renderer->IsInScene());
            EXPECT_EQ(Renderer::GetSceneRendererCount(gameObject->GetInstanceID()), 0);
            gameObject->Activate();
            EXPECT_TRUE(renderer->IsInScene());
        }
        else if (c.hasGameObject && c.active)
        {
            // Switching the missing switch on registers it.
            renderer->SetEnabled(true);
            renderer->SetRenderingEnabled(true);
            EXPECT_TRUE(renderer->IsInScene());
        }
    }
}

TEST_F(RendererComponentTest, DeactivationDropsAPendingAdd)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    renderer->SetEnabled(false);
    GameObject* gameObject = MakeGameObject(true);
    gameObject->AddComponentInternal(renderer);
    RendererScene& scene = GetRendererScene();
    scene.SetPreventAddRemoveRenderer(true);
    // Under the lock the renderer is queued: the handle remains -1 although the scene now holds a
    // pending add for it.
    renderer->SetEnabled(true);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_EQ(scene.GetPendingAddCount(), 1u);
    // The handle is -1, so there is no node to remove; deactivation has to cancel the queued add
    // instead. If it did not, the renderer would enter the scene below while its game object is
    // inactive.
    gameObject->Deactivate(0);
    scene.SetPreventAddRemoveRenderer(false);
    scene.ApplyPendingAddRemove();
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(scene.GetRendererCount(), 0u);

    // Two renderers on one game object count twice; the count goes with the
    // last one.
    RecordingTestRenderer* second = MakeRenderer("s");
    RecordingTestRenderer* third = MakeRenderer("t");
    GameObject* shared = MakeGameObject(true);
    shared->AddComponentInternal(second);
    shared->AddComponentInternal(third);
    EXPECT_EQ(Renderer::GetSceneRendererCount(shared->GetInstanceID()), 2);
    // The two renderers leave by different switches, and either one must lower the shared count:
    // from 2 to 1, then to 0.
    second->SetEnabled(false);
    EXPECT_EQ(Renderer::GetSceneRendererCount(shared->GetInstanceID()), 1);
    third->SetRenderingEnabled(false);
    EXPECT_EQ(Renderer::GetSceneRendererCount(shared->GetInstanceID()), 0);
}

TEST_F(RendererComponentTest, SortingKeysMatchAllThreeWrittenForms)
{
    struct Case
    {
        int16_t layer;
        int32_t order;
        uint32_t expected;
    };
    // The layer fills the high half and the order the low half, each shifted up by 0x8000 so that
    // comparing keys as unsigned numbers follows the signed values. Layer -1 gives 0x7FFF and
    // order 0 gives 0x8000, hence 0x7FFF8000. For order 0x12345 the low bits 0x2345 plus 0x8000
    // give 0xA345, and nothing spills into the layer.
    const Case cases[] = {
        {0, 0, 0x80008000u},      {0, -32768, 0x80000000u}, {-1, 0, 0x7FFF8000u},
        {1, 1, 0x80018001u},      {-32768, 32767, 0x0000FFFFu}, {32767, -1, 0xFFFF7FFFu},
        // An order past 16 bits keeps its low 16 bits.
        {0, 0x12345, 0x8000A345u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.order);
        const uint32_t key = ComputeRendererSortingKey(c.layer, c.order);
        EXPECT_EQ(key, c.expected);
        // Adding 0x8000 modulo 2^16 is the same as flipping the top bit, so the three forms below
        // must agree. For layer 1 both ways give 0x8001.
        const uint32_t order16 = uint32_t(uint16_t(c.order));
        const uint32_t xorForm = (uint32_t(uint16_t(c.layer) ^ 0x8000u) << 16) | uint16_t(order16 + 0x8000u);
        // The layer is widened before the addition, so the sum runs from 0 to 0xFFFF and shifting
        // it by 16 loses nothing. The order's sum is cut to 16 bits, so it cannot carry into the
        // layer.
        const uint32_t addForm = ((uint32_t(int32_t(c.layer) + 0x8000) << 16) + uint16_t(int16_t(order16) + 0x8000));
        const uint32_t orForm = ((uint32_t(uint16_t(c.layer)) << 16) ^ 0x80000000u) | uint16_t(order16 + 0x8000u);
        EXPECT_EQ(key, xorForm);
        EXPECT_EQ(key, addForm);
        EXPECT_EQ(key, orForm);
    }
    // The layer outranks the order: the lowest order in layer 0 still sorts after order 0 in layer
    // -1, as 0x7FFF8000 is less than 0x80000000.
    EXPECT_LT(ComputeRendererSortingKey(-1, 0), ComputeRendererSortingKey(0, -32768));

    RecordingTestRenderer* renderer = MakeRenderer("r");
    renderer->SetSortingOrder(-32768);
    // Setting the value it already has must not recompute the key, so the counter checked next
    // stays at 1.
    renderer->SetSortingOrder(-32768);
    EXPECT_EQ(renderer->m_SortingKeyUpdates, 1);
    EXPECT_EQ(renderer->GetSortingKey(), 0x80000000u);

    // An unknown layer id is refused with its message, the layer kept.
    LogCapture log;
    renderer->SetSortingLayerID(0x7654321);
    EXPECT_EQ(log.Count(LogType_Error, "Invalid layer id. Please use the unique id of the layer (which is not the "
                                       "same as its index in the list)."),
              1u);
    EXPECT_EQ(renderer->GetSortingLayer(), 0);
    // Still 1 from the sorting order above: the refused layer id must not trigger a key update
    // either.
    EXPECT_EQ(renderer->m_SortingKeyUpdates, 1);

    // Sorting-group words: 12 bits of order, the id above.
    renderer->SetSortingGroupOrder(0x1234, 0);
    // The order keeps 12 bits, so 0x1234 is cut to 0x234 and cannot run into the group id.
    EXPECT_EQ(renderer->GetSortingGroupOrder(0), 0x234u);
    // Writing the id must leave the order bits alone. The word becomes 7 shifted left by 12 plus
    // 0x234, which is 0x7234.
    renderer->SetSortingGroupID(7, 0);
    EXPECT_EQ(renderer->GetSortingGroupID(0), 7u);
    EXPECT_EQ(renderer->GetSortingGroupOrder(0), 0x234u);
    // The sorting key sits in the low 32 bits and the word of group 0 in the high 32 bits, so the
    // group word dominates when two of these values are compared as numbers.
    EXPECT_EQ(renderer->GetSortingData(), uint64_t(0x80000000u) | (uint64_t(0x7234u) << 32));
}

TEST_F(RendererComponentTest, MaterialsAndStaticBatchingPickTheSubMesh)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(InstanceID(42), 0);
    // Growing the list keeps the material already set and fills the new slots with id 0.
    renderer->SetMaterialCount(3);
    EXPECT_EQ(renderer->GetMaterialID(0), 42);
    EXPECT_EQ(renderer->GetMaterialID(1), 0);
    EXPECT_EQ(renderer->GetMaterialID(2), 0);
    // Without static batching material i draws sub-mesh i.
    EXPECT_EQ(renderer->GetSubsetIndex(2), 2);

    // With a batch that starts at sub-mesh 4 and has 2 of them, the sub-mesh is 4 plus the
    // material index limited to 1. Index 0 gives 4, index 1 gives 5, and indices 2 and 5 are held
    // at 5, so a renderer with more materials than sub-meshes draws the last one again.
    renderer->SetMaterialCount(6);
    renderer->SetStaticBatchInfo(4, 2);
    const int indices[] = {0, 1, 2, 5};
    const int expected[] = {4, 5, 5, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(renderer->GetSubsetIndex(indices[i]), expected[i]) << indices[i];

    // Shrinking the material list also shrinks the batch range, here from 2 sub-meshes to 1.
    renderer->SetMaterialCount(1);
    EXPECT_EQ(renderer->GetStaticBatchSubMeshCount(), 1);
    // Out of range is refused.
    LogCapture log;
    // Index 1 equals the count, so it is the first one out of range. The call logs one message and
    // must not grow the list.
    renderer->SetMaterial(InstanceID(5), 1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
}

TEST_F(RendererComponentTest, MaterialInstancesAreTheRenderersOwnCopies)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    Material* shared = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemShader, kCreateObjectDefault));
    shared->SetName("Hull");
    shared->SetCustomRenderQueue(2500);
    // The fixture destroys the objects listed here; a material made by a test has to be added by
    // hand, and so do the instances created further down.
    m_Objects.push_back(shared->GetInstanceID());
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(shared->GetInstanceID(), 0);

    // The first request clones the shared material and puts the clone's id in the slot. The name
    // gains " (Instance)" and the custom render queue is carried over.
    Material* instance = renderer->GetMaterialInstance(0, false);
    ASSERT_NE(instance, nullptr);
    m_Objects.push_back(instance->GetInstanceID());
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Hull (Instance)");
    EXPECT_EQ(instance->GetCustomRenderQueue(), 2500);
    // The slot now refers to the copy, which lets the next request recognise it and return it
    // instead of cloning again.
    EXPECT_EQ(renderer->GetMaterialID(0), instance->GetInstanceID());
    // Asked again: the same copy.
    EXPECT_EQ(renderer->GetMaterialInstance(0, false), instance);

    // Past the list: a copy of the default material, stored at its index.
    Material* extra = renderer->GetMaterialInstance(2, false);
    // The list had one entry and index 2 was asked for, so it grows to 3. Slot 1 lies in between,
    // gets no material and stays 0.
    ASSERT_NE(extra, nullptr);
    m_Objects.push_back(extra->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterialID(2), extra->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterialID(1), 0);
}

TEST_F(RendererComponentTest, PropertySheetIsCopiedOnlyWhileJobsShareIt)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    ShaderPropertySheet* first = renderer->GetWritablePropertySheet();
    ASSERT_NE(first, nullptr);
    // The renderer holds the one reference. While that is so, a further request returns the same
    // sheet without copying.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(renderer->GetWritablePropertySheet(), first);

    // A job holds it: the renderer takes a copy and lets go of the original,
    // which the job still owns.
    first->AddRef();
    // With a count of 2 the sheet is shared, so writing to it in place would change data that the
    // other holder is still reading.
    ShaderPropertySheet* second = renderer->GetWritablePropertySheet();
    EXPECT_NE(second, first);
    // The renderer's reference went with the switch to the copy, so the one left is the reference
    // the test took.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    // Gives back the test's own reference, the last one on the original, so first must not be used
    // after this.
    first->Release();
}

// The update of the test renderer kind: its own local bounds.
void UpdateTestRenderers(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                         RendererType type)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A node reference is a hierarchy and an index; the hierarchy's owners array leads back to
        // the Transform. Both the owner and its game object can be null, and such a node is
        // skipped.
        Transform* transform = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // Walks every component rather than stopping at the first renderer, because one moved game
        // object may carry several renderers of this kind.
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Dorod::Component* component = gameObject->GetComponentAtIndex(c);
            if (component == nullptr || !component->Is<Renderer>())
                continue;
            // Other kinds' renderers may share the game object: the type
            // decides before the cast.
            if (static_cast<Renderer*>(component)->GetRendererType() != type)
                continue;
            RecordingTestRenderer* renderer = static_cast<RecordingTestRenderer*>(component);
            // Combines the renderer's local bounds with its transform; the matrices and the scene
            // bounds checked by the test below come from this call.
            UpdateRendererTransformInfo(*renderer, renderer->GetTestLocalBounds(), data);
        }
    }
}

TEST_F(RendererComponentTest, FirstUpdateTakesNoMotionAndLaterFramesKeepThePreviousMatrix)
{
    RendererUpdateManager& updates = GetRendererUpdateManager();
    // The update manager is reached through a global accessor and not made by the test, so a test
    // must register the function it relies on before its first UpdateAll.
    updates.RegisterDispatchUpdate(kRendererUnknown, &UpdateTestRenderers, &RendererUpdateManager::CreateJobData,
                                   &RendererUpdateManager::CreateJobDataExtra, &RendererUpdateManager::DestroyJobData);
    RecordingTestRenderer* renderer = MakeRenderer("r");
    GameObject& gameObject = CreateGameObject("moving", "Transform", nullptr);
    m_GameObjects.push_back(gameObject.GetInstanceID());
    Transform* transform = gameObject.QueryTransform();
    transform->SetLocalPosition(Vector3f(1, 2, 3));
    gameObject.AddComponentInternal(renderer);
    ASSERT_TRUE(renderer->IsInScene());

    RendererScene& scene = GetRendererScene();
    updates.UpdateAll(scene);
    // Row 0, column 3 of the matrix is the x of the translation.
    EXPECT_EQ(renderer->GetCachedWorldMatrix().Get(0, 3), 1.0f);
    // On the first update the previous matrix is set to the current one. Otherwise the renderer
    // would seem to have jumped to its position in the frame it appeared.
    EXPECT_EQ(renderer->GetPreviousWorldMatrix().Get(0, 3), 1.0f);
    // This refers into the scene's own array, so it holds good while no renderer is added or
    // removed; the updates themselves write to it in place.
    const AABB& bounds = scene.GetBounds()[renderer->GetSceneHandle()];
    // The local bounds are centred on the origin with an extent of 0.5, so the world centre is the
    // position (1, 2, 3) and the extent is unchanged.
    EXPECT_EQ(bounds.m_Center.y, 2.0f);
    EXPECT_EQ(bounds.m_Extent.x, 0.5f);
    EXPECT_EQ(renderer->GetCachedWorldAABB().m_Center.x, 1.0f);

    // The next frame moves it: the old matrix becomes the previous one.
    updates.AdvanceFrameCounter();
    // The frame counter is advanced before the move, so this update belongs to a new frame and the
    // matrix with x 1 becomes the previous one while the current x turns 5.
    transform->SetLocalPositionNotify(Vector3f(5, 2, 3));
    updates.UpdateAll(scene);
    EXPECT_EQ(renderer->GetCachedWorldMatrix().Get(0, 3), 5.0f);
    EXPECT_EQ(renderer->GetPreviousWorldMatrix().Get(0, 3), 1.0f);
    // A frame without motion stores the current matrix as the previous one.
    updates.AdvanceFrameCounter();
    updates.UpdateAll(scene);
    // Without this step a renderer that has stopped would keep x 1 as its previous position and
    // appear to move from 1 to 5 in each later frame.
    EXPECT_EQ(renderer->GetPreviousWorldMatrix().Get(0, 3), 5.0f);

    // Statically batched without a root: drawn with the identity stand-in
    // (made after every class is initialised, which the test start-up does
    // not run).
    Renderer::PostInitializeClass();
    renderer->SetMaterialCount(1);
    renderer->SetStaticBatchInfo(0, 1);
    // With a batch set but no batch root, rendering uses the shared identity transform in place of
    // the renderer's own.
    EXPECT_EQ(renderer->GetTransformForRendering(), Renderer::GetIdentityTransform());
    EXPECT_NE(Renderer::GetIdentityTransform(), nullptr);
    // Clearing the batch must bring back the renderer's own transform.
    renderer->ClearStaticBatchInfo();
    EXPECT_EQ(renderer->GetTransformForRendering(), transform);
}

// Two kinds with update functions of their own (so a system each), recording
// the renderers each update refreshed, in call order.
constexpr RendererType kSecondTestKind = RendererType(9);
// Slot 1 belongs to kSecondTestKind and slot 0 to any other type. The lists are static and outlive
// a test, so a user has to clear them before recording.
std::vector<Renderer*>& UpdatedOfKind(RendererType type)
{
    static std::vector<Renderer*> updated[2];
    return updated[type == kSecondTestKind ? 1 : 0];
}

// Takes a single renderer from each game object, which is enough because the test below puts one
// on each. The type is compared before the cast, and renderers are recorded in the order in which
// the nodes arrive.
void UpdateKindAndRecord(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                         RendererType type)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Renderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr;
        if (renderer == nullptr || renderer->GetRendererType() != type)
            continue;
        UpdatedOfKind(type).push_back(renderer);
        UpdateRendererTransformInfo(*renderer, static_cast<RecordingTestRenderer*>(renderer)->GetTestLocalBounds(),
                                    data);
    }
}
// Forwards to the shared body. The two kinds need functions with different addresses, since the
// test asserts that they end up in different systems.
void UpdateFirstKind(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count, RendererType type)
{
    UpdateKindAndRecord(data, nodes, count, type);
}
void UpdateSecondKind(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count, RendererType type)
{
    UpdateKindAndRecord(data, nodes, count, type);
}

TEST_F(RendererComponentTest, UpdateAllRefreshesEveryMovedRendererOnceThroughItsOwnKind)
{
    RendererUpdateManager& updates = GetRendererUpdateManager();
    updates.RegisterDispatchUpdate(kRendererUnknown, &UpdateFirstKind, &RendererUpdateManager::CreateJobData,
                                   &RendererUpdateManager::CreateJobDataExtra, &RendererUpdateManager::DestroyJobData);
    updates.RegisterDispatchUpdate(kSecondTestKind, &UpdateSecondKind, &RendererUpdateManager::CreateJobData,
                                   &RendererUpdateManager::CreateJobDataExtra, &RendererUpdateManager::DestroyJobData);
    ASSERT_NE(updates.GetEntry(kRendererUnknown).system, updates.GetEntry(kSecondTestKind).system);
    // More renderers than one slice of the update holds, the kinds mixed.
    constexpr int kCount = 300;
    std::vector<Renderer*> renderers;
    std::vector<Transform*> transforms;
    std::vector<Renderer*> expected[2];
    for (int i = 0; i < kCount; ++i)
    {
        RecordingTestRenderer* renderer = MakeRenderer("r");
        // Replaces the type bits and leaves the other flags alone. It happens before the renderer
        // is attached, so the scene and the update manager first meet it with its final kind. Of
        // the 300 renderers, 100 become the second kind and 200 stay the first.
        if (i % 3 == 0)
            renderer->SetFlags((renderer->GetFlags() & ~uint32_t(kRendererTypeMask)) | kSecondTestKind);
        GameObject& gameObject = CreateGameObject("moving", "Transform", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        gameObject.AddComponentInternal(renderer);
        ASSERT_TRUE(renderer->IsInScene());
        renderers.push_back(renderer);
        transforms.push_back(gameObject.QueryTransform());
    }
    RendererScene& scene = GetRendererScene();
    // Takes care of the update that newly added renderers get. The records are then cleared so
    // that the next pass shows just the renderers moved below.
    updates.UpdateAll(scene);
    UpdatedOfKind(kRendererUnknown).clear();
    UpdatedOfKind(kSecondTestKind).clear();

    updates.AdvanceFrameCounter();
    for (int i = 0; i < kCount; ++i)
    {
        // The x is the renderer's own index, so a matrix or bounds written to the wrong renderer
        // shows up in the checks after the update.
        transforms[size_t(i)]->SetLocalPositionNotify(Vector3f(float(i), 7, 0));
        expected[i % 3 == 0 ? 1 : 0].push_back(renderers[size_t(i)]);
    }
    updates.UpdateAll(scene);
    // Comparing whole lists covers several rules at once: no renderer is missing, none is
    // refreshed twice, none reaches the other kind's function, and within a kind the order of
    // creation is kept across slices.
    EXPECT_EQ(UpdatedOfKind(kRendererUnknown), expected[0]);
    EXPECT_EQ(UpdatedOfKind(kSecondTestKind), expected[1]);
    for (int i = 0; i < kCount; ++i)
    {
        Renderer* renderer = renderers[size_t(i)];
        EXPECT_EQ(renderer->GetCachedWorldMatrix().Get(0, 3), float(i));
        // The bounds are looked up by scene handle, not by loop index, as the scene's arrays
        // follow the handles. The local centre is 0, so the world centre has the x of the
        // position.
        EXPECT_EQ(scene.GetBounds()[renderer->GetSceneHandle()].m_Center.x, float(i));
    }
    // Nothing moved since: nothing is refreshed.
    UpdatedOfKind(kRendererUnknown).clear();
    UpdatedOfKind(kSecondTestKind).clear();
    // The frame counter has not advanced and nothing has moved, so neither function may be handed
    // a renderer.
    updates.UpdateAll(scene);
    EXPECT_TRUE(UpdatedOfKind(kRendererUnknown).empty());
    EXPECT_TRUE(UpdatedOfKind(kSecondTestKind).empty());
}

// Every field set away from its default.
void FillRendererFields(RecordingTestRenderer& renderer)
{
    // These values are repeated in the check of TransfersGiveBackEveryField; a change here needs
    // the same change there.
    renderer.SetEnabled(false);
    renderer.SetCastShadows(3);
    renderer.SetDynamicOccludee(false);
    // The count comes first because SetMaterial refuses an index past the list. Both slots hold id
    // 0, so the round trip needs no material object.
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(InstanceID(0), 0);
    renderer.SetMaterial(InstanceID(0), 1);
    renderer.SetStaticBatchInfo(3, 2);
    renderer.SetSortingOrder(-7);
}

template<class Check>
void ExpectRendererRoundTrips(RecordingTestRenderer& source, RecordingTestRenderer& streamed,
                              RecordingTestRenderer& tolerant, Check check)
{
    // One set of bytes feeds two readers. ReadStreamed gets the bytes alone and so relies on
    // fields being read in the order they were written.
    const std::vector<uint8_t> bytes = WriteStreamed(source);
    ReadStreamed(streamed, bytes);
    check(streamed);

    // The second reader works from a type tree describing the stored layout. The tree is generated
    // from the same source object as the bytes, because a tree that disagreed with them would send
    // the reader to the wrong offsets.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(source);
    dynamic_array<uint8_t> data(kMemSerialization);
    // The reader is given a cache reader over this copy, so the array has to outlive both of them.
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader sourceReader(data);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, sourceReader, 0, data.size());
    reader.TransferRoot(tolerant);
    reader.End();
    check(tolerant);
}

TEST_F(RendererComponentTest, TransfersGiveBackEveryField)
{
    RecordingTestRenderer* source = MakeRenderer("source");
    FillRendererFields(*source);

    // The stored tree names the fields in their order.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(*source);
    std::vector<std::string> names;
    // Walks the root's direct children, so fields nested inside them, such as those of the static
    // batch info, are not listed.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {"m_GameObject",
                                               "m_Enabled",
                                               "m_CastShadows",
                                               "m_ReceiveShadows",
                                               "m_DynamicOccludee",
                                               "m_MotionVectors",
                                               "m_LightProbeUsage",
                                               "m_ReflectionProbeUsage",
                                               "m_LightmapIndex",
                                               "m_LightmapIndexDynamic",
                                               "m_LightmapTilingOffset",
                                               "m_LightmapTilingOffsetDynamic",
                                               "m_Materials",
                                               "m_StaticBatchInfo",
                                               "m_StaticBatchRoot",
                                               "m_ProbeAnchor",
                                               "m_LightProbeVolumeOverride",
                                               "m_SortingLayerID",
                                               "m_SortingLayer",
                                               "m_SortingOrder"};
    // The order counts as much as the names, since the streamed form is read back by position.
    EXPECT_EQ(names, expected);

    RecordingTestRenderer* streamed = MakeRenderer("streamed");
    RecordingTestRenderer* tolerant = MakeRenderer("tolerant");
    // The same check runs on both read objects. It covers the fields that were changed as well as
    // ones left at their defaults, such as receive shadows and the probe usages, so a field
    // shifted in the stream is likely to show.
    ExpectRendererRoundTrips(*source, *streamed, *tolerant, [](RecordingTestRenderer& read) {
        EXPECT_FALSE(read.GetEnabled());
        EXPECT_EQ(read.GetCastShadows(), 3u);
        EXPECT_TRUE(read.GetReceiveShadows());
        EXPECT_FALSE(read.GetDynamicOccludee());
        EXPECT_EQ(read.GetMotionVectors(), 1u);
        EXPECT_EQ(read.GetLightProbeUsage(), 1u);
        EXPECT_EQ(read.GetReflectionProbeUsage(), 1u);
        EXPECT_EQ(read.GetMaterialCount(), 2);
        EXPECT_EQ(read.GetStaticBatchFirstSubMesh(), 3);
        EXPECT_EQ(read.GetStaticBatchSubMeshCount(), 2);
        EXPECT_EQ(read.GetSortingOrder(), -7);
        EXPECT_EQ(read.GetLightmapIndex(), 0xFFFF);
        EXPECT_EQ(read.GetLightmapST().x, 1.0f);
    });
}

TEST_F(RendererComponentTest, EachCameraOwnsARenderLoopBoundToIt)
{
    // Made with the camera and freed with it (the sanitizer build sees a
    // leak or a double free).
    Camera* cameras[2];
    for (Camera*& camera : cameras)
    {
        camera = static_cast<Camera*>(
            Object::Produce(TypeOf<Camera>(), TypeOf<Camera>(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(camera, nullptr);
    }
    EXPECT_EQ(&cameras[0]->GetRenderLoop().GetCamera(), cameras[0]);
    EXPECT_EQ(&cameras[1]->GetRenderLoop().GetCamera(), cameras[1]);
    EXPECT_NE(&cameras[0]->GetRenderLoop(), &cameras[1]->GetRenderLoop());
    // These cameras are in neither of the fixture's lists, so the test has to destroy them itself.
    for (Camera* camera : cameras)
        DestroySingleObject(camera);
}
} // namespace

namespace
{
// Stands in for the animation module and keeps the bindings that the renderer class registers for
// its own type. A pointer stays null if its kind was not registered, which is why the tests assert
// on it before use.
class ReceiveShadowsRecordingAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& type, int32_t kind, IAnimationBinding* b) override
    {
        if (&type != TypeOf<Renderer>())
            return;
        // The number tells the bindings apart: the tests use kind 26 for "m_ReceiveShadows", 21
        // for the material slots and 22 for the material properties.
        if (kind == 26)
            binding = b;
        if (kind == 21)
            materialSlots = b;
        if (kind == 22)
            materialProperties = b;
    }
    IAnimationBinding* materialProperties = nullptr;
    IAnimationBinding* binding = nullptr;
    IAnimationBinding* materialSlots = nullptr;
};

// The renderer class started again with animation in the slot, so that it
// registers its bindings there; restarted without it at the end.
class RendererBindingsScope
{
public:
    // The animation has to be in the slot before InitializeClass, because the class registers its
    // bindings during its start-up. The slot is emptied again right after, so later code does not
    // find the test's object there.
    explicit RendererBindingsScope(IAnimation& animation)
    {
        Renderer::CleanupClass();
        SetIAnimation(&animation);
        Renderer::InitializeClass();
        Renderer::PostInitializeClass();
        SetIAnimation(nullptr);
    }
    // Restarts the class with the slot empty, so the test's animation gets no new bindings. The
    // tests declare the animation before this scope, so it is still alive while this runs.
    ~RendererBindingsScope()
    {
        Renderer::CleanupClass();
        Renderer::InitializeClass();
        Renderer::PostInitializeClass();
    }
};

// The realtime lighting module of the tests: the emission updates it hears.
class EmissionRecordingLighting final : public IEnlighten
{
public:
    // Keeps a copy of the colour but a plain pointer to the renderer, so an entry is of use while
    // that renderer lives.
    void UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission) override
    {
        updates.push_back({&renderer, emission});
    }
    std::vector<std::pair<BaseRenderer*, ColorRGBAf>> updates;
};

// A float curve on "m_ReceiveShadows" is read as a boolean: off within
// 0.001 of zero, on beyond it either way.
TEST_F(RendererComponentTest, ClipsSwitchReceiveShadowsAndMaterialSlots)
{
    // Animating a value takes two steps: GenerateBinding turns an attribute name into a
    // GenericBinding, and BindValue resolves that for one object into a BoundCurve, through which
    // values are then read and written.
    ReceiveShadowsRecordingAnimation animation;
    RendererBindingsScope scope(animation);
    ASSERT_NE(animation.binding, nullptr);
    GenericBinding generic;
    ASSERT_TRUE(animation.binding->GenerateBinding(core::string("m_ReceiveShadows"), false, generic));
    RecordingTestRenderer* renderer = MakeRenderer("r");
    BoundCurve bound;
    bound.targetObject = renderer;
    EXPECT_NE(animation.binding->BindValue(*renderer, generic, bound), nullptr);
    const struct
    {
        float value;
        bool receives;
    } kReceiveShadowCases[] = {{0.0005f, false}, {-0.5f, true}, {0.0f, false}, {-0.0005f, false}, {1.0f, true}};
    for (const auto& c : kReceiveShadowCases)
    {
        // A new renderer receives shadows, so the first value, 0.0005, really has to switch them
        // off. The next, -0.5, switches them on again because its size counts and not its sign.
        animation.binding->SetFloatValue(bound, c.value);
        EXPECT_EQ(renderer->GetReceiveShadows(), c.receives) << c.value;
        // Reading gives the state of the switch as 1 or 0, not the number last written: after -0.5
        // it is 1.
        EXPECT_EQ(animation.binding->GetFloatValue(bound), c.receives ? 1.0f : 0.0f);
    }

    // Material slots: only object-reference curves on a slot that is not
    // negative; slots past the materials read and write nothing.
    ASSERT_NE(animation.materialSlots, nullptr);
    const struct
    {
        const char* attribute;
        bool pptr;
        bool binds;
    } kSlotCases[] = {{"m_Materials.Array.data[2]", true, true},   {"m_Materials.Array.data[2]", false, false},
                      {"m_Materials.Array.data[-2]", true, false}, {"m_Materials.Array.data[-1]", true, false},
                      {"m_Materials.Array.data[0", true, false},   {"m_Material.Array.data[0]", true, false}};
    // The one accepted row has the exact prefix, a closed bracket, an index that is not negative
    // and an object-reference curve. The others each break one of these.
    for (const auto& c : kSlotCases)
    {
        GenericBinding slot;
        EXPECT_EQ(animation.materialSlots->GenerateBinding(core::string(c.attribute), c.pptr, slot), c.binds)
            << c.attribute << " " << c.pptr;
    }
    renderer->SetMaterialCount(2);
    GenericBinding second, third;
    ASSERT_TRUE(animation.materialSlots->GenerateBinding(core::string("m_Materials.Array.data[1]"), true, second));
    // Slot 2 binds although the renderer has 2 materials: the name alone is judged here, and the
    // range is checked when a value is read or written.
    ASSERT_TRUE(animation.materialSlots->GenerateBinding(core::string("m_Materials.Array.data[2]"), true, third));
    BoundCurve secondBound, thirdBound;
    secondBound.targetObject = thirdBound.targetObject = renderer;
    // BindValue answers the type of value the curve carries, here a reference to a Material.
    EXPECT_EQ(animation.materialSlots->BindValue(*renderer, second, secondBound), TypeOf<Material>());
    animation.materialSlots->BindValue(*renderer, third, thirdBound);
    animation.materialSlots->SetPPtrValue(secondBound, InstanceID(4242));
    // Slot 2 lies past the end, so the write is dropped. The list must not grow to make room, and
    // reading the slot gives the none id.
    animation.materialSlots->SetPPtrValue(thirdBound, InstanceID(77));
    EXPECT_EQ(renderer->GetMaterialID(1), InstanceID(4242));
    EXPECT_EQ(animation.materialSlots->GetPPtrValue(secondBound), InstanceID(4242));
    EXPECT_EQ(animation.materialSlots->GetPPtrValue(thirdBound), kInstanceIDNone);
    EXPECT_EQ(renderer->GetMaterialCount(), 2);

    // Material properties: the key is the name's 28-bit CRC-32 ("_Color"
    // CRC-32 0x2DAF8B71, as zlib computes it), with the component and kind above.
    ASSERT_NE(animation.materialProperties, nullptr);
    const struct
    {
        const char* attribute;
        bool binds;
        uint32_t high;
    } kPropertyCases[] = {{"material._Color", true, 0x80000000u},     {"material._Color.r", true, 0x40000000u},
                          {"material._MainTex_ST.z", true, 0x20000000u}, {"material._Color.rgb", false, 0},
                          {"material._Color.q", false, 0},              {"materials._Color", false, 0}};
    for (const auto& c : kPropertyCases)
    {
        GenericBinding property;
        ASSERT_EQ(animation.materialProperties->GenerateBinding(core::string(c.attribute), false, property), c.binds)
            << c.attribute;
        if (c.binds)
        {
            // The top four bits tell the forms apart: 8 for a name without a suffix, 4 for a
            // colour channel such as ".r" and 2 for a vector component such as ".z". The refused
            // rows have nothing to compare.
            EXPECT_EQ(property.attribute & 0xF0000000u, c.high) << c.attribute;
        }
    }
    GenericBinding colorBlue;
    ASSERT_TRUE(animation.materialProperties->GenerateBinding(core::string("material._Color.b"), false, colorBlue));
    // Keeping 28 bits of 0x2DAF8B71 leaves 0x0DAF8B71, as the top digit is given up to the
    // component and kind.
    EXPECT_EQ(colorBlue.attribute & 0x0FFFFFFFu, 0x2DAF8B71u & 0x0FFFFFFFu);
    // A material property is a number, so an object-reference curve on it is refused.
    EXPECT_FALSE(animation.materialProperties->GenerateBinding(core::string("material._Color"), true, colorBlue));
    // The refused call was handed colorBlue as its output, so the binding is generated again
    // rather than relied upon.
    ASSERT_TRUE(animation.materialProperties->GenerateBinding(core::string("material._Color.b"), false, colorBlue));
    BoundCurve blue;
    blue.targetObject = renderer;
    animation.materialProperties->BindValue(*renderer, colorBlue, blue);
    // Binding replaces the name's hash with the property's index in the shader property table. The
    // upper four bits are masked off on both sides before comparing.
    EXPECT_EQ(uint32_t(blue.propertyIndex) & 0x0FFFFFFFu, uint32_t(ShaderLab_Property("_Color").index) & 0x0FFFFFFFu);
    // Nothing has the property yet: 0. The first write makes the sheet,
    // starting the colour from zero.
    EXPECT_EQ(renderer->GetPropertySheet(), nullptr);
    EXPECT_EQ(animation.materialProperties->GetFloatValue(blue), 0.0f);
    animation.materialProperties->SetFloatValue(blue, 0.75f);
    const ShaderPropertySheet* sheet = renderer->GetPropertySheet();
    ASSERT_NE(sheet, nullptr);
    // A colour is stored in the sheet as a vector of four floats, so it is looked up with the
    // vector type.
    const int index = sheet->FindPropertyIndex(ShaderLab_Property("_Color").index, kShaderPropVector);
    ASSERT_GE(index, 0);
    float stored[4];
    std::memcpy(stored, sheet->GetValueData(index), sizeof(stored));
    // Writing blue alone must leave red and alpha at the zero the new entry started from.
    EXPECT_EQ(stored[0], 0.0f);
    EXPECT_EQ(stored[3], 0.0f);
    // Blue is the third of the four floats, and reading through the curve must reach that same
    // float.
    EXPECT_EQ(animation.materialProperties->GetFloatValue(blue), stored[2]);
}

// A property the renderer's sheet does not override reads from the first of
// its materials that has it; animating "_EmissionColor" hands the colour to
// the realtime lighting once its blue channel is in, for a renderer with a
// realtime lightmap and while the lighting module is there.
TEST_F(RendererComponentTest, MaterialPropertiesReadFromTheMaterialsAndEmissionReachesTheLighting)
{
    ReceiveShadowsRecordingAnimation animation;
    RendererBindingsScope scope(animation);
    ASSERT_NE(animation.materialProperties, nullptr);
    // Does both binding steps for a float curve and returns the BoundCurve by value, so the curves
    // made below do not depend on the lambda's locals.
    auto bind = [&](Renderer& target, const char* attribute) {
        GenericBinding generic;
        EXPECT_TRUE(animation.materialProperties->GenerateBinding(core::string(attribute), false, generic));
        BoundCurve bound;
        bound.targetObject = &target;
        animation.materialProperties->BindValue(target, generic, bound);
        return bound;
    };

    RecordingTestRenderer* renderer = MakeRenderer("r");
    const int32_t colourID = ShaderLab_Property("_Color").index;
    const int32_t glossID = ShaderLab_Property("_Glossiness").index;
    // A shader declaring both properties; the first material has none.
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
    m_Objects.push_back(shader->GetInstanceID());
    shader->GetParsedForm()->m_Name = "Test/Properties";
    SerializedSubShader sub;
    // The pass is filled in completely before it is pushed, and the sub-shader likewise, because
    // push_back stores a copy and later changes to the local would be lost.
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
    sub.m_Passes.push_back(pass);
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    for (const auto& property : {std::make_pair("_Color", kSerializedPropertyColor),
                                 std::make_pair("_Glossiness", kSerializedPropertyFloat)})
    {
        SerializedProperty declared;
        declared.m_Name = property.first;
        declared.m_Type = property.second;
        shader->GetParsedForm()->m_PropInfo.m_Props.push_back(declared);
    }
    shader->SetShaderIsBaked(true);
    // Asserted because the materials below take their properties from this shader; if its runtime
    // form were missing, the value checks would fail for an unrelated reason.
    ASSERT_TRUE(shader->EnsureRuntimeForm());
    // This material is given no shader, so it lacks both properties. It goes into slot 0, which
    // makes the lookup pass over a material before finding one that has the property.
    Material* plain = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault));
    Material* second = Material::CreateMaterial(shader, 0);
    Material* third = Material::CreateMaterial(shader, 0);
    for (Material* material : {plain, second, third})
        m_Objects.push_back(material->GetInstanceID());
    second->SetColor(colourID, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    second->SetFloat(glossID, 0.625f);
    // The third material also has the colour, with a value unlike the second's, so a lookup that
    // took the last match would read 0.9 instead of 0.2.
    third->SetColor(colourID, ColorRGBAf(0.9f, 0.9f, 0.9f, 0.9f));
    ASSERT_FALSE(plain->HasProperty(colourID));
    ASSERT_TRUE(second->HasProperty(colourID));
    renderer->SetMaterialCount(3);
    renderer->SetMaterial(plain->GetInstanceID(), 0);
    renderer->SetMaterial(second->GetInstanceID(), 1);
    renderer->SetMaterial(third->GetInstanceID(), 2);

    const BoundCurve green = bind(*renderer, "material._Color.g");
    const BoundCurve gloss = bind(*renderer, "material._Glossiness");
    // Slot 0 has no such property and slot 1 does, so the search stops there with green 0.2.
    EXPECT_FLOAT_EQ(animation.materialProperties->GetFloatValue(green), 0.2f);
    EXPECT_FLOAT_EQ(animation.materialProperties->GetFloatValue(gloss), 0.625f);
    // A sheet of the renderer's own without the property still reads the
    // material; once it overrides the property, its own value.
    animation.materialProperties->SetFloatValue(gloss, 0.25f);
    // The write has given the renderer a sheet, but one holding just the glossiness. The fallback
    // works per property, so the colour still comes from the material.
    EXPECT_FLOAT_EQ(animation.materialProperties->GetFloatValue(green), 0.2f);
    EXPECT_FLOAT_EQ(animation.materialProperties->GetFloatValue(gloss), 0.25f);
    // Animating goes into the renderer's sheet; the material, which other renderers may share,
    // keeps 0.625.
    EXPECT_FLOAT_EQ(second->GetFloat(glossID), 0.625f);

    // Emission, channel by channel, r, g, b, a.
    EmissionRecordingLighting lighting;
    const BoundCurve channels[4] = {bind(*renderer, "material._EmissionColor.r"),
                                    bind(*renderer, "material._EmissionColor.g"),
                                    bind(*renderer, "material._EmissionColor.b"),
                                    bind(*renderer, "material._EmissionColor.a")};
    // Addresses the same third float as ".b", but through the vector suffix, which gives the
    // binding a different kind.
    const BoundCurve blueVector = bind(*renderer, "material._EmissionColor.z");
    // Writes the channels in the order r, g, b, a, as separate calls. With a base of 0.5 they are
    // 0.5, 0.6, 0.7 and 0.8.
    auto animateEmission = [&](float base) {
        for (int c = 0; c < 4; ++c)
            animation.materialProperties->SetFloatValue(channels[c], base + 0.1f * float(c));
    };
    const struct
    {
        uint16_t dynamicLightmap;
        bool module;
        size_t updates;
    } kEmissionCases[] = {{0, true, 1}, {0xFFFD, true, 1}, {0xFFFE, true, 0}, {0xFFFF, true, 0}, {3, false, 0}};
    // The index limit lies between 0xFFFD, which still counts as having a realtime lightmap, and
    // 0xFFFE, which does not. In the last row the index is valid but no module is set, so the
    // writes must simply pass without an update.
    for (const auto& c : kEmissionCases)
    {
        lighting.updates.clear();
        renderer->SetDynamicLightmapIndex(c.dynamicLightmap);
        SetEnlightenRuntimeManager(c.module ? &lighting : nullptr);
        animateEmission(0.5f);
        // Four channel writes lead to one update, sent on the blue one. Sending on each write
        // would pass on colours mixed from two frames and cost the lighting four updates instead
        // of one.
        ASSERT_EQ(lighting.updates.size(), c.updates) << c.dynamicLightmap;
        if (c.updates != 0)
        {
            EXPECT_EQ(lighting.updates[0].first, static_cast<BaseRenderer*>(renderer));
            // Red, green and blue of this frame, alpha still the last frame's.
            EXPECT_FLOAT_EQ(lighting.updates[0].second.r, 0.5f);
            // Green was written before blue and is therefore already the new value when the update
            // goes out.
            EXPECT_FLOAT_EQ(lighting.updates[0].second.g, 0.6f);
            EXPECT_FLOAT_EQ(lighting.updates[0].second.b, 0.7f);
        }
    }
    // The blue channel written as a vector's z counts too; another
    // property's blue does not.
    lighting.updates.clear();
    renderer->SetDynamicLightmapIndex(0);
    SetEnlightenRuntimeManager(&lighting);
    // One update is expected from the two writes: this one reaches the third component of the
    // emission colour, while the next changes blue of a different property.
    animation.materialProperties->SetFloatValue(blueVector, 0.2f);
    animation.materialProperties->SetFloatValue(bind(*renderer, "material._Color.b"), 0.2f);
    EXPECT_EQ(lighting.updates.size(), 1u);
    // The lighting object is a local of this test, so the global slot must be emptied before it
    // goes out of scope, or later tests would call into a destroyed object.
    SetEnlightenRuntimeManager(nullptr);
}
} // namespace
