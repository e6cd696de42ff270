/*
 * Checks when queued renderers are deleted, using a renderer whose destructor appends its tag to a
 * global list that the tests compare. Two tests work on a local manager and cover clearing and
 * removal. The other two start the engine classes and use the process-wide store, covering its
 * shutdown, its re-creation and the hook that runs when a camera is destroyed.
 */
#include "Runtime/Graphics/IntermediateRenderers.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A renderer that notes its deletion.
std::vector<int> g_DeletedRenderers;

// Instances are created with new and handed to a list, which then owns them; the tests never
// delete one directly, so each recorded tag comes from the list's own clean-up.
class CountedRenderer : public IntermediateRenderer
{
public:
    // The layer can be varied so that a test can tell from the list's node data which renderer is
    // left.
    explicit CountedRenderer(int tag, int32_t layer = 0) : m_Tag(tag)
    {
        Initialize(Matrix4x4f::identity, AABB(), kInstanceIDNone, layer, kIntermediateNoSceneKey, 0, false);
    }
    ~CountedRenderer() override { g_DeletedRenderers.push_back(m_Tag); }

private:
    int m_Tag;
};

class IntermediateRenderersTest : public ::testing::Test
{
protected:
    // The list of tags is global and also receives deletions made as a local manager goes out of
    // scope. The first test, for example, leaves tag 10 behind on exit, which would upset the next
    // test's comparison.
    void SetUp() override { g_DeletedRenderers.clear(); }
};

TEST_F(IntermediateRenderersTest, RenderersOfOneCameraShareItsListUntilClearedFromAnIndex)
{
    IntermediateRendererManager manager(kMemRenderer);
    manager.GetIntermediateRenderers(7).Add(new CountedRenderer(0));
    manager.GetIntermediateRenderers(7).Add(new CountedRenderer(1));
    EXPECT_EQ(&manager.GetIntermediateRenderers(7), &manager.GetIntermediateRenderers(7));
    EXPECT_EQ(manager.GetIntermediateRenderers(7).GetCount(), 2);
    EXPECT_EQ(manager.GetCameraCount(), 1u);

    // Cleared from 0: empty, the entry stays.
    manager.ClearIntermediateRenderers(7, 0);
    // The exact vector also fixes the order: renderers are deleted from the lowest index up.
    EXPECT_EQ(g_DeletedRenderers, (std::vector<int>{0, 1}));
    EXPECT_TRUE(manager.HasCameraData(7));
    EXPECT_EQ(manager.GetIntermediateRenderers(7).GetCount(), 0);

    // Cleared from 1 of three: the last two go, the first keeps its data.
    g_DeletedRenderers.clear();
    // The reference is kept across the clears below, which works because clearing never replaces
    // the list object.
    IntermediateRenderers& list = manager.GetIntermediateRenderers(7);
    // Tags 10, 11 and 12 land at indices 0, 1 and 2 with layers equal to their tags, so clearing
    // from 1 deletes 11 and 12 and leaves layer 10.
    for (int i = 10; i < 13; ++i)
        list.Add(new CountedRenderer(i, i));
    manager.ClearIntermediateRenderers(7, 1);
    EXPECT_EQ(g_DeletedRenderers, (std::vector<int>{11, 12}));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetNodes()[0].layer, 10);

    // A start at or past the end, and a camera without a list, change nothing.
    g_DeletedRenderers.clear();
    // One renderer is left, so a start of 1 equals the count and 5 lies beyond it.
    manager.ClearIntermediateRenderers(7, 1);
    manager.ClearIntermediateRenderers(7, 5);
    manager.ClearIntermediateRenderers(8, 0);
    EXPECT_TRUE(g_DeletedRenderers.empty());
    // Clearing an unknown camera must not create an entry for it, unlike GetIntermediateRenderers.
    EXPECT_FALSE(manager.HasCameraData(8));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(IntermediateRenderersTest, RemovingAndClearingAllCamerasDeleteTheirRenderers)
{
    IntermediateRendererManager manager(kMemRenderer);
    manager.GetIntermediateRenderers(1).Add(new CountedRenderer(1));
    manager.GetIntermediateRenderers(2).Add(new CountedRenderer(2));
    manager.GetIntermediateRenderers(3).Add(new CountedRenderer(3));

    // An unknown ID leaves the three existing cameras untouched.
    manager.RemoveCameraData(99);
    EXPECT_EQ(manager.GetCameraCount(), 3u);
    EXPECT_TRUE(g_DeletedRenderers.empty());

    manager.RemoveCameraData(2);
    EXPECT_EQ(g_DeletedRenderers, (std::vector<int>{2}));
    EXPECT_FALSE(manager.HasCameraData(2));
    EXPECT_EQ(manager.GetCameraCount(), 2u);

    manager.ClearAllIntermediateRenderers();
    // The three are tag 2 from the removal above plus tags 1 and 3. Only the size is compared
    // because the unordered map gives no fixed order between cameras.
    EXPECT_EQ(g_DeletedRenderers.size(), 3u);
    EXPECT_EQ(manager.GetCameraCount(), 2u);
    EXPECT_EQ(manager.GetIntermediateRenderers(1).GetCount(), 0);
}

TEST_F(IntermediateRenderersTest, ShutdownDeletesEveryQueuedRendererAndReleasesTheIndex)
{
    StartEngineClassesForTests();
    // The runtime initialisation made the store.
    ASSERT_NE(GetIntermediateRendererManager(), nullptr);
    IntermediateRendererManager& store = *GetIntermediateRendererManager();
    // The index is copied now because store is a dangling reference once the manager is destroyed.
    const uint32_t index = store.GetManagerIndex();
    EXPECT_EQ(store.GetMemLabel(), kMemRenderer);
    store.GetIntermediateRenderers(4).Add(new CountedRenderer(4));
    store.GetIntermediateRenderers(5).Add(new CountedRenderer(5));
    store.GetIntermediateRenderers(5).Add(new CountedRenderer(6));

    DestroyIntermediateRendererManager();
    EXPECT_EQ(GetIntermediateRendererManager(), nullptr);
    // Tags 4, 5 and 6 from two cameras; again only the number is certain, not the order.
    EXPECT_EQ(g_DeletedRenderers.size(), 3u);
    // A second destroy finds no store and returns at once.
    DestroyIntermediateRendererManager();

    // The freed index is handed out again.
    CreateIntermediateRendererManager();
    ASSERT_NE(GetIntermediateRendererManager(), nullptr);
    // Getting the same index back shows that the destructor released the value it had been
    // allocated, with the offset of 1 undone.
    EXPECT_EQ(GetIntermediateRendererManager()->GetManagerIndex(), index);
    EXPECT_EQ(GetIntermediateRendererManager()->GetCameraCount(), 0u);
}

TEST_F(IntermediateRenderersTest, ADestroyedCameraTakesItsListWithIt)
{
    StartEngineClassesForTests();
    ASSERT_NE(GetIntermediateRendererManager(), nullptr);
    IntermediateRendererManager& store = *GetIntermediateRendererManager();
    GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    // The same conversion of the instance ID is used by the destruction hook, so the list queued
    // here is the one it will look for.
    const int32_t cameraID = int32_t(gameObject.QueryComponent<Camera>()->GetInstanceID());
    store.GetIntermediateRenderers(cameraID).Add(new CountedRenderer(1));
    // A second list under a different ID shows that destroying the camera removes its own list and
    // no other.
    store.GetIntermediateRenderers(cameraID + 100000).Add(new CountedRenderer(2));

    DestroyGameObjectHierarchy(&gameObject);
    EXPECT_FALSE(store.HasCameraData(cameraID));
    EXPECT_EQ(g_DeletedRenderers, (std::vector<int>{1}));
    // The store outlives this test, so the list that belongs to no destroyed camera is removed by
    // hand.
    store.RemoveCameraData(cameraID + 100000);
}
} // namespace
