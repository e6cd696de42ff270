// The damped spring against hand values: rest stays at rest, the decay
// settings, a step worked out by hand, stability for large steps, and the
// refused settings.
#include "Managed/SkeletalAnimation/Core/Spring1D.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace SkeletalAnimation::Testing
{
namespace
{
using Spring1DTest = SkeletonTest;

TEST_F(Spring1DTest, StepsTowardTheTarget)
{
    Spring1D_v spring{};
    spring.Constructor(1.0f, 2.0f);
    EXPECT_EQ(spring.Step(3.0f, 3.0f, 0.1f), 3.0f);
    EXPECT_EQ(spring.velocity, 0.0f);

    // zeta 1, omega 2, dt 0.5: f = 3, k = 4, det = 1 / (3 + 1) = 0.25;
    // x = (3 * 0 + 0 + 0.25 * 4 * 1) * 0.25 = 0.25, v = (0 + 2 * 1) * 0.25 = 0.5.
    EXPECT_EQ(spring.Step(0.0f, 1.0f, 0.5f), 0.25f);
    EXPECT_EQ(spring.velocity, 0.5f);

    float x = 0.0f, v = 0.0f;
    for (int32_t i = 0; i < 100; ++i)
    {
        Spring1D_v::StepValue(&x, &v, 10.0f, 0.0f, 50.0f, 10.0f); // undamped, huge steps
        ASSERT_TRUE(std::fabs(x) <= 10.0f + 1e-3f) << i;
    }
}

TEST_F(Spring1DTest, DecaySettingsAndTheirLimits)
{
    Spring1D_v spring{};
    spring.SetByDecay(0.5f, 1.0f, 1.0f);
    EXPECT_NEAR(spring.dampingRatio, 0.1103f, 0.0001f);
    EXPECT_NEAR(spring.angularFrequency, 6.2832f, 0.0001f);
    spring.SetByDecay(1.0f, 3.0f, 2.0f);
    EXPECT_EQ(spring.dampingRatio, -0.0f);
    for (auto bad : {std::array<float, 3>{0.0f, 1.0f, 1.0f}, {1.5f, 1.0f, 1.0f}, {0.5f, 0.0f, 1.0f}, {0.5f, 1.0f, -1.0f},
                     {NAN, 1.0f, 1.0f}})
    {
        Spring1D_v before = spring;
        EXPECT_EQ(RaisedClass([&] { spring.SetByDecay(bad[0], bad[1], bad[2]); }), "System.ArgumentOutOfRangeException");
        EXPECT_EQ(spring.dampingRatio, before.dampingRatio);
        EXPECT_EQ(spring.angularFrequency, before.angularFrequency);
    }
}
} // namespace
} // namespace SkeletalAnimation::Testing
