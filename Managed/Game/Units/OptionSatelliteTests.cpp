// The option satellites: the drift outward and its unclaimed end, the seek
// toward a ship with room, the slots taken first-free with their offsets
// and follow speeds, a full ship refusing a fifth, the escort reports, and
// hits ignored while the owner is protected.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Units/OptionSatellite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class OptionSatelliteTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        m_Prefab = MakeObject("Option", nullptr, false);
        Add<CollisionRelay_o>(m_Prefab);
        Add<OptionSatellite_o>(m_Prefab);
    }
    OptionSatellite_o* Spawn(float angle, float radius)
    {
        GameObject_o* go = m_Pool->Spawn(m_Prefab);
        OptionSatellite_o* option = DorodEngine::GameObject_GetComponentOf<OptionSatellite_o>(go);
        option->SetPolar(angle, radius, 0.0f);
        return option;
    }
    // Captured by the ship's contact, attached on the next frame.
    OptionSatellite_o* Attached(GameUnit_o* ship)
    {
        OptionSatellite_o* option = Spawn(ship->orbit.angle, 3.5f);
        option->Capture(nullptr, ship->get_gameObject(), 0);
        Frame(0.02f);
        return option;
    }
    GameObject_o* m_Prefab = nullptr;
};

TEST_F(OptionSatelliteTest, DriftsOutwardSpinningAndGoesUnclaimed)
{
    UseRegistry();
    OptionSatellite_o* option = Spawn(90.0f, 5.0f);
    GameObject_o* go = option->get_gameObject();
    Frames(5, 0.1f);
    EXPECT_NEAR(option->polar.radius, 5.25f, 1e-4f) << "0.5 a second";
    EXPECT_NEAR(option->get_transform()->eulerAngles().z, 180.0f + 80.0f, 0.5f) << "160 degrees a second";
    Frames(2, 0.1f);
    EXPECT_TRUE(go->get_activeSelf());
    Frames(2, 0.1f);
    EXPECT_FALSE(go->get_activeSelf()) << "back to the pool at 5.4";

    // Spawned again and placed where a dropper put it: it drifts from there,
    // not from where its last life ended.
    GameObject_o* again = m_Pool->Spawn(m_Prefab);
    ASSERT_EQ(again, go) << "the pooled object reused";
    again->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, -1.0f, 0.0f});
    Frame(0.1f);
    EXPECT_NEAR(option->polar.angle, 270.0f, 1e-3f);
    EXPECT_NEAR(option->polar.radius, 1.05f, 1e-4f);
    EXPECT_NEAR(again->get_transform()->position().y, -1.05f, 1e-4f);
}

TEST_F(OptionSatelliteTest, SeeksAShipWithRoomAndAccelerates)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    // 0.8 units outside the ship: within the 1-unit search.
    OptionSatellite_o* option = Spawn(270.0f, 3.5f);
    Frame(0.1f);
    EXPECT_EQ(option->target, ship);
    Frame(0.1f);
    const Vector3_v before = option->get_transform()->position();
    Frame(0.1f);
    const Vector3_v after = option->get_transform()->position();
    EXPECT_NEAR(Vector3_v::Distance(before, after), (200.0f + 100.0f) * 0.1f * 0.01f, 1e-3f)
        << "2 units a second, 10 more a second";
    // A ship with no room lets it drift again.
    for (int i = 0; i < 4; ++i)
        ship->options->Add(Spawn(0.0f, 1.0f));
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FALSE(OptionSatellite_o::CanTake(ship));
    EXPECT_GT(option->polar.radius, 0.0f);
    EXPECT_EQ(option->owner, nullptr);
}

TEST_F(OptionSatelliteTest, SlotsAreTakenFirstFreeWithTheirOffsets)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    const float offsets[] = {13.0f, -13.0f, 23.0f, -23.0f};
    const float speeds[] = {40.0f, 40.0f, 30.0f, 30.0f};
    std::vector<OptionSatellite_o*> held;
    for (int i = 0; i < 4; ++i)
    {
        held.push_back(Attached(ship));
        EXPECT_EQ(held.back()->owner, ship) << i;
        EXPECT_FLOAT_EQ(held.back()->angleOffset, offsets[i]) << i;
        EXPECT_FLOAT_EQ(held.back()->followSpeed, speeds[i]) << i;
    }
    EXPECT_EQ(ship->options->get_Count(), 4);
    // A fifth: refused by CanTake and by the set.
    OptionSatellite_o* fifth = Spawn(270.0f, 3.5f);
    fifth->Capture(nullptr, ship->get_gameObject(), 0);
    EXPECT_EQ(fifth->owner, nullptr);
    EXPECT_EQ(ship->options->Add(fifth), -1);
    // Slot 1 freed: the next one takes it with -13.
    held[1]->Release();
    EXPECT_EQ(ship->options->get_Count(), 3);
    OptionSatellite_o* again = Attached(ship);
    EXPECT_EQ(ship->options->Get(1), again);
    EXPECT_FLOAT_EQ(again->angleOffset, -13.0f);

    // Attached, it follows the owner's orbit toward angle + offset.
    Frames(100, 0.02f);
    EXPECT_NEAR(held[0]->polar.angle, 283.0f, 0.5f);
    EXPECT_NEAR(held[0]->polar.radius, ship->orbit.radius, 0.01f);
    // As a shot owner it stands for its ship.
    EXPECT_EQ(held[0]->GetOwner(), static_cast<vo::Vo2ZozObject*>(ship));
    EXPECT_EQ(held[0]->GetState(), 2);
}

// Two free options let in during one physics step by a ship with one free
// slot: the first to attach takes it, the other drifts on without an owner.
TEST_F(OptionSatelliteTest, TheLaterOfTwoCapturesOfTheLastSlotDriftsOn)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    for (int i = 0; i < 3; ++i)
        Attached(ship);
    OptionSatellite_o* first = Spawn(ship->orbit.angle, 3.5f);
    OptionSatellite_o* second = Spawn(ship->orbit.angle, 3.5f);
    first->Capture(nullptr, ship->get_gameObject(), 0);
    second->Capture(nullptr, ship->get_gameObject(), 0);
    Frame(0.02f);
    EXPECT_EQ(ship->options->get_Count(), 4);
    const bool firstIn = ship->options->Get(3) == first;
    OptionSatellite_o* left = firstIn ? second : first;
    EXPECT_TRUE(firstIn || ship->options->Get(3) == second);
    EXPECT_EQ(left->owner, nullptr) << "not following the ship outside its set";
    const float radius = left->polar.radius;
    Frames(3, 0.1f);
    EXPECT_EQ(left->owner, nullptr);
    EXPECT_NEAR(left->polar.radius, radius + 0.15f, 1e-3f) << "drifting outward";
    EXPECT_EQ(ship->options->get_Count(), 4);
}

TEST_F(OptionSatelliteTest, EscortReportsOnlyOnTheStepFromThreeToFour)
{
    const struct
    {
        int32_t before, after, units, total, reports;
    } rows[] = {
        {3, 4, 1, 4, 1},  // full escort
        {3, 4, 2, 8, 3},  // and the fleet's, two ships with 8
        {3, 4, 2, 7, 1},  // 7 in all: not the fleet
        {3, 4, 1, 8, 1},  // one unit: not the fleet
        {2, 3, 2, 8, 0},  // not the step to four
        {4, 4, 2, 8, 0},  // a full ship's refused attach
        {3, 3, 2, 8, 2},  // the slot refused: the fleet's is still checked
    };
    for (const auto& r : rows)
        EXPECT_EQ(OptionSatellite_o::EscortReports(r.before, r.after, r.units, r.total), r.reports)
            << r.before << " -> " << r.after << ", " << r.units << " units, " << r.total;
}

TEST_F(OptionSatelliteTest, HitsAreIgnoredWhileTheOwnerIsProtected)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    OptionSatellite_o* option = Attached(ship);
    GameObject_o* go = option->get_gameObject();
    // Without a body on its layer the ship counts as protected or hidden.
    ASSERT_FALSE(ship->get_IsActiveOnLayer());
    option->OnRelayContact(go, nullptr, 10);
    EXPECT_TRUE(go->get_activeSelf());
    EXPECT_EQ(option->hits, 1);
    // Back in play: one hit and it goes.
    ship->body = MakeObject("Body", ship->get_gameObject());
    ship->normalLayer = ship->body->get_layer();
    ASSERT_TRUE(ship->get_IsActiveOnLayer());
    option->OnRelayContact(go, nullptr, 10);
    EXPECT_FALSE(go->get_activeSelf());
    EXPECT_EQ(ship->options->get_Count(), 0);
}
} // namespace
