// The clip playable over real clips: its first-advance states, its binding
// to the animator's clips and its sampling, and the event windows it
// reports, fired through the clip's own event passes.
#include "Runtime/Animation/AnimationClipPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> s_ClipPlayableFired;

int RecordClipPlayableEvent(AnimationEvent& event, Animator*, const void*, const AnimatorStateInfo*,
                            const AnimatorClipInfo*)
{
    s_ClipPlayableFired.push_back(event.time);
    return 1;
}

class AnimationClipPlayableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        InitializeDirector();
        s_ClipPlayableFired.clear();
        set = animus::CreateClipSet(4, allocator);
        ASSERT_NE(set, nullptr);
        context.clipSet = set;
    }
    void TearDown() override
    {
        animus::DestroyClipSet(set, allocator);
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        CleanupDirector();
    }

    // A clip from 0 to stop with two constant curves (3 and 4) and events,
    // listed in the set.
    AnimationClip* NewClip(float stop, bool loop, const std::vector<float>& events)
    {
        auto* clip = static_cast<AnimationClip*>(Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        made.push_back(clip->GetInstanceID());
        animus::ClipMuscleConstant* constant = animus::CreateClipMuscleConstant(clip->GetBlobAllocator());
        animus::Clip* curves = animus::CreateClip(clip->GetBlobAllocator());
        float* values = static_cast<float*>(clip->GetBlobAllocator().Allocate(2 * sizeof(float), 4));
        values[0] = 3.0f;
        values[1] = 4.0f;
        curves->m_ConstantClip.data.count = 2;
        curves->m_ConstantClip.data.data = values;
        constant->m_Clip = curves;
        constant->m_StopTime = stop;
        constant->m_LoopTime = loop;
        clip->SetMuscleClip(constant, sizeof(animus::ClipMuscleConstant));
        clip->AwakeAfterLoad(0);
        for (float t : events)
        {
            AnimationEvent event;
            event.time = t;
            clip->GetEvents().push_back(event);
        }
        set->curveMaps[listed++].clip = clip;
        return clip;
    }

    // The windows of one collection, each fired through the clip.
    std::vector<ClipEventWindow> Windows(AnimationClipPlayable& playable, float weight = 1.0f)
    {
        dynamic_array<ClipEventWindow> windows(kMemTempAlloc);
        playable.CollectClipEventWindows(windows, weight);
        for (const ClipEventWindow& window : windows)
            window.clip->FireAnimationEvents(window, nullptr, &RecordClipPlayableEvent);
        return std::vector<ClipEventWindow>(windows.begin(), windows.end());
    }

    animus::memory::AnimusAllocator allocator{kMemAnimation};
    animus::ClipSet* set = nullptr;
    uint32_t listed = 0;
    AnimationPlayableBindingContext context;
    std::vector<InstanceID> made;
};

TEST_F(AnimationClipPlayableTest, TheFirstNonZeroAdvanceMarksTheWindowStart)
{
    AnimationClipPlayable playable;
    playable.SetDuration(100.0);
    struct Step
    {
        double delta;
        int32_t state;
        uint32_t flags;
        float previous;
    };
    const Step steps[] = {{0.0, 0, 0x80, 0.0f}, {0.25, 1, 1, 0.0f}, {0.25, 2, 0x80, 0.25f}, {0.0, 2, 0x80, 0.5f}};
    for (const Step& step : steps)
    {
        playable.AdvanceTime(step.delta);
        EXPECT_EQ(playable.GetFirstAdvanceState(), step.state) << step.delta;
        EXPECT_EQ(playable.GetClipEventFlags(), step.flags);
        EXPECT_EQ(playable.GetPreviousClipTime(), step.previous);
    }
    // A time set keeps the time before it as the previous one through the
    // next advance, which does not move the clock.
    playable.SetTime(2.0);
    EXPECT_EQ(playable.GetPreviousClipTime(), 0.5f);
    playable.AdvanceTime(0.25);
    EXPECT_EQ(playable.GetPreviousClipTime(), 0.5f);
    EXPECT_EQ(playable.GetTime(), 2.0);
}

TEST_F(AnimationClipPlayableTest, BindingFindsTheClipAndSamplesItsCurves)
{
    AnimationClip* listedClip = NewClip(1.0f, false, {});
    AnimationClipPlayable playable;
    // Without a clip the playable binds and samples nothing.
    playable.Bind(context);
    EXPECT_TRUE(playable.AreBindingsAllocated());
    EXPECT_EQ(playable.GetClipConstant(), nullptr);
    playable.DeallocateBindings();

    playable.SetClip(listedClip);
    EXPECT_TRUE(playable.GetNeedsRebinding());
    EXPECT_EQ(playable.GetAnimationAsset(), listedClip);
    playable.Bind(context);
    EXPECT_FALSE(playable.GetNeedsRebinding());
    ASSERT_NE(playable.GetClipConstant(), nullptr);
    ASSERT_NE(playable.GetClipOutput(), nullptr);
    ASSERT_EQ(playable.GetClipOutput()->m_Count, 2u);
    EXPECT_FALSE(playable.HasRootCurves());
    AnimationPlayableEvaluationContext evaluation;
    AnimationPlayableEvaluationInput input;
    AnimationPlayableEvaluationOutput output;
    playable.Evaluate(evaluation, input, output);
    EXPECT_EQ(playable.GetClipOutput()->m_Values[0], 3.0f);
    EXPECT_EQ(playable.GetClipOutput()->m_Values[1], 4.0f);

    // A clip that is not among the animator's binds without sampling state.
    AnimationClip* other = NewClip(1.0f, false, {});
    set->curveMaps[1].clip = nullptr;
    playable.SetClip(other);
    playable.DeallocateBindings();
    playable.Bind(context);
    EXPECT_TRUE(playable.AreBindingsAllocated());
    EXPECT_EQ(playable.GetClipConstant(), nullptr);
    EXPECT_EQ(playable.GetClipOutput(), nullptr);

    AnimationClipVector clips(kMemTempAlloc);
    playable.CollectAnimationClips(clips);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].Get(), other);
}

TEST_F(AnimationClipPlayableTest, EventWindowsCoverTheFramesClipTime)
{
    AnimationClip* clip = NewClip(1.0f, false, {0.0f, 0.5f});
    AnimationClipPlayable playable;
    playable.SetDuration(100.0);
    playable.SetClip(clip);
    playable.Bind(context);
    // Never advanced: no window.
    EXPECT_TRUE(Windows(playable).empty());

    // The first advance: the start nudged, so the event at 0 fires once.
    playable.AdvanceTime(0.25);
    std::vector<ClipEventWindow> windows = Windows(playable, 0.5f);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].previousTime, -1e-6f);
    EXPECT_EQ(windows[0].currentTime, 0.25f);
    EXPECT_EQ(windows[0].clipInfo.weight, 0.5f);
    EXPECT_EQ(windows[0].clipInfo.clipInstanceID, clip->GetInstanceID());
    EXPECT_EQ(s_ClipPlayableFired, std::vector<float>{0.0f});

    playable.AdvanceTime(0.5);
    windows = Windows(playable);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].previousTime, 0.25f);
    EXPECT_EQ(windows[0].currentTime, 0.75f);
    EXPECT_EQ(s_ClipPlayableFired, (std::vector<float>{0.0f, 0.5f}));
    // Without weight or a start to include, nothing.
    EXPECT_TRUE(Windows(playable, 0.0f).empty());

    // The override pair decides, whatever the clock says.
    playable.SetEventWindowOverride(0.2f, 0.6f);
    windows = Windows(playable);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FLOAT_EQ(windows[0].previousTime, 0.2f);
    EXPECT_FLOAT_EQ(windows[0].currentTime, 0.6f);
}

TEST_F(AnimationClipPlayableTest, ALoopCrossingItsEndCountsTheCrossedCycle)
{
    AnimationClip* looped = NewClip(1.0f, true, {0.1f});
    AnimationClip* empty = NewClip(0.0f, false, {0.0f});
    AnimationClipPlayable playable, still;
    for (AnimationClipPlayable* p : {&playable, &still})
        p->SetDuration(100.0);
    playable.SetClip(looped);
    still.SetClip(empty);
    playable.Bind(context);
    still.Bind(context);
    playable.AdvanceTime(0.75);
    playable.AdvanceTime(0.5);
    std::vector<ClipEventWindow> windows = Windows(playable);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FLOAT_EQ(windows[0].previousTime, 0.75f);
    EXPECT_FLOAT_EQ(windows[0].currentTime, 1.25f);
    EXPECT_EQ(s_ClipPlayableFired, std::vector<float>{0.1f});

    // A clip of no length: both times 0.
    still.AdvanceTime(0.5);
    still.AdvanceTime(0.5);
    windows = Windows(still);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].previousTime, 0.0f);
    EXPECT_EQ(windows[0].currentTime, 0.0f);
}
} // namespace
