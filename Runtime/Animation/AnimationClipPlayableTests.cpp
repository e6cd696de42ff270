// The clip playable over real clips: its first-advance states, its binding
// to the animator's clips and its sampling, and the event windows it
// reports, fired through the clip's own event passes.
#include "Runtime/Animation/AnimationClipPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // A clip from 0 to stop with constant curves (3 and 4 unless given) and
    // events, listed in the set.
    AnimationClip* NewClip(float stop, bool loop, const std::vector<float>& events,
                           const std::vector<float>& constants = {3.0f, 4.0f})
    {
        auto* clip = static_cast<AnimationClip*>(Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        made.push_back(clip->GetInstanceID());
        animus::ClipMuscleConstant* constant = animus::CreateClipMuscleConstant(clip->GetBlobAllocator());
        animus::Clip* curves = animus::CreateClip(clip->GetBlobAllocator());
        float* values = static_cast<float*>(clip->GetBlobAllocator().Allocate(constants.size() * sizeof(float), 4));
        std::copy(constants.begin(), constants.end(), values);
        curves->m_ConstantClip.data.count = uint32_t(constants.size());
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

    // A map of count entries in the set's allocator.
    int16_t* Map(std::initializer_list<int16_t> entries)
    {
        auto* map = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * entries.size(), 2));
        std::copy(entries.begin(), entries.end(), map);
        return map;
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

// Values by hand: a position from curves 0-2, a rotation of 90 degrees about
// z from the Euler curves 3-5, a second rotation without curves, a float
// from curve 6 and a second without.
TEST_F(AnimationClipPlayableTest, ThePassesWriteWhatTheMapsBindAndDefaultTheRest)
{
    AnimationClip* clip = NewClip(1.0f, false, {}, {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 90.0f, 0.5f});
    set->positionCount = 1;
    set->rotationCount = 2;
    set->floatCount = 2;
    animus::ClipCurveMap& map = set->curveMaps[0];
    map.positionMap = Map({0});
    map.quaternionMap = Map({-1, -1});
    map.eulerMap = Map({3, -1});
    map.eulerOrderMap = Map({4, 0});
    map.floatMap = Map({6, -1});

    animus::ValueArrayConstant* layout = animus::CreateValueArrayConstant(animus::kQuaternionType, 5, allocator);
    ASSERT_NE(layout, nullptr);
    const uint32_t types[] = {animus::kPositionType, animus::kQuaternionType, animus::kQuaternionType,
                              animus::kFloatType, animus::kFloatType};
    const uint32_t slots[] = {0, 0, 1, 0, 1};
    for (uint32_t i = 0; i < 5; ++i)
    {
        layout->m_ValueArray[i].m_Type = types[i];
        layout->m_ValueArray[i].m_Index = slots[i];
    }
    animus::ValueArray* defaults = animus::CreateValueArray(layout, allocator);
    animus::ValueArray* values = animus::CreateValueArray(layout, allocator);
    animus::ValueArrayMask* mask = animus::CreateValueArrayMask(layout, allocator);
    ASSERT_TRUE(defaults != nullptr && values != nullptr && mask != nullptr);
    defaults->m_QuaternionValues[1] = animus::float4{0.0f, 1.0f, 0.0f, 0.0f};
    defaults->m_FloatValues[1] = 7.0f;

    AnimationClipPlayable playable;
    playable.SetClip(clip);
    playable.Bind(context);
    AnimationPlayableEvaluationContext evaluation;
    evaluation.defaultValues = defaults;
    AnimationPlayableEvaluationInput input;
    AnimationPlayableEvaluationOutput output;
    output.values = values;
    output.mask = mask;

    // Unanimated values from the defaults, claimed.
    playable.SetLeaveUnanimated(false);
    playable.Evaluate(evaluation, input, output);
    EXPECT_EQ(values->m_PositionValues[0].x, 1.0f);
    EXPECT_EQ(values->m_PositionValues[0].z, 3.0f);
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(values->m_QuaternionValues[0].z, half, 1e-6f);
    EXPECT_NEAR(values->m_QuaternionValues[0].w, half, 1e-6f);
    EXPECT_NEAR(values->m_QuaternionValues[0].x, 0.0f, 1e-6f);
    EXPECT_EQ(values->m_QuaternionValues[1].y, 1.0f);
    EXPECT_EQ(values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(values->m_FloatValues[1], 7.0f);
    EXPECT_EQ(mask->m_QuaternionValues[1], 1);
    EXPECT_EQ(mask->m_FloatValues[1], 1);

    // Left unanimated: the defaults still fill the slot, which stays
    // unclaimed.
    animus::SetValueMask(*mask, true);
    values->m_FloatValues[1] = -1.0f;
    playable.SetLeaveUnanimated(true);
    playable.Evaluate(evaluation, input, output);
    EXPECT_EQ(values->m_FloatValues[1], 7.0f);
    EXPECT_EQ(mask->m_FloatValues[1], 0);
    EXPECT_EQ(mask->m_FloatValues[0], 1);

    // The root-motion pass writes the root's slots, and floats only when asked.
    evaluation.rootTransformBound = true;
    evaluation.rootPositionIndex = 0;
    evaluation.rootRotationIndex = 1;
    animus::SetValueMask(*mask, true);
    values->m_FloatValues[0] = -1.0f;
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(mask->m_PositionValues[0], 1);
    EXPECT_EQ(mask->m_QuaternionValues[0], 0);
    EXPECT_EQ(mask->m_QuaternionValues[1], 0);
    EXPECT_EQ(mask->m_FloatValues[0], 0);
    EXPECT_EQ(values->m_FloatValues[0], -1.0f);
    input.floatValues = true;
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(mask->m_FloatValues[0], 1);

    animus::DestroyValueArrayMask(mask, allocator);
    animus::DestroyValueArray(values, allocator);
    animus::DestroyValueArray(defaults, allocator);
    animus::DestroyValueArrayConstant(layout, allocator);
}

// A float curve holding 3 whose clip starts at 1 and stops at 3: a blended
// loop played backward from time 0 (cycle position 1) closes on the start,
// and an additive clip whose reference is 3 leaves 0, in either pass.
TEST_F(AnimationClipPlayableTest, TheRootMotionPassTakesOffTheReferenceAndClosesTheLoop)
{
    AnimationClip* clip = NewClip(1.0f, true, {}, {3.0f});
    animus::ClipMuscleConstant* constant = clip->GetMuscleClipConstant();
    constant->m_LoopBlend = true;
    auto* delta = static_cast<animus::ValueDelta*>(clip->GetBlobAllocator().Allocate(sizeof(animus::ValueDelta), 4));
    delta->m_Start = 1.0f;
    delta->m_Stop = 3.0f;
    constant->m_ValueArrayDelta.count = 1;
    constant->m_ValueArrayDelta.data = delta;
    set->floatCount = 1;
    set->curveMaps[0].floatMap = Map({0});

    animus::ValueArrayConstant* layout = animus::CreateValueArrayConstant(animus::kFloatType, 1, allocator);
    animus::ValueArray* values = animus::CreateValueArray(layout, allocator);
    animus::ValueArrayMask* mask = animus::CreateValueArrayMask(layout, allocator);
    AnimationPlayableEvaluationContext evaluation;
    evaluation.valueConstant = layout;
    AnimationPlayableEvaluationInput input;
    input.floatValues = true;
    AnimationPlayableEvaluationOutput output;
    output.values = values;
    output.mask = mask;

    AnimationClipPlayable playable;
    playable.SetClip(clip);
    playable.SetClipSpeed(-1.0f);
    playable.Bind(context);
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(playable.GetCycleFraction(), 1.0f);
    EXPECT_EQ(values->m_FloatValues[0], 1.0f);
    // The value pass corrects the whole pose the same way.
    values->m_FloatValues[0] = 0.0f;
    playable.Evaluate(evaluation, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 1.0f);

    // Additive without a loop blend: the reference (the start without a
    // reference pose) is taken off.
    constant->m_LoopBlend = false;
    input.additive = true;
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 2.0f);
    float* reference = static_cast<float*>(clip->GetBlobAllocator().Allocate(sizeof(float), 4));
    *reference = 3.0f;
    constant->m_ValueArrayReferencePose.count = 1;
    constant->m_ValueArrayReferencePose.data = reference;
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    values->m_FloatValues[0] = 5.0f;
    playable.Evaluate(evaluation, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);

    animus::DestroyValueArrayMask(mask, allocator);
    animus::DestroyValueArray(values, allocator);
    animus::DestroyValueArrayConstant(layout, allocator);
}
// The value pass takes a generic clip's root motion off the avatar's
// root-motion node (node 1 under the root), only with root motion and not
// for an additive input: the node sampled at (2, 1, 3) with the motion at
// (2, 0, 3) keeps (0, 1, 0).
TEST_F(AnimationClipPlayableTest, TheValuePassTakesRootMotionOffTheRootMotionNode)
{
    AnimationClip* clip = NewClip(1.0f, false, {}, {2.0f, 1.0f, 3.0f});
    set->positionCount = 1;
    set->curveMaps[0].positionMap = Map({0});
    animus::ValueArrayConstant* layout = animus::CreateValueArrayConstant(animus::kPositionType, 1, allocator);
    animus::ValueArray* values = animus::CreateValueArray(layout, allocator);
    animus::ValueArrayMask* mask = animus::CreateValueArrayMask(layout, allocator);

    animus::Node nodes[2];
    nodes[1].m_ParentId = 0;
    uint32_t ids[2] = {0, 1};
    animus::Skeleton skeleton;
    skeleton.m_NodeCount = 2;
    skeleton.m_Node = nodes;
    skeleton.m_ID = ids;
    animus::xform pose[2];
    animus::SkeletonPose avatarPose;
    avatarPose.m_X.count = 2;
    avatarPose.m_X.data = pose;
    int32_t indices[2] = {0, 1};
    animus::AvatarConstant avatar;
    avatar.m_AvatarSkeleton = &skeleton;
    avatar.m_AvatarSkeletonPose = &avatarPose;
    avatar.m_RootMotionSkeleton = &skeleton;
    avatar.m_RootMotionSkeletonIndexArray.count = 2;
    avatar.m_RootMotionSkeletonIndexArray.data = indices;
    avatar.m_RootMotionBoneIndex = 1;
    const int32_t nodeValueMap[6] = {-1, -1, -1, 0, -1, -1};
    animus::MotionOutput motion;
    motion.m_MotionX.t = animus::float3{2.0f, 0.0f, 3.0f, 0.0f};

    AnimationClipPlayable playable;
    playable.SetClip(clip);
    playable.Bind(context);
    AnimationPlayableEvaluationContext evaluation;
    evaluation.valueConstant = layout;
    evaluation.avatarConstant = &avatar;
    evaluation.nodeValueMap = nodeValueMap;
    evaluation.nodeValueMapCount = 2;
    AnimationPlayableEvaluationOutput output;
    output.values = values;
    output.mask = mask;
    output.motion = &motion;
    struct
    {
        bool rootMotion;
        bool additive;
        float x, y, z;
    } const cases[] = {{true, false, 0.0f, 1.0f, 0.0f}, {false, false, 2.0f, 1.0f, 3.0f}, {true, true, 2.0f, 1.0f, 3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "root motion " << c.rootMotion << ", additive " << c.additive);
        evaluation.rootMotion = c.rootMotion;
        AnimationPlayableEvaluationInput input;
        input.additive = c.additive;
        playable.Evaluate(evaluation, input, output);
        // An additive clip without a reference takes its start (0) off.
        EXPECT_NEAR(values->m_PositionValues[0].x, c.x, 1e-6f);
        EXPECT_NEAR(values->m_PositionValues[0].y, c.y, 1e-6f);
        EXPECT_NEAR(values->m_PositionValues[0].z, c.z, 1e-6f);
    }

    // A blended loop half way: its start (0, 1, 0) and stop (4, 1, 0) lose
    // the motion at the clip's ends too, (0, 0, 0) and (4, 0, 0), so the
    // loop closes nothing: (0, 1, 0) again, not (-2, 1, 0).
    AnimationClip* loop = NewClip(1.0f, true, {}, {2.0f, 1.0f, 3.0f});
    animus::ClipMuscleConstant* loopConstant = loop->GetMuscleClipConstant();
    loopConstant->m_LoopBlend = true;
    auto* deltas =
        static_cast<animus::ValueDelta*>(loop->GetBlobAllocator().Allocate(3 * sizeof(animus::ValueDelta), 4));
    deltas[0] = animus::ValueDelta{0.0f, 4.0f};
    deltas[1] = animus::ValueDelta{1.0f, 1.0f};
    deltas[2] = animus::ValueDelta{0.0f, 0.0f};
    loopConstant->m_ValueArrayDelta.count = 3;
    loopConstant->m_ValueArrayDelta.data = deltas;
    set->curveMaps[1].positionMap = Map({0});
    motion.m_MotionStopX.t = animus::float3{4.0f, 0.0f, 0.0f, 0.0f};
    AnimationClipPlayable looping;
    looping.SetClip(loop);
    looping.Bind(context);
    looping.SetTime(0.5);
    evaluation.rootMotion = true;
    looping.Evaluate(evaluation, AnimationPlayableEvaluationInput(), output);
    EXPECT_EQ(looping.GetCycleFraction(), 0.5f);
    EXPECT_NEAR(values->m_PositionValues[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(values->m_PositionValues[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(values->m_PositionValues[0].z, 0.0f, 1e-6f);
    animus::DestroyValueArrayMask(mask, allocator);
    animus::DestroyValueArray(values, allocator);
    animus::DestroyValueArrayConstant(layout, allocator);
}
// A looping one-second clip whose root moves 2 along x per second, sampled
// from two dense frames: the root-motion pass measures the frame's move from
// the previous to the current time (across the loop's end too), as a move
// unless the request keeps rates, hands it to the value pass, and drops it
// for an additive input.
TEST_F(AnimationClipPlayableTest, TheRootMotionPassMeasuresTheFramesMove)
{
    AnimationClip* clip = NewClip(1.0f, true, {}, {});
    animus::ClipMuscleConstant* constant = clip->GetMuscleClipConstant();
    animus::Clip* curves = constant->m_Clip.Get();
    auto* frames = static_cast<float*>(clip->GetBlobAllocator().Allocate(2 * sizeof(float), 4));
    frames[0] = 0.0f;
    frames[1] = 2.0f;
    curves->m_DenseClip.m_FrameCount = 2;
    curves->m_DenseClip.m_CurveCount = 1;
    curves->m_DenseClip.m_SampleRate = 1.0f;
    curves->m_DenseClip.m_SampleArray.count = 2;
    curves->m_DenseClip.m_SampleArray.data = frames;
    auto* delta = static_cast<animus::ValueDelta*>(clip->GetBlobAllocator().Allocate(sizeof(animus::ValueDelta), 4));
    *delta = animus::ValueDelta{0.0f, 2.0f};
    constant->m_ValueArrayDelta.count = 1;
    constant->m_ValueArrayDelta.data = delta;
    constant->m_IndexArray[7] = 0;
    constant->m_KeepOriginalPositionY = false;

    AnimationClipPlayable playable;
    playable.SetDuration(100.0);
    playable.SetClip(clip);
    context.rootMotion = true;
    playable.Bind(context);
    EXPECT_TRUE(playable.HasRootCurves());
    AnimationPlayableEvaluationContext evaluation;
    evaluation.rootMotion = true;
    AnimationPlayableTargetRequest request;
    AnimationPlayableEvaluationInput input;
    input.targetRequest = &request;
    animus::MotionOutput motion;
    AnimationPlayableEvaluationOutput output;
    output.motion = &motion;

    struct Step
    {
        double advance;
        bool noScaling;
        float deltaTime, moveX, motionX;
    } const steps[] = {
        // 0 to 0.75: 1.5 along x.
        {0.75, false, 0.75f, 1.5f, 1.5f},
        // 0.75 to 1.25: 0.5 to the end, then 0.5 from the start.
        {0.5, false, 0.5f, 1.0f, 0.5f},
        // Kept as the rate: 2 a second.
        {0.25, true, 0.25f, 2.0f, 1.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.advance);
        playable.AdvanceTime(step.advance);
        request.noScaling = step.noScaling;
        playable.EvaluateRootMotion(evaluation, input, output);
        EXPECT_FLOAT_EQ(motion.m_DeltaTime, step.deltaTime);
        EXPECT_NEAR(motion.m_Velocity.x, step.moveX, 1e-5f);
        EXPECT_FLOAT_EQ(motion.m_MotionX.t.x, step.motionX);
        EXPECT_EQ(motion.m_GravityWeight, 1.0f);
    }

    // The value pass starts from the motion the root-motion pass kept.
    motion = animus::MotionOutput();
    playable.Evaluate(evaluation, input, output);
    EXPECT_NEAR(motion.m_Velocity.x, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(motion.m_MotionX.t.x, 1.0f);

    // The root reached half way through the clip, for a target request.
    request.bodyTarget = 0;
    request.normalizedTime = 0.5f;
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_FLOAT_EQ(motion.m_TargetX.t.x, 1.0f);
    // Sampled on the side: the clip's own output keeps the current time.
    EXPECT_FLOAT_EQ(playable.GetClipOutput()->m_Values[0], 1.0f);
    request.bodyTarget = -1;

    // A rig with a root-motion node keeps gravity off a clip whose height
    // is not baked; an additive input moves nothing.
    animus::AvatarConstant avatar;
    avatar.m_RootMotionBoneIndex = 0;
    evaluation.avatarConstant = &avatar;
    input.additive = true;
    playable.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(motion.m_GravityWeight, 0.0f);
    EXPECT_EQ(motion.m_Velocity.x, 0.0f);
    EXPECT_EQ(motion.m_DeltaTime, 0.0f);
    EXPECT_FLOAT_EQ(motion.m_MotionX.t.x, 1.0f);

    // Without a clip the motion is reset.
    AnimationClipPlayable empty;
    empty.Bind(context);
    motion.m_Velocity.x = 3.0f;
    empty.EvaluateRootMotion(evaluation, input, output);
    EXPECT_EQ(motion.m_Velocity.x, 0.0f);
    context.rootMotion = false;
}
} // namespace
