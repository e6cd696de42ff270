// The entity's hit points for two units, the score it pays in shares on hits
// and in full on the kill, and its chain picks: n distinct members a call,
// each member equally likely (a chi-square test over seeded draws).
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/DamageKind.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/KillLogger.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Units/Testing/EntityLinkProbe.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace SpaceShooter
{
std::vector<GameEntity_o*> g_Picked;

VO_MANAGED_CLASS(PickRecorder, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Visit, (GameEntity_o * member)));
void PickRecorder_o::Visit(GameEntity_o* member)
{
    g_Picked.push_back(member);
}

// A death check answering its field, counting how often it was asked, and a
// recorder of the entity's non-lethal hits.
int g_DeathChecksAsked = 0;
int g_DamagedRaised = 0;
VO_MANAGED_CLASS(DeathGate, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, bool, answer),
    METHOD(Public, bool, Answer, ()),
    METHOD(Public, void, Damaged, (IEntityLink_o * hitter)),
    METHOD(Public, void, Ended, (GameEntity_o * entity)),
    METHOD(Public, void, HitByUnit, (GameUnit_o * unit)));
bool DeathGate_o::Answer()
{
    ++g_DeathChecksAsked;
    return answer;
}
void DeathGate_o::Damaged(IEntityLink_o*)
{
    ++g_DamagedRaised;
}
void DeathGate_o::Ended(GameEntity_o*)
{
    ++g_DamagedRaised;
}
std::vector<GameUnit_o*> g_HitByUnit;
void DeathGate_o::HitByUnit(GameUnit_o* unit)
{
    g_HitByUnit.push_back(unit);
}

// An entity whose hooks, callbacks and death action write what they see to
// one trace, so that the order of a spawn and of a death shows.
std::vector<std::string> g_Trace;
std::string NameOf(DorodEngine::Object_o* o)
{
    if (!DorodEngine::Object_o::op_Implicit(o))
        return "none";
    return votesting::Utf8(o->get_name());
}
std::string NameOfLink(vo::Vo2ZozObject* link)
{
    return link == nullptr ? "none" : NameOf(IEntityLink_GetGameObject(link));
}

VO_MANAGED_CLASS(TracedEntity, GameEntity_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public | Virtual, void, OnSpawn, ()),
    METHOD(Public | Virtual, void, OnDamaged, (vo::Vo2ZozObject * hitter)),
    METHOD(Public | Virtual, void, OnDied, (vo::Vo2ZozObject * killer)),
    METHOD(Public | Virtual, void, OnKilledBy, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnGroupCleared, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnTick, ()),
    // The callbacks' handlers.
    METHOD(Public, void, Spawned, ()),
    METHOD(Public, void, Damaged, (IEntityLink_o * hitter)),
    METHOD(Public, void, Died, (IEntityLink_o * killer)),
    METHOD(Public, void, KilledByUnit, (GameUnit_o * unit)),
    METHOD(Public, void, Left, (GameEntity_o * own)));
void TracedEntity_o::OnSpawn()
{
    g_Trace.push_back(std::string("OnSpawn table ") + (damageTable != nullptr ? "yes" : "no"));
}
void TracedEntity_o::OnDamaged(vo::Vo2ZozObject* hitter)
{
    g_Trace.push_back("OnDamaged " + NameOfLink(hitter));
}
void TracedEntity_o::OnDied(vo::Vo2ZozObject* killer)
{
    g_Trace.push_back("OnDied " + NameOfLink(killer));
}
void TracedEntity_o::OnKilledBy(GameUnit_o* unit)
{
    g_Trace.push_back("OnKilledBy " + NameOf(unit));
}
void TracedEntity_o::OnGroupCleared(GameUnit_o* unit)
{
    g_Trace.push_back("OnGroupCleared " + NameOf(unit));
}
void TracedEntity_o::OnTick()
{
    g_Trace.push_back("OnTick");
}
void TracedEntity_o::Spawned()
{
    CollisionRelay_o* relay = GetComponent<CollisionRelay_o>();
    g_Trace.push_back("onSpawned state " + std::to_string(state) + " hp " + std::to_string(hitPoints) + " score " +
                      std::to_string(remainingScore) + " relay " + std::to_string(relay->amount) + " live " +
                      std::to_string(liveCountHeld) + " table " + (damageTable != nullptr ? "yes" : "no") +
                      (invulnerable ? " invulnerable" : ""));
}
void TracedEntity_o::Damaged(IEntityLink_o* hitter)
{
    g_Trace.push_back("onDamaged " + NameOfLink(hitter));
}
// The killer's link, and the object of its owner when that is another one.
void TracedEntity_o::Died(IEntityLink_o* killer)
{
    std::string seen = "onDied " + NameOfLink(killer);
    if (killer != nullptr && IEntityLink_GetOwner(killer) != killer)
        seen += " of " + NameOfLink(IEntityLink_GetOwner(killer));
    g_Trace.push_back(seen);
}
void TracedEntity_o::KilledByUnit(GameUnit_o* unit)
{
    g_Trace.push_back("onKilledByUnit " + NameOf(unit));
}
void TracedEntity_o::Left(GameEntity_o* own)
{
    g_Trace.push_back("onLeft " + NameOf(own->get_gameObject()));
}

VO_MANAGED_CLASS(TraceAction, EntityAction_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, (DorodEngine::GameObject_o * target)));
void TraceAction_o::Run(DorodEngine::GameObject_o* target)
{
    g_Trace.push_back("action " + NameOf(target));
}

// An audio target that traces the flag B it is given.
VO_MANAGED_CLASS(DeathAudioTarget, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));
void DeathAudioTarget_o::ApplyValue(int32_t) {}
void DeathAudioTarget_o::Signal() {}
void DeathAudioTarget_o::SetFlagA(bool) {}
void DeathAudioTarget_o::SetFlagB(bool flag)
{
    g_Trace.push_back(flag ? "audio B1" : "audio B0");
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::DeathAudioTarget_o);
VO_DEFINE_TYPE(SpaceShooter::PickRecorder_o);
VO_DEFINE_TYPE(SpaceShooter::DeathGate_o);
VO_DEFINE_TYPE(SpaceShooter::TracedEntity_o);
VO_DEFINE_TYPE(SpaceShooter::TraceAction_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class GameEntityChainTest : public gametest::ArenaTest
{
};

class GameEntityScoreTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        ArenaTest::SetUp();
        UseRegistry();
        LevelController_o* level = Add<LevelController_o>(MakeObject("Level"));
        m_Stage = level->get_StageState();
        m_Stage->ClearScores();
        m_Stage->playerScores = vo::Array<int32_t>::New(2);
        m_Stage->multiplier = 1;
        Singleton<GameDirector_o>::get_Instance()->levelController = level;
        m_Unit = MakeUnit(0, 90.0f);
    }
    GameEntity_o* Entity(int32_t hitPoints, int32_t score)
    {
        GameEntity_o* entity = Add<GameEntity_o>(MakeObject("Target"));
        entity->entityData = vo::New<EntityData_o>();
        entity->entityData->hitPoints = hitPoints;
        entity->entityData->scoreValue = score;
        entity->Spawn();
        return entity;
    }
    // A traced entity with a relay, a damage table and a record of 7 hit
    // points, contact damage 4 and score 30, its callbacks traced.
    TracedEntity_o* Traced(const char* name = "Traced")
    {
        GameObject_o* go = MakeObject(name);
        Add<CollisionRelay_o>(go);
        Add<DamageTable_o>(go);
        TracedEntity_o* entity = Add<TracedEntity_o>(go);
        entity->entityData = vo::New<EntityData_o>();
        entity->entityData->hitPoints = 7;
        entity->entityData->contactDamage = 4;
        entity->entityData->scoreValue = 30;
        const auto handler = [&](const char* method, int32_t arity) {
            return vo::ClassGetMethod(TracedEntity_o::vo_Class(), method, arity);
        };
        entity->onSpawned = SpawnCallback_o::New(entity, handler("Spawned", 0));
        entity->onDamaged = EntityCallback_o::New(entity, handler("Damaged", 1));
        entity->onDied = EntityCallback_o::New(entity, handler("Died", 1));
        entity->onKilledByUnit = UnitKillCallback_o::New(entity, handler("KilledByUnit", 1));
        entity->onLeft = EntityEvent_o::New(entity, handler("Left", 1));
        return entity;
    }
    StageState_o* m_Stage = nullptr;
    GameUnit_o* m_Unit = nullptr;
};

// Each counted life adds one to the scene's live count until it finishes or
// leaves; an uncounted one adds nothing.
TEST_F(GameEntityScoreTest, CountedLivesHoldTheLiveCount)
{
    EffectScheduler_o* scheduler = EffectScheduler_o::get_Instance();
    scheduler->ResetLiveCount(); // what other tests' objects left in it
    GameEntity_o* a = Entity(5, 10);
    GameEntity_o* b = Entity(5, 10);
    GameEntity_o* quiet = Add<GameEntity_o>(MakeObject("Quiet"));
    quiet->entityData = vo::New<EntityData_o>();
    quiet->entityData->uncounted = true;
    quiet->Spawn();
    EXPECT_EQ(scheduler->get_LiveCount(), 2);
    a->Finish();
    a->Finish();
    b->Leave();
    EXPECT_EQ(scheduler->get_LiveCount(), 0);
    a->Spawn();
    EXPECT_EQ(scheduler->get_LiveCount(), 1);
}

// Spawned, the entity's relay deals the record's contact damage and its hits
// reach the entity (the handler added once over two spawns); invulnerable,
// nothing.
TEST_F(GameEntityScoreTest, ContactsThroughTheRelayHurtTheEntity)
{
    GameEntity_o* entity = Add<GameEntity_o>(MakeObject("Target"));
    CollisionRelay_o* own = Add<CollisionRelay_o>(entity->get_gameObject());
    entity->entityData = vo::New<EntityData_o>();
    entity->entityData->hitPoints = 10;
    entity->entityData->contactDamage = 4;
    entity->Spawn();
    entity->Spawn();
    EXPECT_EQ(own->amount, 4);
    CollisionRelay_o* rock = Add<CollisionRelay_o>(MakeObject("Rock"));
    rock->amount = 3;
    Frame(0.05f);
    rock->AddRelay(own);
    Frame(0.05f);
    EXPECT_EQ(entity->hitPoints, 7) << "one hit of 3, once";
    entity->invulnerable = true;
    rock->AddRelay(own);
    Frame(0.05f);
    EXPECT_EQ(entity->hitPoints, 7);
}

// A hit scaled by the table for the hitter's kind: 3 x 2.5 = 7.5 deals 7;
// a kind without pairs, or a hitter without a kind, deals the hit as it is;
// a product past the integer range saturates.
TEST_F(GameEntityScoreTest, TheDamageTableScalesHitsByTheHittersKind)
{
    GameEntity_o* entity = Entity(100, 10);
    DamageTable_o* table = Add<DamageTable_o>(entity->get_gameObject());
    table->pairs = vo::Array<DamagePair_v>::New(2);
    table->pairs->At(0) = DamagePair_v{1, 2.5f};
    table->pairs->At(1) = DamagePair_v{2, 3.0e30f};
    entity->Spawn();
    DorodEngine::GameObject_o* laser = MakeObject("Laser");
    Add<DamageKind_o>(laser)->kind = 1;
    DorodEngine::GameObject_o* plain = MakeObject("Plain");
    DorodEngine::GameObject_o* huge = MakeObject("Huge");
    Add<DamageKind_o>(huge)->kind = 2;
    DorodEngine::GameObject_o* other = MakeObject("Other");
    Add<DamageKind_o>(other)->kind = 5;
    EXPECT_EQ(entity->ModifyDamage(laser, 3), 7);
    EXPECT_EQ(entity->ModifyDamage(plain, 3), 3);
    EXPECT_EQ(entity->ModifyDamage(other, 3), 3);
    EXPECT_EQ(entity->ModifyDamage(huge, 3), INT32_MAX);
}

// 1200 hit points with two units in play: 1200 x 1.7 = 2040; 1000 stay 1000,
// and with one unit 1200 stay 1200.
TEST_F(GameEntityScoreTest, BigEntitiesGetMoreHitPointsForTwoUnits)
{
    EXPECT_EQ(Entity(1200, 10)->hitPoints, 1200);
    MakeUnit(1, 270.0f);
    EXPECT_EQ(Entity(1200, 10)->hitPoints, 2040);
    EXPECT_EQ(Entity(1000, 10)->hitPoints, 1000);
}

// 30 of 400 hit points on a score of 100: 30 / 400 x 100 + 0.5 = 8 on the
// hit, the other 92 on the kill; over seeded random hit sequences the shares
// and the kill always add up to the score value.
TEST_F(GameEntityScoreTest, HitsPayShareAndTheKillPaysTheRest)
{
    GameEntity_o* entity = Entity(400, 100);
    entity->Damage(30, m_Unit->get_gameObject());
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 8);
    entity->Damage(370, m_Unit->get_gameObject());
    EXPECT_EQ(entity->state, kEntityDying);
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 100);

    DorodEngine::Random_o::InitState(777);
    for (int run = 0; run < 50; ++run)
    {
        const int32_t hp = DorodEngine::Random_o::Range(1, 500);
        const int32_t score = DorodEngine::Random_o::Range(1, 1000);
        const int32_t before = m_Stage->GetPlayerScore(0);
        GameEntity_o* target = Entity(hp, score);
        while (target->state == kEntityActive)
            target->Damage(DorodEngine::Random_o::Range(1, hp / 3 + 2), m_Unit->get_gameObject());
        EXPECT_EQ(m_Stage->GetPlayerScore(0) - before, score) << hp << " hit points, score " << score;
    }
    // A hitter without a unit behind it pays nothing.
    const int32_t before = m_Stage->GetPlayerScore(0);
    GameEntity_o* target = Entity(10, 50);
    target->Damage(5, target->get_gameObject());
    target->Damage(5, target->get_gameObject());
    EXPECT_EQ(m_Stage->GetPlayerScore(0), before);
}

// A death check is asked only when a hit would take the last point; when
// it answers false the entity keeps one point and the hit counts as a
// non-lethal one, even one that dealt nothing. A check of two members
// answers with the last.
TEST_F(GameEntityScoreTest, ADeathCheckThatRefusesKeepsTheLastPoint)
{
    enum Check
    {
        kNone,
        kYes,
        kNo,
        kYesThenNo,
        kNoThenYes
    };
    const struct
    {
        int32_t hitPoints, hit;
        Check check;
        int32_t after;
        int asked, damaged;
    } rows[] = {
        {10, 50, kNone, 0, 0, 0},      {10, 50, kYes, 0, 1, 0}, {10, 50, kNo, 1, 1, 1},
        {1, 5, kNo, 1, 1, 1},          {10, 4, kNo, 6, 0, 1},   {10, 10, kYesThenNo, 1, 2, 1},
        {10, 10, kNoThenYes, 0, 2, 0},
    };
    const auto gate = [](bool answer) {
        DeathGate_o* g = vo::New<DeathGate_o>();
        g->answer = answer;
        return DeathCheck_o::New(g, vo::ClassGetMethod(DeathGate_o::vo_Class(), "Answer", 0));
    };
    for (const auto& row : rows)
    {
        GameEntity_o* entity = Entity(row.hitPoints, 10);
        if (row.check == kYes || row.check == kNo)
            entity->canDie = gate(row.check == kYes);
        else if (row.check != kNone)
            entity->canDie = DeathCheck_o::Combine(gate(row.check == kYesThenNo), gate(row.check == kNoThenYes));
        entity->onDamaged =
            EntityCallback_o::New(vo::New<DeathGate_o>(), vo::ClassGetMethod(DeathGate_o::vo_Class(), "Damaged", 1));
        g_DeathChecksAsked = 0;
        g_DamagedRaised = 0;
        entity->Damage(row.hit, m_Unit->get_gameObject());
        const std::string what = std::to_string(row.hitPoints) + " hit by " + std::to_string(row.hit) + ", check " +
                                 std::to_string(row.check);
        EXPECT_EQ(entity->hitPoints, row.after) << what;
        EXPECT_EQ(entity->state == kEntityDying, row.after == 0) << what;
        EXPECT_EQ(g_DeathChecksAsked, row.asked) << what;
        EXPECT_EQ(g_DamagedRaised, row.damaged) << what;
    }
}

// A non-lethal hit with a unit behind it is told with the unit, also once
// the score is paid out; a hit without a unit and the kill are not. The
// raise operations only raise their events: nothing is recycled.
TEST_F(GameEntityScoreTest, UnitHitsAreToldAndTheRaiseOperationsOnlyRaise)
{
    GameEntity_o* entity = Entity(10, 1);
    entity->onDamagedByUnit =
        UnitHitCallback_o::New(vo::New<DeathGate_o>(), vo::ClassGetMethod(DeathGate_o::vo_Class(), "HitByUnit", 1));
    g_HitByUnit.clear();
    entity->Damage(5, m_Unit->get_gameObject());
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 1) << "the whole score on the first hit";
    entity->Damage(1, m_Unit->get_gameObject());
    entity->Damage(1, entity->get_gameObject());
    entity->Damage(10, m_Unit->get_gameObject());
    EXPECT_EQ(entity->state, kEntityDying);
    EXPECT_EQ(g_HitByUnit, (std::vector<GameUnit_o*>{m_Unit, m_Unit}));

    const auto counter = [] {
        return EntityEvent_o::New(vo::New<DeathGate_o>(), vo::ClassGetMethod(DeathGate_o::vo_Class(), "Ended", 1));
    };
    entity->onFinished = counter();
    entity->onLeft = counter();
    g_DamagedRaised = 0;
    entity->RaiseFinished();
    entity->RaiseLeft();
    EXPECT_EQ(g_DamagedRaised, 2);
    EXPECT_EQ(entity->state, kEntityDying);
    Frame(0.02f);
    EXPECT_TRUE(entity->get_gameObject()->get_activeSelf()) << "not given back to the pool";
}

// The unit behind a hitter is the GameUnit on the object of the owner of
// the link found on the hitter or its parents.
TEST_F(GameEntityScoreTest, TheHittingUnitIsTheOneBehindTheHittersOwnerLink)
{
    GameObject_o* gun = MakeObject("Gun", m_Unit->get_gameObject());
    GameObject_o* shot = MakeObject("Shot");
    Add<BlastLinkProbe_o>(shot)->owner = m_Unit;
    GameObject_o* rock = MakeObject("Rock");
    Add<BlastLinkProbe_o>(rock);
    GameObject_o* stray = MakeObject("Stray");
    Add<BlastLinkProbe_o>(stray)->owner = DorodEngine::GameObject_GetComponentOf<BlastLinkProbe_o>(rock);
    GameObject_o* plain = MakeObject("Plain");
    const struct
    {
        const char* what;
        GameObject_o* hitter;
        bool unit;
    } rows[] = {
        {"the unit itself", m_Unit->get_gameObject(), true},
        {"a child of the unit", gun, true},
        {"a shot the unit owns", shot, true},
        {"a link that owns itself", rock, false},
        {"a link owned by another", stray, false},
        {"no link", plain, false},
        {"no hitter", nullptr, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GameEntity_o::FindHittingUnit(row.hitter), row.unit ? m_Unit : nullptr) << row.what;
    EXPECT_EQ(GameEntity_o::UnitOfLink(nullptr), nullptr);
    DorodEngine::Object_o::DestroyImmediate(m_Unit->get_gameObject(), false);
    EXPECT_EQ(GameEntity_o::FindHittingUnit(shot), nullptr) << "the owner gone";
    m_Unit = nullptr;
}

// Head and index along a chain of three; a lone entity is its own head at
// index 0. SpawnAtObject spawns at the source's place, nothing without a

// A spawn in order: state, score and hit points, the relay's contact damage,
// the live count, then onSpawned (before the damage table is looked up),
// the table, and the OnSpawn hook last; invulnerability ends with a new
// life. As an owner link the entity is its own owner, of state 3.
TEST_F(GameEntityScoreTest, ASpawnRunsItsStepsInOrder)
{
    TracedEntity_o* entity = Traced();
    g_Trace.clear();
    entity->Spawn();
    entity->invulnerable = true;
    entity->Spawn();
    const std::string spawned = "onSpawned state 0 hp 7 score 30 relay 4 live ";
    EXPECT_EQ(g_Trace, (std::vector<std::string>{spawned + "1 table no", "OnSpawn table yes", spawned + "2 table yes",
                                                  "OnSpawn table yes"}));
    EXPECT_EQ(entity->GetOwner(), entity);
    EXPECT_EQ(entity->GetState(), 3);
    EXPECT_EQ(IEntityLink_GetGameObject(entity), entity->get_gameObject());
    EXPECT_EQ(GameEntity_o::FindHittingUnit(entity->get_gameObject()), nullptr) << "an entity is no unit";
    g_Trace.clear();
    entity->Tick();
    EXPECT_EQ(g_Trace, std::vector<std::string>{"OnTick"});
}

// A kill by the second unit through its shot: the death action on the
// effect anchor, then the unit's kill (callback and hook), then the death
// (callback and hook with the shot's owner link, whose owner is the unit
// that fired it); the killer's index
// is kept, and the group bonus goes to it. The relay still deals until the
// next late step, then nothing; the dying entity takes no more hits.
TEST_F(GameEntityScoreTest, ADeathRunsItsStepsInOrderAndTheGroupBonusGoesToTheKiller)
{
    GameUnit_o* second = MakeUnit(1, 270.0f);
    TracedEntity_o* entity = Traced();
    entity->entityData->killBonus = 5;
    entity->entityData->groupBonus = 50;
    entity->entityData->deathAction = DorodEngine::ScriptableObject_CreateInstanceOf<TraceAction_o>();
    entity->effectAnchor = MakeObject("Anchor");
    entity->Spawn();
    GameObject_o* shot = MakeObject("Shot");
    Add<BlastLinkProbe_o>(shot)->owner = second;
    g_Trace.clear();
    entity->TakeHit(nullptr, shot, 3);
    entity->TakeHit(nullptr, shot, 9);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"onDamaged Shot", "OnDamaged Shot", "action Anchor",
                                                 "onKilledByUnit Unit1", "OnKilledBy Unit1",
                                                 "onDied Shot of Unit1", "OnDied Shot"}));
    EXPECT_EQ(entity->state, kEntityDying);
    EXPECT_EQ(entity->lastHitterIndex, 1);
    EXPECT_EQ(m_Stage->GetPlayerScore(1), 30 + 5) << "the score and the kill bonus";
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 0);

    CollisionRelay_o* relay = entity->GetComponent<CollisionRelay_o>();
    EXPECT_EQ(relay->amount, 4);
    EXPECT_TRUE(entity->collisionPending);
    Frame(0.02f);
    EXPECT_EQ(relay->amount, 0);
    EXPECT_FALSE(entity->collisionPending);
    relay->amount = 4;
    Frame(0.02f);
    EXPECT_EQ(relay->amount, 4) << "once a death";
    g_Trace.clear();
    entity->TakeHit(nullptr, shot, 3);
    entity->Kill();
    EXPECT_TRUE(g_Trace.empty());

    entity->AwardGroupBonus();
    EXPECT_EQ(m_Stage->GetPlayerScore(1), 30 + 5 + 50);
    EXPECT_EQ(g_Trace, std::vector<std::string>{"OnGroupCleared Unit1"});

    // Without an anchor the action runs on the entity's own object; one
    // that signals the audio does so before its death is told.
    gametest::UseAudioTarget(Singleton<GameAudio_o>::get_Instance(), Add<DeathAudioTarget_o>(MakeObject("Audio Target")));
    TracedEntity_o* bare = Traced("Bare");
    bare->entityData->deathAction = entity->entityData->deathAction;
    bare->signalAudioOnDeath = true;
    bare->Spawn();
    g_Trace.clear();
    bare->Kill();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"action Bare", "audio B1", "onDied Bare", "OnDied Bare"}));
}

// A boss bullet carries no owner link: its hits and its kill reach the
// callbacks and hooks with none, and the unit whose object fired it is
// still paid its shares and the rest of the score. A link-less object with
// no unit behind it kills for nobody.
TEST_F(GameEntityScoreTest, AHitterWithoutALinkIsToldAsNoneAndStillPaysItsUnit)
{
    TracedEntity_o* entity = Traced();
    entity->Spawn();
    GameObject_o* bullet = MakeObject("Bullet");
    Add<BossBullet_o>(bullet)->owner = m_Unit->get_gameObject();
    g_Trace.clear();
    entity->TakeHit(nullptr, bullet, 3);
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 13) << "3 / 7 x 30 + 0.5";
    entity->TakeHit(nullptr, bullet, 9);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"onDamaged none", "OnDamaged none", "onKilledByUnit Unit0",
                                                 "OnKilledBy Unit0", "onDied none", "OnDied none"}));
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 30);
    EXPECT_EQ(entity->state, kEntityDying);

    TracedEntity_o* other = Traced("Other");
    other->Spawn();
    g_Trace.clear();
    other->TakeHit(nullptr, MakeObject("Rock"), 9);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"onDied none", "OnDied none"}));
    EXPECT_EQ(m_Stage->GetPlayerScore(0), 30);
}

// A tracked entity of weight 1 or more times its life on the stage timer:
// its weight is added to the par time at each spawn, and the time from its
// spawn to its death is added to the stage's elapsed time. An untracked one,
// or one of weight 0, leaves the timer alone.
TEST_F(GameEntityScoreTest, ATrackedLifeRunsTheStageTimer)
{
    struct Case
    {
        bool tracked;
        int32_t weight;
        int32_t par;
    };
    for (const Case& c : {Case{true, 3, 3}, Case{true, 0, 0}, Case{false, 3, 0}})
    {
        SCOPED_TRACE(testing::Message() << "tracked " << c.tracked << " weight " << c.weight);
        m_Stage->Init(1);
        const float elapsedBefore = m_Stage->elapsed;
        GameEntity_o* entity = Add<GameEntity_o>(MakeObject("Timed"));
        entity->entityData = vo::New<EntityData_o>();
        entity->entityData->hitPoints = 1;
        entity->entityData->tracked = c.tracked;
        entity->entityData->stageWeight = c.weight;
        entity->Spawn();
        EXPECT_EQ(m_Stage->parSeconds, c.par);
        EXPECT_EQ(m_Stage->timerStart >= 0.0f, c.par > 0);
        const float start = DorodEngine::Time_o::get_time();
        for (int i = 0; i < 10; ++i)
            Frame(0.05f);
        const float lived = DorodEngine::Time_o::get_time() - start;
        ASSERT_GT(lived, 0.4f);
        entity->Kill();
        EXPECT_LT(m_Stage->timerStart, 0.0f);
        EXPECT_NEAR(m_Stage->elapsed - elapsedBefore, c.par > 0 ? lived : 0.0f, 1e-4f);
    }
}

// Leaving play alive: onLeft at each call, the relay deals nothing, and the
// next late step gives the object back to its pool once.
TEST_F(GameEntityScoreTest, ALeaveGoesBackToThePoolAtTheNextLateStep)
{
    GameObject_o* prefab = MakeObject("Flier", nullptr, false);
    Add<CollisionRelay_o>(prefab);
    Add<GameEntity_o>(prefab);
    GameObject_o* go = m_Pool->Spawn(prefab);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(go);
    ASSERT_EQ(entity->state, kEntityActive);
    auto* counter = Keep(vo::New<DeathGate_o>());
    entity->onLeft = EntityEvent_o::New(counter, vo::ClassGetMethod(DeathGate_o::vo_Class(), "Ended", 1));
    g_DamagedRaised = 0;
    entity->Leave();
    entity->Leave();
    EXPECT_EQ(g_DamagedRaised, 2);
    EXPECT_EQ(entity->GetComponent<CollisionRelay_o>()->amount, 0);
    EXPECT_EQ(entity->state, kEntityFinished);
    EXPECT_TRUE(go->get_activeSelf()) << "kept for the rest of the frame";
    Frame(0.02f);
    EXPECT_EQ(entity->state, kEntityInactive);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 0);
    EXPECT_EQ(m_Pool->GetIdleCount(prefab), 1);
    EXPECT_EQ(m_Pool->Spawn(prefab), go);
    EXPECT_EQ(entity->state, kEntityActive);
}

// An entity without settings logs an error naming it and stays out of play.
TEST_F(GameEntityScoreTest, AnEntityWithoutSettingsDoesNotSpawn)
{
    EffectScheduler_o* scheduler = EffectScheduler_o::get_Instance();
    scheduler->ResetLiveCount();
    GameEntity_o* entity = Add<GameEntity_o>(MakeObject("Unset"));
    entity->maxHitPoints = 5;
    LogCapture log;
    entity->Spawn();
    EXPECT_TRUE(log.Contains(LogType_Error, "GameEntity: Unset has no entity settings (entityData)"));
    EXPECT_EQ(entity->state, kEntityInactive);
    EXPECT_EQ(entity->hitPoints, 0);
    EXPECT_EQ(scheduler->get_LiveCount(), 0);
    entity->Damage(5, m_Unit->get_gameObject());
    EXPECT_EQ(entity->state, kEntityInactive);
}

// The debug overlay counts the hits and the damage over all lives, and the
// damage rate over the run's time (infinite before the run has begun).
TEST_F(GameEntityScoreTest, HitsCountInTheDebugOverlayOverAllLives)
{
    DebugOverlay_o::ResetForTests();
    GameEntity_o* entity = Entity(100, 10);
    entity->Damage(30, m_Unit->get_gameObject());
    entity->Damage(20, m_Unit->get_gameObject());
    entity->Spawn();
    entity->Damage(10, m_Unit->get_gameObject());
    EXPECT_EQ(entity->totalDamage, 60.0f);
    const auto text = [](const char* key) {
        vo::Vo2ZozString* value = DebugOverlay_o::GetText(vo::StringNew(key));
        return value == nullptr ? std::string("none") : votesting::Utf8(value);
    };
    EXPECT_EQ(text("Entity hits"), "3");
    EXPECT_EQ(text("Entity damage"), "60");
    EXPECT_EQ(text("Entity damage/s"), "Infinity");
    DebugOverlay_o::ResetForTests();
}

// prefab or source, or for a count of 0.
TEST_F(GameEntityChainTest, ChainPlacesAndSpawnsAtAnObject)
{
    GameEntity_o* a = Add<GameEntity_o>(MakeObject("A"));
    GameEntity_o* b = Add<GameEntity_o>(MakeObject("B"));
    GameEntity_o* c = Add<GameEntity_o>(MakeObject("C"));
    a->AppendToChain(b);
    a->AppendToChain(c);
    GameEntity_o* members[] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(members[i]->get_ChainIndex(), i);
        EXPECT_EQ(members[i]->get_ChainHead(), a);
    }
    GameEntity_o* lone = Add<GameEntity_o>(MakeObject("Lone"));
    EXPECT_EQ(lone->get_ChainIndex(), 0);
    EXPECT_EQ(lone->get_ChainHead(), lone);

    GameObject_o* prefab = MakeObject("Spark", nullptr, false);
    Add<DamageKind_o>(prefab); // a marker to find the copies by
    GameObject_o* source = MakeObject("Source");
    source->get_transform()->set_position(DorodEngine::Vector3_v{1.5f, -2.0f, 0.0f});
    GameEntity_o::SpawnAtObject(source, prefab, 0);
    GameEntity_o::SpawnAtObject(source, nullptr, 2);
    GameEntity_o::SpawnAtObject(nullptr, prefab, 2);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 0);
    GameEntity_o::SpawnAtObject(source, prefab, 2);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 2);
    vo::Array<DamageKind_o*>* copies = DorodEngine::Object_FindObjectsOfTypeOf<DamageKind_o>();
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->maxLength, 2u);
    for (uintptr_t i = 0; i < copies->maxLength; ++i)
    {
        const DorodEngine::Vector3_v p = copies->At(static_cast<intptr_t>(i))->get_transform()->get_position();
        EXPECT_EQ(p.x, 1.5f);
        EXPECT_EQ(p.y, -2.0f);
    }
}

TEST_F(GameEntityChainTest, PickFromChainVisitsNDistinctMembersUniformly)
{
    std::vector<GameEntity_o*> chain;
    for (int i = 0; i < 5; ++i)
    {
        chain.push_back(Add<GameEntity_o>(MakeObject("Member")));
        chain.back()->hitPoints = 1;
        if (i > 0)
            chain[0]->AppendToChain(chain.back());
    }
    auto* recorder = Keep(vo::New<PickRecorder_o>());
    EntityVisitor_o* visit =
        EntityVisitor_o::New(recorder, vo::ClassGetMethod(PickRecorder_o::vo_Class(), "Visit", 1));
    DorodEngine::Random_o::InitState(20261231);
    std::map<GameEntity_o*, int> counts;
    const int draws = 10000;
    for (int d = 0; d < draws; ++d)
    {
        g_Picked.clear();
        chain[2]->PickFromChain(2, visit);
        ASSERT_EQ(g_Picked.size(), 2u);
        ASSERT_EQ(std::set<GameEntity_o*>(g_Picked.begin(), g_Picked.end()).size(), 2u);
        for (GameEntity_o* e : g_Picked)
            ++counts[e];
    }
    // Each member is expected 2 / 5 of the draws; 18.47 is the chi-square
    // bound of 4 degrees of freedom at p = 0.001.
    const double expected = draws * 2.0 / 5.0;
    double chi2 = 0.0;
    for (GameEntity_o* e : chain)
        chi2 += (counts[e] - expected) * (counts[e] - expected) / expected;
    EXPECT_LT(chi2, 18.47);
    // n at least the length visits every member; a lone entity is visited.
    g_Picked.clear();
    chain[0]->PickFromChain(9, visit);
    EXPECT_EQ(g_Picked.size(), 5u);
    GameEntity_o* lone = Add<GameEntity_o>(MakeObject("Lone"));
    g_Picked.clear();
    lone->PickFromChain(1, visit);
    EXPECT_EQ(g_Picked, (std::vector<GameEntity_o*>{lone}));
}

// A kill by a ship writes what it was worth and the stage's score after it
// (shares and rest together: 30 + 70 of 100, with the kill bonus of 25 on
// top); a death without a ship behind it, and an entity without the logger,
// write nothing.
TEST_F(GameEntityScoreTest, TheKillLoggerWritesEachKillByAShipWithTheStageScore)
{
    GameConfig_o* const kept = GameConfig_o::vo_GetStatics()->s_Instance;
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    m_Unit->get_gameObject()->set_name(vo::StringNew("Ship 1"));
    GameObject_o* go = MakeObject("Raider", nullptr, false);
    GameEntity_o* entity = Add<GameEntity_o>(go);
    Add<KillLogger_o>(go);
    entity->entityData = vo::New<EntityData_o>();
    entity->entityData->hitPoints = 10;
    entity->entityData->scoreValue = 100;
    entity->entityData->killBonus = 25;
    go->SetActive(true);
    entity->Spawn();
    const int32_t before = m_Stage->get_Score();
    LogCapture log;
    entity->Damage(3, m_Unit->get_gameObject());
    EXPECT_EQ(log.Count(), 0u) << "a hit it survives is no kill";
    entity->Damage(7, m_Unit->get_gameObject());
    const std::string line = "KillLogger: Raider shot down by Ship 1: 125 points, stage score " +
                             std::to_string(before + 125);
    EXPECT_EQ(log.Count(LogType_Log, line), 1u) << (log.Entries().empty() ? "" : log.Entries().back().message);

    log.Clear();
    entity->Spawn();
    entity->Damage(10, go);
    GameEntity_o* plain = Entity(1, 10);
    plain->Damage(1, m_Unit->get_gameObject());
    EXPECT_FALSE(log.Contains(LogType_Log, "KillLogger:"));
    GameConfig_o::vo_GetStatics()->s_Instance = kept;
}
} // namespace
