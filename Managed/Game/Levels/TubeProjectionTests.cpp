// The tube projection and the tube coordinate against the hand-worked
// numbers of the tube's geometry (F = -10 before set-up, F = -1.747057 for a
// half height of 4.8), a round trip over a grid of points, and placement on
// real transforms.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// Resets the projection on both sides of a test, because SetUp's values are static and would
// change the numbers of the tests that follow.
class TubeProjectionTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        TubeProjection_o::ResetForTests();
    }
    void TearDown() override
    {
        TubeProjection_o::ResetForTests();
        GameTest::TearDown();
    }
    Transform_o* MakeTransform() { return MakeObject("Placed")->get_transform(); }
};

// Checks each component by itself, and `what` names the case in the failure. A tolerance of 0 asks
// for equal values.
void ExpectVector(Vector3_v v, float x, float y, float z, float tolerance, const char* what)
{
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

TEST_F(TubeProjectionTest, SetUpForTheReferenceHalfHeightGivesTheFocalValueAndVisibleRange)
{
    EXPECT_FLOAT_EQ(TubeProjection_o::SetUp(4.8f), -1.747057f);
    EXPECT_FLOAT_EQ(TubeProjection_o::vo_GetStatics()->halfHeight, 4.8f);
    // The near limit is -1.747057 + 0.3 = -1.447057 and the far one -1.747057 + 84.823006 =
    // 83.075949; each pair of depths lies just either side of its limit.
    EXPECT_FALSE(TubeProjection_o::IsHidden(-1.447f));
    EXPECT_TRUE(TubeProjection_o::IsHidden(-1.4471f));
    EXPECT_FALSE(TubeProjection_o::IsHidden(83.0759f));
    EXPECT_TRUE(TubeProjection_o::IsHidden(83.076f));
    // At depth 0 the scale is F / F, so 1 whatever the set-up.
    EXPECT_EQ(TubeProjection_o::ScaleAt(0.0f), 1.0f);
    // The sample's 640 x 1136 screen.
    EXPECT_NEAR(TubeProjection_o::SetUp(5.68f), -2.06735f, 1e-5f);
}

TEST_F(TubeProjectionTest, ScalesAndInversesBeforeSetUp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // At F = -10 the visible depths run from -9.7 to 74.823006. Thus -9.8 is 0 in both
        // columns, 74.9 and 1000 only in the first, and not-a-number in both.
        float depth, scale, nearOnly;
    } depths[] = {
        {0.0f, 1.0f, 1.0f},       {10.0f, 0.5f, 0.5f},     {-5.0f, 2.0f, 2.0f},
        {-9.8f, 0.0f, 0.0f},      {74.9f, 0.0f, 10.0f / 84.9f}, {1000.0f, 0.0f, 10.0f / 1010.0f},
        {nan, 0.0f, 0.0f},        {16.964602f, 0.3708566f, 0.3708566f},
    };
    for (const auto& d : depths)
    {
        EXPECT_FLOAT_EQ(TubeProjection_o::ScaleAt(d.depth), d.scale) << d.depth;
        EXPECT_FLOAT_EQ(TubeProjection_o::ScaleAtNearOnly(d.depth), d.nearOnly) << d.depth;
        // A visible scale is above 0, so a scale of 0 and being hidden must agree.
        EXPECT_EQ(TubeProjection_o::IsHidden(d.depth), d.scale == 0.0f) << d.depth;
    }
    EXPECT_GT(TubeProjection_o::ScaleAt(74.823f), 0.0f);
    EXPECT_FLOAT_EQ(TubeProjection_o::DepthForScale(0.5f), 10.0f);
    EXPECT_EQ(TubeProjection_o::DepthForScale(1.0f), 0.0f);
    EXPECT_EQ(TubeProjection_o::DepthForScale(0.0f), 0.0f);

    // The scale is 10 / 26.964602 = 0.3708566, and 2.7 times that is 1.001313.
    ExpectVector(TubeProjection_o::Project(0.0f, 2.7f, 16.964602f), 1.001313f, 0.0f, 16.964602f, 1e-6f, "far rim");
    ExpectVector(TubeProjection_o::Project(30.0f, 2.0f, -9.8f), 0.0f, 0.0f, -9.8f, 0.0f, "hidden on the axis");
    ExpectVector(TubeProjection_o::Unproject(Vector3_v{0.0f, -2.0f, 0.0f}), -90.0f, 2.0f, 0.0f, 1e-6f, "down");
    ExpectVector(TubeProjection_o::Unproject(Vector3_v{-1.0f, 0.0f, 0.0f}), 180.0f, 1.0f, 0.0f, 1e-5f, "left");
    // The depth is hidden, so the planar length 5 of (3, 4) comes back undivided.
    ExpectVector(TubeProjection_o::Unproject(Vector3_v{3.0f, 4.0f, -9.8f}), 53.130102f, 5.0f, -9.8f, 1e-4f, "hidden");
    // The depth argument replaces the point's own 99: at 10 the scale is 0.5, so 0.5 becomes 1.
    ExpectVector(TubeProjection_o::UnprojectAtDepth(Vector3_v{0.5f, 0.0f, 99.0f}, 10.0f), 0.0f, 1.0f, 10.0f, 1e-6f,
                 "at depth");
    // The cosine of 90 degrees in float is a tiny remainder and not 0, which is why the angle
    // checks above need a tolerance.
    EXPECT_FLOAT_EQ(GameUtil_o::AngleToVector(90.0f).x, -4.371139e-08f);
}

TEST_F(TubeProjectionTest, UnprojectUndoesProjectOverTheVisibleTube)
{
    // The 0 stands for no set-up and has to come first, since SetUp's focal value stays for the
    // rest of the test.
    for (float focalHalfHeight : {0.0f, 4.8f})
    {
        if (focalHalfHeight > 0.0f)
            TubeProjection_o::SetUp(focalHalfHeight);
        // The steps run from -172.5 to 177.5 and so miss 180, where atan2 may answer with either
        // sign.
        for (float angle = -172.5f; angle <= 180.0f; angle += 12.5f)
            for (float radius = 0.25f; radius <= 4.0f; radius += 0.75f)
                for (float depth = -9.6f; depth <= 80.0f; depth += 3.7f)
                {
                    // Project puts a hidden depth on the axis, where angle and radius are lost.
                    // After SetUp this skips -9.6, -5.9 and -2.2, among others.
                    if (TubeProjection_o::IsHidden(depth))
                        continue;
                    const Vector3_v back = TubeProjection_o::Unproject(TubeProjection_o::Project(angle, radius, depth));
                    EXPECT_NEAR(back.x, angle, 1e-4f) << angle << " " << radius << " " << depth;
                    EXPECT_NEAR(back.y, radius, 1e-5f * std::fmax(1.0f, radius)) << angle << " " << radius << " " << depth;
                    EXPECT_EQ(back.z, depth);
                }
    }
}

// One transform takes all three placements, so each must overwrite what the one before it left.
TEST_F(TubeProjectionTest, PlacesTransformsVisibleAndHidden)
{
    Transform_o* t = MakeTransform();
    EXPECT_TRUE(TubeProjection_o::PlaceLocal(t, 2.7f, 0.0f, 0.0f));
    ExpectVector(t->localPosition(), 2.7f, 0.0f, 0.0f, 0.0f, "rim");
    ExpectVector(t->localScale(), 1.0f, 1.0f, 1.0f, 0.0f, "rim scale");

    EXPECT_TRUE(TubeProjection_o::PlaceWorld(t, 2.7f, 0.0f, 16.964602f));
    ExpectVector(t->position(), 1.001313f, 0.0f, 16.964602f, 1e-5f, "far");
    ExpectVector(t->localScale(), 0.3708566f, 0.3708566f, 1.0f, 1e-6f, "far scale");

    EXPECT_FALSE(TubeProjection_o::PlaceLocal(t, 2.7f, 0.0f, -9.8f));
    // The world position is read although PlaceLocal was called, as the hidden branch sets that
    // one.
    ExpectVector(t->position(), 27000.0f, 0.0f, -100.0f, 0.01f, "hidden");
    // Back to 1 from the 0.37 of the far placement.
    ExpectVector(t->localScale(), 1.0f, 1.0f, 1.0f, 0.0f, "hidden scale");
}

TEST_F(TubeProjectionTest, TubeCoordPlacesTurnsAndScales)
{
    Transform_o* t = MakeTransform();
    TubeCoord_v rim{};
    rim.radius = 2.7f;
    EXPECT_TRUE(rim.ApplyTo(t, true));
    ExpectVector(t->localPosition(), 2.7f, 0.0f, 0.0f, 0.0f, "rim");
    // The turn is the angle plus 90 degrees: 0 gives 90 here, and 180 gives 270 below.
    EXPECT_NEAR(t->eulerAngles().z, 90.0f, 1e-4f);
    EXPECT_EQ(rim.GetProjectedScale(), 1.0f);

    TubeCoord_v hidden = rim;
    hidden.angle = 180.0f;
    hidden.depth = -9.8f;
    EXPECT_FALSE(hidden.ApplyTo(t, true));
    ExpectVector(t->position(), -27000.0f, 0.0f, -100.0f, 0.01f, "hidden");
    EXPECT_NEAR(t->eulerAngles().z, 270.0f, 1e-3f) << "turned also when hidden";

    TubeCoord_v a90 = rim, a450 = rim;
    a90.angle = 90.0f;
    a450.angle = 450.0f;
    // The same depth for both, so that only the full turn between 90 and 450 could set them apart.
    a90.depth = a450.depth = 3.0f;
    Transform_o* other = MakeTransform();
    a90.ApplyToWorld(t, false);
    a450.ApplyToWorld(other, false);
    ExpectVector(other->position(), t->position().x, t->position().y, t->position().z, 1e-5f, "450 as 90");

    EXPECT_EQ(TubeCoord_v::DepthFromPercent(100.0f), 16.964602f);
    // The percentage is linear in depth, so half of it gives 8.482301.
    EXPECT_FLOAT_EQ(TubeCoord_v::DepthFromPercent(50.0f), 16.964602f / 2.0f);
}
} // namespace
