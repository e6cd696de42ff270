// The fading gauge's squared fade and the entity health gauge's wait, fill,
// tracking speed and half-health signal, on a stepped clock.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Hud/EntityHealthGauge.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Testing/GameAudioTesting.h"

#include <gtest/gtest.h>

namespace gaugetest
{
// Lives at namespace scope because the target component raises it and the tests read it; SetUp
// zeroes it so that no count carries over.
int32_t g_GaugeSignals = 0;

// An audio target counting its signals.
VO_MANAGED_CLASS(GaugeAudioTarget, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));
void GaugeAudioTarget_o::ApplyValue(int32_t) {}
void GaugeAudioTarget_o::Signal()
{
    ++g_GaugeSignals;
}
void GaugeAudioTarget_o::SetFlagA(bool) {}
void GaugeAudioTarget_o::SetFlagB(bool) {}
} // namespace gaugetest
VO_DEFINE_TYPE(gaugetest::GaugeAudioTarget_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// At 30 frames a second the 0.8 s fill takes 24 frames, which is where the frame counts below come
// from.
constexpr float kGaugeDt = 1.0f / 30.0f;

class EntityHealthGaugeTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        gaugetest::g_GaugeSignals = 0;
        GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
        gametest::UseAudioTarget(audio, Add<gaugetest::GaugeAudioTarget_o>(MakeObject("Music")));
        // Clears sounds started during the setup, so that a count of 1 later can only be the
        // gauge's fill sound.
        GameAudio_o::ClearStartedSounds();
    }
    // A gauge (a fading gauge of its own, no scene tag) beside an entity of
    // 100 points with hp left.
    EntityHealthGauge_o* MakeGauge(int32_t hp, float delay)
    {
        m_Fading = Add<FadingGauge_o>(MakeObject("Gauge"));
        m_Fading->fillSound = VO_LITERAL("event:/hud/gauge_fill");
        // The entity's object starts inactive so that hit points, delay and gauge are in place
        // before activation wakes the components.
        GameObject_o* go = MakeObject("Boss", nullptr, false);
        m_Entity = Add<GameEntity_o>(go);
        m_Entity->maxHitPoints = 100;
        m_Entity->hitPoints = hp;
        EntityHealthGauge_o* gauge = Add<EntityHealthGauge_o>(go);
        gauge->fillDelay = delay;
        gauge->gauge = m_Fading;
        go->SetActive(true);
        return gauge;
    }
    void Run(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            Frame(kGaugeDt);
    }
    FadingGauge_o* m_Fading = nullptr;
    GameEntity_o* m_Entity = nullptr;
};

TEST_F(EntityHealthGaugeTest, TheFadeSquaresItsOpacityEveryFrame)
{
    FadingGauge_o* fading = Add<FadingGauge_o>(MakeObject("Gauge"));
    fading->FadeOut(1.0f);
    // (a - 1/30)^2 from a = 1, by hand.
    const float expected[] = {0.934f, 0.812f, 0.606f, 0.328f, 0.087f, 0.003f, 0.0f};
    // The sixth step leaves 0.003, less than the 1/30 taken next, so the seventh frame reaches 0
    // and the fading flag drops.
    for (float alpha : expected)
    {
        Frame(kGaugeDt);
        EXPECT_NEAR(fading->alpha, alpha, 1e-3f);
    }
    EXPECT_FALSE(fading->fading);
    fading->FadeOut(2.0f);
    EXPECT_TRUE(fading->fading);
    fading->FadeOut(0.0f);
    EXPECT_FALSE(fading->fading) << "no fade: hidden at once";
}

TEST_F(EntityHealthGaugeTest, TheGaugeFillsInEightTenthsThenSignalsAtHalfOrBelow)
{
    const struct
    {
        int32_t hp;
        int32_t signals;
    } rows[] = {{100, 0}, {40, 1}};
    // The first row's gauge is still in the scene during the second, but at 100 points it stays
    // above half and adds no signal.
    for (const auto& row : rows)
    {
        gaugetest::g_GaugeSignals = 0;
        GameAudio_o::ClearStartedSounds();
        EntityHealthGauge_o* gauge = MakeGauge(row.hp, 0.0f);
        Frame(kGaugeDt); // the wait's delay of 0 is over
        EXPECT_EQ(gauge->state, 2) << row.hp;
        EXPECT_EQ(GameAudio_o::GetStartedSounds()->Count(), 1) << "the fill sound";
        // Twelve frames are 0.4 s, half the fill: 50 of 100 points, or 20 of 40. The next twelve
        // finish it.
        Run(12);
        EXPECT_NEAR(gauge->shown, row.hp * 0.5f, 1e-3f) << row.hp;
        Run(12);
        EXPECT_FLOAT_EQ(gauge->shown, static_cast<float>(row.hp)) << "full after 0.8 s";
        EXPECT_FLOAT_EQ(m_Fading->value, static_cast<float>(row.hp));
        // Filling alone raises no signal, even for 40 of 100 points; the half-health check comes
        // with the first tracking frame below.
        EXPECT_EQ(gaugetest::g_GaugeSignals, 0) << row.hp;
        Frame(kGaugeDt);
        EXPECT_EQ(gaugetest::g_GaugeSignals, row.signals) << "on its first tracking update " << row.hp;
    }
}

TEST_F(EntityHealthGaugeTest, TrackingClosesTenTimesTheGapASecondAndSignalsOncePerEntry)
{
    EntityHealthGauge_o* gauge = MakeGauge(100, 0.0f);
    // One frame ends the wait, 24 fill and one tracks, which makes 26; the 27th is spare.
    Run(27);
    ASSERT_EQ(gauge->state, 3);
    m_Entity->hitPoints = 70;
    // Gap 30: 300 a second, 10 a frame; then gap 20: 6.667.
    Frame(kGaugeDt);
    EXPECT_NEAR(gauge->shown, 90.0f, 1e-3f);
    Frame(kGaugeDt);
    EXPECT_NEAR(gauge->shown, 90.0f - 20.0f / 3.0f, 1e-3f);
    // A small gap closes at the floor of 10 a second.
    Run(60);
    // Sixty frames have closed the gap to 70. The new gap of 1 moves a third of a point in this
    // frame, to 69.667.
    m_Entity->hitPoints = 69;
    Frame(kGaugeDt);
    EXPECT_NEAR(gauge->shown, 70.0f - 10.0f / 30.0f, 1e-3f);
    // 30 points lie below half, so the one signal goes out and the state moves from 3 to 4.
    m_Entity->hitPoints = 30;
    Run(60);
    EXPECT_EQ(gauge->state, 4);
    EXPECT_EQ(gaugetest::g_GaugeSignals, 1);
    // Recovering above half and falling again must not signal a second time, while the shown value
    // still tracks the hit points.
    m_Entity->hitPoints = 80;
    Run(30);
    m_Entity->hitPoints = 20;
    Run(30);
    EXPECT_NEAR(gauge->shown, 20.0f, 1e-2f) << "it keeps following";
    EXPECT_EQ(gaugetest::g_GaugeSignals, 1) << "once per entry";
}

TEST_F(EntityHealthGaugeTest, ANegativeDelayWaitsForShowNowAndNoGaugeStillRuns)
{
    EntityHealthGauge_o* gauge = MakeGauge(100, -1.0f);
    // Three seconds on the clock do not end the wait, and the fading gauge keeps its value of 0.
    Run(90);
    EXPECT_EQ(gauge->state, 1);
    EXPECT_EQ(m_Fading->value, 0.0f);
    gauge->ShowNow();
    Run(25);
    EXPECT_FLOAT_EQ(m_Fading->value, 100.0f);
    gauge->Hide();
    EXPECT_TRUE(m_Fading->fading);
    EXPECT_EQ(gauge->state, 0);

    // No gauge in the scene: the states run without one.
    GameObject_o* go = MakeObject("Lonely", nullptr, false);
    GameEntity_o* entity = Add<GameEntity_o>(go);
    entity->maxHitPoints = entity->hitPoints = 100;
    EntityHealthGauge_o* lonely = Add<EntityHealthGauge_o>(go);
    go->SetActive(true);
    Run(30);
    // The first gauge's object still exists, but without a scene tag it is not picked up here.
    EXPECT_EQ(lonely->gauge, nullptr);
    EXPECT_EQ(lonely->state, 3);
    EXPECT_FLOAT_EQ(lonely->shown, 100.0f);
}
} // namespace
