// The mixer over inputs of fixed poses, against the blend rules worked out
// in double precision: weights below 1 leave the rest to the defaults,
// weights above 1 overshoot without dividing, one input of weight exactly 1
// is passed straight, integers go to the heaviest input and the first on a
// tie.
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"

#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Director/DirectorTestFixture.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace animus;

struct FixedPose
{
    std::array<double, 3> position;
    std::array<double, 4> rotation;
    double value;
    int32_t integer;
};

// Writes its pose into every slot and claims them all.
class FixedPosePlayable : public AnimationPlayable
{
public:
    explicit FixedPosePlayable(const FixedPose& pose) : m_Pose(pose) {}
    void Evaluate(const AnimationPlayableEvaluationContext&, const AnimationPlayableEvaluationInput&,
                  AnimationPlayableEvaluationOutput& output) override
    {
        ++evaluations;
        output.values->m_PositionValues[0] =
            float3{float(m_Pose.position[0]), float(m_Pose.position[1]), float(m_Pose.position[2]), 0.0f};
        output.values->m_QuaternionValues[0] = float4{float(m_Pose.rotation[0]), float(m_Pose.rotation[1]),
                                                      float(m_Pose.rotation[2]), float(m_Pose.rotation[3])};
        output.values->m_FloatValues[0] = float(m_Pose.value);
        output.values->m_IntValues[0] = m_Pose.integer;
        SetValueMask(*output.mask, true);
    }
    int evaluations = 0;

private:
    FixedPose m_Pose;
};

// Reports a fixed motion in the root-motion pass: a move along x, a turn,
// a gravity weight.
class FixedMotionPlayable : public AnimationPlayable
{
public:
    FixedMotionPlayable(float moveX, float4 turn, float gravity) : m_MoveX(moveX), m_Turn(turn), m_Gravity(gravity) {}
    void EvaluateRootMotion(const AnimationPlayableEvaluationContext&, const AnimationPlayableEvaluationInput&,
                            AnimationPlayableEvaluationOutput& output) override
    {
        output.hasRootMotion = true;
        ResetMotionOutput(*output.motion);
        output.motion->m_Velocity.x = m_MoveX;
        output.motion->m_MotionX.q = m_Turn;
        output.motion->m_GravityWeight = m_Gravity;
    }

private:
    float m_MoveX;
    float4 m_Turn;
    float m_Gravity;
};

// The rules in double precision: the weighted sum, the defaults for the
// weight below 1, rotations on the sum's half-sphere and normalized.
FixedPose ReferenceMix(const std::vector<std::pair<FixedPose, double>>& inputs, const FixedPose& defaults)
{
    FixedPose sum{{0, 0, 0}, {0, 0, 0, 0}, 0, 0};
    double total = 0, heaviest = -1;
    for (const auto& [pose, w] : inputs)
    {
        for (int k = 0; k < 3; ++k)
            sum.position[k] += w * pose.position[k];
        double dot = 0;
        for (int k = 0; k < 4; ++k)
            dot += sum.rotation[k] * pose.rotation[k];
        for (int k = 0; k < 4; ++k)
            sum.rotation[k] += w * (std::signbit(dot) ? -pose.rotation[k] : pose.rotation[k]);
        sum.value += w * pose.value;
        if (w > heaviest)
        {
            heaviest = w;
            sum.integer = pose.integer;
        }
        total += w;
    }
    if (total < 1)
    {
        const double rest = 1 - total;
        for (int k = 0; k < 3; ++k)
            sum.position[k] += rest * defaults.position[k];
        double dot = 0;
        for (int k = 0; k < 4; ++k)
            dot += sum.rotation[k] * defaults.rotation[k];
        for (int k = 0; k < 4; ++k)
            sum.rotation[k] += (std::signbit(dot) ? -rest : rest) * defaults.rotation[k];
        sum.value += rest * defaults.value;
    }
    double length = 0;
    for (double c : sum.rotation)
        length += c * c;
    for (double& c : sum.rotation)
        c /= std::sqrt(length);
    return sum;
}

class AnimationMixerPlayableTest : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        layout = CreateValueArrayConstant(kPositionType, 4, allocator);
        const uint32_t types[] = {kPositionType, kQuaternionType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 4; ++i)
        {
            layout->m_ValueArray[i].m_Type = types[i];
            layout->m_ValueArray[i].m_Index = 0;
        }
        defaults = CreateValueArray(layout, allocator);
        values = CreateValueArray(layout, allocator);
        mask = CreateValueArrayMask(layout, allocator);
        defaults->m_PositionValues[0] = float3{10, 20, 30, 0};
        defaults->m_QuaternionValues[0] = float4{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
        defaults->m_FloatValues[0] = 100;
        defaults->m_IntValues[0] = 9;
        context.valueConstant = layout;
        context.defaultValues = defaults;
        output.values = values;
        output.mask = mask;
    }
    void TearDown() override
    {
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(layout, allocator);
        DirectorFixture::TearDown();
    }

    void ExpectPose(const FixedPose& expected, double tolerance)
    {
        const float3& p = values->m_PositionValues[0];
        EXPECT_NEAR(p.x, expected.position[0], tolerance);
        EXPECT_NEAR(p.y, expected.position[1], tolerance);
        EXPECT_NEAR(p.z, expected.position[2], tolerance);
        const float4& q = values->m_QuaternionValues[0];
        EXPECT_NEAR(q.x, expected.rotation[0], tolerance);
        EXPECT_NEAR(q.y, expected.rotation[1], tolerance);
        EXPECT_NEAR(q.z, expected.rotation[2], tolerance);
        EXPECT_NEAR(q.w, expected.rotation[3], tolerance);
        EXPECT_NEAR(values->m_FloatValues[0], expected.value, tolerance * 100);
        EXPECT_EQ(values->m_IntValues[0], expected.integer);
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    ValueArrayConstant* layout = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    AnimationPlayableEvaluationContext context;
    AnimationPlayableEvaluationInput input;
    AnimationPlayableEvaluationOutput output;
};

TEST_F(AnimationMixerPlayableTest, InputsBlendByTheirWeightsWithTheDefaultsForTheRest)
{
    const double h = std::sqrt(0.5);
    const FixedPose a{{1, 2, 3}, {0, 0, 0, 1}, 4, 5};
    // A rotation on the far half-sphere of a's: blended as its negation.
    const FixedPose b{{-3, 0, 6}, {0, -h, 0, -h}, -2, 7};
    const FixedPose defaultPose{{10, 20, 30}, {0, 0, h, h}, 100, 9};
    struct Case
    {
        double wa, wb;
        int32_t integer;
    };
    // 0.25 + 0.25 leaves half to the defaults; 0.7 + 0.7 overshoots; on
    // equal weights the first input keeps its integer.
    const Case cases[] = {{0.25, 0.25, 5}, {0.7, 0.7, 5}, {0.3, 0.6, 7}, {0.999, 0.0, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wa);
        AnimationMixerPlayable mixer;
        FixedPosePlayable first(a), second(b);
        ASSERT_TRUE(Playable::Connect(&first, &mixer, 0, -1));
        ASSERT_TRUE(Playable::Connect(&second, &mixer, 0, -1));
        mixer.SetInputWeight(0, float(c.wa));
        mixer.SetInputWeight(1, float(c.wb));
        SetValueMask(*mask, false);
        mixer.Evaluate(context, input, output);
        std::vector<std::pair<FixedPose, double>> inputs = {{a, double(float(c.wa))}};
        if (c.wb > 0)
            inputs.push_back({b, double(float(c.wb))});
        FixedPose expected = ReferenceMix(inputs, defaultPose);
        expected.integer = c.integer;
        ExpectPose(expected, 1e-5);
        EXPECT_EQ(mask->m_FloatValues[0], 1);
    }
}

// One input of weight exactly 1 is evaluated straight into the output (its
// own mask kept); the additive mix is a plain weighted sum.
TEST_F(AnimationMixerPlayableTest, OneFullInputPassesStraightAndAdditiveMixesHaveNoDefaults)
{
    const FixedPose a{{1, 2, 3}, {0, 0, 0, 1}, 4, 5};
    AnimationMixerPlayable mixer;
    FixedPosePlayable first(a);
    ASSERT_TRUE(Playable::Connect(&first, &mixer, 0, -1));
    mixer.Evaluate(context, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 4.0f);
    EXPECT_EQ(values->m_PositionValues[0].x, 1.0f);
    EXPECT_EQ(first.evaluations, 1);

    mixer.SetInputWeight(0, 0.5f);
    input.additive = true;
    mixer.Evaluate(context, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 2.0f);
    EXPECT_EQ(values->m_PositionValues[0].z, 1.5f);
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);

    // Nothing of weight: nothing claimed.
    mixer.SetInputWeight(0, 0.0f);
    SetValueMask(*mask, true);
    mixer.Evaluate(context, input, output);
    EXPECT_EQ(mask->m_FloatValues[0], 0);
    EXPECT_EQ(first.evaluations, 2);
}

// The pose playable keeps the record it is handed only when asked to, and
// lays what it captured over the output, the root's slots left to the
// root-motion pass.
TEST_F(AnimationMixerPlayableTest, APosePlayableReplaysTheCaptureItAskedFor)
{
    AnimationPosePlayable pose;
    AnimationPlayableBindingContext binding;
    binding.valueConstant = layout;
    pose.Bind(binding);
    ASSERT_NE(pose.GetPose().values, nullptr);

    FixedPosePlayable source(FixedPose{{1, 2, 3}, {0, 0, 0, 1}, 4, 5});
    source.Evaluate(context, input, output);
    pose.SetPoseRecord(context, &output);
    EXPECT_EQ(pose.GetPose().values->m_FloatValues[0], 0.0f);
    pose.RequestCapture();
    pose.SetPoseRecord(context, &output);
    EXPECT_FALSE(pose.IsCaptureRequested());
    EXPECT_EQ(pose.GetPose().values->m_FloatValues[0], 4.0f);

    // A fresh output: everything but the root's rotation comes from the pose.
    SetValueMask(*mask, false);
    values->m_FloatValues[0] = -1.0f;
    values->m_QuaternionValues[0] = float4{1, 0, 0, 0};
    context.rootTransformBound = true;
    context.rootRotationIndex = 0;
    pose.Evaluate(context, input, output);
    EXPECT_EQ(values->m_FloatValues[0], 4.0f);
    EXPECT_EQ(values->m_IntValues[0], 5);
    EXPECT_EQ(mask->m_QuaternionValues[0], 0);
    EXPECT_EQ(values->m_QuaternionValues[0].x, 1.0f);
    pose.EvaluateRootMotion(context, input, output);
    EXPECT_EQ(mask->m_QuaternionValues[0], 1);
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);
}

// Layers by hand: a full override layer under one at 0.4 (which blends its
// values but leaves its integer unclaimed), a lone additive layer over the
// defaults, and a skeleton mask of weight 0 that keeps only the floats.
TEST_F(AnimationMixerPlayableTest, LayersOverrideAddAndMaskByTheirRules)
{
    const FixedPose a{{1, 2, 3}, {0, 0, 0, 1}, 4, 5};
    const FixedPose b{{-3, 0, 6}, {0, 0, 0, 1}, -2, 7};
    const uint32_t paths[] = {0xA1u, 0xA1u, 0u, 0xA1u};
    AnimationPlayableBindingContext binding;
    binding.valueConstant = layout;
    binding.defaultValues = defaults;
    binding.valuePathHashes = paths;

    {
        AnimationLayerMixerPlayable layers;
        FixedPosePlayable under(a), over(b);
        ASSERT_TRUE(Playable::Connect(&under, &layers, 0, -1));
        ASSERT_TRUE(Playable::Connect(&over, &layers, 0, -1));
        layers.SetInputWeight(0, 1.0f);
        layers.SetInputWeight(1, 0.4f);
        layers.Bind(binding);
        layers.Evaluate(context, input, output);
        EXPECT_NEAR(values->m_PositionValues[0].x, 1.0f + 0.4f * (-3.0f - 1.0f), 1e-6f);
        EXPECT_NEAR(values->m_FloatValues[0], 0.4f * -2.0f + 0.6f * 4.0f, 1e-6f);
        EXPECT_EQ(values->m_IntValues[0], 5);
        EXPECT_EQ(mask->m_IntValues[0], 0);

        // Weights are kept even when negative.
        layers.SetInputWeight(1, -0.5f);
        EXPECT_EQ(layers.GetLayerWeight(1), -0.5f);

        // A skeleton mask of weight 0 over the second layer: its floats only.
        animus::SkeletonMaskElement element{0xA1u, 0.0f};
        animus::SkeletonMask skeleton;
        skeleton.m_Data.count = 1;
        skeleton.m_Data.data = &element;
        layers.SetLayerMasks(1, animus::HumanPoseMask{}, &skeleton);
        layers.SetInputWeight(1, 1.0f);
        EXPECT_TRUE(layers.GetNeedsRebinding());
        layers.DeallocateBindings();
        layers.Bind(binding);
        EXPECT_EQ(layers.GetLayerValueMask(1)->m_PositionValues[0], 0);
        EXPECT_EQ(layers.GetLayerValueMask(1)->m_FloatValues[0], 1);
        EXPECT_FALSE(layers.GetLayerRootFlag(1));
        EXPECT_TRUE(layers.GetLayerRootFlag(0));
        layers.Evaluate(context, input, output);
        EXPECT_EQ(values->m_PositionValues[0].x, 1.0f);
        EXPECT_EQ(values->m_FloatValues[0], -2.0f);
        EXPECT_EQ(values->m_IntValues[0], 5);
    }
    {
        // A lone additive layer takes the general path over the defaults.
        AnimationLayerMixerPlayable layers;
        FixedPosePlayable only(a);
        ASSERT_TRUE(Playable::Connect(&only, &layers, 0, -1));
        layers.SetInputWeight(0, 0.5f);
        layers.SetLayerAdditive(0, true);
        layers.Bind(binding);
        SetValueMask(*mask, true);
        layers.Evaluate(context, input, output);
        EXPECT_NEAR(values->m_PositionValues[0].y, 0.5f * 2.0f + 20.0f, 1e-6f);
        EXPECT_NEAR(values->m_FloatValues[0], 0.5f * 4.0f + 100.0f, 1e-5f);
        EXPECT_EQ(values->m_IntValues[0], 9);
        EXPECT_EQ(mask->m_IntValues[0], 0);
    }
}

// Root motion through the mixers, by hand: two inputs of 0.3 give 0.6 of
// their average move and a turn that takes 0.4 of the identity; a rotation
// and its negation add up on one half-sphere; a layer at 0.5 lays half its
// motion over the one below, and a layer whose mask leaves out the avatar's
// root lays none.
TEST_F(AnimationMixerPlayableTest, MixersBlendTheInputsMotion)
{
    const float h = std::sqrt(0.5f);
    const float4 turn{0.0f, h, 0.0f, h};
    const float4 turned{0.0f, -h, 0.0f, -h};
    context.rootMotion = true;
    MotionOutput motion;
    output.motion = &motion;
    {
        AnimationMixerPlayable mixer;
        FixedMotionPlayable first(2.0f, turn, 1.0f), second(4.0f, turned, 0.5f);
        ASSERT_TRUE(Playable::Connect(&first, &mixer, 0, -1));
        ASSERT_TRUE(Playable::Connect(&second, &mixer, 0, -1));
        mixer.SetInputWeight(0, 0.3f);
        mixer.SetInputWeight(1, 0.3f);
        mixer.EvaluateRootMotion(context, input, output);
        EXPECT_TRUE(output.hasRootMotion);
        EXPECT_NEAR(motion.m_Velocity.x, 0.6 * 3.0, 1e-6);
        EXPECT_NEAR(motion.m_GravityWeight, 0.75, 1e-6);
        // 0.6 (0, h, 0, h) + 0.4 (0, 0, 0, 1), normalized.
        const double y = 0.6 * std::sqrt(0.5), w = y + 0.4, length = std::sqrt(y * y + w * w);
        EXPECT_NEAR(motion.m_MotionX.q.y, y / length, 1e-6);
        EXPECT_NEAR(motion.m_MotionX.q.w, w / length, 1e-6);
        // The rest of the record stays the identity.
        EXPECT_NEAR(motion.m_RootX.q.w, 1.0, 1e-6);
    }
    AnimationPlayableBindingContext binding;
    binding.valueConstant = layout;
    binding.defaultValues = defaults;
    binding.rootMotion = true;
    const uint32_t paths[] = {0xA1u, 0xA1u, 0u, 0xA1u};
    binding.valuePathHashes = paths;
    binding.hasAvatarRoot = true;
    binding.avatarRootPathHash = 0xB2u;
    for (bool maskedOut : {false, true})
    {
        SCOPED_TRACE(maskedOut);
        AnimationLayerMixerPlayable layers;
        FixedMotionPlayable under(2.0f, turn, 1.0f), over(6.0f, float4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
        ASSERT_TRUE(Playable::Connect(&under, &layers, 0, -1));
        ASSERT_TRUE(Playable::Connect(&over, &layers, 0, -1));
        layers.SetInputWeight(0, 1.0f);
        layers.SetInputWeight(1, 0.5f);
        animus::SkeletonMaskElement element{0xA1u, 1.0f};
        animus::SkeletonMask skeleton;
        skeleton.m_Data.count = 1;
        skeleton.m_Data.data = &element;
        if (maskedOut)
            layers.SetLayerMasks(1, animus::HumanPoseMask{}, &skeleton);
        layers.Bind(binding);
        layers.EvaluateRootMotion(context, input, output);
        EXPECT_NEAR(motion.m_Velocity.x, maskedOut ? 2.0 : 4.0, 1e-6);
        EXPECT_NEAR(motion.m_GravityWeight, maskedOut ? 1.0 : 0.5, 1e-6);
        // Half way from the quarter turn back to none: an eighth.
        const double y = maskedOut ? std::sqrt(0.5) : std::sin(3.14159265358979 / 8);
        EXPECT_NEAR(motion.m_MotionX.q.y, y, 1e-6);
    }
    output.motion = nullptr;
}

// The state-machine mixer's inputs through a completed transition, an
// interruption and the completion that follows it.
TEST_F(AnimationMixerPlayableTest, TheStateMachineMixerRotatesItsInputs)
{
    AnimationStateMachineMixerPlayable machine;
    AnimationMixerPlayable current, next;
    AnimationPosePlayable pose;
    AnimationClipPlayable clipA, clipB;
    // The clips are only named, never read.
    alignas(AnimationClip) static char clipStandIn[sizeof(void*)];
    clipA.SetClip(reinterpret_cast<AnimationClip*>(clipStandIn));
    ASSERT_TRUE(Playable::Connect(&clipA, &current, 0, -1));
    ASSERT_TRUE(Playable::Connect(&clipB, &current, 0, -1));
    for (Playable* input : {static_cast<Playable*>(&current), static_cast<Playable*>(&next),
                            static_cast<Playable*>(&pose)})
        ASSERT_TRUE(Playable::Connect(input, &machine, 0, -1));
    machine.SetInputWeight(1, 0.5f);
    EXPECT_EQ(machine.GetStateInput(1), &current);
    EXPECT_EQ(machine.GetStateInput(0), &next);

    machine.CompleteTransition();
    EXPECT_EQ(machine.GetInput(0), &next);
    EXPECT_EQ(machine.GetInput(1), &current);
    EXPECT_EQ(machine.GetInput(2), &pose);
    EXPECT_EQ(machine.GetInputWeight(1), 0.0f);
    // The old state's inputs but its last: no weight, no clip.
    EXPECT_EQ(current.GetInputWeight(0), 0.0f);
    EXPECT_EQ(clipA.GetClip(), nullptr);
    EXPECT_EQ(current.GetInputWeight(1), 1.0f);
    EXPECT_FALSE(machine.HaveInputsChanged());

    machine.UpdateTransitionInputs(true, true);
    EXPECT_EQ(machine.GetPoseInputIndex(), 0);
    EXPECT_EQ(machine.GetInput(0), &pose);
    EXPECT_EQ(machine.GetInput(2), &next);
    EXPECT_TRUE(pose.GetPropagatedFlag());
    EXPECT_EQ(machine.GetInputWeight(2), 0.0f);

    machine.UpdateTransitionInputs(false, false);
    EXPECT_EQ(machine.GetPoseInputIndex(), 2);
    EXPECT_EQ(machine.GetInput(0), &current);
    EXPECT_EQ(machine.GetInput(1), &next);
    EXPECT_EQ(machine.GetInput(2), &pose);
    EXPECT_FALSE(pose.GetPropagatedFlag());
    EXPECT_EQ(next.GetOutput(0), &machine);
}
} // namespace
