// The entity add-ons on a stepped clock: leaving play after the grace and
// the out-of-view delay, the death weapon's chance, the entity sound's
// countdown.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/EntityAddOns.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

namespace SpaceShooter
{
int32_t g_AddOnShots = 0;
int32_t g_AddOnLeaves = 0;

VO_MANAGED_CLASS(AddOnGun, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(AddOnGun_o)
bool AddOnGun_o::Shoot(DorodEngine::GameObject_o*)
{
    ++g_AddOnShots;
    return true;
}

VO_MANAGED_CLASS(LeaveCounter, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, finishes),
    METHOD(Public, void, OnLeft, (GameEntity_o * entity)),
    METHOD(Public, void, OnFinished, (GameEntity_o * entity)));
void LeaveCounter_o::OnLeft(GameEntity_o*)
{
    ++g_AddOnLeaves;
}
void LeaveCounter_o::OnFinished(GameEntity_o*)
{
    ++finishes;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::AddOnGun_o);
VO_DEFINE_TYPE(SpaceShooter::LeaveCounter_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class EntityAddOnsTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        ArenaTest::SetUp();
        g_AddOnShots = 0;
        g_AddOnLeaves = 0;
    }
};

// Two finishes in a frame raise the event twice and give the entity back to
// its pool once, at the late step; with a delay of 0 the dead-time add-on
// finishes on the frame after the death, and a disabled one never.
TEST_F(EntityAddOnsTest, DeadEntitiesFinishAndGoBackToTheirPoolOnce)
{
    GameObject_o* prefab = MakeObject("Drone", nullptr, false);
    AddEntity(prefab);
    Add<EnemyDeadTime_o>(prefab)->delay = 0.0f;
    auto* counter = Keep(vo::New<LeaveCounter_o>());
    auto finished = [&](GameEntity_o* e) {
        e->onFinished = EntityEvent_o::New(counter, vo::ClassGetMethod(LeaveCounter_o::vo_Class(), "OnFinished", 1));
    };
    GameObject_o* first = m_Pool->Spawn(prefab);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(first);
    finished(entity);
    entity->Finish();
    entity->Finish();
    EXPECT_EQ(counter->finishes, 2);
    EXPECT_TRUE(first->get_activeSelf());
    Frame(0.02f);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 0);
    EXPECT_EQ(m_Pool->GetIdleCount(prefab), 1);

    counter->finishes = 0;
    GameObject_o* second = m_Pool->Spawn(prefab);
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(second);
    entity->hitPoints = 3;
    entity->Kill();
    EXPECT_TRUE(second->get_activeSelf());
    Frame(0.02f);
    EXPECT_EQ(counter->finishes, 1) << "the frame after the death";
    EXPECT_FALSE(second->get_activeSelf());

    GameObject_o* third = m_Pool->Spawn(prefab);
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(third);
    DorodEngine::GameObject_GetComponentOf<EnemyDeadTime_o>(third)->set_enabled(false);
    entity->hitPoints = 3;
    entity->Kill();
    Frames(5, 0.1f);
    EXPECT_TRUE(third->get_activeSelf());
    EXPECT_EQ(counter->finishes, 1);
}

// A hit the entity survives blinks it for 0.2 s; the killing hit does not,
// nor a hit while the add-on is disabled.
TEST_F(EntityAddOnsTest, SurvivedHitsBlinkTheEntity)
{
    GameObject_o* prefab = MakeObject("Drone", nullptr, false);
    AddEntity(prefab);
    Add<EnemyHurtBlank_o>(prefab);
    GameObject_o* go = m_Pool->Spawn(prefab);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(go);
    EnemyHurtBlank_o* blank = DorodEngine::GameObject_GetComponentOf<EnemyHurtBlank_o>(go);
    Frame(0.02f);
    ASSERT_NE(blank->flash, nullptr);
    entity->hitPoints = 3;
    entity->Damage(1, nullptr);
    EXPECT_TRUE(blank->flash->get_IsFlashing());
    Frames(12, 0.02f);
    EXPECT_FALSE(blank->flash->get_IsFlashing());

    blank->set_enabled(false);
    entity->Damage(1, nullptr);
    blank->set_enabled(true);
    EXPECT_FALSE(blank->flash->get_IsFlashing());

    entity->Damage(1, nullptr);
    EXPECT_FALSE(entity->get_IsAlive());
    EXPECT_FALSE(blank->flash->get_IsFlashing()) << "the killing hit";
}

// Never seen: the 3-second grace, then outDelay 2 out of view, so it leaves
// 5 s after its life began (and a frame for each change of state), once.
TEST_F(EntityAddOnsTest, AnEntityNeverSeenLeavesAfterTheGraceAndTheDelay)
{
    GameObject_o* prefab = MakeObject("Flier", nullptr, false);
    AddEntity(prefab);
    Add<EnemyLeftWhenOut_o>(prefab)->outDelay = 2.0f;
    GameObject_o* go = m_Pool->Spawn(prefab);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(go);
    auto* counter = Keep(vo::New<LeaveCounter_o>());
    entity->onLeft = EntityEvent_o::New(counter, vo::ClassGetMethod(LeaveCounter_o::vo_Class(), "OnLeft", 1));
    Frames(49, 0.1f);
    EXPECT_EQ(g_AddOnLeaves, 0) << "at 4.9 s";
    Frames(4, 0.1f);
    EXPECT_EQ(g_AddOnLeaves, 1) << "by 5.3 s";
    Frames(30, 0.1f);
    EXPECT_EQ(g_AddOnLeaves, 1) << "the watch ends with the leave";
    EXPECT_FALSE(go->get_activeSelf()) << "back in its pool";
    // A new life (the same object from the pool) waits again.
    ASSERT_EQ(m_Pool->Spawn(prefab), go);
    Frames(49, 0.1f);
    EXPECT_EQ(g_AddOnLeaves, 1);
    Frames(4, 0.1f);
    EXPECT_EQ(g_AddOnLeaves, 2);
}

// The death weapon fires once a death at chance 100, never at chance 0, and
// nothing happens without a weapon object.
TEST_F(EntityAddOnsTest, TheDeathWeaponFiresByItsChance)
{
    GameObject_o* gun = MakeObject("Gun");
    Add<AddOnGun_o>(gun);
    for (float chance : {100.0f, 0.0f})
    {
        GameObject_o* go = MakeObject("Mine", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        WeaponOnDeath_o* death = Add<WeaponOnDeath_o>(go);
        death->weaponObject = gun;
        death->chance = chance;
        go->SetActive(true);
        entity->Spawn();
        entity->Kill();
    }
    EXPECT_EQ(g_AddOnShots, 1);
    GameObject_o* bare = MakeObject("Bare Mine");
    GameEntity_o* entity = AddEntity(bare);
    Add<WeaponOnDeath_o>(bare);
    entity->Spawn();
    entity->Kill();
    EXPECT_EQ(g_AddOnShots, 1);
}

// The finish weapon's integer draw (0 to 98): chance 99 fires at every
// finish, chance 0 never.
TEST_F(EntityAddOnsTest, TheFinishWeaponFiresByItsIntegerChance)
{
    GameObject_o* gun = MakeObject("Gun");
    Add<AddOnGun_o>(gun);
    for (int32_t chance : {99, 0})
    {
        GameObject_o* go = MakeObject("Pod", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        WeaponOnFinish_o* finish = Add<WeaponOnFinish_o>(go);
        finish->weaponObject = gun;
        finish->chance = chance;
        go->SetActive(true);
        Frame(0.02f);
        for (int i = 0; i < 20; ++i)
            entity->Finish();
    }
    EXPECT_EQ(g_AddOnShots, 20);
}

// The countdown runs from each enable and stops below 0 once it played.
TEST_F(EntityAddOnsTest, TheSoundCountsDownFromEachActivation)
{
    GameObject_o* go = MakeObject("Hummer", nullptr, false);
    AddEntity(go);
    EntitySound_o* sound = Add<EntitySound_o>(go);
    sound->delay = 0.25f;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(sound->countdown, 0.25f);
    Frames(2, 0.1f);
    EXPECT_GT(sound->countdown, 0.0f);
    Frame(0.1f);
    EXPECT_LT(sound->countdown, 0.0f);
    const float after = sound->countdown;
    Frames(3, 0.1f);
    EXPECT_EQ(sound->countdown, after) << "once an activation";
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(sound->countdown, 0.25f);
}

// A delay of 0 over frames without time (a pause): the first frame spends
// the activation's sound, the next ones play nothing more (the countdown
// stayed at 0, due again on every frame).
TEST_F(EntityAddOnsTest, ASoundWithoutDelayIsSpentOnItsFirstFrameEvenWhilePaused)
{
    GameObject_o* go = MakeObject("Spark", nullptr, false);
    EntitySound_o* sound = Add<EntitySound_o>(go);
    sound->delay = 0.0f;
    go->SetActive(true);
    Frame(0.0f);
    EXPECT_LT(sound->countdown, 0.0f);
    const float spent = sound->countdown;
    Frames(3, 0.0f);
    EXPECT_EQ(sound->countdown, spent);
}
} // namespace
