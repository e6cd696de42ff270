// The kill reward's cases, each a fresh kill by a unit: the boost (already
// on: points), the quiet boost, charges, the timed bonus and the extra life
// (full: points), the points times the stage's multiplier.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/KillReward.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/UnitBoost.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class KillRewardTest : public gametest::ArenaTest
{
};

// Each row kills a fresh enemy once and compares boost, score, pickups, lives and timed bonus
// afterwards. With the multiplier at 2, a boost that is already on gives 1000 * 2 = 2000, and a
// life at full lives gives 5000 * 2 = 10000.
TEST_F(KillRewardTest, EachSwitchPaysItsRewardOrItsPoints)
{
    const struct
    {
        const char* name;
        bool grantBoost, quiet;
        int32_t amount;
        // livesFull starts the row at the registry's maxLives, which the last row expects to be 5.
        // The other rows start at 2, so an expected 3 means a life was added.
        bool timed, life, hasBoost, boostOn, livesFull;
        // After the kill:
        bool boostAfter;
        int32_t charges, score, pickups, lives;
        bool bonus;
    } rows[] = {
        {"boost already on", true, false, 0, false, false, true, true, false, true, 0, 2000, 0, 2, false},
        {"boost off", true, false, 0, false, false, true, false, false, true, 0, 0, 0, 2, false},
        {"both boost switches", true, true, 0, false, false, true, false, false, true, 0, 0, 0, 2, false},
        {"quiet boost already on", false, true, 0, false, false, true, true, false, true, 0, 0, 0, 2, false},
        {"charges", false, false, 3, false, false, true, false, false, false, 3, 0, 1, 2, false},
        {"charges without a boost", false, false, 3, false, false, false, false, false, false, 0, 0, 1, 2, false},
        {"boost without a boost", true, true, 0, false, false, false, false, false, false, 0, 0, 0, 2, false},
        {"timed bonus", false, false, 0, true, false, true, false, false, false, 0, 0, 1, 2, true},
        {"a life", false, false, 0, false, true, true, false, false, false, 0, 0, 0, 3, false},
        {"a life with full lives", false, false, 0, false, true, true, false, true, false, 0, 10000, 0, 5, false},
    };
    UnitRegistry_o* registry = UseRegistry();
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    for (const auto& row : rows)
    {
        registry->lives = row.livesFull ? registry->maxLives : 2;
        LevelController_o* level = Add<LevelController_o>(MakeObject("Level"));
        StageState_o* scores = level->get_StageState();
        scores->ClearScores();
        // Two slots, because the unit made below has player index 1.
        scores->playerScores = vo::Array<int32_t>::New(2);
        scores->multiplier = 2;
        // Award looks the level up through the director, so this has to be in place before the
        // kill.
        director->levelController = level;
        GameUnit_o* unit = MakeUnit(1, 90.0f);
        UnitBoost_o* boost = row.hasBoost ? Add<UnitBoost_o>(unit->get_gameObject()) : nullptr;
        if (boost != nullptr)
            boost->active = row.boostOn;
        // The count lives in a service that carries over from row to row, so a row is judged by
        // the difference.
        const int32_t pickupsBefore = Singleton<GameDataService_o>::get_Instance()->pickupCount;

        // The object stays inactive until its switches are set. Activating it runs the reward's
        // Awake, which has to find the entity on the same object to hook its callback.
        DorodEngine::GameObject_o* target = MakeObject("Enemy", nullptr, false);
        GameEntity_o* entity = AddEntity(target);
        entity->maxHitPoints = 1;
        entity->entityData->scoreValue = 0; // only the reward's points
        KillReward_o* reward = Add<KillReward_o>(target);
        reward->grantBoost = row.grantBoost;
        reward->grantBoostQuiet = row.quiet;
        reward->boostAmount = row.amount;
        reward->grantTimedBonus = row.timed;
        reward->grantLife = row.life;
        target->SetActive(true);
        entity->Spawn();
        // The single hit point makes this hit the kill, and passing the unit's object makes that
        // unit the killer.
        entity->Damage(1, unit->get_gameObject());

        ASSERT_EQ(entity->state, kEntityDying) << row.name;
        // Rows without a boost component have nothing to read here; their score and pickups are
        // still checked below.
        if (boost != nullptr)
        {
            EXPECT_EQ(boost->active, row.boostAfter) << row.name;
            EXPECT_EQ(boost->charges, row.charges) << row.name;
        }
        StageState_o* stage = level->get_StageState();
        EXPECT_EQ(stage->score, row.score) << row.name;
        EXPECT_EQ(stage->playerScores->At(1), row.score) << row.name;
        EXPECT_EQ(Singleton<GameDataService_o>::get_Instance()->pickupCount - pickupsBefore, row.pickups) << row.name;
        EXPECT_EQ(registry->lives, row.lives) << row.name;
        EXPECT_EQ(unit->get_TimedBonusActive(), row.bonus) << row.name;
        // Destroyed at once rather than at the end of a frame, so the next row starts without this
        // row's unit and enemy.
        DorodEngine::Object_o::DestroyImmediate(unit->get_gameObject());
        DorodEngine::Object_o::DestroyImmediate(target);
    }
}

// UseRegistry is not called here, so OnKilledBy returns at its registry check before it reads a
// switch.
TEST_F(KillRewardTest, WithoutTheUnitRegistryNothingIsGiven)
{
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    UnitBoost_o* boost = Add<UnitBoost_o>(unit->get_gameObject());
    DorodEngine::GameObject_o* target = MakeObject("Enemy", nullptr, false);
    GameEntity_o* entity = AddEntity(target);
    KillReward_o* reward = Add<KillReward_o>(target);
    reward->grantBoost = true;
    reward->grantTimedBonus = true;
    target->SetActive(true);
    entity->Spawn();
    entity->Damage(1, unit->get_gameObject());
    // The kill itself goes through, so the two false values below show a withheld reward and not a
    // missed kill.
    EXPECT_EQ(entity->state, kEntityDying);
    EXPECT_FALSE(boost->active);
    EXPECT_FALSE(unit->get_TimedBonusActive());

    // The timed bonus starts once, and not for a unit that is down.
    unit->StartTimedBonus();
    const float end = unit->timedBonusEnd;
    // Time moves on between the two starts, so a bonus that started over would get a later end and
    // fail the comparison.
    Frame(1.0f / 4.0f);
    unit->StartTimedBonus();
    EXPECT_EQ(unit->timedBonusEnd, end);
    GameUnit_o* down = MakeUnit(1, 90.0f);
    // Zero hit points put the unit down before the bonus is asked for.
    down->hitPoints = 0;
    down->StartTimedBonus();
    EXPECT_FALSE(down->get_TimedBonusActive());
}
} // namespace
