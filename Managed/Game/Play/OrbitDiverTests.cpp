// The diving unit on a stepped clock, against a double-precision model of
// its fall written here (and the frame counts worked by hand: 16.46 / 6 s
// is 82.3 frames at 30 a second, 164.6 at 60): the fall from rest, the 1 s
// rise of the bounce with its half-done swing, the strike's limit 12 and
// acceleration -66, strikes at least 1 s apart, a strike after the orbit
// angle has passed 360; the curve key timer's keys at scale 0.5, one a call.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/OrbitDiver.h"
#include "Managed/Game/Services/CurveKeyTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace divertest
{
std::vector<float> g_Keys;
std::vector<float> g_KeyTimes;

VO_MANAGED_CLASS(KeySink, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, OnKey, (float value)));
void KeySink_o::OnKey(float value)
{
    g_Keys.push_back(value);
    g_KeyTimes.push_back(SpaceShooter::Now());
}
} // namespace divertest
VO_DEFINE_TYPE(divertest::KeySink_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class OrbitDiverTest : public gametest::LevelsTest
{
protected:
    OrbitDiver_o* Diver(float angle)
    {
        GameObject_o* go = MakeObject("Diver", nullptr, false);
        GameEntity_o* entity = Add<GameEntity_o>(go);
        entity->position = TubeCoord_v{angle, 1.0f, 0.0f};
        OrbitDiver_o* diver = Add<OrbitDiver_o>(go);
        go->SetActive(true);
        return diver;
    }
    // Frames until the fall ends in a bounce (the speed turns upward).
    int FramesToPlane(OrbitDiver_o* diver, float dt, int limit)
    {
        for (int n = 1; n <= limit; ++n)
        {
            const float before = diver->depthSpeed;
            Frame(dt);
            if (diver->depthSpeed > 0.0f && before <= 0.0f)
                return n;
        }
        return -1;
    }
    void SetUp() override
    {
        LevelsTest::SetUp();
        divertest::g_Keys.clear();
        divertest::g_KeyTimes.clear();
    }
};

// The fall of the model: from 16.96 at -6 with acceleration -6 (clamped).
int ModelFramesToPlane(double dt)
{
    double depth = 16.96;
    double speed = -6.0;
    for (int n = 1; n < 100000; ++n)
    {
        depth += speed * dt;
        speed = std::max(-6.0, std::min(6.0, speed - 6.0 * dt));
        if (depth <= 0.5)
            return n;
    }
    return -1;
}

TEST_F(OrbitDiverTest, AFallFromRestReachesThePlaneAndTheBounceRisesForASecondWithTheSwingHalfDone)
{
    const struct
    {
        float dt;
        int frames;
    } rows[] = {{1.0f / 30.0f, 83}, {1.0f / 60.0f, 165}};
    for (const auto& row : rows)
    {
        OrbitDiver_o* diver = Diver(30.0f);
        const int frames = FramesToPlane(diver, row.dt, 400);
        EXPECT_NEAR(frames, row.frames, 1) << row.dt;
        EXPECT_NEAR(frames, ModelFramesToPlane(row.dt), 1) << row.dt;
        EXPECT_FLOAT_EQ(diver->entity->position.depth, 0.5f);
        EXPECT_FLOAT_EQ(diver->entity->position.radius, 4.05f);
        EXPECT_FLOAT_EQ(diver->entity->position.angle, 30.0f) << "no swing on the way in";
        // No unit: a half swing of 120 either way. The rise lasts 1 s and
        // climbs 3; at its top the swing is half done.
        const float from = diver->fromAngle;
        EXPECT_FLOAT_EQ(std::fabs(diver->toAngle - from), 120.0f);
        float top = 0.0f;
        float topAngle = 0.0f;
        int rising = 0;
        while (diver->depthSpeed > 0.0f && rising < 400)
        {
            Frame(row.dt);
            ++rising;
            top = diver->entity->position.depth;
            topAngle = diver->entity->position.angle;
        }
        EXPECT_NEAR(rising * row.dt, 1.0f, 1.5f * row.dt) << row.dt;
        EXPECT_NEAR(top, 3.5f, 0.11f) << row.dt;
        EXPECT_NEAR(std::fabs(DorodEngine::Mathf_v::DeltaAngle(from, topAngle)), 60.0f, 2.0f) << row.dt;
        DorodEngine::Object_o::DestroyImmediate(diver->get_gameObject());
    }
}

TEST_F(OrbitDiverTest, ALinedUpPlayerDrawsAStrikeAtTwiceTheLimitAndStrikesComeAtLeastASecondApart)
{
    // The diver's orbit angle is past a full turn (450, the direction 90):
    // the line-up compares directions.
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    OrbitDiver_o* diver = Diver(450.0f);
    const float dt = 1.0f / 50.0f;
    std::vector<float> strikes;
    std::vector<float> strikeSpeeds;
    float last = diver->lastStrikeTime;
    // Then the player follows the diver's angle, lined up whenever the
    // diver is deep enough: the strikes come as often as they may.
    for (int n = 0; n < 750; ++n)
    {
        if (n >= 150)
        {
            unit->orbit.angle = GameUtil_o::NormalizeAngle(diver->entity->position.angle);
            unit->PlaceOnOrbit();
        }
        Frame(dt);
        if (diver->lastStrikeTime != last)
        {
            last = diver->lastStrikeTime;
            strikes.push_back(last);
        }
        if (diver->boost != 0.0f && strikes.size() == 1)
            strikeSpeeds.push_back(diver->depthSpeed);
    }
    ASSERT_GE(strikes.size(), 3u);
    EXPECT_NEAR(strikes[0], 0.12f + 2.0f * dt, 2.0f * dt) << "the wind-up after the first frame's line-up";
    for (size_t k = 1; k < strikes.size(); ++k)
        EXPECT_GE(strikes[k] - strikes[k - 1], 1.0f) << k;
    ASSERT_GE(strikeSpeeds.size(), 3u);
    // From the wind-up's -6: -66 a second down to -12, held there.
    EXPECT_NEAR(strikeSpeeds[1] - strikeSpeeds[0], -66.0f * dt, 1e-4f);
    float fastest = 0.0f;
    for (float s : strikeSpeeds)
        fastest = std::min(fastest, s);
    EXPECT_FLOAT_EQ(fastest, -12.0f);
}

TEST_F(OrbitDiverTest, TheCurveTimerFiresOneKeyACallAtItsScaledTimesThenStops)
{
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(3);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 10.0f, 0.0f, 0.0f};
    keys->At(1) = DorodEngine::Keyframe_v{1.0f, 11.0f, 0.0f, 0.0f};
    keys->At(2) = DorodEngine::Keyframe_v{2.0f, 12.0f, 0.0f, 0.0f};
    auto* curve = Keep(vo::New<DorodEngine::AnimationCurve_o>(keys));
    auto* sink = Keep(vo::New<divertest::KeySink_o>());
    FloatCallback_o* onKey = Keep(FloatCallback_o::New(sink, vo::ClassGetMethod(divertest::KeySink_o::vo_Class(), "OnKey", 1)));
    Frame(0.125f);
    const float start = Now();
    CurveKeyTimer_v timer{};
    timer.Start(curve, true, onKey, 0.5f);
    for (int n = 0; n < 12 && timer.get_IsRunning(); ++n)
    {
        timer.Update();
        Frame(0.125f);
    }
    EXPECT_EQ(divertest::g_Keys, (std::vector<float>{10.0f, 11.0f, 12.0f}));
    ASSERT_EQ(divertest::g_KeyTimes.size(), 3u);
    EXPECT_FLOAT_EQ(divertest::g_KeyTimes[0] - start, 0.0f);
    EXPECT_FLOAT_EQ(divertest::g_KeyTimes[1] - start, 0.5f);
    EXPECT_FLOAT_EQ(divertest::g_KeyTimes[2] - start, 1.0f);
    EXPECT_FALSE(timer.get_IsRunning());

    // All three keys past at once: one a call.
    divertest::g_Keys.clear();
    timer.Start(curve, true, onKey, 0.5f);
    Frames(10, 0.125f);
    timer.Update();
    EXPECT_EQ(divertest::g_Keys.size(), 1u);
    timer.Update();
    timer.Update();
    EXPECT_EQ(divertest::g_Keys.size(), 3u);
    EXPECT_FALSE(timer.get_IsRunning());
    // Stopped, or started not running: nothing fires.
    timer.Start(curve, true, onKey, 0.5f);
    timer.Stop();
    timer.Update();
    timer.Start(curve, false, onKey, 0.5f);
    timer.Update();
    EXPECT_EQ(divertest::g_Keys.size(), 3u);
}
} // namespace
