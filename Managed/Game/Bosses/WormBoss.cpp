/*
 * Runs a chained boss: a root point is steered toward a target and pooled segments trail behind
 * it. Awake hooks the entity's callbacks, so a spawn reaches Restart, which builds and lays out
 * the segments and enters the intro state; from then on Update drives the state machine. The
 * states pick targets through SetTarget and move the chain through Steer, sharing the root and the
 * segments list with the firing and explosion code. When the entity dies, the death state arms the
 * segments, which then count down and despawn by themselves, and later finishes the entity.
 */
#include "Managed/Game/Bosses/WormBoss.h"

#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

constexpr float kWormDegToRad = 0.017453292f;
constexpr float kWormRadToDeg = 57.29578f;
constexpr float kWormRingRadius = 4.05f;

void WormStampTime(bool started)
{
    GameLog_o::Log(vo::Format("WormBoss: boss time {0} at {1}", started ? "starts" : "ends", Now()));
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->MarkBossTime(started);
}

void WormLogState(const char* name)
{
    GameLog_o::Log(vo::Format("WormBoss: {0} at {1}", name, Now()));
}

// Measures degrees counter-clockwise from the positive x axis: 60 gives about (2.025, 3.507).
// Angles past a full turn need no wrapping, so 450 lands where 90 does.
Vector3_v WormOnRing(float degrees)
{
    const float a = degrees * kWormDegToRad;
    return Vector3_v{std::cos(a) * kWormRingRadius, std::sin(a) * kWormRingRadius, 0.0f};
}

// IWeapon's Fire(owner, position).
bool WormFireAt(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* owner, Vector3_v position)
{
    if (weapon == nullptr)
        return false;
    return vo::CallInterface<bool(DorodEngine::GameObject_o*, Vector3_v)>(weapon, IWeapon_o::vo_Class(), 6, owner,
                                                                           position);
}

void WormDespawn(DorodEngine::GameObject_o* object)
{
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(object);
    else
        DorodEngine::Object_o::Destroy(object);
}
} // namespace

// ---- WormSegment

void WormSegment_o::Disarm()
{
    armed = false;
}

// The delay becomes an absolute moment on the Now() clock, so a delay of 0 makes the segment
// explode at its next Update.
void WormSegment_o::Arm(int32_t count, float delay)
{
    const int32_t layer = DorodEngine::LayerMask_v::NameToLayer(vo_GetStatics()->spentLayerName);
    if (layer >= 0)
        get_gameObject()->set_layer(layer);
    explosionTime = Now() + delay;
    armed = true;
    pickupCount = count;
}

void WormSegment_o::Update()
{
    if (!armed || Now() < explosionTime)
        return;
    DorodEngine::GameObject_o* own = get_gameObject();
    if (Alive(deathAction))
        deathAction->Run(own);
    if (pickupCount > 0 && Singleton<GameDirector_o>::get_Exists())
    {
        RootPrefabs_o* refs = Singleton<GameDirector_o>::get_Instance()->get_SceneRefs();
        if (refs != nullptr && Alive(refs->pickupPrefab))
            GameEntity_o::SpawnAtObject(own, refs->pickupPrefab, pickupCount);
    }
    // Cleared before the object goes back to the pool, so that a reused segment does not start out
    // armed with an old time.
    armed = false;
    WormDespawn(own);
}

// ---- WormBoss

void WormBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
    {
        // Combine keeps handlers already on the entity. Each handler is looked up by name and
        // argument count, so renaming one means changing the string here too.
        entity->onSpawned = SpawnCallback_o::Combine(
            entity->onSpawned, SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSpawned", 0)));
        entity->onDamaged = EntityCallback_o::Combine(
            entity->onDamaged, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDamaged", 1)));
        entity->onDied = EntityCallback_o::Combine(
            entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDied", 1)));
        entity->canDie = DeathCheck_o::Combine(
            entity->canDie, DeathCheck_o::New(this, vo::ClassGetMethod(vo_Class(), "CanDie", 0)));
    }
    if (Alive(weaponObject))
        weapon = weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
    segments = WormTransformList::New();
    if (!Alive(root))
    {
        auto* point = vo::New<DorodEngine::GameObject_o>(VO_LITERAL("WormRoot"));
        root = point->get_transform();
        root->SetParent(get_transform());
    }
}

void WormBoss_o::Start()
{
    motor = vo::New<SteeringMotion_o>(speed, 0.0f, 0.0f, 6.0f, -90.0f);
}

void WormBoss_o::OnDisable()
{
    ClearSegments();
}

void WormBoss_o::Update()
{
    if (machine != nullptr)
        machine->Update();
    if (hitFlash != nullptr)
        hitFlash->Update();
}

void WormBoss_o::OnSpawned()
{
    Restart();
}

// Order matters: the segments must exist before the first can become the effect anchor, and the
// root must be at its start before LayOutSegments reads its place and rotation.
void WormBoss_o::Restart()
{
    BuildSegments();
    if (Alive(entity))
        entity->effectAnchor = segments->Count() > 0 && Alive(segments->At(0)) ? segments->At(0)->get_gameObject()
                                                                                : get_gameObject();
    root->set_eulerAngles(Vector3_v{0.0f, 0.0f, 0.0f});
    root->set_position(startPoint);
    // With the target on the root itself AtTarget holds at once, so the intro's first step is due
    // whatever lastStep was left at.
    target = root->position();
    LayOutSegments(spacing);
    StartStateMachine();
}

void WormBoss_o::ClearSegments()
{
    if (segments != nullptr)
        segments->Clear();
}

// Appends to segments, so the list must be empty beforehand, as ClearSegments leaves it. A failed
// prefab or spawn is skipped; the list is then shorter than segmentCount and the chain has no gap,
// since LayOutSegments places by list index.
void WormBoss_o::BuildSegments()
{
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (pool == nullptr)
    {
        GameLog_o::LogError(VO_LITERAL("WormBoss: no object pool; the boss has no segments"));
        return;
    }
    auto* objects = vo::List<DorodEngine::GameObject_o*>::New();
    DorodEngine::Transform_o* own = get_transform();
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        DorodEngine::GameObject_o* prefab = i == 0 ? headPrefab : (i == segmentCount - 1 ? tailPrefab : bodyPrefab);
        if (!Alive(prefab))
        {
            GameLog_o::LogError(vo::Format("WormBoss: segment {0} has no prefab", i));
            continue;
        }
        DorodEngine::GameObject_o* segment = pool->Spawn(prefab);
        if (!Alive(segment))
            continue;
        segment->get_transform()->SetParent(own);
        objects->Add(segment);
        segments->Add(segment->get_transform());
    }
    auto* flashed = vo::Array<DorodEngine::GameObject_o*>::New(objects->Count());
    for (int32_t i = 0; i < objects->Count(); ++i)
        flashed->Data()[i] = objects->At(i);
    hitFlash = vo::New<HitFlash_o>(get_gameObject());
    hitFlash->AddRenderersOf(flashed);
}

// Sets the segments in a straight line toward negative x: from a root at -6 with a spacing of 0.3,
// segment 2 goes to -6.6. The tiny z step gives each its own depth, which FollowChain keeps.
void WormBoss_o::LayOutSegments(float x)
{
    const Vector3_v at = root->position();
    const DorodEngine::Quaternion_v turn = root->rotation();
    for (int32_t i = 0; i < segments->Count(); ++i)
    {
        DorodEngine::Transform_o* segment = segments->At(i);
        if (!Alive(segment))
            continue;
        segment->get_gameObject()->SetActive(true);
        const float f = static_cast<float>(i);
        segment->set_position(Vector3_v{at.x - f * x, at.y, at.z + f * 0.001f});
        segment->set_rotation(turn);
    }
}

// Works from head to tail, because each segment is placed relative to the new position of the one
// before it. A segment is pointed at its leader, turned further by 0.9 of the leader's own turn
// this frame, then set at distance a behind it along that angle. If the leader turned by 10
// degrees, 9 are added. Missing segments are skipped and the next one follows the last placed.
void WormBoss_o::FollowChain(float a)
{
    Vector3_v previous = root->position();
    float bend = 0.0f;
    for (int32_t i = 0; i < segments->Count(); ++i)
    {
        DorodEngine::Transform_o* segment = segments->At(i);
        if (!Alive(segment))
            continue;
        const Vector3_v p = segment->position();
        float dx = previous.x - p.x;
        float dy = previous.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A segment lying on its leader has no direction to normalise; the zeroed dx and dy make
        // atan2 return 0, so the bend alone sets the angle.
        if (length > 1e-5f)
        {
            dx /= length;
            dy /= length;
        }
        else
        {
            dx = dy = 0.0f;
        }
        const float angle = bend * 0.9f + std::atan2(dy, dx) * kWormRadToDeg;
        const float r = angle * kWormDegToRad;
        const Vector3_v placed{previous.x - std::cos(r) * a, previous.y - std::sin(r) * a, p.z};
        const float oldZ = segment->eulerAngles().z;
        // fmod keeps the sign of its input, so a second pass brings the difference into 0 to 360:
        // -520 becomes -160, then 200. DeltaAngle makes that the shorter signed turn, -160, for
        // the next segment.
        const float turn = std::fmod(std::fmod(angle - oldZ, 360.0f) + 360.0f, 360.0f);
        bend = DorodEngine::Mathf_v::DeltaAngle(0.0f, turn);
        segment->set_position(placed);
        segment->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle});
        previous = placed;
    }
}

// The root moves first, so the chain closes up on its position of this frame and not the last one.
void WormBoss_o::Steer()
{
    if (motor != nullptr)
        motor->Step(root->get_gameObject(), target.x, target.y, target.z);
    FollowChain(spacing);
}

bool WormBoss_o::AtTarget()
{
    return Vector3_v::Distance(target, root->position()) < 0.4f;
}

void WormBoss_o::SetTarget(Vector3_v p)
{
    target = p;
}

int32_t WormBoss_o::SegmentCount()
{
    return segments != nullptr ? segments->Count() : 0;
}

void WormBoss_o::PerformTransition(int32_t id)
{
    if (machine != nullptr)
        machine->PerformTransition(id);
}

// The interval is kept across calls, so a state can call this each frame. lastVolley is stamped
// only after the checks pass, so a call without segments does not use up the interval.
void WormBoss_o::FireSpread(int32_t n, float interval)
{
    if (weapon == nullptr || !Alive(weaponObject))
        return;
    const float now = Now();
    if (now - lastVolley < interval)
        return;
    const int32_t count = SegmentCount();
    // No segments, nowhere to fire from.
    if (count < 1 || n < 1)
        return;
    lastVolley = now;
    DorodEngine::Transform_o* gun = weaponObject->get_transform();
    for (int32_t i = 0; i < n; ++i)
    {
        // Spreads the shots evenly from the head, rounding to the nearest index: 30 segments and 5
        // shots give 0, 6, 12, 18 and 24.
        int32_t k = static_cast<int32_t>(static_cast<float>(count) / static_cast<float>(n) * static_cast<float>(i) + 0.5f);
        // With more shots than segments the rounding can pass the end: 2 segments and 5 shots give
        // 2 for the last shot, which becomes 1.
        k = std::clamp(k, 0, count - 1);
        DorodEngine::Transform_o* from = segments->At(k);
        if (!Alive(from))
            continue;
        // One gun serves the whole body: it is moved to the segment and turned to its angle before
        // each shot.
        gun->set_position(from->position());
        gun->set_eulerAngles(Vector3_v{0.0f, 0.0f, from->eulerAngles().z});
        WormFireAt(weapon, get_gameObject(), Vector3_v{0.0f, 0.0f, 0.0f});
    }
}

void WormBoss_o::ExplodeSegments(float interval)
{
    const int32_t count = SegmentCount();
    int32_t inside = 0;
    for (int32_t j = 0; j < count; ++j)
    {
        DorodEngine::Transform_o* segment = segments->At(j);
        if (!Alive(segment))
            continue;
        WormSegment_o* part = segment->GetComponent<WormSegment_o>();
        if (!Alive(part))
            continue;
        const Vector3_v p = segment->position();
        part->inside = std::sqrt(p.x * p.x + p.y * p.y) < 2.16f;
        if (part->inside)
            ++inside;
    }
    // The whole chain's worth is split among the inside segments: a scoreValue of 10, 30 segments
    // and 12 inside give 25 each. The 64-bit product keeps the multiplication from overflowing.
    // The division drops the remainder, so 7 inside get 42 each, 294 in total.
    const int32_t share = inside > 0 ? static_cast<int32_t>(static_cast<int64_t>(scoreValue) * count / inside) : 0;
    for (int32_t j = 0; j < count; ++j)
    {
        DorodEngine::Transform_o* segment = segments->At(j);
        if (Alive(segment))
        {
            WormSegment_o* part = segment->GetComponent<WormSegment_o>();
            if (Alive(part))
            {
                // A share of 0 means that no segment was inside, and each then carries scoreValue
                // itself; a scoreValue of 0 also comes here and gives 0.
                const int32_t pickups = share == 0 ? scoreValue : (part->inside ? share : 0);
                part->Arm(pickups, static_cast<float>(count - 1 - j) * interval);
            }
            else
            {
                WormDespawn(segment->get_gameObject());
            }
        }
        // Set to null, not removed, so SegmentCount stays the same while FollowChain and CanDie
        // skip the entry. The boss no longer moves the armed segments.
        segments->At(j) = nullptr;
    }
}

// The machine and its states are built once and reused by later restarts, so fields that OnEnter
// does not reset, such as the circle's angle, carry over.
void WormBoss_o::StartStateMachine()
{
    if (machine == nullptr)
    {
        machine = vo::New<UnitStateMachine_o>();
        UnitState_o* intro = vo::New<WormIntroState_o>(this);
        intro->AddTransition(2, 2);
        intro->AddTransition(3, 3);
        intro->AddTransition(4, 4);
        UnitState_o* chase = vo::New<WormChaseState_o>(this);
        chase->AddTransition(3, 3);
        chase->AddTransition(4, 4);
        UnitState_o* circle = vo::New<WormCircleState_o>(this);
        circle->AddTransition(2, 2);
        circle->AddTransition(4, 4);
        UnitState_o* death = vo::New<WormDeathState_o>(this);
        machine->AddState(intro);
        machine->AddState(chase);
        machine->AddState(circle);
        machine->AddState(death);
    }
    machine->ChangeState(1);
}

void WormBoss_o::OnDamaged(IEntityLink_o*)
{
    if (hitFlash != nullptr)
        hitFlash->Flash();
}

void WormBoss_o::OnDied(IEntityLink_o*)
{
    PerformTransition(4);
    WormStampTime(false);
}

// The front half rounds down: 30 segments check indexes 0 to 14. Exactly 2.7 still passes, and
// missing segments are skipped, so with no segments the hit points alone decide.
bool WormBoss_o::CanDie()
{
    if (!Alive(entity) || entity->hitPoints <= 0)
        return false;
    const int32_t half = SegmentCount() / 2;
    for (int32_t i = 0; i < half; ++i)
    {
        DorodEngine::Transform_o* segment = segments->At(i);
        if (!Alive(segment))
            continue;
        if (segment->position().magnitude() > 2.7f)
            return false;
    }
    return true;
}

void WormBoss_o::PlaySound(vo::Vo2ZozString* path)
{
    PlayEnemySound(path);
}

// ---- the states

bool WormState_o::StepDue(float stepTime)
{
    return boss->AtTarget() || Now() - lastStep > stepTime;
}

// 1: the intro lap outside the rim.
void WormIntroState_o::Constructor(WormBoss_o* owner)
{
    boss = owner;
    set_Id(1);
    waypoints = vo::Array<Vector3_v>::New(8);
    for (int32_t i = 0; i < 8; ++i)
        waypoints->Data()[i] = WormOnRing(450.0f - 30.0f * static_cast<float>(i));
}

void WormIntroState_o::OnEnter()
{
    WormLogState("intro");
    stepIndex = 0;
    if (Alive(boss->entity))
        boss->entity->invulnerable = true;
    boss->PlaySound(boss->introSound);
}

void WormIntroState_o::OnLeave()
{
    if (Alive(boss->entity))
        boss->entity->invulnerable = false;
    WormStampTime(true);
    boss->PlaySound(boss->turnSound);
}

// stepIndex reaches 8 as soon as the last waypoint is handed out, so the due test is needed too:
// it gives the root time to get there before the chase.
void WormIntroState_o::CheckTransitions()
{
    if (StepDue(3.0f) && stepIndex >= static_cast<int32_t>(waypoints->maxLength))
        boss->PerformTransition(2);
}

void WormIntroState_o::Tick()
{
    if (StepDue(3.0f))
    {
        lastStep = Now();
        if (stepIndex % 3 == 0)
            boss->PlaySound(boss->stepSound);
        boss->SetTarget(waypoints->Data()[stepIndex % static_cast<int32_t>(waypoints->maxLength)]);
        stepIndex += 1;
    }
    boss->Steer();
}

// 2: the chase.
void WormChaseState_o::Constructor(WormBoss_o* owner)
{
    boss = owner;
    set_Id(2);
    waypoints = vo::Array<Vector3_v>::New(4);
    Vector3_v* w = waypoints->Data();
    w[0] = Vector3_v{-2.7f, 0.0f, 0.0f};
    w[1] = Vector3_v{0.0f, 2.7f, 0.0f};
    w[2] = Vector3_v{2.7f, 0.0f, 0.0f};
    w[3] = Vector3_v{0.0f, -2.7f, 0.0f};
}

// A lastStep of 0 makes the first step due at once when the clock is past 1 s.
void WormChaseState_o::OnEnter()
{
    WormLogState("chase");
    stateStart = Now();
    lastStep = 0.0f;
    stepCount = 0;
    waypointIndex = 0;
    registry = UnitRegistry_o::get_Current();
}

void WormChaseState_o::CheckTransitions()
{
    if (boss->circlingEnabled && Now() - stateStart > 18.0f)
        boss->PerformTransition(3);
}

// The mod 5 test comes first, so step 6, also a multiple of 3, aims ahead of the unit and not at
// the centre. Steps 0 to 6 give centre, ahead, unit, centre, unit, unit, ahead.
Vector3_v WormChaseState_o::NextTarget(int32_t c)
{
    GameUnit_o* unit = nullptr;
    if (c % 5 == 1)
    {
        unit = Alive(registry) ? registry->FindFirst() : nullptr;
        if (Alive(unit))
            return unit->DirectionAt(1.2f);
    }
    else if (c % 3 == 0)
    {
        return Vector3_v{0.0f, 0.0f, 0.0f};
    }
    else
    {
        unit = Alive(registry) ? registry->FindFirst() : nullptr;
        if (Alive(unit))
            return unit->get_transform()->position();
    }
    const Vector3_v next = waypoints->Data()[waypointIndex % static_cast<int32_t>(waypoints->maxLength)];
    waypointIndex = (waypointIndex + 1) % static_cast<int32_t>(waypoints->maxLength);
    return next;
}

void WormChaseState_o::Tick()
{
    if (StepDue(1.0f))
    {
        lastStep = Now();
        boss->SetTarget(NextTarget(stepCount));
        if (stepCount % 2 == 1)
            boss->PlaySound(boss->turnSound);
        stepCount += 1;
    }
    boss->Steer();
}

// 3: circling with spreads from along the body.
void WormCircleState_o::Constructor(WormBoss_o* owner)
{
    boss = owner;
    set_Id(3);
}

// The sign is flipped before the lap, so the initial 1 becomes -1 and the first lap lowers the
// angle.
void WormCircleState_o::OnEnter()
{
    WormLogState("circle");
    direction = -direction;
    boss->SetTarget(WormOnRing(angle));
    stateStart = lastStep = Now();
    stepCount = 0;
    boss->PlaySound(boss->turnSound);
}

void WormCircleState_o::OnLeave()
{
    boss->PlaySound(boss->turnSound);
}

void WormCircleState_o::CheckTransitions()
{
    if (Now() - stateStart > 10.0f)
        boss->PerformTransition(2);
}

void WormCircleState_o::Tick()
{
    if (StepDue(3.0f))
    {
        lastStep = Now();
        // The target is set before the angle advances, so the first step repeats the point OnEnter
        // chose: 90, then 60, then 30.
        boss->SetTarget(WormOnRing(angle));
        angle += direction * 30.0f;
        if (stepCount % 3 == 0)
            boss->PlaySound(boss->stepSound);
        stepCount += 1;
    }
    if (Now() - stateStart > 3.5f)
        boss->FireSpread(5, 1.4f);
    boss->Steer();
}

// 4: the death, the segments exploding from the tail.
void WormDeathState_o::Constructor(WormBoss_o* owner)
{
    boss = owner;
    set_Id(4);
}

void WormDeathState_o::OnEnter()
{
    WormLogState("death");
    timer = 5.5f;
    finished = false;
    const int32_t count = boss->SegmentCount();
    // The cap keeps long chains inside the 5.5 s timer: 30 segments go 0.15 s apart, the head last
    // at 4.35 s, while 50 go 0.1 s apart and end at 4.9 s.
    if (count - 1 > 0)
        boss->ExplodeSegments(std::min(5.0f / static_cast<float>(count), 0.15f));
    boss->PlaySound(boss->deathSound);
}

void WormDeathState_o::CheckTransitions() {}

void WormDeathState_o::Tick()
{
    timer -= DorodEngine::Time_o::get_deltaTime();
    // The timer stays below 0 on later frames, so the flag is what makes Finish run once per
    // death.
    if (timer <= 0.0f && !finished)
    {
        finished = true;
        if (Alive(boss->entity))
            boss->entity->Finish();
    }
    boss->Steer();
}
} // namespace SpaceShooter
