// The chain: a follower's steering against a double-precision model of its
// law (turn at most 720 degrees a second towards the point, move 10 units a
// second along the heading unless within 0.5), the stop short of the member
// ahead, the waypoint reached at 0.51, the path taken up again when the
// member ahead goes, flying straight past the end, and the spawner's tick
// every 0.05 s linking each new member behind the last.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/ChainFollower.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// The steering law in double precision.
struct ChainSteerModel
{
    double x, y, heading;
    double rate = 720.0, speed = 10.0, reach = 0.5;

    static double Fold(double a)
    {
        a = std::fmod(a, 360.0);
        return a < 0.0 ? a + 360.0 : a;
    }
    void Step(double px, double py, double dt)
    {
        const double dx = px - x, dy = py - y;
        const double target = Fold(std::atan2(dy, dx) * 180.0 / M_PI);
        double delta = Fold(target - heading);
        if (delta > 180.0)
            delta -= 360.0;
        const double step = rate * dt;
        heading = std::fabs(delta) < step ? target : heading + (delta > 0.0 ? step : -step);
        heading = Fold(heading);
        if (std::sqrt(dx * dx + dy * dy) > reach)
        {
            x += std::cos(heading * M_PI / 180.0) * speed * dt;
            y += std::sin(heading * M_PI / 180.0) * speed * dt;
        }
    }
};

class ChainFollowerTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        if (HasFatalFailure())
            return;
        // Without a configuration the director makes no spawn root.
        SpaceShooter::GameDirector_o* director = SpaceShooter::Singleton<SpaceShooter::GameDirector_o>::get_Instance();
        if (!DorodEngine::Object_o::op_Implicit(director->get_SpawnRoot()))
            director->spawnRoot = MakeObject("Spawned")->get_transform();
    }
    ChainFollower_o* Follower(const char* name, float x, float y, float heading)
    {
        return Woken<ChainFollower_o>(name, [&](ChainFollower_o* f) {
            Transform_o* t = f->get_transform();
            t->set_position(Vector3_v{x, y, 0.0f});
            t->set_eulerAngles(Vector3_v{0.0f, 0.0f, heading});
        });
    }
    ChainSpawner_o* Path(std::initializer_list<Vector3_v> points)
    {
        ChainSpawner_o* path = Add<ChainSpawner_o>(MakeObject("Path", nullptr, false));
        path->waypoints = WaypointList::New();
        for (const Vector3_v& p : points)
        {
            Transform_o* t = MakeObject("Waypoint")->get_transform();
            t->set_position(p);
            path->waypoints->Add(t);
        }
        return path;
    }
    static Vector3_v At(ChainFollower_o* f) { return f->get_transform()->position(); }
    static float Heading(ChainFollower_o* f) { return f->get_transform()->eulerAngles().z; }
};

TEST_F(ChainFollowerTest, AFollowerStopsShortOfTheMemberAheadAndTurnsToFaceIt)
{
    ChainFollower_o* ahead = Follower("Ahead", 0.0f, 2.0f, 0.0f);
    ahead->speed = 0.0f;
    ahead->turnRate = 0.0f;
    ChainFollower_o* follower = Follower("Follower", -3.0f, 0.0f, 0.0f);
    follower->ahead = ahead;
    ahead->behind = follower;

    ChainSteerModel model{-3.0, 0.0, 0.0};
    for (int frame = 1; frame <= 60; ++frame)
    {
        Frame(0.02f);
        model.Step(0.0, 2.0, 0.02);
        ASSERT_NEAR(At(follower).x, model.x, 1e-3) << frame;
        ASSERT_NEAR(At(follower).y, model.y, 1e-3) << frame;
        ASSERT_NEAR(ChainSteerModel::Fold(Heading(follower) - model.heading + 180.0) - 180.0, 0.0, 1e-2) << frame;
    }
    const Vector3_v p = At(follower);
    const float gap = std::hypot(p.x, p.y - 2.0f);
    EXPECT_LE(gap, 0.5f);
    EXPECT_GT(gap, 0.5f - 10.0f * 0.02f) << "it stops within one step of 0.5";
    const float facing = std::atan2(2.0f - p.y, -p.x) * 57.29578f;
    EXPECT_NEAR(ChainSteerModel::Fold(Heading(follower) - facing + 180.0) - 180.0, 0.0, 0.5);
    EXPECT_EQ(follower->waypointIndex, 0) << "no path was walked";
}

TEST_F(ChainFollowerTest, AWaypointCountsAsReachedWithinAHundredthPastTheRadius)
{
    struct Case
    {
        float distance;
        int32_t index;
    };
    for (const Case c : {Case{0.505f, 1}, Case{0.515f, 0}})
    {
        ChainSpawner_o* path = Path({Vector3_v{c.distance, 0.0f, 0.0f}, Vector3_v{5.0f, 5.0f, 0.0f}});
        ChainFollower_o* follower = Follower("Follower", 0.0f, 0.0f, 0.0f);
        follower->path = path;
        follower->speed = 0.0f; // the distance stays as set
        Frame(0.02f);
        EXPECT_EQ(follower->waypointIndex, c.index) << c.distance;
        DorodEngine::Object_o::DestroyImmediate(follower->get_gameObject());
    }
}

TEST_F(ChainFollowerTest, WhenTheMemberAheadGoesTheFollowerTakesUpThePathAndFliesStraightPastItsEnd)
{
    ChainSpawner_o* path = Path({Vector3_v{4.0f, 0.0f, 0.0f}, Vector3_v{4.0f, 4.0f, 0.0f}});
    ChainFollower_o* ahead = Follower("Ahead", 1.0f, 0.0f, 0.0f);
    ahead->speed = 0.0f;
    ahead->waypointIndex = 1;
    ChainFollower_o* follower = Follower("Follower", 0.0f, 0.0f, 90.0f);
    follower->path = path;
    follower->waypointIndex = 1;
    follower->ahead = ahead;
    ahead->behind = follower;

    // Same waypoint: it steers after the member ahead, not to the waypoint.
    ChainSteerModel after{0.0, 0.0, 90.0};
    Frame(0.02f);
    after.Step(1.0, 0.0, 0.02);
    EXPECT_NEAR(At(follower).x, after.x, 1e-4);
    EXPECT_NEAR(At(follower).y, after.y, 1e-4);

    ahead->get_gameObject()->SetActive(false);
    EXPECT_EQ(follower->ahead, nullptr) << "the disabled member unlinked itself";

    // Its own waypoint 1, (4, 4): the model steers the same way.
    ChainSteerModel model{At(follower).x, At(follower).y, Heading(follower)};
    int frame = 0;
    while (follower->waypointIndex == 1 && frame < 200)
    {
        Frame(0.02f);
        model.Step(4.0, 4.0, 0.02);
        ++frame;
        ASSERT_NEAR(At(follower).x, model.x, 2e-3) << frame;
        ASSERT_NEAR(At(follower).y, model.y, 2e-3) << frame;
    }
    ASSERT_EQ(follower->waypointIndex, 2) << "reached within 200 frames";

    // Past the end: straight on along its heading at 10 a second.
    const float heading = Heading(follower);
    const Vector3_v from = At(follower);
    Frames(10, 0.02f);
    EXPECT_NEAR(Heading(follower), heading, 1e-3f);
    const float h = heading * 0.017453292f;
    EXPECT_NEAR(At(follower).x, from.x + std::cos(h) * 2.0f, 1e-3f);
    EXPECT_NEAR(At(follower).y, from.y + std::sin(h) * 2.0f, 1e-3f);
}

TEST_F(ChainFollowerTest, TheSpawnerLinksAMemberBehindTheLastEveryTwentiethOfASecond)
{
    GameObject_o* prefab = MakeObject("Segment", nullptr, false);
    Add<ChainFollower_o>(prefab)->speed = 0.0f;
    ChainSpawner_o* spawner = Path({Vector3_v{0.0f, 5.0f, 0.0f}});
    spawner->prefab = prefab;
    Transform_o* at = spawner->get_transform();
    at->set_position(Vector3_v{1.0f, 2.0f, 3.0f});
    at->set_eulerAngles(Vector3_v{0.0f, 0.0f, 45.0f});
    spawner->get_gameObject()->SetActive(true);

    std::vector<ChainFollower_o*> chain;
    std::vector<int> frames;
    for (int frame = 0; frame < 50; ++frame)
    {
        Frame(0.01f);
        if (spawner->last != (chain.empty() ? nullptr : chain.back()))
        {
            chain.push_back(spawner->last);
            frames.push_back(frame);
        }
    }
    // 0.5 s at one a 0.05 s: the first once the timer's first interval has
    // passed, then one every fifth frame of 0.01 s (a sixth where the sum of
    // the frames falls short of 0.05 in single precision).
    ASSERT_GE(chain.size(), 8u);
    ASSERT_LE(chain.size(), 10u);
    for (size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_GE(frames[i] - frames[i - 1], 5) << i;
        EXPECT_LE(frames[i] - frames[i - 1], 6) << i;
    }
    Transform_o* root = Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot();
    for (size_t i = 0; i < chain.size(); ++i)
    {
        ChainFollower_o* f = chain[i];
        EXPECT_EQ(f->path, spawner);
        EXPECT_EQ(f->ahead, i == 0 ? nullptr : chain[i - 1]) << i;
        EXPECT_EQ(f->behind, i + 1 == chain.size() ? nullptr : chain[i + 1]) << i;
        EXPECT_EQ(f->get_transform()->get_parent(), root) << i;
    }
    // The last spawned sits where the spawner is (it has not moved).
    const Vector3_v p = chain.back()->get_transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}
} // namespace
