// The motion blend rules the mixers do not reach with a generic rig: the
// humanoid's foot groups and pivot weight under the flags and the mask, the
// copy of a full layer, and the reset of an additive clip's motion.
#include "Runtime/Animation/Animus/MotionOutputBlend.h"

#include <gtest/gtest.h>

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
