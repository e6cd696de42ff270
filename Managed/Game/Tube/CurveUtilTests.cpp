// The curve path through the tube on a stepped clock: the coordinates it
// writes and leaves, its end, and its elapsed-time queries.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Tube/CurveUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::AnimationCurve_o;
using DorodEngine::Keyframe_v;

// A curve through the given (time, value) keys, straight between them.
AnimationCurve_o* Curve(std::vector<std::pair<float, float>> points)
{
    auto* keys = vo::Array<Keyframe_v>::New(static_cast<intptr_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A single key has no neighbour to slope towards and stays flat.
        float slope = 0.0f;
        if (points.size() > 1)
        {
            // The last key has no following segment and takes the one before it. For keys (0, 0)
            // and (0.8, 0.5) both get the slope 0.625. Neighbouring keys need different times, as
            // their difference is the divisor.
            const size_t a = i + 1 < points.size() ? i : i - 1;
            slope = (points[a + 1].second - points[a].second) / (points[a + 1].first - points[a].first);
        }
        keys->At(i) = Keyframe_v{points[i].first, points[i].second, slope, slope};
    }
    return vo::New<AnimationCurve_o>(keys);
}

class CurveUtilTest : public gametest::GameTest
{
protected:
    CurveUtil_o* MakePath(float duration, AnimationCurve_o* depth, AnimationCurve_o* angle, AnimationCurve_o* radius)
    {
        CurveUtil_o* path = Keep(vo::New<CurveUtil_o>());
        path->duration = duration;
        path->depthCurve = depth;
        path->angleCurve = angle;
        path->radiusCurve = radius;
        return path;
    }
    // Angle, radius and depth in that order, with values the paths here do not produce at the
    // checked moments, so an untouched coordinate can be told from a written one.
    static TubeCoord_v Owner() { return TubeCoord_v{-7.0f, 1.5f, 3.0f}; }
};

void ExpectCoord(const TubeCoord_v& c, float angle, float radius, float depth, const char* what)
{
    // The angle has a wider tolerance because it is in degrees: near 210, neighbouring floats
    // already lie about 1.5e-5 apart.
    EXPECT_NEAR(c.angle, angle, 1e-4f) << what;
    EXPECT_NEAR(c.radius, radius, 1e-5f) << what;
    EXPECT_NEAR(c.depth, depth, 1e-5f) << what;
}

TEST_F(CurveUtilTest, ADisabledOrEmptyPathWritesNothingAndIsFinished)
{
    // All three curves have keys, so only the duration of 0 can keep Apply from writing.
    CurveUtil_o* disabled = MakePath(0.0f, Curve({{0, 0}, {1, 1}}), Curve({{0, 0}, {1, 1}}), Curve({{0, 1}, {1, 1}}));
    disabled->Begin(30.0f);
    TubeCoord_v c = Owner();
    disabled->Apply(&c);
    ExpectCoord(c, -7.0f, 1.5f, 3.0f, "duration 0");
    EXPECT_TRUE(disabled->IsFinished());

    CurveUtil_o* empty = MakePath(2.0f, Curve({}), Curve({}), Curve({}));
    empty->Begin(30.0f);
    Frame(0.25f);
    empty->Apply(&c);
    ExpectCoord(c, -7.0f, 1.5f, 3.0f, "no keys");
    // No key raises the end above 0, so the 0.125 reached after a quarter second of 2 is already
    // past it.
    EXPECT_EQ(empty->endTime, 0.0f);
    EXPECT_TRUE(empty->IsFinished());

    CurveUtil_o* unknown = MakePath(std::numeric_limits<float>::quiet_NaN(), Curve({}), Curve({}), Curve({}));
    unknown->Begin(0.0f);
    // Not-a-number is not equal to 0, so the early return is missed, and the final comparison is
    // false as well.
    EXPECT_FALSE(unknown->IsFinished()) << "a comparison with not-a-number is not finished";
}

TEST_F(CurveUtilTest, APathFliesItsCurvesFromTheBaseAngleToItsEnd)
{
    // The angle's last key is at 0.8 but the depth's is at 1, so the path ends at 1, which is 2
    // seconds.
    CurveUtil_o* path = MakePath(2.0f, Curve({{0, 0}, {1, 1}}), Curve({{0, 0}, {0.8f, 0.5f}}), Curve({}));
    path->Begin(30.0f);
    TubeCoord_v c = Owner();
    path->Apply(&c);
    ExpectCoord(c, 30.0f, 1.5f, 16.964602f, "start: the radius untouched");
    Frames(4, 0.25f);
    path->Apply(&c);
    // One second of 2 is time 0.5; the angle rises by 0.625 per unit, giving 0.3125 turns or 112.5
    // degrees on top of the base 30.
    ExpectCoord(c, 30.0f + 0.3125f * 360.0f, 1.5f, 16.964602f / 2.0f, "half way");
    // Seven frames make 1.75 seconds, time 0.875: past the angle's last key, yet short of the
    // path's end.
    Frames(3, 0.25f);
    EXPECT_FALSE(path->IsFinished());
    Frame(0.25f);
    path->Apply(&c);
    // The angle curve holds its last value of 0.5 beyond 0.8, so the result is 180 plus the base
    // 30.
    ExpectCoord(c, 210.0f, 1.5f, 0.0f, "end");
    EXPECT_TRUE(path->IsFinished());
}

TEST_F(CurveUtilTest, TheEndIsTheLatestLastKeyReadOnce)
{
    CurveUtil_o* path = MakePath(1.0f, Curve({{0, 0}, {0.5f, 1}}), Curve({{0, 0}, {1.0f, 1}}), Curve({{0, 1}, {0.8f, 1}}));
    path->Begin(0.0f);
    EXPECT_EQ(path->endTime, 1.0f);
    // This curve would move the end to 3 if the second Begin read the keys again.
    path->depthCurve = Curve({{0, 0}, {3.0f, 1}});
    path->Begin(0.0f);
    EXPECT_EQ(path->endTime, 1.0f) << "a second Begin reads nothing again";

    CurveUtil_o* late = MakePath(1.0f, Curve({}), Curve({}), Curve({}));
    late->Begin(0.0f);
    // The count of 0 was cached by Begin, so Apply ignores the key added here.
    late->depthCurve = Curve({{0, 0.5f}});
    TubeCoord_v c = Owner();
    late->Apply(&c);
    ExpectCoord(c, -7.0f, 1.5f, 3.0f, "keys added after Begin");
}

TEST_F(CurveUtilTest, ElapsedTimeQueriesAndTheirGuardWithoutADuration)
{
    // The radius curve is a constant 3, which would give 8.1; the expected 1.35 is the depth
    // curve's 0.5 times 2.7. Begin is not called, as these queries do not need it.
    CurveUtil_o* path = MakePath(2.0f, Curve({{0, 0.5f}}), Curve({{0, 0}, {1, 1}}), Curve({{0, 3}}));
    EXPECT_NEAR(path->RadiusAt(1.0f), 1.35f, 1e-6f) << "the radius follows the depth curve";
    EXPECT_NEAR(path->DepthAt(1.0f), 16.964602f / 2.0f, 1e-5f);
    EXPECT_NEAR(path->AngleAt(1.0f), 180.0f, 1e-4f);
    path->duration = 0.0f;
    // Without the guard this would be 0 divided by 0, and the not-a-number would reach the curve.
    EXPECT_FALSE(std::isnan(path->DepthAt(0.0f)));
    EXPECT_NEAR(path->AngleAt(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(path->RadiusAt(5.0f), 1.35f, 1e-6f);
    EXPECT_NEAR(CurveUtil_o::DepthFromCurve(0.25f), 12.7234515f, 1e-5f);
    EXPECT_EQ(CurveUtil_o::AngleFromCurve(0.5f), 180.0f);
    EXPECT_NEAR(CurveUtil_o::RadiusFromCurve(1.0f), 2.7f, 0.0f);
}
} // namespace
