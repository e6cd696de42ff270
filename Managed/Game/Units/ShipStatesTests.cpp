// A ship's six states on a fixed step: the transition tables, the fly-in,
// a death with a reserve life, a rescue by the partner and both ships down.
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/ShipStates.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;

class ShipStatesTest : public gametest::ArenaTest
{
protected:
    GameUnit_o* MakeShip(int32_t slot)
    {
        GameUnit_o* unit = MakeUnit(slot, slot == 0 ? 270.0f : 90.0f);
        unit->startAngle = slot == 0 ? 270.0f : 90.0f;
        unit->BuildStateMachine();
        return unit;
    }
    static int32_t StateOf(GameUnit_o* unit) { return unit->machine->get_CurrentStateId(); }
    // Ready, then through the 1.1 s fly-in into play.
    void FlyIn(GameUnit_o* unit)
    {
        unit->ready = true;
        Frames(13, 0.1f);
        ASSERT_EQ(StateOf(unit), 2);
    }
};

// Each state's events and their targets; any other event logs the
// machine's error and leaves the state.
TEST_F(ShipStatesTest, TheTransitionTables)
{
    UseRegistry();
    GameUnit_o* unit = MakeShip(0);
    EXPECT_EQ(StateOf(unit), 6);
    struct Row
    {
        int32_t state;
        int32_t events[5];
        int32_t targets[5];
    };
    // Events 1, 3, 5, 8, 9 in order; 0 for an unlisted one.
    const Row rows[] = {
        {6, {1, 3, 5, 8, 9}, {0, 0, 4, 0, 8}}, {8, {1, 3, 5, 8, 9}, {2, 0, 0, 0, 0}},
        {4, {1, 3, 5, 8, 9}, {2, 0, 0, 0, 0}}, {2, {1, 3, 5, 8, 9}, {2, 3, 0, 7, 8}},
        {7, {1, 3, 5, 8, 9}, {2, 3, 4, 0, 8}}, {3, {1, 3, 5, 8, 9}, {0, 0, 4, 0, 0}},
    };
    // Rows list targets by event: 1 -> [0], 3 -> [1], 5 -> [2], 8 -> [3], 9 -> [4].
    for (const Row& row : rows)
    {
        for (int i = 0; i < 5; ++i)
        {
            unit->machine->ChangeState(row.state);
            LogCapture log;
            unit->PerformTransition(row.events[i]);
            const int32_t expected = row.targets[i] != 0 ? row.targets[i] : row.state;
            EXPECT_EQ(StateOf(unit), expected) << row.state << " on " << row.events[i];
            EXPECT_EQ(log.Contains(LogType_Error, "UnitStateMachine"), row.targets[i] == 0)
                << row.state << " on " << row.events[i];
        }
    }
}

// Ready at 0: the fly-in from depth -2 reaches 0 after 1 s with its 3 s
// shield, and play begins at 1.1 s.
TEST_F(ShipStatesTest, TheFlyIn)
{
    UseRegistry();
    GameUnit_o* unit = MakeShip(0);
    Frame(0.1f);
    EXPECT_EQ(StateOf(unit), 6);
    EXPECT_TRUE(unit->hidden);
    unit->ready = true;
    Frame(0.1f);
    EXPECT_EQ(StateOf(unit), 4);
    EXPECT_TRUE(unit->shielded);
    EXPECT_FALSE(unit->collidable);
    EXPECT_NEAR(unit->orbit.depth, -2.0f + 2.0f * std::sin(0.1f * 1.5707964f), 1e-4f);
    Frames(9, 0.1f);
    EXPECT_NEAR(unit->orbit.depth, 0.0f, 1e-5f);
    EXPECT_EQ(StateOf(unit), 4);
    Frame(0.1f);
    EXPECT_EQ(StateOf(unit), 4);
    Frame(0.1f);
    EXPECT_EQ(StateOf(unit), 2);
    EXPECT_FALSE(unit->hidden);
    EXPECT_TRUE(unit->collidable);
}

// One reserve life: play goes to dead; the next frame the dead state spends
// the life and flies in again.
TEST_F(ShipStatesTest, ADeathWithAReserveLife)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->lives = 1;
    GameUnit_o* unit = MakeShip(0);
    FlyIn(unit);
    unit->SetShield(0.0f);
    unit->TakeDamage(unit->get_gameObject(), nullptr, 10);
    Frame(0.1f);
    EXPECT_EQ(StateOf(unit), 3);
    EXPECT_TRUE(unit->hidden);
    EXPECT_EQ(unit->orbit.depth, -1000.0f);
    Frame(0.1f);
    EXPECT_EQ(StateOf(unit), 4);
    EXPECT_EQ(registry->lives, 0);
    EXPECT_EQ(unit->hitPoints, 3);
}

// No reserve life and the partner alive: downed. The partner inside the
// zone in the first second does not count; after it, more than 0.01 s of
// contact revives the ship, which plays again with a 3 s shield.
TEST_F(ShipStatesTest, ARescueByThePartner)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->lives = 0;
    // The downed state's cue and loop, made with it while the audio exists.
    Singleton<GameAudio_o>::get_Instance();
    registry->downedSoundPath = vo::StringNew("event:/ship/downed");
    registry->downedLoopPath = vo::StringNew("event:/ship/drift");
    GameUnit_o* downed = MakeShip(0);
    GameUnit_o* partner = MakeShip(1);
    FlyIn(downed);
    FlyIn(partner);
    downed->SetShield(0.0f);
    partner->SetShield(0.0f);
    downed->TakeDamage(downed->get_gameObject(), nullptr, 10);
    Frame(0.1f);
    ASSERT_EQ(StateOf(downed), 7);
    auto* state = static_cast<ShipDownedState_o*>(downed->machine->get_CurrentState());
    ASSERT_TRUE(state->cueSound != nullptr && state->loopSound != nullptr);
    EXPECT_TRUE(state->cueSound->isPlaying);
    EXPECT_TRUE(state->loopSound->isPlaying);
    EXPECT_EQ(registry->rescueTier, 1);
    EXPECT_TRUE(downed->rescueZone->get_Active());
    for (int i = 0; i < 8; ++i)
    {
        downed->rescueZone->OnZoneStay(nullptr);
        Frame(0.1f);
    }
    EXPECT_EQ(StateOf(downed), 7);
    EXPECT_EQ(downed->hitPoints, 0);
    // Nine downed frames (the first in the frame it went down): 2 units a
    // second inward, and turned back along the orbit at 60 degrees a second.
    EXPECT_NEAR(downed->orbit.radius, 0.9f, 1e-4f);
    EXPECT_NEAR(downed->orbit.angle, 270.0f - 54.0f, 1e-3f);
    for (int i = 0; i < 4 && StateOf(downed) == 7; ++i)
    {
        downed->rescueZone->OnZoneStay(nullptr);
        Frame(0.1f);
    }
    EXPECT_EQ(downed->hitPoints, 3);
    Frame(0.1f);
    EXPECT_EQ(StateOf(downed), 2);
    EXPECT_FALSE(state->loopSound->isPlaying);
    EXPECT_TRUE(downed->shielded);
    // 3 s from the downed state's exit, two frames of play since.
    EXPECT_NEAR(downed->shieldTime, 2.8f, 1e-4f);
    EXPECT_TRUE(partner->shielded);
    EXPECT_EQ(registry->rescueTier, 3);
    EXPECT_FALSE(downed->rescueZone->get_Active());
}

// Downed, then the partner dies too: the downed ship's reason step goes to
// dead.
TEST_F(ShipStatesTest, BothPartnersDown)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->lives = 0;
    GameUnit_o* first = MakeShip(0);
    GameUnit_o* second = MakeShip(1);
    FlyIn(first);
    FlyIn(second);
    first->SetShield(0.0f);
    second->SetShield(0.0f);
    first->TakeDamage(first->get_gameObject(), nullptr, 10);
    Frame(0.1f);
    ASSERT_EQ(StateOf(first), 7);
    second->TakeDamage(second->get_gameObject(), nullptr, 10);
    Frame(0.1f);
    EXPECT_EQ(StateOf(second), 3);
    Frame(0.1f);
    EXPECT_EQ(StateOf(first), 3);
    EXPECT_GT(registry->gameOverTime, 0.0f);
}
} // namespace
