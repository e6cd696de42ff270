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
class ParticleSystemManagerTest : public ::testing::Test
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
    // An unlisted system without collisions.
    ParticleSystem& MakeUnlisted()
    {
        GameObject& go = CreateGameObject("sub", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        return *go.QueryComponent<ParticleSystem>();
    }
    static void AddSub(ParticleSystem& parent, ParticleSystem& sub)
    {
        SubModule& module = parent.GetModules().sub;
        if (!module.enabled)
            module.subEmitters.clear();
        module.enabled = true;
        module.subEmitters.push_back(SubEmitterData{sub.GetInstanceID(), 0, 0});
    }
    typedef std::vector<std::pair<ParticleSystem*, ParticleSystem*>> Order;
    static Order OrderOf(ParticleSystem& root, std::vector<int32_t>* depths = nullptr)
    {
        dynamic_array<ParticleSystemUpdateOrderEntry> order(kMemTempAlloc);
        ParticleSystemManager::CollectUpdateOrder(root, order);
        Order result;
        for (const ParticleSystemUpdateOrderEntry& e : order)
        {
            result.emplace_back(e.system, e.parent);
            if (depths != nullptr)
                depths->push_back(e.depth);
        }
        return result;
    }
    ParticleSystemManager m_Manager;
    std::vector<GameObject*> m_Objects;
    std::vector<ParticleSystem*> m_Systems;
};
} // namespace

TEST_F(ParticleSystemManagerTest, SharesTheBudgetThenGivesTheRestInListOrder)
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

TEST_F(ParticleSystemManagerTest, LowQualityQueriesEveryFifthFrame)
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

TEST_F(ParticleSystemManagerTest, UpdateOrdersPutEverySubEmitterAfterItsParent)
{
    ParticleSystem& a = MakeSystem(0, 0);
    ParticleSystem& b = MakeUnlisted();
    ParticleSystem& c = MakeUnlisted();
    AddSub(a, b);
    AddSub(b, c);
    std::vector<int32_t> depths;
    EXPECT_EQ(OrderOf(a, &depths), (Order{{&a, nullptr}, {&b, &a}, {&c, &b}}));
    EXPECT_EQ(depths, (std::vector<int32_t>{0, 0, 1}));

    // Met again deeper down, a sub-emitter moves after its deeper parent.
    ParticleSystem& r = MakeSystem(0, 0);
    ParticleSystem& x = MakeUnlisted();
    ParticleSystem& y = MakeUnlisted();
    AddSub(r, y);
    AddSub(r, x);
    AddSub(x, y);
    EXPECT_EQ(OrderOf(r), (Order{{&r, nullptr}, {nullptr, &r}, {&x, &r}, {&y, &x}}));

    // Cycles and a system listing itself end.
    AddSub(c, a);
    AddSub(b, b);
    EXPECT_EQ(OrderOf(a), (Order{{&a, nullptr}, {&b, &a}, {&c, &b}}));
}

TEST_F(ParticleSystemManagerTest, SubEmittersAreMarkedThroughUnlistedOnesAndAreNoRoots)
{
    ParticleSystem& a = MakeSystem(0, 0);
    ParticleSystem& other = MakeSystem(0, 0);
    ParticleSystem& b = MakeUnlisted();
    ParticleSystem& c = MakeUnlisted();
    AddSub(a, b);
    AddSub(b, c);
    AddSub(c, b); // a cycle among unlisted systems
    AddSub(other, a);
    a.GetState().isSubEmitter = true;
    other.GetState().isSubEmitter = true; // cleared first
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    m_Manager.MarkSubEmitters(roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], &other);
    for (ParticleSystem* sub : {&a, &b, &c})
    {
        EXPECT_TRUE(sub->GetState().isSubEmitter);
        EXPECT_TRUE(sub->GetState().stopEmitting);
        EXPECT_TRUE(sub->GetState().proceduralBlocked);
    }
    EXPECT_FALSE(other.GetState().isSubEmitter);
}
