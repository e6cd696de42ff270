#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> Draw(ParticleSystemManager& manager)
{
    std::vector<uint32_t> seeds;
    for (int i = 0; i < 4; ++i)
        seeds.push_back(manager.NextRandom());
    return seeds;
}
} // namespace

TEST(ParticleSystemManager, ASteppedSeedClockRepeatsTheSeeds)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    SetParticleSeedClock([]() -> uint32_t { return 0; });
    const std::vector<uint32_t> first = Draw(manager);
    SetParticleSeedClock([]() -> uint32_t { return 0; });
    EXPECT_EQ(Draw(manager), first);
    // A fresh manager reads the same clock.
    ParticleSystemManager fresh;
    EXPECT_EQ(Draw(fresh), first);
    SetParticleSeedClock([]() -> uint32_t { return 1; });
    EXPECT_NE(Draw(manager), first);
    SetParticleSeedClock(nullptr);
}

namespace
{
class ParticleSystemManagerBudgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void TearDown() override
    {
        for (ParticleSystem* system : m_Systems)
            m_Manager.RemoveSystem(*system);
        for (GameObject* go : m_Objects)
            DestroyObjectHighLevel(go);
    }
    // A listed system with world collisions of the given quality and count
    // particles.
    ParticleSystem& MakeSystem(int32_t quality, size_t count)
    {
        GameObject& go = CreateGameObject("budget", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        CollisionModule& collision = system.GetModules().collision;
        collision.enabled = true;
        collision.type = 1;
        collision.quality = quality;
        size_t requested = count, first = 0;
        const size_t at = AddParticles(system.GetParticles(), count, requested, first);
        CompactAfterAdd(system.GetParticles(), at, first, requested);
        m_Manager.AddSystem(system);
        m_Systems.push_back(&system);
        return system;
    }
    ParticleSystemManager m_Manager;
    std::vector<GameObject*> m_Objects;
    std::vector<ParticleSystem*> m_Systems;
};
} // namespace

TEST_F(ParticleSystemManagerBudgetTest, SharesTheBudgetThenGivesTheRestInListOrder)
{
    ParticleSystem& high = MakeSystem(0, 30);
    ParticleSystem& small = MakeSystem(1, 40);
    ParticleSystem& large = MakeSystem(1, 100);
    ParticleSystem& local = MakeSystem(1, 10);
    local.GetModules().collision.type = 0; // planes: no world queries
    m_Manager.AssignRaycastBudgets(100);
    EXPECT_EQ(high.GetRaycastBudget(), 30u);
    EXPECT_EQ(small.GetRaycastBudget(), 40u);
    EXPECT_EQ(large.GetRaycastBudget(), 60u);
    EXPECT_EQ(local.GetRaycastBudget(), 0u);

    // An inactive GameObject and a negative budget query nothing.
    large.GetGameObjectPtr()->SetActive(false);
    m_Manager.AssignRaycastBudgets(-5);
    EXPECT_EQ(small.GetRaycastBudget(), 0u);
    EXPECT_EQ(large.GetRaycastBudget(), 0u);
    EXPECT_EQ(high.GetRaycastBudget(), 30u);
}

TEST_F(ParticleSystemManagerBudgetTest, LowQualityQueriesEveryFifthFrame)
{
    ParticleSystem& low = MakeSystem(2, 8);
    std::vector<uint64_t> budgets;
    for (int frame = 0; frame < 11; ++frame)
    {
        m_Manager.AssignRaycastBudgets(100);
        budgets.push_back(low.GetRaycastBudget());
    }
    EXPECT_EQ(budgets, (std::vector<uint64_t>{0, 0, 0, 0, 8, 0, 0, 0, 0, 8, 0}));
    // Back at high quality the system queries every frame.
    low.GetModules().collision.quality = 0;
    m_Manager.AssignRaycastBudgets(100);
    EXPECT_EQ(low.GetRaycastBudget(), 8u);
    m_Manager.AssignRaycastBudgets(100);
    EXPECT_EQ(low.GetRaycastBudget(), 8u);
}
