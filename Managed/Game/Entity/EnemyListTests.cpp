// The enemy list: no duplicates, the count of members in play, and the
// backward walks of KillAll and DamageAll when a kill takes several members
// off the list.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Entity/EnemyBase.h"
#include "Managed/Game/Entity/EnemyList.h"
#include "Managed/Game/GameScripts.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

namespace SpaceShooter
{
// On a death, takes the list's first two members off it.
VO_MANAGED_CLASS(ListThinner, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, EnemyList_o*, list),
    FIELD(Public, int32_t, deaths),
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)));
void ListThinner_o::OnDied(IEntityLink_o*)
{
    ++deaths;
    for (int i = 0; i < 2 && list->enemies->Count() > 0; ++i)
        list->enemies->RemoveAt(0);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::ListThinner_o);

namespace
{
using namespace SpaceShooter;

class EnemyListTest : public gametest::ArenaTest
{
protected:
    GameEntity_o* Enemy(int32_t hitPoints)
    {
        GameEntity_o* entity = AddEntity(MakeObject("Enemy"));
        entity->maxHitPoints = hitPoints;
        if (hitPoints >= 1)
            entity->Spawn();
        return entity;
    }
};

TEST_F(EnemyListTest, HoldsEachOnceAndCountsOnlyThoseInPlay)
{
    auto* list = Keep(vo::New<EnemyList_o>());
    GameEntity_o* live = Enemy(3);
    GameEntity_o* dead = Enemy(0);
    GameEntity_o* destroyed = Enemy(5);
    for (GameEntity_o* e : {live, live, dead, destroyed})
        list->Add(e);
    EXPECT_EQ(list->get_Count(), 3);
    DorodEngine::Object_o::DestroyImmediate(destroyed->get_gameObject());
    EXPECT_EQ(list->CountAlive(), 1);
    list->Remove(live);
    list->Remove(live);
    EXPECT_EQ(list->CountAlive(), 0);
    EXPECT_EQ(list->get_Count(), 2);
}

// Four enemies; the first death (the last member) takes two members off the
// list, so the walk's next index is past the end and is skipped.
TEST_F(EnemyListTest, BackwardWalksSkipIndicesAKillTookAway)
{
    for (bool kill : {false, true})
    {
        auto* list = Keep(vo::New<EnemyList_o>());
        auto* thinner = Keep(vo::New<ListThinner_o>());
        thinner->list = list;
        for (int i = 0; i < 4; ++i)
        {
            GameEntity_o* e = Enemy(2);
            e->onDied = EntityCallback_o::New(thinner, vo::ClassGetMethod(ListThinner_o::vo_Class(), "OnDied", 1));
            list->Add(e);
        }
        if (kill)
            list->KillAll();
        else
            list->DamageAll();
        // The last member died and took the first two away; the third, now
        // last, still dies.
        EXPECT_EQ(thinner->deaths, 2) << (kill ? "KillAll" : "DamageAll");
        EXPECT_EQ(list->get_Count(), 0);
    }
}
} // namespace

namespace
{
using namespace SpaceShooter;

class EnemyBaseTest : public gametest::ArenaTest
{
};

// From the pool: in the director's list once however often it spawns, out
// of it when it goes back; an uncounted enemy never enters; one placed at
// the top of the scene spawns itself at start.
TEST_F(EnemyBaseTest, EnemiesInPlayAreInTheDirectorsList)
{
    UseRegistry();
    EnemyList_o* list = Singleton<GameDirector_o>::get_Instance()->get_EnemyList();
    DorodEngine::GameObject_o* prefab = MakeObject("Drone", nullptr, false);
    Add<EnemyBase_o>(prefab)->entityData = vo::New<EntityData_o>();
    DorodEngine::GameObject_o* made = m_Pool->Spawn(prefab);
    auto* enemy = DorodEngine::GameObject_GetComponentOf<EnemyBase_o>(made);
    EXPECT_EQ(enemy->liveCountHeld, 1) << "one spawn a message, through the enemy's own";
    EXPECT_EQ(list->get_Count(), 1);
    made->BroadcastMessage(vo::StringNew("OnSpawned"), 1);
    EXPECT_EQ(list->get_Count(), 1);
    EXPECT_EQ(enemy->hitPoints, 1);
    m_Pool->Despawn(made);
    EXPECT_EQ(list->get_Count(), 0);

    DorodEngine::GameObject_o* quiet = MakeObject("Quiet", nullptr, false);
    auto* uncounted = Add<EnemyBase_o>(quiet);
    uncounted->entityData = vo::New<EntityData_o>();
    uncounted->entityData->uncounted = true;
    quiet->SetActive(true);
    Frame(0.02f);
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(uncounted->hitPoints, 1) << "spawned itself at the top of the scene";
}
} // namespace
