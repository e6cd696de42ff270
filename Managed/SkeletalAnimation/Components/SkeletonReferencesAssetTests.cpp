// The lookups and waits over the engine components: by path and bone name
// through a skeleton data asset and a renderer, and event waits on an
// animation component's state.
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/SkeletonReferences.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Components/WaitForSkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"

#include <gtest/gtest.h>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Gives each test a fresh data asset made from the sample enemy files. A test that also needs a
// component calls NewAnimation.
class ComponentLookupTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before any asset is made here.
        SkeletonComponentTest::SetUp();
        m_Asset = NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {SampleAtlasAsset()});
    }
    // An animation component over the asset, its skeleton made.
    SkeletonAnimation_o* NewAnimation()
    {
        GameObject_o* go = MakeObject("enemy");
        Add<MeshFilter_o>(go);
        Add<MeshRenderer_o>(go);
        auto* animation = Add<SkeletonAnimation_o>(go);
        // The asset has to be in place before the reset, because the renderer's Reset stops
        // without making a skeleton when it has none.
        animation->skeletonDataAsset = m_Asset;
        SkeletonRenderer_Reset(animation);
        return animation;
    }

    SkeletonDataAsset_o* m_Asset = nullptr;
};

// Each lookup is compared with the same search made by hand on the data or the skeleton, so the
// test holds no copied values.
TEST_F(ComponentLookupTest, BonesAndAttachmentsAreFoundThroughTheAssetAndTheRenderer)
{
    SkeletonData_o* data = m_Asset->GetSkeletonData(true);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(data->FindBone(vo::StringNew("forearm")), SkeletonReferences_o::GetBoneData(vo::StringNew("forearm"), m_Asset));
    // The sample has no bone named tail, and the lookup answers null instead of raising.
    EXPECT_EQ(nullptr, SkeletonReferences_o::GetBoneData(vo::StringNew("tail"), m_Asset));
    // The expected attachment is found as GetAttachment does it: slot name to slot index, then the
    // skin's entry for that index and name.
    Attachment_o* forearm = data->defaultSkin->GetAttachment(data->FindSlotIndex(vo::StringNew("forearm")),
                                                             vo::StringNew("forearm"));
    ASSERT_NE(nullptr, forearm);
    EXPECT_EQ(forearm, SkeletonReferences_o::GetAttachment(vo::StringNew("default/forearm/forearm"), m_Asset));
    // Slot and name are the ones that were just found; only the unknown skin makes this null.
    EXPECT_EQ(nullptr, SkeletonReferences_o::GetAttachment(vo::StringNew("shiny/forearm/forearm"), m_Asset));

    SkeletonAnimation_o* animation = NewAnimation();
    Skeleton_o* skeleton = animation->skeleton;
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ(skeleton->FindBone(vo::StringNew("forearm")),
              SkeletonReferences_o::GetBone(vo::StringNew("forearm"), animation));
    // Before the renderer has a skeleton there is no bone to find.
    animation->skeleton = nullptr;
    EXPECT_EQ(nullptr, SkeletonReferences_o::GetBone(vo::StringNew("forearm"), animation));
    // The skeleton goes back, so the component ends the test as the reset left it.
    animation->skeleton = skeleton;
}

TEST_F(ComponentLookupTest, AnEventWaitOverAnAnimationComponentListensToItsState)
{
    SkeletonAnimation_o* animation = NewAnimation();
    AnimationState_o* state = animation->state;
    ASSERT_NE(nullptr, state);
    EventData_o* step = vo::New<EventData_o>(vo::StringNew("step"));
    // One wait knows the event by its name, the other by its EventData object, and both listen to
    // the same state.
    auto* byName = vo::New<WaitForSkeletonEvent_o>(animation, vo::StringNew("step"));
    auto* byReference = vo::New<WaitForSkeletonEvent_o>(animation, step, true);
    // True from MoveNext means still waiting; nothing has been raised so far.
    EXPECT_TRUE(byName->MoveNext());
    EXPECT_TRUE(byReference->MoveNext());
    // Raising the delegate by hand spares playing an animation. The event carries the very
    // EventData made above, so it matches by name and by reference, and one call ends both waits.
    vo::NullCheck(state->Event)->Invoke(state, 0, vo::New<SkeletonEvent_o>(step));
    EXPECT_FALSE(byName->MoveNext());
    EXPECT_FALSE(byReference->MoveNext());

    // No component: the wait ends at once.
    EXPECT_FALSE(vo::New<WaitForSkeletonEvent_o>(static_cast<SkeletonAnimation_o*>(nullptr), step)->MoveNext());
    // The cast gives the null pointer a component type, which picks the constructor under test.
    EXPECT_FALSE(
        vo::New<WaitForSkeletonEvent_o>(static_cast<SkeletonAnimation_o*>(nullptr), vo::StringNew("step"), false)
            ->MoveNext());
}
} // namespace
} // namespace skeltest
