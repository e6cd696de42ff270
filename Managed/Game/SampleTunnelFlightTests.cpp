// The sample's tunnel flight: a departure's warp hides the tube's mouth and
// shows the streaks at the transition's speed, the wind-down's end plays the
// departure sequence, whose value popup gives the tunnel its speed and end,
// and the flight is over once the tunnel has run
// out; an arrival's settle flies the ships out of the tunnel without
// streaks. The beam gunner sweeps the rim to and fro and fires its two beams
// on its timings, and takes them away when it goes. The ships' special holds
// the bending beam on the ship while it is fired, trailing as the ship
// moves, and lets it go a frame after the calls stop.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Entity/PooledTasks.h"
#include "Managed/Game/SampleBeamPower.h"
#include "Managed/Game/SampleTunnelFlight.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class SampleTunnelFlightTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        gametest::ArenaTest::SetUp();
        // A tunnel of one 2-unit section and a copy, brought in from 1000 to
        // 20 by its listener's curve.
        m_TunnelObject = MakeObject("Tunnel");
        m_Tunnel = Add<TunnelScroller_o>(m_TunnelObject);
        m_Tunnel->copyCount = 1;
        GameObject_o* first = MakeObject("Section", m_TunnelObject);
        TubeWallSection_o* section = Add<TubeWallSection_o>(first);
        section->sectionLength = 2.0f;
        section->ringCount = 2;
        section->sideCount = 6;
        m_Tunnel->firstSection = first;
        m_Listener = Add<TunnelTransitionListener_o>(m_TunnelObject);
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 1.0f, 0.0f, 0.0f};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, 0.0f, 0.0f, 0.0f};
        m_Listener->placementCurve = vo::New<DorodEngine::AnimationCurve_o>(keys);

        m_Streaks = Add<StreakField_o>(MakeObject("Streaks", nullptr, false));
        m_Mouth = MakeObject("Mouth");
        m_Holder = Add<TunnelSpeedHolder_o>(MakeObject("Entrance"));
        m_Flight = Add<SampleTunnelFlight_o>(MakeObject("Flight"));
        m_Flight->tunnel = m_Listener;
        m_Flight->streaks = m_Streaks;
        m_Flight->hiddenInFlight->Add(m_Mouth);
        // The speeds come from the stage sequences' value popups.
        GameObject_o* value = MakeObject("Tunnel Value", nullptr, false);
        Add<ValuePopup_o>(value);
        m_Flight->departureSequence = MakeSequence(value, -25.0f);
        m_Flight->arrivalSequence = MakeSequence(value, -50.0f);
        Frame(0.1f);
    }
    void TearDown() override
    {
        PlainSingleton<EventHub_o>::get_Instance()->Clear();
        gametest::ArenaTest::TearDown();
    }
    static EventHub_o* Hub() { return PlainSingleton<EventHub_o>::get_Instance(); }
    StageSequence_o* MakeSequence(GameObject_o* popup, float value)
    {
        auto* sequence = Add<StageSequence_o>(MakeObject("Sequence"));
        sequence->popups->Add(popup);
        sequence->values->Add(value);
        return sequence;
    }

    GameObject_o* m_TunnelObject = nullptr;
    TunnelScroller_o* m_Tunnel = nullptr;
    TunnelTransitionListener_o* m_Listener = nullptr;
    StreakField_o* m_Streaks = nullptr;
    GameObject_o* m_Mouth = nullptr;
    TunnelSpeedHolder_o* m_Holder = nullptr;
    SampleTunnelFlight_o* m_Flight = nullptr;
};

TEST_F(SampleTunnelFlightTest, ADepartureFliesThroughTheTunnelBroughtInAndEndsWhenItRunsOut)
{
    m_TunnelObject->SetActive(false);

    Hub()->RaiseTransitionPhase4(true, 0.0f);
    EXPECT_TRUE(m_Streaks->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_Mouth->get_activeSelf());
    m_Holder->velocity = Vector3_v{0.0f, 0.0f, 100.0f};
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_Streaks->speed, -5.0f) << "the holder's velocity, towards the viewer, times 0.05";

    Hub()->RaiseTransitionPhase7(true, 0.0f);
    Hub()->RaiseTransitionPhase7(false, 0.5f);
    Frame(0.1f);
    EXPECT_EQ(m_Tunnel->limit, -1.0f) << "still coming in: endless";
    Hub()->RaiseTransitionPhase7(false, 1.0f);
    EXPECT_EQ(m_TunnelObject->get_transform()->get_position().z, 20.0f);
    Frame(0.1f);
    EXPECT_EQ(m_Tunnel->speed, -25.0f);
    EXPECT_EQ(m_Tunnel->limit, 2.0f) << "one whole section";
    EXPECT_FALSE(m_Mouth->get_activeSelf()) << "the flight lasts while the tunnel runs";

    for (int i = 0; i < 40 && m_TunnelObject->get_activeSelf(); ++i)
        Frame(0.1f);
    ASSERT_FALSE(m_TunnelObject->get_activeSelf()) << "the tunnel ran out";
    Frame(0.1f);
    EXPECT_TRUE(m_Mouth->get_activeSelf());
    EXPECT_FALSE(m_Streaks->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_Flight->inFlight);
}

TEST_F(SampleTunnelFlightTest, AnArrivalsSettleFliesOutOfTheTunnelWithoutStreaks)
{
    Hub()->RaiseTransitionPhase1(true, 0.0f);
    ASSERT_FALSE(m_TunnelObject->get_activeSelf());
    Hub()->RaiseTransitionPhase2(true, 0.0f);
    EXPECT_TRUE(m_TunnelObject->get_activeSelf());
    EXPECT_EQ(m_TunnelObject->get_transform()->get_position().z, 20.0f);
    EXPECT_EQ(m_TunnelObject->get_transform()->get_localScale().x, 1.0f);
    EXPECT_TRUE(m_Flight->arrivalSequence->running) << "its popup shows on its first frame";
    Frame(0.1f);
    EXPECT_FALSE(m_Flight->arrivalSequence->running);
    EXPECT_EQ(m_Tunnel->speed, -50.0f);
    EXPECT_EQ(m_Tunnel->limit, 2.0f);
    EXPECT_FALSE(m_Mouth->get_activeSelf());
    EXPECT_FALSE(m_Streaks->get_gameObject()->get_activeSelf());
    // The release ends a flight not yet over.
    Hub()->RaiseTransitionPhase8(true, 0.0f);
    EXPECT_TRUE(m_Mouth->get_activeSelf());
    // A later settle (no arrival before it) flies nothing.
    m_TunnelObject->SetActive(false);
    Hub()->RaiseTransitionPhase2(true, 0.0f);
    EXPECT_FALSE(m_TunnelObject->get_activeSelf());
    EXPECT_TRUE(m_Mouth->get_activeSelf());
}

TEST_F(SampleTunnelFlightTest, TheBeamGunnerSweepsTheRimAndFiresItsBeamsOnTime)
{
    GameObject_o* go = MakeObject("Gunner", nullptr, false);
    GameObject_o* beamObject = MakeObject("Beam", go, false);
    BendingBeam_o* beam = Add<BendingBeam_o>(beamObject);
    GameObject_o* coneObject = MakeObject("Cone", go, false);
    ConeBeam_o* cone = Add<ConeBeam_o>(coneObject);
    SampleBeamGunner_o* gunner = Add<SampleBeamGunner_o>(go);
    gunner->bendingBeam = beam;
    gunner->coneBeam = cone;
    gunner->minAngle = 200.0f;
    gunner->maxAngle = 220.0f;
    gunner->sweepSpeed = 40.0f;
    gunner->beamDelay = 0.25f;
    gunner->coneStart = 0.35f;
    gunner->coneStop = 0.55f;
    go->SetActive(true);

    // Angle after each 0.1-s frame, the beams' objects: 200 + 4 a frame up
    // to 220, then back.
    const struct
    {
        float angle;
        bool beam, cone;
    } expected[] = {{204.0f, false, false}, {208.0f, false, false}, {212.0f, true, false},
                    {216.0f, true, true},   {220.0f, true, true},   {220.0f, true, true},
                    {216.0f, true, true}};
    for (const auto& e : expected)
    {
        Frame(0.1f);
        SCOPED_TRACE(e.angle);
        EXPECT_NEAR(gunner->angle, e.angle, 1e-3f);
        const Vector3_v p = go->get_transform()->get_position();
        const float a = e.angle * 0.017453292f;
        EXPECT_NEAR(p.x, std::cos(a) * 2.7f, 1e-4f);
        EXPECT_NEAR(p.y, std::sin(a) * 2.7f, 1e-4f);
        EXPECT_NEAR(go->get_transform()->get_eulerAngles().z, e.angle + 90.0f, 1e-3f);
        EXPECT_EQ(beamObject->get_activeSelf(), e.beam);
        EXPECT_EQ(coneObject->get_activeSelf(), e.cone);
    }
    EXPECT_TRUE(gunner->coneDone) << "stopped at 0.6 s, fading";
    go->SetActive(false);
    EXPECT_FALSE(beamObject->get_activeSelf());
    EXPECT_FALSE(coneObject->get_activeSelf());
}

TEST_F(SampleTunnelFlightTest, TheShipsSpecialHoldsTheBeamWhileFiredAndItTrailsTheShip)
{
    GameObject_o* special = MakeObject("Special");
    GameObject_o* beamObject = MakeObject("Beam", special, false);
    BendingBeam_o* beam = Add<BendingBeam_o>(beamObject);
    SampleBeamPower_o* weapon = Add<SampleBeamPower_o>(special);
    weapon->beam = beam;
    GameObject_o* ship = MakeObject("Ship");
    auto placeShip = [&](float degrees) {
        const float a = degrees * 0.017453292f;
        ship->get_transform()->set_position(Vector3_v{std::cos(a) * 2.7f, std::sin(a) * 2.7f, 0.0f});
    };
    placeShip(270.0f);

    EXPECT_TRUE(weapon->Fire(ship)) << "the first call lets the beam out";
    EXPECT_TRUE(beamObject->get_activeSelf());
    EXPECT_EQ(beam->anchor, ship->get_transform());
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.1f);
        EXPECT_FALSE(weapon->Fire(ship)) << "held, not fired again";
    }
    EXPECT_NEAR(beam->BendAt(1.0f), 0.0f, 1e-3f) << "a still ship: a straight beam";
    // The ship runs 30 degrees along the rim: the newest history entry
    // follows it at once, the beam's far end lags behind.
    placeShip(300.0f);
    Frame(0.1f);
    weapon->Fire(ship);
    Frame(0.1f);
    weapon->Fire(ship);
    EXPECT_NEAR(beam->angleHistory->At(0), 300.0f, 1e-3f);
    EXPECT_LT(beam->angleHistory->At(4), 299.0f) << "the oldest angle lags";
    EXPECT_TRUE(beamObject->get_activeSelf());
    // No call for a whole frame: the beam goes.
    Frame(0.1f);
    EXPECT_TRUE(beamObject->get_activeSelf()) << "a frame without a call may be the ship's order";
    Frame(0.1f);
    EXPECT_FALSE(beamObject->get_activeSelf());
    EXPECT_TRUE(weapon->Fire(ship)) << "fired again, the beam comes back";
    special->SetActive(false);
    EXPECT_FALSE(beamObject->get_activeSelf());
}
} // namespace
