/*
 * Drives the boss through a state machine whose Enter and Update pairs change three shared
 * numbers, depth, phase and sweep. Segment positions are never moved on their own: Place works
 * them out afresh from those numbers, so a state must change them before it calls Place. Awake
 * builds the parts and hooks the entity's callbacks, the spawn callback resets and starts the
 * approach, and the states then hand over to one another through SerpentGo until death clears the
 * machine.
 */
#include "Managed/Game/Bosses/SerpentBoss.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Vector3_v;

constexpr int32_t kSerpentSegments = 10;

float SerpentDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

// Indexed by the state number, so the order must follow the codes listed at the state field.
constexpr const char* kSerpentBossStateNames[] = {"none", "approach", "descent", "rim strike", "dive", "sweep", "chase"};

// The number and the two method names are passed separately and must belong to the same state. The
// number is written before SetState, so an enter method already sees the new one.
void SerpentGo(SerpentBoss_o* boss, StateMachine_v* machine, int32_t state, const char* enter, const char* update)
{
    boss->state = state;
    GameLog_o::Log(vo::Format("SerpentBoss: {0} at {1}", kSerpentBossStateNames[state], Now()));
    machine->SetState(Action(boss, enter), Action(boss, update));
}

void SerpentStampTime(bool started)
{
    GameLog_o::Log(vo::Format("SerpentBoss: boss time {0} at {1}", started ? "starts" : "ends", Now()));
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->MarkBossTime(started);
}
} // namespace

// The callbacks are hooked before the prefabs are checked, so a boss without segments still runs
// its states; the loops then run over an empty list.
void SerpentBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (!Alive(entity))
        return;
    // Combine keeps the callbacks already on the entity, which a plain assignment would drop. The
    // last argument of the lookup is the method's parameter count.
    entity->onSpawned = SpawnCallback_o::Combine(
        entity->onSpawned, SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSpawned", 0)));
    entity->onDied = EntityCallback_o::Combine(
        entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnKilled", 1)));
    DorodEngine::Transform_o* root = entity->get_CachedTransform();
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (!Alive(headPrefab) || !Alive(bodyPrefab) || pool == nullptr)
    {
        GameLog_o::LogError(VO_LITERAL("SerpentBoss: a head and a body prefab are needed; the boss has no segments"));
        return;
    }
    for (int32_t i = 0; i < kSerpentSegments; ++i)
    {
        DorodEngine::GameObject_o* segment = pool->Spawn(i == 0 ? headPrefab : bodyPrefab);
        // A segment that fails to spawn is left out, so the list can hold fewer than ten. Loops
        // therefore run to Count(), and index 0 is checked before use.
        if (!Alive(segment))
            continue;
        if (i == 0)
            headHit = DorodEngine::GameObject_GetComponentInChildrenOf<CollisionRelay_o>(segment);
        segment->get_transform()->SetParent(root);
        segments->Add(segment->get_transform());
    }
    if (Alive(weaponPrefab))
    {
        auto* copy = static_cast<DorodEngine::GameObject_o*>(DorodEngine::Object_o::Instantiate(weaponPrefab));
        if (Alive(copy))
        {
            weaponTransform = copy->get_transform();
            weaponTransform->SetParent(root);
            weapon = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(copy);
        }
    }
}

void SerpentBoss_o::Update()
{
    machine.Update();
}

void SerpentBoss_o::Begin()
{
    StartApproach();
}

void SerpentBoss_o::Tick()
{
    TrackTarget();
}

void SerpentBoss_o::OnSpawned()
{
    ResetForSpawn();
    StartApproach();
}

// Undoes what OnKilled switched off, the head's hit relay and the contact damage, so that a pooled
// entity can be spawned again.
void SerpentBoss_o::ResetForSpawn()
{
    if (Alive(headHit))
        headHit->set_enabled(true);
    for (int32_t i = 0; i < segments->Count(); ++i)
        if (Alive(segments->At(i)))
            segments->At(i)->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 0.0f});
    sweep = 500.0f;
    targetAngle = 270.0f;
    if (segments->Count() > 0 && Alive(segments->At(0)))
        entity->effectAnchor = segments->At(0)->get_gameObject();
    const int32_t damage = entity->entityData != nullptr ? entity->entityData->contactDamage : 0;
    CollisionRelay_o::SetAmountInChildren(get_gameObject(), damage);
    // EnterSweep adds one before it tests the counter, so -1 makes the first sweep number 0, which
    // fires no volley.
    attackCounter = -1;
}

void SerpentBoss_o::StartApproach()
{
    SerpentGo(this, &machine, 1, "EnterApproach", "UpdateApproach");
}

// The volley timer is not stopped here; it advances only through UpdateSweep, which the cleared
// machine no longer calls.
void SerpentBoss_o::OnKilled(IEntityLink_o*)
{
    if (Alive(headHit))
        headHit->set_enabled(false);
    CollisionRelay_o::SetAmountInChildren(get_gameObject(), 0);
    machine.Clear();
    state = 0;
    PlayEnemySound(deathSound);
    SerpentStampTime(false);
}

void SerpentBoss_o::FindTarget()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    target = registry != nullptr ? registry->FindFirst() : nullptr;
}

// A living target is kept and a new one sought only when it is gone. With no unit at all,
// targetAngle holds its last value.
void SerpentBoss_o::TrackTarget()
{
    if (!Alive(target))
        FindTarget();
    if (Alive(target))
        targetAngle = target->AngleAt(0.0f);
}

// Segment i takes i/n of the sweep, so the last of ten stands at nine tenths of it. For i = 2, n =
// 10, d = 6, p = 0, s = 500: depth 10, angle 100, radius 1.15, halfway between 2.2 and 0.1.
TubeCoord_v SerpentBoss_o::SegmentCoord(int32_t i, int32_t n, float d, float p, float s)
{
    const float segmentDepth = static_cast<float>(i) * 2.0f + d;
    return TubeCoord_v{GameUtil_o::NormalizeAngle(static_cast<float>(i) / static_cast<float>(n) * s + p),
                       Mathf_v::Lerp(2.2f, 0.1f, segmentDepth / 20.0f), segmentDepth};
}

Vector3_v SerpentBoss_o::SegmentPoint(int32_t i, int32_t n, float d, float p, float s)
{
    TubeCoord_v at = SegmentCoord(i, n, d, p, s);
    return at.GetProjectedPosition();
}

void SerpentBoss_o::PlaceSegments(float d, float p, float s)
{
    for (int32_t i = 0; i < segments->Count(); ++i)
    {
        DorodEngine::Transform_o* segment = segments->At(i);
        if (!Alive(segment))
            continue;
        // Divides by the fixed ten and not by Count(), so the spacing stays the same when a
        // segment is missing.
        const Vector3_v at = SegmentPoint(i, kSerpentSegments, d, p, s);
        segment->set_position(at);
        const float scale = TubeProjection_o::ScaleAt(at.z);
        segment->set_localScale(Vector3_v{scale, scale, scale});
    }
}

void SerpentBoss_o::Place()
{
    PlaceSegments(depth, phase, sweep);
}

// Only the head is aimed; the body copies its world angles. The factor turns degrees into radians,
// so a targetAngle of 270 gives the point (0, -2.7, 0).
void SerpentBoss_o::OrientSegments()
{
    if (segments->Count() == 0 || !Alive(segments->At(0)))
        return;
    DorodEngine::Transform_o* head = segments->At(0);
    const float a = targetAngle * 0.017453292f;
    GameUtil_o::RotateTowardsTargetWorld(head, 1.0f, Vector3_v{std::cos(a) * 2.7f, std::sin(a) * 2.7f, 0.0f});
    const Vector3_v euler = head->eulerAngles();
    for (int32_t i = 1; i < segments->Count(); ++i)
        if (Alive(segments->At(i)))
            segments->At(i)->set_eulerAngles(euler);
}

// Shared by the approach, dive, sweep and chase, so the spacing carries over from one state to the
// next. A respawn does not reset lastRoarTime.
void SerpentBoss_o::PeriodicSound()
{
    const float now = Now();
    if (now - lastRoarTime <= 2.5f)
        return;
    lastRoarTime = now;
    PlayEnemySound(roarSound);
}

// One weapon serves both shots of a pair, so it is put on the head and turned again before each.
void SerpentBoss_o::FireAt(float angle)
{
    if (!Alive(weaponTransform) || segments->Count() == 0 || !Alive(segments->At(0)))
        return;
    weaponTransform->set_position(segments->At(0)->position());
    weaponTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle});
    FireWeapon(weapon, get_gameObject());
}

void SerpentBoss_o::OnVolleyTick(int32_t k)
{
    if (k == 0)
        PlayEnemySound(volleySound);
    // Ticks 0 to 2 of each twelve fire: 14 % 12 = 2 still shoots, 15 % 12 = 3 does not.
    if (k % 12 > 2 || segments->Count() == 0 || !Alive(segments->At(0)))
        return;
    const float h = GameUtil_o::Angle360(segments->At(0)->position());
    FireAt(h);
    FireAt(h + 180.0f);
}

void SerpentBoss_o::EnterApproach()
{
    stateTime = Now();
    depth = 50.0f;
    phase = 0.0f;
    sweep = 500.0f;
    if (Alive(entity))
        entity->invulnerable = true;
    // Puts the segments at the start of the spiral at once, before the first update moves them.
    Place();
}

void SerpentBoss_o::UpdateApproach()
{
    const float dt = SerpentDt();
    depth -= speed * dt;
    // At speed 5 this is -125 degrees a second. No sign of sweep is needed, as the approach starts
    // with a positive one.
    phase += speed * -0.5f * 50.0f * dt;
    Place();
    OrientSegments();
    PeriodicSound();
    // The invulnerable flag also makes this block run once: clearing it keeps later frames of the
    // approach from stamping the time again.
    if (depth <= 6.0f && Alive(entity) && entity->invulnerable)
    {
        SerpentStampTime(true);
        entity->invulnerable = false;
        PlayEnemySound(warningSound);
    }
    if (depth <= -0.5f)
        SerpentGo(this, &machine, 3, "EnterRimStrike", "UpdateRimStrike");
}

void SerpentBoss_o::EnterDescent()
{
    stateTime = Now();
    PlayEnemySound(warningSound);
}

// The turn follows the side the spiral lies on: -125 degrees a second for a sweep of 500, +125 for
// -500. From depth 6 the strike comes after about 1.3 s.
void SerpentBoss_o::UpdateDescent()
{
    const float dt = SerpentDt();
    depth -= speed * dt;
    phase += speed * -0.5f * 50.0f * Mathf_v::Sign(sweep) * dt;
    Place();
    if (depth <= -0.5f)
        SerpentGo(this, &machine, 3, "EnterRimStrike", "UpdateRimStrike");
}

void SerpentBoss_o::EnterRimStrike()
{
    stateTime = Now();
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.1f);
    PlayEnemySound(strikeSound);
}

// Depth is held while the spiral keeps turning, so the head stays at the rim for just over 0.1 s.
void SerpentBoss_o::UpdateRimStrike()
{
    phase += speed * -0.5f * 50.0f * Mathf_v::Sign(sweep) * SerpentDt();
    Place();
    if (Now() - stateTime > 0.1f)
        SerpentGo(this, &machine, 4, "EnterDive", "UpdateDive");
}

void SerpentBoss_o::EnterDive()
{
    stateTime = Now();
    diveSpeed = 0.0f;
}

// Speeds up from rest to 7.5 in 0.375 s. Depth and phase both change sign against the descent, so
// the ratio stays 25 degrees per depth unit and the dive winds back along the same spiral.
void SerpentBoss_o::UpdateDive()
{
    const float dt = SerpentDt();
    diveSpeed = Mathf_v::MoveTowards(diveSpeed, speed * 1.5f, dt * 20.0f);
    depth += diveSpeed * dt;
    phase += diveSpeed * 0.5f * 50.0f * Mathf_v::Sign(sweep) * dt;
    Place();
    PeriodicSound();
    if (depth >= 6.0f)
        SerpentGo(this, &machine, 5, "EnterSweep", "UpdateSweep");
}

// The counter cycles 0, 1, 2: sweep 1 starts the volley, and sweep 2 leads straight to the
// descent.
void SerpentBoss_o::EnterSweep()
{
    stateTime = Now();
    sweepTarget = -sweep;
    attackCounter = (attackCounter + 1) % 3;
    if (attackCounter == 1)
    {
        TimerCallback_o* tick = static_cast<TimerCallback_o*>(
            vo::DelegateCreate(TimerCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnVolleyTick", 1)));
        volleyTimer->Start(12, 2, tick, 0.08f);
    }
}

void SerpentBoss_o::UpdateSweep()
{
    const float dt = SerpentDt();
    sweep = Mathf_v::MoveTowards(sweep, sweepTarget, speed * 1.5f * 100.0f * dt);
    // Uses the sign of sweepTarget because sweep itself passes through zero midway, which would
    // reverse the turn.
    phase += speed * 1.5f * -0.5f * 50.0f * Mathf_v::Sign(sweepTarget) * dt;
    Place();
    OrientSegments();
    PeriodicSound();
    if (attackCounter == 1)
        volleyTimer->Update();
    // An exact comparison works because MoveTowards returns the target itself once it is within
    // one step.
    if (sweep != sweepTarget)
        return;
    // The sweep takes 1000 / 750, about 1.33 s, but the volley's 24 ticks last about 1.92 s. Sweep
    // 1 therefore stays in this state, still turning, until the timer stops.
    if (attackCounter == 2)
        SerpentGo(this, &machine, 2, "EnterDescent", "UpdateDescent");
    else if (attackCounter == 0 || !volleyTimer->get_IsRunning())
        SerpentGo(this, &machine, 6, "EnterChase", "UpdateChase");
}

void SerpentBoss_o::EnterChase()
{
    stateTime = Now();
    // Counts only when no living unit is found, since UpdateChase otherwise overwrites the angle.
    targetAngle += 120.0f;
    FindTarget();
}

void SerpentBoss_o::UpdateChase()
{
    if (!Alive(target))
        FindTarget();
    if (Alive(target))
        targetAngle = target->AngleAt(0.0f);
    phase += speed * 1.5f * -0.5f * 50.0f * Mathf_v::Sign(sweepTarget) * SerpentDt();
    Place();
    OrientSegments();
    PeriodicSound();
    const float elapsed = Now() - stateTime;
    // The head's angle is phase itself, so this measures how far the head is from the side
    // opposite the target. With targetAngle 270 that side is 90, and a phase of 88 leaves a gap of
    // 2. DeltaAngle wraps, so phase may grow past a full turn.
    const float gap = std::fabs(Mathf_v::DeltaAngle(phase, targetAngle + Mathf_v::Sign(sweepTarget) * -180.0f));
    // At least one second of chase is kept even if the angle already fits, and four seconds end it
    // if it never does.
    if (elapsed >= 4.0f || (elapsed >= 1.0f && gap <= 3.0f))
        SerpentGo(this, &machine, 2, "EnterDescent", "UpdateDescent");
}
} // namespace SpaceShooter
