// The rim markers: where the ring's 12 + 36 markers stand, their highlights
// by the players' angles (the eased falloff worked out by hand), no players,
// the 1-degree rule and the "no player" value near 358 degrees, and the
// transition listener's rests.
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Tube/RimMarkers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;

// Puts the ring and its listener on one object, with two bare sprite objects as prefabs, and runs
// one frame so that each test starts with a finished ring at the default counts and angle.
class RimMarkersTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        gametest::ArenaTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before its objects are used.
        if (HasFatalFailure())
            return;
        UseRegistry();
        DorodEngine::GameObject_o* major = MakeObject("Major", nullptr, false);
        Add<DorodEngine::SpriteRenderer_o>(major);
        DorodEngine::GameObject_o* minor = MakeObject("Minor", nullptr, false);
        Add<DorodEngine::SpriteRenderer_o>(minor);
        // Kept inactive while it is wired up, so that the prefabs are in place before the ring's
        // OnEnable and Start run.
        DorodEngine::GameObject_o* go = MakeObject("Markers", nullptr, false);
        m_Markers = Add<RimMarkers_o>(go);
        m_Markers->markerPrefab = major;
        m_Markers->minorMarkerPrefab = minor;
        m_Listener = Add<RimMarkersTransitionListener_o>(go);
        go->SetActive(true);
        Frame(0.1f); // Start: the markers made
    }
    void TearDown() override
    {
        // The hub is a singleton that outlives the test, so its state is cleared before the base
        // fixture takes the objects down.
        PlainSingleton<EventHub_o>::get_Instance()->Clear();
        gametest::ArenaTest::TearDown();
    }
    static float AngleOf(DorodEngine::Transform_o* t) { return GameUtil_o::Angle360(t->get_position()); }
    float MajorAlpha(int32_t i) { return m_Markers->majorRenderers->At(i)->get_color().a; }
    float MinorAlpha(int32_t i) { return m_Markers->minorRenderers->At(i)->get_color().a; }

    RimMarkers_o* m_Markers = nullptr;
    RimMarkersTransitionListener_o* m_Listener = nullptr;
};

TEST_F(RimMarkersTest, TwelveMajorAndThirtySixMinorMarkersStandAtSevenAndAHalfDegreeSteps)
{
    ASSERT_EQ(m_Markers->majorTransforms->Count(), 12);
    ASSERT_EQ(m_Markers->minorTransforms->Count(), 36);
    for (int32_t i = 0; i < 12; ++i)
    {
        DorodEngine::Transform_o* t = m_Markers->majorTransforms->At(i);
        // The wrap matters from marker 9 on: 90 + 270 = 360 becomes 0.
        const float angle = std::fmod(90.0f + 30.0f * i, 360.0f);
        EXPECT_NEAR(AngleOf(t), angle, 1e-3f) << i;
        EXPECT_NEAR(std::hypot(t->get_position().x, t->get_position().y), 3.0f, 1e-5f);
        // Adding 360 before the remainder turns a negative Euler angle into its positive equal.
        EXPECT_NEAR(std::fmod(t->get_eulerAngles().z + 360.0f, 360.0f), std::fmod(angle + 90.0f, 360.0f), 1e-3f) << i;
        for (int32_t j = 1; j <= 3; ++j)
            EXPECT_NEAR(AngleOf(m_Markers->minorTransforms->At(i * 3 + j - 1)), std::fmod(angle + 7.5f * j, 360.0f), 1e-3f)
                << i << " minor " << j;
    }
}

TEST_F(RimMarkersTest, MarkersLightUpNearThePlayersAndDimToAThirdBeyondFortyFiveDegrees)
{
    // No players: every marker at 0.3.
    Frame(0.1f);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(MajorAlpha(i), 0.3f);

    // 90 degrees is the default startAngle, so this unit stands exactly at major marker 0.
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(MajorAlpha(0), 1.0f) << "at the player";
    // t = 7.5 / 45 = 1/6, with square 0.0277778 and cube 0.0046296; the eased step is 0.0740741
    // and the alpha about 0.948.
    EXPECT_FLOAT_EQ(MinorAlpha(0), 1.0f - 0.7f * (3 * 0.0277778f - 2 * 0.0046296f)) << "7.5 degrees: t = 1/6";
    EXPECT_FLOAT_EQ(MinorAlpha(2), 0.65f) << "112.5 degrees: half way";
    EXPECT_FLOAT_EQ(MajorAlpha(1), 1.0f - 0.7f * 20.0f / 27.0f) << "120 degrees: t = 2/3";
    EXPECT_FLOAT_EQ(MinorAlpha(4), 0.3f) << "135 degrees, 45 away";
    EXPECT_FLOAT_EQ(MajorAlpha(2), 0.3f) << "150 degrees";
    EXPECT_FLOAT_EQ(MajorAlpha(10), 0.3f) << "30 degrees";
    // Index 33 is 11 * 3 + 0, the first minor after major 11 at 60 degrees. It is 22.5 degrees
    // from the player, as is minor 2.
    EXPECT_FLOAT_EQ(MinorAlpha(33), 0.65f) << "67.5 degrees, the other side";

    // Less than a degree changes nothing; a whole degree does.
    unit->orbit.angle = 90.9f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_Markers->playerAngles->At(0), 90.0f);
    unit->orbit.angle = 91.0f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_Markers->playerAngles->At(0), 91.0f);
    // The marker has not moved but the player is now 1 degree off it, which shows that the repaint
    // ran.
    EXPECT_LT(MajorAlpha(0), 1.0f);
}

TEST_F(RimMarkersTest, APlayerAppearingOrDyingNear358DegreesIsSeen)
{
    // -2 and 358 are 0 degrees apart on the circle: "no player" must not
    // pass for that angle.
    GameUnit_o* unit = MakeUnit(1, 358.0f);
    m_Markers->startAngle = 0;
    // A ring that is not animated is not placed by Update, so the new startAngle needs this call.
    m_Markers->Place(3.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_Markers->playerAngles->At(1), 358.0f);
    EXPECT_GT(MajorAlpha(0), 0.9f) << "the marker at 0 degrees, 2 away";
    // The unit's object stays active: zero hit points alone must make the player count as absent.
    unit->hitPoints = 0;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_Markers->playerAngles->At(1), -2.0f);
    EXPECT_FLOAT_EQ(MajorAlpha(0), 0.3f);
}

TEST_F(RimMarkersTest, TheTransitionParksAnimatesAndRestsTheRing)
{
    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    hub->RaiseTransitionPhase1(true, 0.0f);
    EXPECT_FALSE(m_Markers->animated);
    EXPECT_NEAR(std::hypot(m_Markers->majorTransforms->At(0)->get_position().x,
                           m_Markers->majorTransforms->At(0)->get_position().y),
                10.0f, 1e-4f);
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    // Both keys have tangents of 2, the slope from 4 to 6 over one unit of time, so the curve is a
    // straight line and gives 5 at 0.5.
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 4.0f, 2.0f, 2.0f};
    keys->At(1) = DorodEngine::Keyframe_v{1.0f, 6.0f, 2.0f, 2.0f};
    m_Listener->curves1 = vo::New<MarkerCurves_o>();
    m_Listener->curves1->radius = vo::New<DorodEngine::AnimationCurve_o>(keys);
    hub->RaiseTransitionPhase4(true, 0.0f);
    // A later call of the phase passes false for begun; it must apply the curve without switching
    // the animation off.
    hub->RaiseTransitionPhase4(false, 0.5f);
    EXPECT_TRUE(m_Markers->animated);
    EXPECT_FLOAT_EQ(m_Markers->baseRadius, 5.0f);
    // The zero is the one written when phase 1 parked the ring.
    EXPECT_EQ(m_Markers->waveAmplitude, 0.0f) << "no amplitude curve: kept";
    hub->RaiseTransitionPhase8(true, 0.0f);
    EXPECT_FALSE(m_Markers->animated);
    EXPECT_EQ(m_Markers->baseRadius, 3.0f);
}
} // namespace
