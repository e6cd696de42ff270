// The third level's stage stand-in: the drivers' states by the boss's phase,
// and the logs of its death and of the unit that shot it down.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/SampleBossStage.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class SampleBossStageTest : public gametest::ArenaTest
{
};

// Runs a stage against a real boss and entity: first the phase is set by hand and the drivers read
// back, then one killing hit checks the silent state and both logs.
TEST_F(SampleBossStageTest, TheDriversFollowTheFightAndTheKillIsLogged)
{
    // Logging is switched on in the shared config, since the last two expectations read the game
    // log.
    GameConfig_o* config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    // The ship, the sound object and the stage are made inactive and activated only after their
    // components and fields are set, so that nothing wakes half wired.
    DorodEngine::GameObject_o* ship = MakeObject("Mothership", nullptr, false);
    GameEntity_o* entity = AddEntity(ship);
    entity->maxHitPoints = 10;
    MothershipBoss_o* boss = Add<MothershipBoss_o>(ship);
    boss->mountA = MakeObject("A", ship);
    boss->mountB = MakeObject("B", ship);
    boss->mountC = MakeObject("C", ship);
    ship->SetActive(true);
    entity->Spawn();
    DorodEngine::GameObject_o* music = MakeObject("Music", nullptr, false);
    SingleParamSoundDriver_o* single = Add<SingleParamSoundDriver_o>(music);
    TripleParamSoundDriver_o* triple = Add<TripleParamSoundDriver_o>(music);
    SampleBossStage_o* stage = Add<SampleBossStage_o>(MakeObject("Stage", nullptr, false));
    stage->m_Boss = boss;
    stage->m_Music = single;
    stage->m_Pulse = triple;
    stage->get_gameObject()->SetActive(true);
    // One frame lets the stage's Start run and subscribe to the entity; without it the death below
    // would reach no handler.
    Frame(0.02f);

    // Phase by phase (0 the intro), then dead.
    const struct
    {
        // The last row lies past the final phase: 7 must give the same pair as 4, which covers the
        // clamp.
        int32_t phase;
        int32_t music, pulse;
    } rows[] = {{0, 1, 1}, {1, 2, 2}, {2, 5, 3}, {3, 6, 4}, {4, 8, 5}, {7, 8, 5}};
    for (const auto& row : rows)
    {
        boss->phase = row.phase;
        // Update is called directly, with no frame in between, so the boss's own update has no
        // chance to change the phase just set.
        stage->Update();
        EXPECT_EQ(single->requestedState, row.music) << "phase " << row.phase;
        EXPECT_EQ(triple->requestedState, row.pulse) << "phase " << row.phase;
    }
    LogCapture log;
    entity->invulnerable = false;
    // The damage equals maxHitPoints, so this one hit kills, and the unit's object is passed as
    // the attacker so that the kill is credited to a unit.
    entity->Damage(10, unit->get_gameObject());
    stage->Update();
    EXPECT_EQ(single->requestedState, 0);
    EXPECT_EQ(triple->requestedState, 0);
    EXPECT_EQ(log.Count(LogType_Log, "BossStage: Mothership down, the detonation shows"), 1u);
    // The expected text stops before the number of lives, so the test does not depend on what the
    // registry starts with.
    EXPECT_TRUE(log.Contains(LogType_Log, "BossStage: Unit0 shot Mothership down: score 0, lives "));
}
} // namespace
