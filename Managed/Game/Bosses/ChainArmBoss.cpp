/*
 * Runs a boss fight as a chain of timed patterns, each an Enter method that sets its clock and an
 * Update method that polls it and picks the next pattern. Update drives the state machine, and the
 * Group methods name the hand-overs, which end in Go. patternStart is shared by the patterns, so
 * each Enter must set it before its Update reads it. Commands reach the arms through the array
 * that OnEnable collects, where an arm's index also fixes its sector. Death cuts in from the
 * entity's callback and leads to the pattern that empties the machine.
 */
#include "Managed/Game/Bosses/ChainArmBoss.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

float Dt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

float CurveAt(DorodEngine::AnimationCurve_o* curve, float u)
{
    return curve != nullptr ? curve->Evaluate(u) : 0.0f;
}

GameDirector_o* BossDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

void BossSound(vo::Vo2ZozString* path)
{
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(path);
}

// The patterns' entry and per-frame methods, by pattern number.
const char* const kPatternMethods[][2] = {
    {nullptr, nullptr},
    {"EnterEntrance", "UpdateEntrance"},
    {"EnterExpose", "UpdateExpose"},
    {"EnterCircle", "UpdateCircle"},
    {"EnterAlternatingStrike", "UpdateAlternatingStrike"},
    {"EnterAlternatingSweep", "UpdateAlternatingSweep"},
    {"EnterSequential", "UpdateSequential"},
    {"EnterTargetStrike", "UpdateTargetStrike"},
    {"EnterEnd", "UpdateEnd"},
};
} // namespace

// The number indexes kPatternMethods, whose strings must match the method names exactly, so
// renaming a pattern method means changing the table too. Row 0 holds no methods: 0 marks the idle
// boss and is set by UpdateEnd directly, not through here.
void ChainArmBoss_o::Go(int32_t which)
{
    pattern = which;
    patterns.SetState(EnemyAction(this, kPatternMethods[which][0]), EnemyAction(this, kPatternMethods[which][1]));
}

void ChainArmBoss_o::SetFlag(bool on)
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Spin"), on);
}

// A missing position curve reads as 0 but a missing scale curve as 1, so a boss without curves
// sits at its parent's origin at full size instead of shrinking to nothing.
void ChainArmBoss_o::PlaceAt(float u)
{
    DorodEngine::Transform_o* own = get_transform();
    own->set_localPosition(Vector3_v{CurveAt(curveX, u), CurveAt(curveY, u), CurveAt(curveZ, u)});
    const float s = curveScale != nullptr ? curveScale->Evaluate(u) : 1.0f;
    own->set_localScale(Vector3_v{s, s, s});
}

void ChainArmBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Object_o::op_Implicit(entity))
    {
        // Combine adds to the callbacks already registered on the entity instead of replacing
        // them. The methods are looked up by name and parameter count, so both must stay in step
        // with the declarations.
        entity->onDied = EntityCallback_o::Combine(
            entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnKilled", 1)));
        entity->onSpawned = SpawnCallback_o::Combine(
            entity->onSpawned, SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnEntitySpawned", 0)));
    }
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
}

void ChainArmBoss_o::OnEnable()
{
    if (Object_o::op_Implicit(entity))
    {
        // The circle moves radius and depth from their current values, so a boss killed in
        // mid-orbit must have them cleared before it is used again.
        entity->position.radius = 0.0f;
        entity->position.depth = 0.0f;
    }
    if (Object_o::op_Implicit(chainRow))
        chainRow->Spawn();
    // Collected after the row's Spawn call, so that arms it puts under this object are found too.
    arms = DorodEngine::GameObject_GetComponentsInChildrenOf<ChainArm_o>(get_gameObject(), false);
    if (Object_o::op_Implicit(companion))
        companion->set_enabled(true);
    // Undoes the freeze left by an earlier death.
    SetAllFrozen(false);
    Go(1);
}

// A wave enables the boss, then spawns its entity, whose new life clears
// the flag the entrance has just set: set again while the entrance runs.
void ChainArmBoss_o::OnEntitySpawned()
{
    if (pattern == 1 && Object_o::op_Implicit(entity))
        entity->invulnerable = true;
}

void ChainArmBoss_o::Update()
{
    patterns.Update();
}

void ChainArmBoss_o::OnKilled(IEntityLink_o*)
{
    SetAllFrozen(true);
    if (Object_o::op_Implicit(companion))
        companion->set_enabled(false);
    BossSound(deathSound);
    Go(8);
    if (GameDirector_o* director = BossDirector())
        director->MarkBossTime(false);
}

void ChainArmBoss_o::SetAllFrozen(bool value)
{
    for (int32_t i = 0; i < get_ArmCount(); ++i)
        arms->At(static_cast<uintptr_t>(i))->SetFrozen(value);
}

int32_t ChainArmBoss_o::get_ArmCount()
{
    return arms != nullptr ? static_cast<int32_t>(arms->maxLength) : 0;
}

// Neighbours swing to opposite sides and the sides swap on the next call. From strikeRound 0 the
// first call makes it 1, giving arm 0 +33 and arm 1 -33; the second gives arm 0 -33. The sweep
// shares the counter, so it flips the sides as well.
void ChainArmBoss_o::StrikeAllAlternating()
{
    ++strikeRound;
    for (int32_t i = 0; i < get_ArmCount(); ++i)
        arms->At(static_cast<uintptr_t>(i))->StrikeWith((i + strikeRound) % 2 != 0 ? 33.0f : -33.0f, 2.0f, 0.1f);
}

void ChainArmBoss_o::SweepAllAlternating()
{
    ++strikeRound;
    for (int32_t i = 0; i < get_ArmCount(); ++i)
        arms->At(static_cast<uintptr_t>(i))->SweepStrike((i + strikeRound) % 2 != 0 ? 33.0f : -33.0f);
}

void ChainArmBoss_o::StrikeRandom(int32_t i)
{
    if (i < 0 || i >= get_ArmCount())
        return;
    arms->At(static_cast<uintptr_t>(i))->StrikeWith(DorodEngine::Random_o::Range(-16.0f, 16.0f), 2.0f, 0.1f);
}

void ChainArmBoss_o::StrikeArm(int32_t i, float angle)
{
    if (i < 0 || i >= get_ArmCount())
        return;
    arms->At(static_cast<uintptr_t>(i))->StrikeWith(angle, 1.0f, 1.0f);
}

void ChainArmBoss_o::StrikeTowardPoint(Vector3_v point)
{
    const Vector3_v own = get_transform()->position();
    StrikeTowardAngle(GameUtil_o::Angle360(point.x - own.x, point.y - own.y));
}

// Splits the angle into an arm and an offset from the start of its sector: 150 gives k = 2 and an
// offset of 150 - 120 = 30. With fewer than six arms some sectors have no arm, and StrikeArm's
// range check drops those strikes.
void ChainArmBoss_o::StrikeTowardAngle(float angle)
{
    const float a = GameUtil_o::NormalizeAngle(angle);
    const int32_t k = static_cast<int32_t>(a / 60.0f);
    StrikeArm(k, Mathf_v::DeltaAngle(60.0f * static_cast<float>(k), a));
}

void ChainArmBoss_o::GroupA()
{
    Go(6);
}

void ChainArmBoss_o::GroupB()
{
    Go(3);
}

void ChainArmBoss_o::GroupC1()
{
    Go(4);
}

void ChainArmBoss_o::GroupC2()
{
    Go(5);
}

void ChainArmBoss_o::GroupD()
{
    Go(7);
}

void ChainArmBoss_o::GroupE()
{
    Go(2);
}

void ChainArmBoss_o::EnterEntrance()
{
    patternStart = Now();
    SetFlag(false);
    PlaceAt(0.0f);
    strikeRound = 0;
    if (Object_o::op_Implicit(entity))
        entity->invulnerable = true;
}

void ChainArmBoss_o::UpdateEntrance()
{
    const float t = Now() - patternStart;
    // The ratio runs past 1 during the extra tenth of a second, so the last placement is beyond
    // the curves' end time of 1.
    PlaceAt(t / entryDuration);
    if (t < entryDuration + 0.1f)
        return;
    // The arms refuse strikes until they have left their intro, so they are released before the
    // sequential strikes begin.
    for (int32_t i = 0; i < get_ArmCount(); ++i)
        arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    if (GameDirector_o* director = BossDirector())
        director->MarkBossTime(true);
    if (Object_o::op_Implicit(entity))
        entity->invulnerable = false;
    GroupA();
}

void ChainArmBoss_o::EnterExpose()
{
    patternStart = Now();
    SetFlag(false);
    exposedCount = 0;
    const int32_t n = get_ArmCount();
    bool anyIdle = false;
    for (int32_t i = 0; i < n && !anyIdle; ++i)
        anyIdle = arms->At(static_cast<uintptr_t>(i))->get_IsIdle();
    // With no idle arm, or no arm at all, nothing opens, yet UpdateExpose still waits out its full
    // 10 s.
    if (!anyIdle)
        return;
    for (int32_t i = 0; i < n && exposedCount <= 5; ++i)
    {
        ChainArm_o* arm = arms->At(static_cast<uintptr_t>(i));
        if (!arm->get_IsIdle())
            continue;
        const float r = DorodEngine::Random_o::Range(0.0f, 100.0f);
        // The chance is the openings still wanted over the arms still to look at. With 8 idle arms
        // the first opens at 6 / 8 = 75 %; if the first two are passed over, the third has 6 / 6
        // and is certain. Six arms or fewer give at least 100 %, so every idle one opens.
        if (r <= static_cast<float>(6 - exposedCount) / static_cast<float>(n - i) * 100.0f)
        {
            arm->ExposeIfIdle();
            ++exposedCount;
        }
    }
}

void ChainArmBoss_o::UpdateExpose()
{
    if (Now() - patternStart >= 10.0f)
        GroupB();
}

void ChainArmBoss_o::EnterCircle()
{
    BossSound(spinSound);
    SetFlag(true);
    for (int32_t i = 0; i < get_ArmCount(); ++i)
        arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    GameEntity_o* e = vo::NullCheck(entity);
    GameUtil_o::CopyPosition(e->position, get_transform(), false);
    orbitRadius = 1.9f;
    angularSpeed = DorodEngine::Random_o::Range(0, 99) <= 49 ? 100.0f : -100.0f;
    e->position.angle = 45.0f * static_cast<float>(DorodEngine::Random_o::Range(0, 7));
    // lastAim starts with the pattern, so the 0.3 s spacing has long passed when aiming begins at
    // 3 s.
    patternStart = lastAim = Now();
}

// The orbit widens to 1.9 over the first 6 s and closes from 8 s at a third of that per second,
// about 3 s, so it is back at 0 before the hand-over at 12 s. Depth goes to 0.7 in 2 s, to -0.7 in
// the next 2 s (1.4 at 0.7 per second), holds, then returns to 0 after 8 s.
void ChainArmBoss_o::UpdateCircle()
{
    GameEntity_o* e = vo::NullCheck(entity);
    const float t = Now() - patternStart;
    const float dt = Dt();
    if (t <= 6.0f)
        e->position.radius = Mathf_v::MoveTowards(e->position.radius, orbitRadius, orbitRadius / 6.0f * dt);
    if (t <= 2.0f)
        e->position.depth = Mathf_v::MoveTowards(e->position.depth, 0.7f, 0.35f * dt);
    else if (t <= 4.0f)
        e->position.depth = Mathf_v::MoveTowards(e->position.depth, -0.7f, 0.7f * dt);
    else if (t > 8.0f)
    {
        e->position.depth = Mathf_v::MoveTowards(e->position.depth, 0.0f, dt);
        e->position.radius = Mathf_v::MoveTowards(e->position.radius, 0.0f, orbitRadius / 3.0f * dt);
    }
    e->position.angle = GameUtil_o::NormalizeAngle(e->position.angle + angularSpeed * dt);
    GameUtil_o::CopyPosition(e->position, get_transform(), false);
    if (t >= 3.0f && t <= 7.0f && Now() - lastAim >= 0.3f)
    {
        lastAim = Now();
        // Aims at the side opposite the angle the orbit will reach in 1.5 s. At angle 90 and speed
        // 100 that is 90 + 150 + 180 = 420, or 60 once normalized: arm 1 with offset 0.
        StrikeTowardAngle(e->position.angle + 1.5f * angularSpeed + 180.0f * Mathf_v::Sign(angularSpeed));
    }
    if (t >= 9.6f)
        SetFlag(false);
    if (t >= 12.0f)
    {
        if (e->get_HitPointPercent() >= 50.0f)
            GroupC1();
        else
            GroupC2();
    }
}

void ChainArmBoss_o::EnterAlternatingStrike()
{
    patternStart = Now();
    StrikeAllAlternating();
}

void ChainArmBoss_o::UpdateAlternatingStrike()
{
    if (Now() - patternStart >= 3.5f)
        GroupA();
}

void ChainArmBoss_o::EnterAlternatingSweep()
{
    patternStart = Now();
    SweepAllAlternating();
}

void ChainArmBoss_o::UpdateAlternatingSweep()
{
    if (Now() - patternStart >= 12.0f)
        GroupA();
}

void ChainArmBoss_o::EnterSequential()
{
    // Set 2 s back so that the first update already passes the 0.3 s test and strikes at once.
    patternStart = Now() - 2.0f;
    sequenceStep = 0;
    armCount = get_ArmCount();
    sequenceOffset = DorodEngine::Random_o::Range(0, armCount - 1);
}

// Strikes run round the ring from a random arm and leave two out: 6 arms from offset 4 strike 4,
// 5, 0, 1. Each strike restarts the clock, so the 3.5 s wait counts from the last one. With one or
// two arms nothing strikes and the wait is about 1.5 s, because the clock began 2 s back. With
// none the first condition fails, which keeps the modulo from dividing by zero.
void ChainArmBoss_o::UpdateSequential()
{
    if (sequenceStep < armCount - 2 && Now() - patternStart >= 0.3f)
    {
        StrikeRandom((sequenceStep + sequenceOffset) % armCount);
        patternStart = Now();
        ++sequenceStep;
    }
    if (armCount < 1)
        GroupB();
    else if (sequenceStep >= armCount - 2 && Now() - patternStart >= 3.5f)
        GroupD();
}

// Without a registry or a unit no arm strikes, but the pattern still lasts its 3.5 s.
void ChainArmBoss_o::EnterTargetStrike()
{
    patternStart = Now();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    GameUnit_o* unit = Object_o::op_Implicit(registry) ? registry->FindFirst() : nullptr;
    if (Object_o::op_Implicit(unit))
        StrikeTowardPoint(unit->get_transform()->position());
}

void ChainArmBoss_o::UpdateTargetStrike()
{
    if (Now() - patternStart >= 3.5f)
        GroupE();
}

void ChainArmBoss_o::EnterEnd()
{
    patternStart = Now();
}

void ChainArmBoss_o::UpdateEnd()
{
    if (Now() - patternStart < 0.15f)
        return;
    // Restarting from now means that a long frame takes one segment per arm, not several to catch
    // up.
    patternStart = Now();
    bool anyLeft = false;
    for (int32_t i = 0; i < get_ArmCount(); ++i)
    {
        ChainArm_o* arm = arms->At(static_cast<uintptr_t>(i));
        arm->PerformTransition(2);
        ChainBody_o* body = arm->body;
        if (Object_o::op_Implicit(body) && body->segmentCount > 0)
            body->RemoveLast();
        // Judged after the removal, so the round that takes the last segment also ends the
        // pattern. An arm without a body counts as bare, and a boss without arms finishes on the
        // first round.
        anyLeft = anyLeft || (Object_o::op_Implicit(body) && body->segmentCount > 0);
    }
    if (!anyLeft)
    {
        patterns.Clear();
        pattern = 0;
    }
}
} // namespace SpaceShooter
