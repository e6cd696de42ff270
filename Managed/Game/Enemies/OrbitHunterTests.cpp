// The orbit hunter: its hunt, pursuit, dives and bursts against values
// worked out from its turn rates and curves.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/OrbitHunter.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_HunterDone;
} // namespace

namespace SpaceShooter
{
// Completions that record their names.
VO_MANAGED_CLASS(HunterProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, DoneA, ()),
    METHOD(Public, void, DoneB, ()));
void HunterProbe_o::DoneA()
{
    g_HunterDone.push_back("A");
}
void HunterProbe_o::DoneB()
{
    g_HunterDone.push_back("B");
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::HunterProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::AnimationCurve_o;
using DorodEngine::Keyframe_v;

AnimationCurve_o* Curve(std::initializer_list<std::pair<float, float>> points)
{
    auto* keys = vo::Array<Keyframe_v>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (const auto& [time, value] : points)
        keys->At(i++) = Keyframe_v{time, value, 0.0f, 0.0f};
    return vo::New<AnimationCurve_o>(keys);
}

class OrbitHunterTest : public gametest::ArenaTest
{
protected:
    void TearDown() override
    {
        g_HunterDone.clear();
        ArenaTest::TearDown();
    }
    // A hunter of parts body parts at initialAngle 0, started; a wind-up of
    // 0.2 s (at dive speed 1) and a strike of 0.3 s peaking at 0.1 s.
    OrbitHunter_o* MakeHunter(int32_t parts = 3)
    {
        DorodEngine::GameObject_o* go = MakeObject("Hunter", nullptr, false);
        OrbitHunter_o* hunter = Add<OrbitHunter_o>(go);
        for (int32_t i = 0; i < parts; ++i)
            hunter->bodyParts->Add(MakeObject("Part", go)->get_transform());
        hunter->windUpCurve = Curve({{0.0f, 0.6f}, {0.2f, 0.5f}});
        hunter->strikeCurve = Curve({{0.0f, 0.5f}, {0.1f, 1.0f}, {0.3f, 0.6f}});
        hunter->strikeSound = VO_LITERAL("event:/strike");
        go->SetActive(true);
        Frame(0.02f); // Start: coiled
        return hunter;
    }
    HunterCallback_o* Done(const char* name)
    {
        return HunterCallback_o::New(m_Probe, vo::ClassGetMethod(HunterProbe_o::vo_Class(), name, 0));
    }
    void UseLogging()
    {
        GameConfig_o* config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    HunterProbe_o* m_Probe = Keep(vo::New<HunterProbe_o>());
};

TEST_F(OrbitHunterTest, AHuntRightAfterStartTurnsAwayFirstThenPursuesTheClosestUnit)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    OrbitHunter_o* hunter = MakeHunter();
    hunter->Hunt(1.0f);
    // No selector yet: turned away, opposite side within 90 degrees.
    EXPECT_EQ(hunter->target, nullptr);
    EXPECT_EQ(hunter->targetingMode, 0);
    const float away = GameUtil_o::NormalizeAngle(hunter->turnGoal - 180.0f);
    EXPECT_TRUE(away <= 90.0f || away >= 270.0f) << hunter->turnGoal;
    // Turn (at most 270 degrees at 120 a second), wind-up and strike, then
    // the first real choice: the closest unit, pursued.
    int32_t frames = 0;
    while (hunter->target == nullptr && frames < 200)
    {
        Frame(0.02f);
        ++frames;
    }
    EXPECT_GE(frames, 35);
    EXPECT_LE(frames, 150);
    EXPECT_EQ(hunter->target, unit);
    EXPECT_EQ(hunter->targetingMode, 1);
    EXPECT_GE(hunter->pursuitTime, 0.5f);
    EXPECT_LE(hunter->pursuitTime, 3.0f);
}

TEST_F(OrbitHunterTest, APursuitTurnsFasterTheFurtherOffItIsAndEndsWithinFiveDegrees)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 180.0f);
    OrbitHunter_o* hunter = MakeHunter();
    // First step from angle 0: dt x (d / 180 + 1) x 120.
    const struct
    {
        float unitAngle, step;
    } rows[] = {{180.0f, 4.8f}, {90.0f, 3.6f}, {6.0f, 2.48f}};
    for (const auto& row : rows)
    {
        unit->orbit.angle = row.unitAngle;
        hunter->polar.angle = 0.0f;
        hunter->targetingMode = 0;
        hunter->Hunt(1.0f);
        ASSERT_EQ(hunter->target, unit);
        Frame(0.02f);
        EXPECT_NEAR(hunter->polar.angle, row.step, 1e-4f) << row.unitAngle;
    }
    // From 10 degrees off: 2.5333, then 2.4996 more, 4.967 off: over after
    // two frames, long before the pursuit's time; the head stays put while
    // it dives.
    unit->orbit.angle = 10.0f;
    hunter->polar.angle = 0.0f;
    hunter->targetingMode = 0;
    hunter->Hunt(1.0f);
    Frames(2, 0.02f);
    EXPECT_NEAR(hunter->polar.angle, 5.0329f, 1e-3f);
    Frames(5, 0.02f);
    EXPECT_NEAR(hunter->polar.angle, 5.0329f, 1e-3f);
    // Diving: the wind-up curve runs from 0.6 down to 0.5 of the ring.
    EXPECT_LT(hunter->polar.radius, 0.6f * 2.7f);
    EXPECT_GT(hunter->polar.radius, 0.5f * 2.7f);
}

TEST_F(OrbitHunterTest, ADiveAskedForDuringADiveIsDropped)
{
    UseRegistry();
    OrbitHunter_o* hunter = MakeHunter();
    hunter->StartDive(Done("DoneA"));
    const float started = hunter->stateStartTime;
    Frames(3, 0.02f);
    hunter->StartDive(Done("DoneB"));
    EXPECT_EQ(hunter->stateStartTime, started);
    // The wind-up at the first dive speed of 0.5 lasts 0.4 s, the strike
    // 0.3 s.
    Frames(40, 0.02f);
    EXPECT_EQ(g_HunterDone, std::vector<std::string>{"A"});
    EXPECT_FALSE(hunter->get_IsDiving());
    // Free again: the next one runs.
    hunter->StartDive(Done("DoneB"));
    Frames(40, 0.02f);
    EXPECT_EQ(g_HunterDone, (std::vector<std::string>{"A", "B"}));
}

TEST_F(OrbitHunterTest, TheStrikesPeakShakesTheCameraOnlyForACurveWithAPositiveKey)
{
    UseRegistry();
    UseLogging();
    const struct
    {
        const char* what;
        std::initializer_list<std::pair<float, float>> keys;
        bool shakes;
    } rows[] = {{"peak", {{0.0f, 0.5f}, {0.1f, 1.0f}, {0.3f, 0.6f}}, true},
                {"no positive key", {{0.0f, 0.0f}, {0.3f, -0.1f}}, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        OrbitHunter_o* hunter = MakeHunter();
        hunter->strikeCurve = Curve(row.keys);
        CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake();
        shake->Stop();
        LogCapture log;
        hunter->StartDive(nullptr);
        bool dived = false;
        for (int32_t i = 0; i < 40; ++i)
        {
            Frame(0.02f);
            dived = dived || hunter->get_IsDiving();
        }
        EXPECT_TRUE(dived);
        EXPECT_EQ(shake->get_Strength() > 0.0f, row.shakes);
        EXPECT_EQ(log.Count(LogType_Log, "GameAudio: play event:/strike"), row.shakes ? 1u : 0u);
        DorodEngine::Object_o::DestroyImmediate(hunter->get_gameObject());
    }
}

TEST_F(OrbitHunterTest, TwoBurstsOrbitInOppositeDirectionsAndEachEndsWithItsCallback)
{
    UseRegistry();
    OrbitHunter_o* hunter = MakeHunter();
    std::vector<float> turns;
    for (const char* name : {"DoneA", "DoneB"})
    {
        hunter->Burst(Done(name), 1.0f);
        const float before = hunter->polar.angle;
        Frame(0.02f);
        turns.push_back(hunter->polar.angle - before);
        // Out over 2 s, 1 s, six dives of 0.5 s, 1 s back in.
        Frames(400, 0.02f);
    }
    ASSERT_EQ(turns.size(), 2u);
    // 0.8 x 120 x 0.02 each way.
    EXPECT_NEAR(turns[0], -1.92f, 1e-3f);
    EXPECT_NEAR(turns[1], 1.92f, 1e-3f);
    EXPECT_EQ(g_HunterDone, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(hunter->divesLeft, 0.0f);
    EXPECT_NEAR(hunter->polar.radius, hunter->minRadius, 1e-4f);
}

TEST_F(OrbitHunterTest, AHunterWithoutANeckSaysSoOnceAndSwitchesItselfOff)
{
    UseRegistry();
    LogCapture log;
    OrbitHunter_o* hunter = MakeHunter(1);
    Frames(5);
    EXPECT_EQ(log.Count(LogType_Error, "OrbitHunter: Hunter needs at least two body parts (it has 1); it is switched off"),
              1u);
    EXPECT_FALSE(hunter->get_enabled());
}

TEST_F(OrbitHunterTest, TheCoiledBodyCurlsAQuarterOfTheScalesApart)
{
    UseRegistry();
    OrbitHunter_o* hunter = MakeHunter(3);
    // Parts of scale 1 at initial angle 0: 0.5 along 0, then 0.5 along
    // -(45 + 9) = 306, then 0.5 along 306 - 51 = 255.
    const DorodEngine::Vector3_v p0 = hunter->bodyParts->At(0)->localPosition();
    const DorodEngine::Vector3_v p1 = hunter->bodyParts->At(1)->localPosition();
    const DorodEngine::Vector3_v p2 = hunter->bodyParts->At(2)->localPosition();
    EXPECT_NEAR(p0.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p0.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p1.x - p0.x, 0.5f * 0.5877853f, 1e-5f);
    EXPECT_NEAR(p1.y - p0.y, -0.5f * 0.8090170f, 1e-5f);
    EXPECT_NEAR(p2.x - p1.x, 0.5f * -0.2588190f, 1e-5f);
    EXPECT_NEAR(p2.y - p1.y, -0.5f * 0.9659258f, 1e-5f);
}
} // namespace
