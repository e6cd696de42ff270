/*
 * Checks CalculateRendererLocalBounds on a moved and scaled object, where a skipped matrix would
 * show, and on the cases that must give a zero box. The fixture sets the transform before it hands
 * the world matrix to the renderer, so both describe the same placement.
 */
#include "Runtime/Camera/RendererLocalBounds.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class RendererLocalBoundsTest : public RendererTestBase
{
protected:
    // A renderer on a moved, scaled game object with the given local box
    // (both as the renderer's cached data and as its kind's update gives it).
    RecordingTestRenderer* MakeMovedRenderer(const AABB& local)
    {
        GameObject& gameObject = CreateGameObject("bounded", "Transform", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        Transform* transform = gameObject.QueryTransform();
        transform->SetLocalPosition(Vector3f(4, -2, 1));
        transform->SetLocalScale(Vector3f(2, 3, 1));
        RecordingTestRenderer* renderer = MakeRenderer("bounded");
        renderer->SetTestLocalBounds(local);
        gameObject.AddComponentInternal(renderer);
        const Matrix4x4f world = transform->GetLocalToWorldMatrix();
        renderer->SetTransformInfo(world, AABB::zero, local, 0, 0);
        return renderer;
    }
};
} // namespace

TEST_F(RendererLocalBoundsTest, TheRendererBoxInItsTransformSpace)
{
    // The centre's x goes to 0.5 * 2 + 4 = 5 in world space and back to (5 - 4) / 2 = 0.5. The
    // tolerance allows for rounding on the way.
    const AABB local(Vector3f(0.5f, 1, -1), Vector3f(1, 2, 0.25f));
    RecordingTestRenderer* renderer = MakeMovedRenderer(local);
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    ASSERT_TRUE(CalculateRendererLocalBounds(renderer->GetGameObject(), bounds));
    EXPECT_TRUE(CompareApproximately(bounds.m_Center, local.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(bounds.m_Extent, local.m_Extent, 1e-5f));
}

TEST_F(RendererLocalBoundsTest, NoRendererOrAnEmptyBoxGivesZero)
{
    // The centre is not zero, so the extent alone must decide that the box is empty. The nines
    // show that bounds is really overwritten.
    RecordingTestRenderer* empty = MakeMovedRenderer(AABB(Vector3f(1, 2, 3), Vector3f::zero));
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateRendererLocalBounds(empty->GetGameObject(), bounds));
    EXPECT_EQ(bounds, AABB::zero);

    bounds = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateRendererLocalBounds(*MakeGameObject(true), bounds));
    EXPECT_EQ(bounds, AABB::zero);
}
