// The polar path: keys counted on first use, the end at the latest last
// key, depth 16.964602 x (1 - curve), angle curve x 360 + start, radius
// curve x 2.7, curves without keys left alone, a duration of 0 finished.
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/CurveUtil.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

DorodEngine::AnimationCurve_o* Line(float endTime)
{
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 1.0f / endTime, 1.0f / endTime};
    keys->At(1) = DorodEngine::Keyframe_v{endTime, 1.0f, 1.0f / endTime, 1.0f / endTime};
    return vo::New<DorodEngine::AnimationCurve_o>(keys);
}

class CurveUtilTest : public gametest::LevelsTest
{
};

TEST_F(CurveUtilTest, CurvesWriteDepthAngleAndRadius)
{
    auto* path = vo::New<CurveUtil_o>();
    path->duration = 2.0f;
    path->depthCurve = Line(1.0f);
    path->angleCurve = Line(0.5f);
    path->Begin(30.0f);
    EXPECT_EQ(path->depthKeys, 2);
    EXPECT_EQ(path->radiusKeys, 0);
    EXPECT_FLOAT_EQ(path->endTime, 1.0f) << "the latest last key";
    Frames(4, 0.25f);
    const TubeCoord_v at = path->Evaluate(TubeCoord_v{0.0f, 1.5f, 0.0f});
    EXPECT_NEAR(at.depth, 16.964602f * 0.5f, 1e-3f);
    EXPECT_NEAR(at.angle, 1.0f * 360.0f + 30.0f, 1e-2f) << "past the angle curve's end";
    EXPECT_FLOAT_EQ(at.radius, 1.5f) << "no radius keys: left alone";
    EXPECT_FALSE(path->IsFinished());
    Frames(4, 0.25f);
    EXPECT_TRUE(path->IsFinished());

    auto* still = vo::New<CurveUtil_o>();
    still->depthCurve = Line(1.0f);
    still->Begin(0.0f);
    EXPECT_TRUE(still->IsFinished()) << "a duration of 0";
    EXPECT_FLOAT_EQ(still->Evaluate(TubeCoord_v{5.0f, 1.0f, 2.0f}).depth, 2.0f);
}
} // namespace
