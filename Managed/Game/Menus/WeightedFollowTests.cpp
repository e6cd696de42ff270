// The weighted follow's path placement and own path poses, and the path
// follower, over a straight three-point path along x (0, 10, 20; the last
// point turned 90 degrees about z), whose points are worked out by hand.
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/PathCurveFollower.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace SpaceShooter::Testing
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// Lays out a path whose poses can be worked out by hand, and compares world positions and z angles
// within small tolerances.
class WeightedFollowTest : public gametest::GameTest
{
protected:
    // The handles sit at the thirds of each 10-unit span, so a cubic Bezier over them runs evenly:
    // half-way along the first span, 3/8 of 10/3 + 3/8 of 20/3 + 1/8 of 10 = 5.
    ChildCurvePath_o* MakePath()
    {
        GameObject_o* root = MakeObject("Path");
        const struct
        {
            float x, angle;
            std::vector<float> handles;
        } points[] = {{0.0f, 0.0f, {10.0f / 3.0f}}, {10.0f, 0.0f, {20.0f / 3.0f, 40.0f / 3.0f}}, {20.0f, 90.0f, {50.0f / 3.0f}}};
        for (const auto& p : points)
        {
            Transform_o* point = MakeObject("Point")->get_transform();
            point->SetParent(root->get_transform());
            point->set_position(Vector3_v{p.x, 0.0f, 0.0f});
            // The point is turned before its handles are attached; a later turn would swing them
            // off the x axis.
            point->set_eulerAngles(Vector3_v{0.0f, 0.0f, p.angle});
            for (float h : p.handles)
            {
                Transform_o* handle = MakeObject("Handle")->get_transform();
                handle->SetParent(point);
                // This is a world position, so the parent's 90 degree turn does not enter into it.
                handle->set_position(Vector3_v{h, 0.0f, 0.0f});
            }
        }
        auto* path = Add<ChildCurvePath_o>(root);
        // Built last, once all points and handles are in place.
        path->Build();
        return path;
    }
    static void ExpectAt(Transform_o* t, float x, float z, float angle, const char* what)
    {
        EXPECT_NEAR(t->position().x, x, 1e-4f) << what;
        EXPECT_NEAR(t->position().y, 0.0f, 1e-4f) << what;
        EXPECT_NEAR(t->position().z, z, 1e-4f) << what;
        // Adding 360 before taking the remainder brings a negative angle into 0 to 360: -90 is
        // compared as 270.
        EXPECT_NEAR(std::fmod(t->eulerAngles().z + 360.0f, 360.0f), angle, 1e-3f) << what;
    }
};

TEST_F(WeightedFollowTest, PlacingHoldsTheFractionToThePath)
{
    ChildCurvePath_o* path = MakePath();
    Transform_o* moved = MakeObject("Moved")->get_transform();
    const struct
    {
        // Each of the two spans takes half of the fraction: 0.75 is the middle of the second, so x
        // is 15 and the angle half of 90.
        float t, x, angle;
    } cases[] = {{1.0f, 20.0f, 90.0f},
                 {5.0f, 20.0f, 90.0f},
                 {-1.0f, 0.0f, 0.0f},
                 {0.25f, 5.0f, 0.0f},
                 {0.75f, 15.0f, 45.0f},
                 // A NaN fraction is the start, not a point of NaNs.
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        CameraBlender_o::PlaceAt(moved, path, -3.0f, c.t);
        ExpectAt(moved, c.x, -3.0f, c.angle, "PlaceAt");
    }
    // The path object's own turn is taken off the angles.
    path->get_transform()->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
    CameraBlender_o::PlaceAt(moved, path, 0.0f, 1.0f);
    // 90 - 30 = 60, while x is still expected at 20 although the root has turned since Build.
    ExpectAt(moved, 20.0f, 0.0f, 60.0f, "turned path");
    CameraBlender_o::PlaceAt(moved, nullptr, 0.0f, 0.5f);
    ExpectAt(moved, 20.0f, 0.0f, 60.0f, "no path: unmoved");
}

TEST_F(WeightedFollowTest, TheFollowBlendsItsOwnPathPoses)
{
    ChildCurvePath_o* path = MakePath();
    GameObject_o* camera = MakeObject("Camera");
    camera->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -5.0f});
    auto* follow = Add<CameraBlender_o>(MakeObject("Follow"));
    // Set before the first frame, in which the follow takes its depth from the target.
    follow->target = camera->get_transform();
    follow->pathA = path;
    follow->pathTimeA = 0.25f;
    follow->pathB = path;
    follow->pathTimeB = 0.75f;
    // Binds a method of the follow by name and parameter count: the weights take no parameters,
    // the poses below two.
    auto weight = [&](const char* method) {
        return CameraBlender_BlendWeightSource_o::New(follow, vo::ClassGetMethod(CameraBlender_o::vo_Class(), method, 0));
    };
    auto pose = [&](const char* method) {
        return CameraBlender_BlendOffsetSource_o::New(follow, vo::ClassGetMethod(CameraBlender_o::vo_Class(), method, 2));
    };
    follow->AddBlendSource(weight("GetWeightA"), pose("GetPoseA"));
    follow->AddBlendSource(weight("GetWeightB"), pose("GetPoseB"));
    // The same pair again must not be listed twice, hence the count of 2.
    follow->AddBlendSource(weight("GetWeightB"), pose("GetPoseB"));
    EXPECT_EQ(follow->get_WeightCount(), 2);
    Frame();
    EXPECT_FLOAT_EQ(follow->depth, -5.0f) << "the target's z at start-up";
    // Both weights 0: nothing moves.
    ExpectAt(camera->get_transform(), 0.0f, -5.0f, 0.0f, "still");
    // A alone (B's weight 0 is skipped): exactly on its pose.
    follow->pathWeightA = 0.5f;
    Frame();
    ExpectAt(camera->get_transform(), 5.0f, -5.0f, 0.0f, "on A");
    EXPECT_EQ(follow->get_LastTimeA(), 0.25f);
    // Equal weights: half-way to A (already there), then half-way to B.
    follow->pathWeightB = 0.5f;
    Frame();
    // x goes from 5 to (5 + 15) / 2 = 10, the angle from 0 to (0 + 45) / 2 = 22.5.
    ExpectAt(camera->get_transform(), 10.0f, -5.0f, 22.5f, "between");
    EXPECT_EQ(follow->get_LastTimeB(), 0.75f);
    // The placement holds 2 to the path's end, but the last time keeps the value as given.
    follow->PlaceOnPathA(2.0f);
    ExpectAt(camera->get_transform(), 20.0f, -5.0f, 90.0f, "placed");
    EXPECT_EQ(follow->get_LastTimeA(), 2.0f);
}

TEST_F(WeightedFollowTest, TheFollowerTakesTheFloatingRemainder)
{
    ChildCurvePath_o* path = MakePath();
    // Made inactive so that the fields are set before activation starts the rider.
    GameObject_o* go = MakeObject("Rider", nullptr, false);
    auto* rider = Add<PathCurveFollower_o>(go);
    rider->path = path;
    rider->duration = 4.0f;
    rider->loop = true;
    rider->startOffset = -2.0f;
    go->SetActive(true);
    Frame(1.0f / 3.0f);
    // f = (1/3 - 2) / 4 < 0: the remainder keeps its sign, the path's start.
    ExpectAt(go->get_transform(), 0.0f, 0.0f, 0.0f, "before the offset");
    // startTime already contains the offset: 9 / 4 = 2.25 leaves 0.25, whereas counting the -2
    // again would give 1.75 and leave 0.75.
    EXPECT_FLOAT_EQ(rider->FractionAt(rider->startTime + 9.0f), 0.25f);
    EXPECT_FLOAT_EQ(rider->FractionAt(rider->startTime - 1.0f), -0.25f);
    rider->loop = false;
    // Without the loop, 2.25 is held to 1.
    EXPECT_FLOAT_EQ(rider->FractionAt(rider->startTime + 9.0f), 1.0f);
    // Duration 0: never moves.
    GameObject_o* still = MakeObject("Still", nullptr, false);
    still->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 3.0f});
    auto* idle = Add<PathCurveFollower_o>(still);
    idle->path = path;
    idle->duration = 0.0f;
    still->SetActive(true);
    Frames(3, 0.2f);
    // The path lies at y 0, so a y of 2 shows that no frame placed the object on it.
    EXPECT_EQ(still->get_transform()->position().y, 2.0f);
}
} // namespace
} // namespace SpaceShooter::Testing
