// The mothership: its phases, target and drone scan, the intro, the
// patterns' timers; its weapon rig's volley, steering and aimed lead; the
// drone squad; the escort drones' launch, attack, patrol and split.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/DroneSquad.h"
#include "Managed/Game/Enemies/EscortDrone.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/Enemies/MothershipWeaponRig.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class MothershipTest : public gametest::ArenaTest
{
protected:
    // An inactive drone prefab: an entity of one hit point and the drone.
    DorodEngine::GameObject_o* MakeDronePrefab(const char* name = "Drone")
    {
        DorodEngine::GameObject_o* prefab = MakeObject(name, nullptr, false);
        AddEntity(prefab)->maxHitPoints = 1;
        Add<EscortDrone_o>(prefab);
        return prefab;
    }
    // The boss with its entity (100 hit points), three bare mounts and the
    // drone prefab, activated; its Start runs in the first frame. It hangs
    // under an arena object of the test's, and so do its drones.
    MothershipBoss_o* MakeBoss(DorodEngine::GameObject_o* dronePrefab = nullptr)
    {
        DorodEngine::GameObject_o* go = MakeObject("Mothership", MakeObject("Arena"), false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = 100;
        entity->hitPoints = 100;
        MothershipBoss_o* boss = Add<MothershipBoss_o>(go);
        boss->mountA = MakeObject("MountA", go);
        boss->mountB = MakeObject("MountB", go);
        boss->mountC = MakeObject("MountC", go);
        boss->dronePrefab = dronePrefab;
        go->SetActive(true);
        entity->Spawn();
        return boss;
    }
    // A drone spawned from the pool for the boss's squad.
    EscortDrone_o* SpawnDrone(MothershipBoss_o* boss, DorodEngine::GameObject_o* prefab, GameUnit_o* target)
    {
        DorodEngine::GameObject_o* go = EscortDrone_o::Spawn(prefab, boss->get_transform(), boss->entity,
                                                             boss->rig->onDroneReady, target, 0.0f);
        return DorodEngine::GameObject_GetComponentOf<EscortDrone_o>(go);
    }
    static std::string Timers(MothershipWeaponRig_o* rig)
    {
        std::string s;
        s += rig->aimedTimer->get_IsRunning() ? 'A' : '-';
        s += rig->volleyTimer->get_IsRunning() ? 'V' : '-';
        s += rig->alternateTimer->get_IsRunning() ? 'L' : '-';
        s += rig->droneTimer->get_IsRunning() ? 'D' : '-';
        return s;
    }
    // Frames of dt for seconds; each pattern entered, with the timers
    // running once its entry has run.
    std::vector<std::string> Patterns(MothershipBoss_o* boss, float seconds, float dt = 0.25f)
    {
        std::vector<std::string> seen;
        std::string last = votesting::Utf8(boss->patternName);
        const int frames = static_cast<int>(seconds / dt);
        for (int i = 0; i < frames; ++i)
        {
            Frame(dt);
            const std::string name = votesting::Utf8(boss->patternName);
            if (name != last || seen.empty())
                seen.push_back(name + " " + Timers(boss->rig));
            last = name;
        }
        return seen;
    }
};

TEST_F(MothershipTest, HitPointsFallingAtOnceStepThroughThePhasesOneAFrame)
{
    UseRegistry();
    MothershipBoss_o* boss = MakeBoss();
    Frame();
    boss->StartPhase(1);
    boss->entity->hitPoints = 10;
    std::vector<int32_t> phases;
    for (int i = 0; i < 4; ++i)
    {
        Frame();
        phases.push_back(boss->phase);
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{2, 3, 4, 4}));

    // Phase 0 (before the fight) never moves here.
    MothershipBoss_o* idle = MakeBoss();
    idle->entity->hitPoints = 1;
    Frames(2);
    EXPECT_EQ(idle->phase, 0);
}

TEST_F(MothershipTest, TheTargetIsChosenAgainEveryFiveSecondsAndWhenItDies)
{
    UseRegistry();
    GameUnit_o* first = MakeUnit(0, 0.0f);
    MothershipBoss_o* boss = MakeBoss();
    Frame();
    EXPECT_EQ(boss->target, first);
    EXPECT_EQ(boss->rig->target, first);
    const float chosen = boss->targetTime;
    Frames(10, 0.25f);
    EXPECT_EQ(boss->targetTime, chosen);
    Frames(11, 0.25f);
    EXPECT_GT(boss->targetTime, chosen + 4.9f);
    EXPECT_EQ(boss->target, first);

    // A dead target is replaced in the next frame; with none alive the
    // choice is null.
    const float before = boss->targetTime;
    first->hitPoints = 0;
    Frame();
    EXPECT_GT(boss->targetTime, before);
    EXPECT_EQ(boss->target, nullptr);
}

TEST_F(MothershipTest, TheScanGivesFreeDronesToOneUnitInTurnBelowThreeEach)
{
    UseRegistry();
    GameUnit_o* u0 = MakeUnit(0, 0.0f);
    GameUnit_o* u1 = MakeUnit(1, 180.0f);
    DorodEngine::GameObject_o* prefab = MakeDronePrefab();
    MothershipBoss_o* boss = MakeBoss(prefab);
    Frame();
    boss->lastScanTime = DorodEngine::Time_o::get_time();
    // Three drones on unit 0, one free.
    std::vector<EscortDrone_o*> drones;
    for (GameUnit_o* t : {u0, u0, u0, static_cast<GameUnit_o*>(nullptr)})
        drones.push_back(SpawnDrone(boss, prefab, t));
    ASSERT_EQ(boss->drones->CountAlive(), 4);

    // Scan index 0: unit 0 already has three, the free drone stays free.
    boss->ScanDrones();
    EXPECT_EQ(boss->scanIndex, 0) << "at most every 0.5 s";
    boss->lastScanTime -= 0.5f;
    boss->ScanDrones();
    EXPECT_EQ(boss->scanIndex, 1);
    EXPECT_EQ(drones[3]->target, nullptr);
    // Scan index 1: unit 1 has none, it takes the free drone.
    boss->lastScanTime -= 0.5f;
    boss->ScanDrones();
    EXPECT_EQ(drones[3]->target, u1);

    // A unit with two drones takes only one more of three free ones, the
    // last in the list first.
    drones[2]->target = nullptr;
    drones[3]->target = nullptr;
    EscortDrone_o* extra = SpawnDrone(boss, prefab, nullptr);
    boss->scanIndex = 0;
    boss->lastScanTime -= 0.5f;
    boss->ScanDrones();
    EXPECT_EQ(extra->target, u0);
    EXPECT_EQ(drones[3]->target, nullptr);
    EXPECT_EQ(drones[2]->target, nullptr);
}

TEST_F(MothershipTest, TheIntroSpiralsInAndEndsHittableAtTheRimOfTheFight)
{
    UseRegistry();
    MakeUnit(0, 90.0f);
    MothershipBoss_o* boss = MakeBoss();
    Frame();
    boss->Begin();
    EXPECT_TRUE(boss->entity->invulnerable);
    EXPECT_FLOAT_EQ(boss->entity->position.depth, 33.929203f);
    EXPECT_EQ(boss->target, nullptr);
    // Half way SmoothStep gives half the depth; 180 degrees a second.
    Frames(12, 0.25f);
    EXPECT_NEAR(boss->entity->position.depth, 33.929203f * 0.5f, 0.01f);
    EXPECT_NEAR(boss->entity->position.angle, 270.0f + 180.0f * 3.0f, 0.01f);
    EXPECT_EQ(votesting::Utf8(boss->patternName), "Intro");
    Frames(12, 0.25f);
    EXPECT_EQ(boss->entity->position.depth, 0.0f);
    EXPECT_FALSE(boss->entity->invulnerable);
    EXPECT_EQ(boss->phase, 1);
    EXPECT_EQ(votesting::Utf8(boss->patternName), "1A");
    const Vector3_v p = boss->get_transform()->position();
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.7f, 1e-4f);
    EXPECT_NE(boss->target, nullptr);
}

TEST_F(MothershipTest, EachPatternStartsAndStopsTheTimersOfItsRow)
{
    UseRegistry();
    MakeUnit(0, 0.0f);
    MothershipBoss_o* boss = MakeBoss();
    Frame();
    // The timers: A aimed, V volley, L alternate, D drones.
    const struct
    {
        int32_t phase;
        float seconds;
        std::vector<std::string> patterns;
    } rows[] = {
        {1, 19.0f, {"1A ----", "1B ---D", "1C -V--", "1A ----"}},
        {2, 23.0f, {"2A -V--", "2B A---", "2C ----", "2D --L-", "2A -V--"}},
        {3, 13.0f, {"3A ---D"}},
        {4, 10.0f, {"4A -V-D", "4B --LD", "4A -V-D"}},
    };
    for (const auto& row : rows)
    {
        boss->rig->SetAimedShots(true);
        boss->StartPhase(row.phase);
        EXPECT_EQ(Patterns(boss, row.seconds), row.patterns) << "phase " << row.phase;
    }
    // 2A's volley stops from 5 s on, the pattern lasting 6.
    boss->StartPhase(2);
    Frames(19, 0.25f);
    EXPECT_EQ(Timers(boss->rig), "-V--");
    Frames(2, 0.25f);
    EXPECT_EQ(Timers(boss->rig), "----");
    EXPECT_EQ(votesting::Utf8(boss->patternName), "2A");

    // Death stops them all and the machine.
    boss->StartPhase(4);
    boss->entity->Kill();
    EXPECT_EQ(Timers(boss->rig), "----");
    const Vector3_v at = boss->get_transform()->position();
    Frames(5);
    EXPECT_TRUE(Vector3_v::op_Equality(boss->get_transform()->position(), at));
}

TEST_F(MothershipTest, TheRotatingVolleyTurnsMountBByItsStepAndWrapsOnTheNinthTick)
{
    UseRegistry();
    MothershipBoss_o* boss = MakeBoss();
    MothershipWeaponRig_o* rig = boss->rig;
    boss->set_enabled(false);
    DorodEngine::Transform_o* mount = boss->mountB->get_transform();
    boss->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
    rig->SetWorldVolley(true, 0.5f, 0.5f, 45.0f);
    std::vector<float> angles;
    // Each 0.5 s: the first reading comes before the first tick (the wait
    // hands over to the ticking in that update), then one tick each.
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.25f);
        rig->UpdateTimers();
        Frame(0.25f);
        rig->UpdateTimers();
        angles.push_back(std::round(mount->eulerAngles().z));
    }
    EXPECT_EQ(angles, (std::vector<float>{30, 0, 45, 90, 135, 180, 225, 270, 315, 0}));
    // The local volley turns against the parent: 30 + the step.
    rig->SetLocalVolley(true, 0.0f, 1.0f, 45.0f);
    EXPECT_NEAR(mount->eulerAngles().z, 30.0f, 1e-3f);
    rig->SetLocalVolley(false);
    EXPECT_FALSE(rig->volleyTimer->get_IsRunning());
}

TEST_F(MothershipTest, SteeringPullsCubicallyTowardsThePointAndAlwaysToTheCentre)
{
    UseRegistry();
    MothershipBoss_o* boss = MakeBoss();
    boss->set_enabled(false);
    MothershipWeaponRig_o* rig = boss->rig;
    DorodEngine::Transform_o* body = boss->get_transform();
    Frame(0.02f);
    // acceleration = d |d|^2 0.2 + (0 - p) 0.2, clamped to 10; then the
    // speed limit; no target means the point is the centre.
    const struct
    {
        float x, maxSpeed, velocity;
    } rows[] = {
        {1.0f, 3.0f, -0.4f * 0.02f},  // -0.2 - 0.2
        {3.0f, 3.0f, -6.0f * 0.02f},  // -5.4 - 0.6
        {5.0f, 3.0f, -10.0f * 0.02f}, // -26 clamped to 10
        {3.0f, 0.05f, -0.05f},        // the speed limit
    };
    for (const auto& row : rows)
    {
        body->set_position(Vector3_v{row.x, 0.0f, 0.0f});
        rig->velocity = Vector3_v{};
        rig->HoldOpposite(row.maxSpeed, 2.7f);
        EXPECT_NEAR(rig->velocity.x, row.velocity, 1e-6f) << row.x;
        EXPECT_NEAR(body->position().x, row.x + row.velocity * 0.02f, 1e-6f) << row.x;
    }
    // No damping: the velocity is kept and grows on.
    body->set_position(Vector3_v{1.0f, 0.0f, 0.0f});
    rig->velocity = Vector3_v{0.0f, 1.0f, 0.0f};
    rig->ChaseOrbit(0.0f);
    EXPECT_NEAR(rig->velocity.y, 1.0f, 1e-6f);
    EXPECT_NEAR(rig->velocity.x, -0.008f, 1e-6f);
}

TEST_F(MothershipTest, HoldingOppositeATargetAndItsPartnerAimsBetweenThem)
{
    UseRegistry();
    GameUnit_o* u0 = MakeUnit(0, 0.0f);
    MakeUnit(1, 180.0f);
    MothershipBoss_o* boss = MakeBoss();
    boss->set_enabled(false);
    MothershipWeaponRig_o* rig = boss->rig;
    DorodEngine::Transform_o* body = boss->get_transform();
    Frame(0.02f);
    rig->set_Target(u0);
    // From the centre the pull is along the hold point: the middle of 0 and
    // 180 is 90, the point opposite at 270, 90 degrees from both.
    body->set_position(Vector3_v{});
    rig->HoldOpposite(3.0f, 2.0f);
    EXPECT_NEAR(rig->velocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(rig->velocity.y, -2.0f * 2.0f * 2.0f * 0.2f * 0.02f, 1e-6f);

    // Without a live partner: straight opposite the target.
    MakeUnit(1, 180.0f)->hitPoints = 0;
    m_Registry->SetAt(1, nullptr);
    body->set_position(Vector3_v{});
    rig->velocity = Vector3_v{};
    rig->HoldOpposite(3.0f, 2.0f);
    EXPECT_NEAR(rig->velocity.x, -1.6f * 0.02f, 1e-6f);
    EXPECT_NEAR(rig->velocity.y, 0.0f, 1e-6f);

    // The chase leads or trails the unit on the ring.
    u0->angularSpeed = 90.0f;
    body->set_position(Vector3_v{});
    rig->velocity = Vector3_v{};
    rig->ChaseOrbit(1.0f);
    EXPECT_NEAR(rig->velocity.x, 0.0f, 1e-5f);
    EXPECT_GT(rig->velocity.y, 0.0f);
}

TEST_F(MothershipTest, TheSquadCountsWalksAndKillsOnlyLiveMembersFromTheLast)
{
    UseRegistry();
    DorodEngine::GameObject_o* prefab = MakeDronePrefab();
    MothershipBoss_o* boss = MakeBoss(prefab);
    Frame();
    EscortDrone_o* a = SpawnDrone(boss, prefab, nullptr);
    EscortDrone_o* b = SpawnDrone(boss, prefab, nullptr);
    EscortDrone_o* c = SpawnDrone(boss, prefab, nullptr);
    DroneSquad_o* squad = boss->drones;
    squad->Add(a);
    EXPECT_EQ(squad->members->Count(), 3);
    // A drone at 0 hit points still exists but no longer counts, so one
    // more may launch.
    b->get_Entity()->hitPoints = 0;
    EXPECT_EQ(squad->CountAlive(), 2);
    for (int i = 0; i < 10; ++i)
        SpawnDrone(boss, prefab, nullptr);
    EXPECT_EQ(squad->CountAlive(), 12);
    EXPECT_FALSE(boss->CanLaunchDrone());
    for (int i = 3; i < 13; ++i)
        squad->Remove(squad->members->At(3));
    EXPECT_TRUE(boss->CanLaunchDrone());

    // KillAll over a destroyed member: the others die, the list is empty.
    b->get_Entity()->hitPoints = 1;
    DorodEngine::Object_o::DestroyImmediate(c->get_gameObject());
    squad->KillAll();
    EXPECT_EQ(squad->members->Count(), 0);
    EXPECT_EQ(a->get_Entity()->state, kEntityDying);
    EXPECT_EQ(b->get_Entity()->state, kEntityDying);
    squad->ForEachAlive(nullptr);
}

TEST_F(MothershipTest, ADroneLaunchesThenAttacksItsTargetOrPatrols)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    DorodEngine::GameObject_o* prefab = MakeDronePrefab();
    MothershipBoss_o* boss = MakeBoss(prefab);
    Frame();
    EscortDrone_o* hunter = SpawnDrone(boss, prefab, unit);
    EscortDrone_o* free = SpawnDrone(boss, prefab, nullptr);
    // Launch: spawned at the boss's angle plus the offset (SpawnDrone's 0),
    // invulnerable, straight out along z - 90.
    EXPECT_TRUE(hunter->get_Entity()->invulnerable);
    EXPECT_EQ(hunter->owner, boss->entity);
    Frame(0.1f);
    EXPECT_TRUE(hunter->get_Entity()->invulnerable);
    EXPECT_NEAR(hunter->get_transform()->position().y - boss->get_transform()->position().y, -3.0f * 0.1f * 0.66f,
                1e-5f);
    Frame(0.1f);
    EXPECT_FALSE(hunter->get_Entity()->invulnerable);
    EXPECT_EQ(hunter->target, unit);
    EXPECT_FLOAT_EQ(free->startTime, DorodEngine::Time_o::get_time()) << "patrol entered";
    const Vector3_v offset = free->patrolOffset;
    EXPECT_TRUE(offset.x >= 0.0f && offset.x <= 1.0f && offset.y >= 0.0f && offset.y <= 1.0f);
    // The patrol takes the boss's assignment in its next frame.
    free->target = unit;
    Frame();
    EXPECT_FLOAT_EQ(free->startTime, DorodEngine::Time_o::get_time()) << "attack entered";
    EXPECT_EQ(free->outsideTime, 0.0f);
}

TEST_F(MothershipTest, AnAttackBreaksOffAfterHalfASecondBeyondTheRimOrThreeSeconds)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    DorodEngine::GameObject_o* prefab = MakeDronePrefab();
    MothershipBoss_o* boss = MakeBoss(prefab);
    boss->set_enabled(false);
    Frame();
    EscortDrone_o* outside = SpawnDrone(boss, prefab, unit);
    EscortDrone_o* inside = SpawnDrone(boss, prefab, unit);
    Frames(2, 0.1f);
    ASSERT_EQ(outside->target, unit);
    const float attackStart = inside->startTime;
    // Far outside, pointing away: it stays beyond 2.43 for half a second.
    outside->get_transform()->set_position(Vector3_v{0.0f, -4.0f, 0.0f});
    outside->get_transform()->set_eulerAngles(Vector3_v{});
    inside->get_transform()->set_position(Vector3_v{});
    for (int i = 0; i < 12; ++i)
    {
        Frame(0.04f);
        inside->get_transform()->set_position(Vector3_v{});
    }
    EXPECT_EQ(outside->target, unit);
    Frame(0.04f);
    EXPECT_EQ(outside->target, nullptr);
    // The other one, kept at the centre, gives up after 3 s.
    EXPECT_EQ(inside->target, unit);
    for (int i = 0; i < 65 && inside->target != nullptr; ++i)
    {
        Frame(0.04f);
        inside->get_transform()->set_position(Vector3_v{});
    }
    EXPECT_EQ(inside->target, nullptr);
    const float attacked = DorodEngine::Time_o::get_time() - attackStart;
    EXPECT_TRUE(attacked >= 3.0f && attacked < 3.05f) << attacked;
}

TEST_F(MothershipTest, ADeadDroneSplitsIntoThreeForItsKillerOnlyWhileTheOwnerLives)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    DorodEngine::GameObject_o* prefab = MakeDronePrefab();
    DorodEngine::GameObject_o* split = MakeDronePrefab("Split");
    MothershipBoss_o* boss = MakeBoss(prefab);
    Frame();
    EscortDrone_o* drone = SpawnDrone(boss, prefab, nullptr);
    drone->splitPrefab = split;
    Frames(10);
    drone->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 10.0f});
    drone->get_Entity()->Damage(1, unit->get_gameObject());
    ASSERT_EQ(m_Pool->GetActiveCount(split), 3);
    std::vector<float> angles;
    for (int32_t i = 0; i < boss->drones->members->Count(); ++i)
    {
        EscortDrone_o* d = boss->drones->members->At(i);
        if (d == drone || d->get_gameObject()->get_name() == nullptr)
            continue;
        if (votesting::Utf8(d->get_gameObject()->get_name()) != "Split(Clone)")
            continue;
        EXPECT_EQ(d->target, unit);
        angles.push_back(std::round(d->get_transform()->eulerAngles().z));
    }
    EXPECT_EQ(angles, (std::vector<float>{10, 130, 250}));

    // Killers without an owner link: a boss bullet the unit fired still
    // sends the three new drones after that unit (the one the entity found
    // for its kill); a plain object with no unit behind it leaves them
    // without a target.
    const auto newSplits = [&](const std::vector<EscortDrone_o*>& before) {
        std::vector<EscortDrone_o*> found;
        for (int32_t i = 0; i < boss->drones->members->Count(); ++i)
        {
            EscortDrone_o* d = boss->drones->members->At(i);
            if (std::find(before.begin(), before.end(), d) == before.end() &&
                votesting::Utf8(d->get_gameObject()->get_name()) == "Split(Clone)")
                found.push_back(d);
        }
        return found;
    };
    const struct
    {
        const char* what;
        bool unitsBullet;
        GameUnit_o* target;
    } killers[] = {
        {"the unit's bullet", true, unit},
        {"a plain object", false, nullptr},
    };
    int32_t splits = 3;
    for (const auto& row : killers)
    {
        std::vector<EscortDrone_o*> before;
        for (int32_t i = 0; i < boss->drones->members->Count(); ++i)
            before.push_back(boss->drones->members->At(i));
        EscortDrone_o* killed = SpawnDrone(boss, prefab, nullptr);
        killed->splitPrefab = split;
        before.push_back(killed);
        Frames(10);
        DorodEngine::GameObject_o* killer = MakeObject(row.what);
        if (row.unitsBullet)
            Add<BossBullet_o>(killer)->owner = unit->get_gameObject();
        killed->get_Entity()->Damage(1, killer);
        ASSERT_EQ(killed->get_Entity()->state, kEntityDying) << row.what;
        splits += 3;
        ASSERT_EQ(m_Pool->GetActiveCount(split), splits) << row.what;
        const std::vector<EscortDrone_o*> made = newSplits(before);
        ASSERT_EQ(made.size(), 3u) << row.what;
        for (EscortDrone_o* d : made)
            EXPECT_EQ(d->target, row.target) << row.what;
    }

    // The boss's death kills the squad; a drone dying then does not split.
    EscortDrone_o* late = SpawnDrone(boss, prefab, nullptr);
    late->splitPrefab = split;
    boss->entity->Kill();
    EXPECT_EQ(boss->drones->members->Count(), 0);
    EXPECT_EQ(late->get_Entity()->state, kEntityDying);
    EXPECT_EQ(m_Pool->GetActiveCount(split), splits);
    // Nor with a live owner at 0 hit points, or without a prefab.
    EscortDrone_o* other = SpawnDrone(boss, prefab, nullptr);
    other->get_Entity()->Damage(1, unit->get_gameObject());
    EXPECT_EQ(m_Pool->GetActiveCount(split), splits);
}
} // namespace
