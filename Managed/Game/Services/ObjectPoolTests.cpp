// The object pool over scene objects standing in for prefabs: spawn, park,
// reuse, give-backs it refuses, preloading, trimming with and without
// holders, and the two mended faults (a destroyed parked clone, a second
// give-back).
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Testing/LogCapture.h"

#include <string>
#include <vector>

namespace SpaceShooter
{
// Counts the pool's spawn message; the set-up callback records what it saw.
VO_MANAGED_CLASS(SpawnProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, int32_t, s_Spawned),
    METHOD(Private, void, OnSpawned, ()),
    STATIC_METHOD(Public, void, SetUp, (DorodEngine::GameObject_o * spawned)));
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::SpawnProbe_o);

namespace
{
std::vector<std::string> s_SetUps;
} // namespace

void SpaceShooter::SpawnProbe_o::OnSpawned()
{
    ++vo_GetStatics()->s_Spawned;
}

void SpaceShooter::SpawnProbe_o::SetUp(DorodEngine::GameObject_o* spawned)
{
    s_SetUps.push_back(std::string(spawned->get_activeSelf() ? "active" : "inactive") + ", messages " +
                       std::to_string(vo_GetStatics()->s_Spawned));
}

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;

class ObjectPoolTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        s_SetUps.clear();
        SpawnProbe_o::vo_GetStatics()->s_Spawned = 0;
        GameObject_o* manager = MakeObject("Pool Manager");
        manager->get_transform()->set_position(DorodEngine::Vector3_v{5.0f, 1.0f, 0.0f});
        m_Pool = Add<ObjectPool_o>(manager);
        m_Prefab = MakePrefab("Digit");
    }
    void TearDown() override
    {
        if (m_Config != nullptr)
        {
            GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
            Object_o::DestroyImmediate(m_Config);
            m_Config = nullptr;
        }
        s_SetUps.clear();
        SpawnProbe_o::vo_GetStatics()->s_Spawned = 0;
        ServicesTest::TearDown();
    }
    // The pool's lines go through the game log, which writes with the
    // configuration's logging on.
    void UseLogging()
    {
        m_Config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
        m_Config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = m_Config;
    }
    // A prefab with a probe on it and on a child.
    GameObject_o* MakePrefab(const char* name)
    {
        GameObject_o* prefab = MakeObject(name);
        Add<SpawnProbe_o>(prefab);
        Add<SpawnProbe_o>(MakeObject("Child", prefab));
        return prefab;
    }
    static bool Alive(Object_o* o) { return Object_o::op_Implicit(o); }

    ObjectPool_o* m_Pool = nullptr;
    GameConfig_o* m_Config = nullptr;
    GameObject_o* m_Prefab = nullptr;
};

TEST_F(ObjectPoolTest, SpawnParkAndReuse)
{
    TaskCallback_o* setUp = static_cast<TaskCallback_o*>(vo::DelegateCreate(
        TaskCallback_o::vo_Class(), nullptr, vo::ClassGetMethod(SpawnProbe_o::vo_Class(), "SetUp", 1)));
    GameObject_o* clone = m_Pool->SpawnWithCallback(m_Prefab, setUp);
    ASSERT_TRUE(Alive(clone));
    EXPECT_EQ(DorodEngine::support::Utf8(clone->get_name()), "Digit(Clone)");
    EXPECT_TRUE(clone->get_activeSelf());
    // Activated, then the callback, then the message to it and its child.
    EXPECT_EQ(s_SetUps, (std::vector<std::string>{"active, messages 0"}));
    EXPECT_EQ(SpawnProbe_o::vo_GetStatics()->s_Spawned, 2);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Prefab), 1);
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 0);
    EXPECT_EQ(m_Pool->get_PoolCount(), 1);
    // A new clone has no parent; the pool's root hangs under the manager at
    // the world origin.
    EXPECT_EQ(clone->get_transform()->parent(), nullptr);
    PrefabPool_o* pool = m_Pool->FindPool(clone);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, m_Pool->FindPool(m_Prefab));
    EXPECT_EQ(pool->root->parent(), m_Pool->get_transform());
    EXPECT_EQ(pool->root->position().x, 0.0f);
    EXPECT_EQ(pool->root->position().y, 0.0f);

    m_Pool->Despawn(clone);
    EXPECT_FALSE(clone->get_activeSelf());
    EXPECT_EQ(clone->get_transform()->parent(), pool->root);
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 1);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Prefab), 0);
    EXPECT_EQ(SpawnProbe_o::vo_GetStatics()->s_Spawned, 2); // no message on give-back

    EXPECT_EQ(m_Pool->Spawn(m_Prefab), clone);
    EXPECT_TRUE(clone->get_activeSelf());
    EXPECT_EQ(clone->get_transform()->parent(), pool->root); // a reused clone keeps the root
    EXPECT_EQ(SpawnProbe_o::vo_GetStatics()->s_Spawned, 4);
    EXPECT_EQ(m_Pool->GetTotalCount(m_Prefab), 1);
}

TEST_F(ObjectPoolTest, NullAndForeignObjects)
{
    EXPECT_EQ(m_Pool->Spawn(nullptr), nullptr);
    m_Pool->Preload(nullptr, 3);
    EXPECT_EQ(m_Pool->CreatePool(nullptr, 3), nullptr);
    EXPECT_EQ(m_Pool->GetActiveCount(nullptr), 0);
    EXPECT_EQ(m_Pool->get_PoolCount(), 0);
    m_Pool->Despawn(nullptr);

    // No pool has "Stray(Clone)": given back, it is destroyed.
    GameObject_o* stray = MakeObject("Stray");
    m_Pool->Despawn(stray);
    // A clone renamed no longer finds its pool.
    GameObject_o* renamed = m_Pool->Spawn(m_Prefab);
    renamed->set_name(vo::StringNew("Renamed"));
    m_Pool->Despawn(renamed);
    Frame();
    EXPECT_FALSE(Alive(stray));
    EXPECT_FALSE(Alive(renamed));
    EXPECT_EQ(m_Pool->get_PoolCount(), 1);
}

TEST_F(ObjectPoolTest, PreloadFillsUpToTheCount)
{
    m_Pool->Preload(m_Prefab, 2);
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 2);
    m_Pool->Grow(m_Prefab, 5);
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 5);
    EXPECT_EQ(m_Pool->GetTotalCount(m_Prefab), 5);
    m_Pool->Preload(m_Prefab, 4);
    EXPECT_EQ(m_Pool->GetTotalCount(m_Prefab), 5);
    EXPECT_EQ(SpawnProbe_o::vo_GetStatics()->s_Spawned, 0);
    EXPECT_EQ(m_Pool->GetTotalIdle(), 5);
    EXPECT_EQ(m_Pool->GetTotalActive(), 0);
}

TEST_F(ObjectPoolTest, TrimLeavesHeldPoolsAndParkedClonesOnlyGo)
{
    GameObject_o* held = MakePrefab("Held");
    GameObject_o* idle = MakePrefab("Idle");
    auto* handle = Keep(vo::New<PoolHandle_o>(held, 2));
    EXPECT_EQ(handle->get_Pool()->HolderCount(), 1);
    m_Pool->Preload(held, 2);
    m_Pool->Preload(idle, 2);
    DorodEngine::Transform_o* idleRoot = m_Pool->FindPool(idle)->root;
    // Two clones in play and one parked.
    GameObject_o* inPlay = m_Pool->Spawn(m_Prefab);
    m_Pool->Spawn(m_Prefab);
    m_Pool->Preload(m_Prefab, 1);
    EXPECT_EQ(m_Pool->get_PoolCount(), 3);

    m_Pool->TrimUnusedPools();
    Frame();
    EXPECT_EQ(m_Pool->get_PoolCount(), 2);
    EXPECT_FALSE(m_Pool->HasPool(idle));
    EXPECT_FALSE(Alive(idleRoot));
    EXPECT_EQ(m_Pool->GetIdleCount(held), 2);
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 0);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Prefab), 2);
    EXPECT_TRUE(Alive(inPlay));

    m_Pool->RemoveAllPools();
    Frame();
    EXPECT_EQ(m_Pool->get_PoolCount(), 0);
    EXPECT_FALSE(Alive(inPlay));
}

[[gnu::noinline]] PrefabPool_o* HoldAndDrop(GameObject_o* prefab)
{
    return vo::New<PoolHandle_o>(prefab)->get_Pool();
}

TEST_F(ObjectPoolTest, AHandleGivesItsHoldBackWhenCollected)
{
    PrefabPool_o* pool = Keep(HoldAndDrop(m_Prefab));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->HolderCount(), 1);
    EXPECT_EQ(pool->get_TotalCount(), 0); // made with size 0: no clones
    for (int i = 0; i < 4 && pool->HolderCount() != 0; ++i)
        testgarbage::CollectTestGarbage();
    EXPECT_EQ(pool->HolderCount(), 0);
    // Null prefab: no pool, nothing to spawn.
    auto* empty = vo::New<PoolHandle_o>(nullptr);
    EXPECT_EQ(empty->get_Pool(), nullptr);
    EXPECT_EQ(empty->Spawn(), nullptr);
}

// A parked clone destroyed by someone else: logged and replaced, and the new
// clone takes the dead entry's place, so it is parked when given back.
TEST_F(ObjectPoolTest, ADestroyedParkedCloneIsReplacedInItsEntry)
{
    m_Pool->Preload(m_Prefab, 1);
    PrefabPool_o* pool = m_Pool->FindPool(m_Prefab);
    GameObject_o* parked = pool->allObjects->At(0);
    Object_o::DestroyImmediate(parked);
    UseLogging();
    LogCapture log;
    GameObject_o* fresh = m_Pool->Spawn(m_Prefab);
    EXPECT_TRUE(log.Contains(LogType_Log, "was destroyed"));
    ASSERT_TRUE(Alive(fresh));
    EXPECT_EQ(m_Pool->GetTotalCount(m_Prefab), 1);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Prefab), 1);
    m_Pool->Despawn(fresh);
    Frame();
    EXPECT_TRUE(Alive(fresh));
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 1);
    EXPECT_EQ(m_Pool->Spawn(m_Prefab), fresh);
}

// A second give-back of a parked clone is ignored with a log line: it stays
// parked once, and two spawns give two objects.
TEST_F(ObjectPoolTest, ASecondGiveBackIsIgnored)
{
    GameObject_o* clone = m_Pool->Spawn(m_Prefab);
    m_Pool->Despawn(clone);
    UseLogging();
    LogCapture log;
    m_Pool->Despawn(clone);
    EXPECT_TRUE(log.Contains(LogType_Log, "given back while parked"));
    Frame();
    EXPECT_TRUE(Alive(clone));
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 1);
    GameObject_o* first = m_Pool->Spawn(m_Prefab);
    GameObject_o* second = m_Pool->Spawn(m_Prefab);
    EXPECT_EQ(first, clone);
    EXPECT_NE(second, clone);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Prefab), 2);
}
} // namespace
