// The animated skeleton component: the start animation, the frame update
// with its time scale and hooks, AnimationName, and the hooks interface.
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace skeltest
{
// Records the hooks in the order they ran (1 local, 2 world, 3 complete),
// and the bone's world x when the world hook ran.
VO_MANAGED_CLASS(HookProbe, vo::Object_o, SkeletalAnimation::kSkeletalAnimationAssembly, "SkeletalAnimation.Tests",
                 vo::kClassPublic,
    FIELD(Public, int64_t, order),
    FIELD(Public, int32_t, calls),
    METHOD(Public, void, Local, (SkeletalAnimation::SkeletonRenderer_o * r)),
    METHOD(Public, void, World, (SkeletalAnimation::SkeletonRenderer_o * r)),
    METHOD(Public, void, Complete, (SkeletalAnimation::SkeletonRenderer_o * r)));
// Each hook appends its digit to order, so one full frame from zero gives 123 and a second gives
// 123123. A missing, repeated or swapped hook changes the number.
void HookProbe_o::Local(SkeletalAnimation::SkeletonRenderer_o*)
{
    order = order * 10 + 1;
    ++calls;
}
void HookProbe_o::World(SkeletalAnimation::SkeletonRenderer_o* r)
{
    order = order * 10 + 2;
    ++calls;
    // Moved here: computed again after the hook.
    r->skeleton->bones->Data()[0]->x += 100.0f;
}
void HookProbe_o::Complete(SkeletalAnimation::SkeletonRenderer_o*)
{
    order = order * 10 + 3;
    ++calls;
}
} // namespace skeltest
// Stands at global scope, between the two skeltest blocks, because it names the type with its full
// namespace.
VO_DEFINE_TYPE(skeltest::HookProbe_o);

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Sets up an enemy data asset for each test and builds components on it. Tests drive them with
// Frame and then read track 0, the skeleton or the log.
class SkeletonAnimationTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        m_Data = NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {SampleAtlasAsset()});
    }
    // The component is added before it has a data asset, so it starts invalid. Setting the name
    // then only stores it, and the Reset at the end, with the asset in place, starts it with the
    // given loop flag.
    SkeletonAnimation_o* NewAnimation(const char* start, bool loop = true)
    {
        GameObject_o* go = MakeObject("enemy");
        Add<MeshFilter_o>(go);
        Add<MeshRenderer_o>(go);
        auto* a = Add<SkeletonAnimation_o>(go);
        a->skeletonDataAsset = m_Data;
        a->loop = loop;
        a->set_AnimationName(start != nullptr ? vo::StringNew(start) : nullptr);
        SkeletonRenderer_Reset(a);
        return a;
    }
    // Finds the probe's method by name and its one parameter. Each call makes a new delegate, so
    // the removals in the hook test work only because handlers match by target and method, not by
    // identity.
    static SkeletonUpdateHandler_o* Hook(HookProbe_o* probe, const char* name)
    {
        return SkeletonUpdateHandler_o::New(probe, vo::ClassGetMethod(HookProbe_o::vo_Class(), name, 1));
    }
    // Needs an entry on track 0; a component without a running animation would dereference null
    // here.
    static float TrackTime(SkeletonAnimation_o* a) { return a->state->GetCurrent(0)->time; }

    SkeletonDataAsset_o* m_Data = nullptr;
};

TEST_F(SkeletonAnimationTest, StartAnimationPosesAtTimeZeroAndFramesAdvanceByTheScaledDelta)
{
    SkeletonAnimation_o* a = NewAnimation("walk");
    ASSERT_TRUE(a->isValid);
    ASSERT_NE(nullptr, a->state);
    EXPECT_EQ("walk", Text(a->get_AnimationName()));
    // Reset has already updated once with a delta of 0, so the track exists but has not advanced.
    EXPECT_EQ(0.0f, TrackTime(a));
    Frame(0.25f);
    EXPECT_EQ(0.25f, TrackTime(a));
    EXPECT_EQ(0.25f, a->skeleton->time);
    a->timeScale = 0.5f;
    Frame(0.25f);
    // The second frame adds 0.25 * 0.5 = 0.125 to 0.25. These values are exact in binary floating
    // point, so plain equality holds.
    EXPECT_EQ(0.375f, TrackTime(a));

    // No start animation: the setup pose, no track.
    SkeletonAnimation_o* idle = NewAnimation(nullptr);
    // With no name, Reset still creates the state but puts nothing on track 0, so the getter
    // returns null without needing a warning.
    EXPECT_EQ(nullptr, idle->state->GetCurrent(0));
    EXPECT_EQ(nullptr, idle->get_AnimationName());
}

TEST_F(SkeletonAnimationTest, HooksRunInOrderEveryFrameAlsoAtTimeScaleZero)
{
    SkeletonAnimation_o* a = NewAnimation("walk");
    HookProbe_o* probe = Keep(vo::New<HookProbe_o>());
    // Through the interface, as the utility bones reach the component.
    auto* asInterface = reinterpret_cast<IAnimatedSkeleton_o*>(a);
    vo::CallInterface<void(SkeletonUpdateHandler_o*)>(asInterface, IAnimatedSkeleton_o::vo_Class(),
                                                      kAnimatedAddUpdateLocal, Hook(probe, "Local"));
    vo::CallInterface<void(SkeletonUpdateHandler_o*)>(asInterface, IAnimatedSkeleton_o::vo_Class(),
                                                      kAnimatedAddUpdateWorld, Hook(probe, "World"));
    vo::CallInterface<void(SkeletonUpdateHandler_o*)>(asInterface, IAnimatedSkeleton_o::vo_Class(),
                                                      kAnimatedAddUpdateComplete, Hook(probe, "Complete"));
    EXPECT_EQ(a->skeleton, (vo::CallInterface<Skeleton_o*()>(asInterface, IAnimatedSkeleton_o::vo_Class(),
                                                             kAnimatedGetSkeleton)));
    // The scaled delta becomes 0, which must stop the clock but not the hooks.
    a->timeScale = 0.0f;
    const float before = TrackTime(a);
    Frame(0.25f);
    Frame(0.25f);
    // Two frames of local, world, complete, in that order.
    EXPECT_EQ(123123, probe->order);
    EXPECT_EQ(before, TrackTime(a));
    // The world transform was computed again after the world hook moved the root.
    Bone_o* root = a->skeleton->bones->Data()[0];
    // The world hook adds 100 to the root's x after the first transform; without the second one,
    // worldX would lag behind x by 100.
    EXPECT_EQ(root->x, root->worldX);

    // Removed handlers run no more.
    a->remove_UpdateWorld(Hook(probe, "World"));
    a->remove_UpdateLocal(Hook(probe, "Local"));
    // Cleared so the next frame's digits stand alone: with only Complete left, 0 * 10 + 3 gives 3.
    probe->order = 0;
    Frame(0.25f);
    EXPECT_EQ(3, probe->order);
}

TEST_F(SkeletonAnimationTest, AnimationNameChangesTrackZeroOnlyWhenTheNameDiffers)
{
    SkeletonAnimation_o* a = NewAnimation("walk");
    Frame(0.25f);
    TrackEntry_o* walking = a->state->GetCurrent(0);
    // A new string object with the same text. The entry pointer and its time must both stay, which
    // shows that the track was not restarted.
    a->set_AnimationName(vo::StringNew("walk"));
    EXPECT_EQ(walking, a->state->GetCurrent(0));
    EXPECT_EQ(0.25f, TrackTime(a));
    a->set_AnimationName(vo::StringNew("attack"));
    EXPECT_EQ("attack", Text(a->get_AnimationName()));
    // The new entry takes the loop flag from the component, which the helper set to true.
    EXPECT_TRUE(a->state->GetCurrent(0)->loop);
    // An empty name differs from the stored one, so it passes the early return and clears the
    // track.
    a->set_AnimationName(vo::StringNew(""));
    EXPECT_EQ(nullptr, a->state->GetCurrent(0));
    EXPECT_EQ(nullptr, a->get_AnimationName());
}

TEST_F(SkeletonAnimationTest, AnInvalidComponentWarnsAndKeepsTheNameForTheNextReset)
{
    GameObject_o* go = MakeObject("enemy");
    Add<MeshFilter_o>(go);
    Add<MeshRenderer_o>(go);
    auto* a = Add<SkeletonAnimation_o>(go);
    // No data asset has been assigned yet, so adding the component leaves it invalid.
    ASSERT_FALSE(a->isValid);
    // Opened after the component exists, so the count below covers just the getter and the setter,
    // one warning each.
    LogCapture log;
    EXPECT_EQ(nullptr, a->get_AnimationName());
    a->set_AnimationName(vo::StringNew("walk"));
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Warning, "tried access AnimationName"));
    EXPECT_TRUE(log.Contains(LogType_Warning, "tried to change AnimationName"));
    Frame(0.25f); // does nothing while invalid
    a->skeletonDataAsset = m_Data;
    a->loop = true;
    SkeletonRenderer_Reset(a);
    // The name set while invalid was kept, and this Reset started it without a second call to the
    // setter.
    EXPECT_EQ("walk", Text(a->get_AnimationName()));
}
} // namespace
} // namespace skeltest
