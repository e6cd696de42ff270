// The motion blend rules the mixers do not reach with a generic rig: the
// humanoid's foot groups and pivot weight under the flags and the mask, the
// copy of a full layer, and the reset of an additive clip's motion.
#include "Runtime/Animation/Animus/MotionOutputBlend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace animus;

MotionOutput FootMotion(float speed, float pivot)
{
    MotionOutput m;
    m.m_LeftFootSpeedT = speed;
    m.m_RightFootSpeedT = speed;
    m.m_LeftFootX.t.x = speed;
    m.m_PivotWeight = pivot;
    m.m_Velocity.x = speed;
    return m;
}

TEST(MotionOutputBlend, FeetBlendOnlyForAHumanoidUnderTheirFlags)
{
    // Left foot (56) in, right foot (57) out.
    const HumanPoseMask leftOnly{0xFFFFFFFFu, 1u << (56 - 32), 0u};
    struct Case
    {
        const char* name;
        bool human;
        float leftSpeed, rightSpeed, leftX, pivot;
    } const cases[] = {
        // Speeds take the larger, whatever the weights.
        {"humanoid", true, 3.0f, 0.0f, 0.5f * 2.0f + 0.5f * 3.0f, 1.0f},
        {"generic", false, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MotionOutput sum;
        MotionOutputClear(sum);
        MotionOutputAccumulate(sum, FootMotion(2.0f, 1.0f), true, c.human, leftOnly, 0.5f);
        MotionOutputAccumulate(sum, FootMotion(3.0f, 1.0f), true, c.human, leftOnly, 0.5f);
        MotionOutputCompleteBlend(sum, true, c.human, leftOnly, 1.0f);
        EXPECT_EQ(sum.m_LeftFootSpeedT, c.leftSpeed);
        EXPECT_EQ(sum.m_RightFootSpeedT, c.rightSpeed);
        EXPECT_FLOAT_EQ(sum.m_LeftFootX.t.x, c.leftX);
        EXPECT_FLOAT_EQ(sum.m_PivotWeight, c.pivot);
        EXPECT_FLOAT_EQ(sum.m_Velocity.x, 2.5f);
    }
    // Neither root motion nor a humanoid: nothing moves.
    MotionOutput untouched;
    MotionOutputAccumulate(untouched, FootMotion(2.0f, 1.0f), false, false, FullHumanPoseMask(), 1.0f);
    EXPECT_EQ(untouched.m_Velocity.x, 0.0f);
}

// Rotations add sign-aligned to the running sum: q and -q at half weight
// each give q, not nothing; a sum of weight 0.6 takes the missing 0.4 as
// the identity. Worked by hand for q = (0.6, 0, 0, 0.8).
TEST(MotionOutputBlend, RotationsAddSignAlignedAndTheMissingWeightIsTheIdentity)
{
    const float4 q{0.6f, 0.0f, 0.0f, 0.8f};
    MotionOutput a, b;
    a.m_MotionX.q = q;
    b.m_MotionX.q = float4{-q.x, -q.y, -q.z, -q.w};
    MotionOutput sum;
    MotionOutputClear(sum);
    MotionOutputAccumulate(sum, a, true, false, FullHumanPoseMask(), 0.5f);
    MotionOutputAccumulate(sum, b, true, false, FullHumanPoseMask(), 0.5f);
    MotionOutputCompleteBlend(sum, true, false, FullHumanPoseMask(), 1.0f);
    EXPECT_NEAR(sum.m_MotionX.q.x, 0.6f, 1e-6f);
    EXPECT_NEAR(sum.m_MotionX.q.w, 0.8f, 1e-6f);

    MotionOutput part;
    MotionOutputClear(part);
    MotionOutputAccumulate(part, a, true, false, FullHumanPoseMask(), 0.6f);
    MotionOutputCompleteBlend(part, true, false, FullHumanPoseMask(), 0.6f);
    // (0.36, 0, 0, 0.48 + 0.4) over its length sqrt(0.36^2 + 0.88^2).
    const float length = std::sqrt(0.36f * 0.36f + 0.88f * 0.88f);
    EXPECT_NEAR(part.m_MotionX.q.x, 0.36f / length, 1e-6f);
    EXPECT_NEAR(part.m_MotionX.q.w, 0.88f / length, 1e-6f);
}

TEST(MotionOutputBlend, AFullLayerCopiesAndAnAdditiveClipKeepsOnlyItsPose)
{
    MotionOutput dst;
    MotionOutput src = FootMotion(2.0f, 1.0f);
    src.m_DeltaTime = 0.5f;
    src.m_MotionX.t.x = 4.0f;
    src.m_GravityWeight = 0.25f;
    src.m_MotionStopX.t.x = 7.0f;
    MotionOutputLerp(dst, src, true, false, FullHumanPoseMask(), 1.0f);
    EXPECT_EQ(dst.m_Velocity.x, 2.0f);
    EXPECT_EQ(dst.m_MotionX.t.x, 4.0f);
    // Root motion only: no feet, no pivot, no delta time.
    EXPECT_EQ(dst.m_LeftFootSpeedT, 0.0f);
    EXPECT_EQ(dst.m_PivotWeight, 0.0f);
    EXPECT_EQ(dst.m_DeltaTime, 0.0f);

    MotionOutputClearForAdditive(src);
    EXPECT_EQ(src.m_DeltaTime, 0.0f);
    EXPECT_EQ(src.m_Velocity.x, 0.0f);
    EXPECT_EQ(src.m_MotionStopX.t.x, 0.0f);
    EXPECT_EQ(src.m_LeftFootSpeedT, 0.0f);
    EXPECT_EQ(src.m_MotionX.t.x, 4.0f);
    EXPECT_EQ(src.m_GravityWeight, 0.25f);
    EXPECT_EQ(src.m_PivotWeight, 1.0f);
}
} // namespace
