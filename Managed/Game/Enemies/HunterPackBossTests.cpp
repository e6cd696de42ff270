// The hunter pack boss: its fly-in, the dive speed it gives its hunters, the
// contact damage of its relays, and the parts it loses after its death.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/HunterPackBoss.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;

class HunterPackBossTest : public gametest::ArenaTest
{
protected:
    // A boss of 10 hit points with one hunter of two parts and holders of
    // the given child counts, started.
    HunterPackBoss_o* MakeBoss(std::initializer_list<int32_t> holders)
    {
        DorodEngine::GameObject_o* go = MakeObject("Boss", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = 10;
        DorodEngine::GameObject_o* hunterObject = MakeObject("Hunter", go, false);
        OrbitHunter_o* hunter = Add<OrbitHunter_o>(hunterObject);
        for (int32_t i = 0; i < 2; ++i)
            hunter->bodyParts->Add(MakeObject("Segment", hunterObject)->get_transform());
        hunterObject->SetActive(true);
        HunterPackBoss_o* boss = Add<HunterPackBoss_o>(go);
        for (int32_t count : holders)
        {
            DorodEngine::GameObject_o* holder = MakeObject("Holder", go);
            for (int32_t c = 0; c < count; ++c)
                MakeObject(("Part" + std::to_string(c)).c_str(), holder);
            boss->partHolders->Add(holder->get_transform());
        }
        go->SetActive(true);
        entity->Spawn();
        Frame(0.02f);
        return boss;
    }
    static int32_t ActiveChildren(DorodEngine::Transform_o* holder)
    {
        int32_t active = 0;
        for (int32_t c = 0; c < holder->childCount(); ++c)
            active += holder->GetChild(c)->get_gameObject()->get_activeSelf() ? 1 : 0;
        return active;
    }
};

TEST_F(HunterPackBossTest, TheBossFliesInFromTheDepthUntouchableAndShakesTheCameraOnArrival)
{
    UseRegistry();
    HunterPackBoss_o* boss = MakeBoss({});
    EXPECT_TRUE(boss->entity->invulnerable);
    // 6 units of depth a second from 42.41: one frame in, 42.41 - 0.12.
    EXPECT_NEAR(boss->entity->position.depth, 42.411503f - 0.12f, 1e-4f);
    boss->entity->Damage(5, nullptr);
    EXPECT_EQ(boss->entity->hitPoints, 10);
    Frames(355, 0.02f); // 7.07 s in all: at the centre
    EXPECT_EQ(boss->entity->position.depth, 0.0f);
    EXPECT_FALSE(boss->entity->invulnerable);
    EXPECT_GT(Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->get_Strength(), 0.0f);
}

TEST_F(HunterPackBossTest, ThePackGathersTurnsAwayInWavesHuntsRegroupsAndBursts)
{
    UseRegistry();
    MakeUnit(0, 90.0f);
    HunterPackBoss_o* boss = MakeBoss({});
    std::vector<int32_t> phases = {boss->phase};
    for (int32_t i = 0; i < 6000 && phases.size() < 8; ++i)
    {
        Frame(0.02f);
        if (boss->phase != phases.back())
            phases.push_back(boss->phase);
    }
    // Intro, arrival, gather, waves, hunt (20 s), regroup, burst, then
    // hunting again after the burst.
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 5}));
    EXPECT_TRUE(boss->lookAtTarget);
}

TEST_F(HunterPackBossTest, TheHuntersDiveFasterOnceTheBossIsBelowHalfItsHitPoints)
{
    UseRegistry();
    HunterPackBoss_o* boss = MakeBoss({});
    const struct
    {
        int32_t hitPoints;
        float rate;
    } rows[] = {{10, 0.5f}, {5, 0.5f}, {4, 1.0f}, {1, 1.0f}};
    for (const auto& row : rows)
    {
        boss->entity->hitPoints = row.hitPoints;
        EXPECT_EQ(boss->Rate(), row.rate) << row.hitPoints;
    }
    // A hunt ordered now passes the new speed on.
    boss->entity->hitPoints = 4;
    OrbitHunter_o* hunter = boss->hunters->Data()[0];
    hunter->Hunt(boss->Rate());
    EXPECT_EQ(hunter->diveSpeed, 1.0f);
}

TEST_F(HunterPackBossTest, AfterItsDeathThePartsGoOneIndexEveryPointFourSecondsTheHighestFirst)
{
    UseRegistry();
    HunterPackBoss_o* boss = MakeBoss({3, 5, 2});
    std::vector<DorodEngine::Transform_o*> holders;
    for (int32_t h = 0; h < 3; ++h)
        holders.push_back(boss->partHolders->At(h));
    EXPECT_EQ(boss->MaxPartCount(), 5);
    boss->entity->invulnerable = false;
    boss->entity->Kill();
    EXPECT_FALSE(boss->hunters->Data()[0]->get_enabled());
    // Active children per holder half way between the 0.4 s steps: none
    // yet, then index 4, 3, 2, 1, 0 gone.
    const std::vector<std::vector<int32_t>> steps = {
        {3, 5, 2}, {3, 4, 2}, {3, 3, 2}, {2, 2, 2}, {1, 1, 1}, {0, 0, 0}};
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const std::vector<int32_t>& expected = steps[i];
        Frames(i == 0 ? 10 : 20, 0.02f);
        std::vector<int32_t> active;
        for (DorodEngine::Transform_o* holder : holders)
            active.push_back(ActiveChildren(holder));
        EXPECT_EQ(active, expected);
    }
    // Nothing more runs.
    Frames(40, 0.02f);
    EXPECT_EQ(ActiveChildren(holders[1]), 0);
}

// Spawned, every relay in the boss's children (an inactive one too) deals
// the contact damage of the entity's record; defeated, none deals any.
TEST_F(HunterPackBossTest, ItsRelaysDealTheRecordsContactDamageUntilItsDefeat)
{
    UseRegistry();
    HunterPackBoss_o* boss = MakeBoss({2});
    DorodEngine::GameObject_o* holder = boss->partHolders->At(0)->get_gameObject();
    CollisionRelay_o* own = Add<CollisionRelay_o>(boss->get_gameObject());
    CollisionRelay_o* part = Add<CollisionRelay_o>(holder->get_transform()->GetChild(1)->get_gameObject());
    holder->get_transform()->GetChild(1)->get_gameObject()->SetActive(false);
    boss->entity->entityData = vo::New<EntityData_o>();
    boss->entity->entityData->contactDamage = 7;
    boss->entity->Spawn();
    EXPECT_EQ(own->amount, 7);
    EXPECT_EQ(part->amount, 7);
    boss->entity->invulnerable = false;
    boss->entity->Kill();
    EXPECT_EQ(own->amount, 0);
    EXPECT_EQ(part->amount, 0);
    // Without a record the entity does not spawn again: nothing is set.
    boss->entity->entityData = nullptr;
    own->amount = 3;
    boss->entity->Spawn();
    EXPECT_EQ(own->amount, 3);
    EXPECT_EQ(boss->entity->state, kEntityDying);
    CollisionRelay_o::SetAmountInChildren(nullptr, 5);
}
} // namespace
