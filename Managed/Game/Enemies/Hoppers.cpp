/*
 * Runs three enemy behaviours whose Update drives a state machine, with the state methods bound by
 * name. Begin starts a life, reached from the spawn message or from Start, and begun keeps Start
 * from doing it a second time. HoppingShooter and BurstFlier change the entity's tube position and
 * apply it to the transform, so the two agree. RimHopper does so only while rising; its hops move
 * the transform directly. Weapons, curves and animators are optional and tested before use, so an
 * enemy lacking them still runs its states.
 */
#include "Managed/Game/Enemies/Hoppers.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

constexpr float kHopStartDepth = 25.446903f;
constexpr float kHopSink = 1.6964601f;
// Equal to the length of a hop in degrees, which makes a hop last one second.
constexpr float kHopTurnRate = 120.0f;

// A dead holder or component becomes a plain null, so callers can test the stored weapon against
// null alone.
vo::Vo2ZozObject* HopperWeapon(DorodEngine::GameObject_o* holder)
{
    if (!Alive(holder))
        return nullptr;
    DorodEngine::Component_o* found = holder->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
    return Alive(found) ? found : nullptr;
}

void HopperTrigger(DorodEngine::Animator_o* animator, const char* name)
{
    if (Alive(animator))
        animator->SetTrigger(vo::StringNew(name));
}

// A curve flown from the entity's angle; no curve: finished at once.
bool FlyCurve(CurveUtil_o* curve, GameEntity_o* e, DorodEngine::Transform_o* t)
{
    if (curve == nullptr)
        return true;
    curve->Apply(&e->position);
    // Applied before the finish test, so the curve's last point is shown too. The curve must have
    // had its Begin, which the Enter methods give it.
    e->position.ApplyTo(t, true);
    return curve->IsFinished();
}
// The action's own Run, through its virtual slot.
void RunBurstAction(EntityAction_o* action, DorodEngine::GameObject_o* target)
{
    static const vo::MethodInfo* const s_Run =
        vo::FindMethod<void(DorodEngine::GameObject_o*)>(EntityAction_o::vo_Class(), "Run");
    vo::CallVirtual<void(DorodEngine::GameObject_o*)>(action, s_Run, target);
}
} // namespace

// A pooled object begins on its spawn message; if that comes before Start, begun makes Start do
// nothing. OnDisable clears the flag for the next life.
#define DOROD_HOPPER_DEFINE(Class)           \
    void Class##_o::OnSpawned() { Begin(); } \
    void Class##_o::Start()                  \
    {                                        \
        if (!begun)                          \
            Begin();                         \
    }                                        \
    void Class##_o::OnDisable() { begun = false; }

DOROD_HOPPER_DEFINE(HoppingShooter)
DOROD_HOPPER_DEFINE(BurstFlier)
DOROD_HOPPER_DEFINE(RimHopper)
#undef DOROD_HOPPER_DEFINE

// ---- HoppingShooter

void HoppingShooter_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(weaponObject))
        weapon = HopperWeapon(weaponObject);
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
}

DorodEngine::Transform_o* HoppingShooter_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void HoppingShooter_o::Begin()
{
    begun = true;
    if (!Alive(entity))
        return;
    // The angle is left as it is, since the entry curve begins from it.
    entity->position.depth = kHopStartDepth;
    entity->position.radius = kRimRadius;
    machine.SetState(Action(this, "EnterEntering"), Action(this, "UpdateEntering"));
}

void HoppingShooter_o::Update()
{
    if (Alive(entity))
        machine.Update();
}

void HoppingShooter_o::EnterEntering()
{
    if (enterCurve != nullptr)
        enterCurve->Begin(entity->position.angle);
    // Flies one step on entry already, so the transform is moved before the first UpdateEntering,
    // which alone tests the result.
    FlyCurve(enterCurve, entity, get_CachedTransform());
}

void HoppingShooter_o::UpdateEntering()
{
    if (FlyCurve(enterCurve, entity, get_CachedTransform()))
        machine.SetState(Action(this, "EnterHopping"), Action(this, "UpdateHopping"));
}

void HoppingShooter_o::EnterHopping()
{
    const float angle = entity->position.angle;
    // Either target is less than half a turn away, so MoveTowardsAngle, which takes the shorter
    // way, keeps the direction: from 300 to 420 it runs up through 360.
    targetAngle = fireWhileMoving ? GameUtil_o::NormalizeAngle(angle - 120.0f) : angle + 120.0f;
    // Counted from the depth reached, as the last hop ended on its angle, short of its depth
    // target.
    targetDepth = entity->position.depth + kHopSink;
}

void HoppingShooter_o::UpdateHopping()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    TubeCoord_v& p = entity->position;
    p.angle = DorodEngine::Mathf_v::MoveTowardsAngle(p.angle, targetAngle, kHopTurnRate * dt);
    p.depth = DorodEngine::Mathf_v::MoveTowards(p.depth, targetDepth, dt);
    p.ApplyTo(get_CachedTransform(), true);
    if (fireWhileMoving && weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
    // A hop always ends in a rest, so that fireWhileMoving chooses between
    // firing on the move and firing at rest.
    if (GameUtil_o::AnglesEqual(p.angle, targetAngle))
        machine.SetState(Action(this, "EnterResting"), Action(this, "UpdateResting"));
}

void HoppingShooter_o::EnterResting()
{
    stateTime = Now();
}

void HoppingShooter_o::UpdateResting()
{
    if (!fireWhileMoving && weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
    if (Now() - stateTime >= 1.0f)
        machine.SetState(Action(this, "EnterHopping"), Action(this, "UpdateHopping"));
}

void HoppingShooter_o::EnterAttacking()
{
    // Absolute times: entered at 10, it fires from 11.5 to 11.8 and hops again at 12.
    fireStart = Now() + 1.5f;
    fireEnd = fireStart + 0.3f;
    attackEnd = fireEnd + 0.2f;
    secondTriggerPending = true;
    HopperTrigger(animator, "Attack");
}

void HoppingShooter_o::UpdateAttacking()
{
    const float now = Now();
    if (now < fireStart)
        return;
    if (now < fireEnd)
    {
        if (weapon != nullptr)
            FireWeapon(weapon, get_gameObject());
        return;
    }
    if (now < attackEnd)
    {
        // The flag sends the trigger once although this branch runs every frame of the last 0.2 s.
        if (secondTriggerPending)
        {
            secondTriggerPending = false;
            HopperTrigger(animator, "AttackEnd");
        }
        return;
    }
    machine.SetState(Action(this, "EnterHopping"), Action(this, "UpdateHopping"));
}

void HoppingShooter_o::EnterExiting()
{
    if (exitCurve != nullptr)
        exitCurve->Begin(entity->position.angle);
}

void HoppingShooter_o::UpdateExiting()
{
    if (!FlyCurve(exitCurve, entity, get_CachedTransform()))
        return;
    // Cleared first, so Leave isn't called again on the next frame.
    machine.Clear();
    entity->Leave();
}

// ---- BurstFlier

void BurstFlier_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    cachedTransform = get_transform();
    if (Alive(weaponObject))
        weapon = HopperWeapon(weaponObject);
}

void BurstFlier_o::Begin()
{
    begun = true;
    // A lifetime of 0 bursts on the first Update.
    deadline = Now() + lifetime;
    if (Alive(entity))
        machine.SetState(Action(this, "EnterFlight"), Action(this, "UpdateFlight"));
}

void BurstFlier_o::EnterFlight()
{
    if (path != nullptr)
        path->Begin(entity->position.angle);
    FlyCurve(path, entity, cachedTransform);
}

void BurstFlier_o::UpdateFlight()
{
    FlyCurve(path, entity, cachedTransform);
}

void BurstFlier_o::Update()
{
    // Flies before testing the deadline, so the burst goes off from this frame's position.
    machine.Update();
    // begun: one burst a life, though the entity waits for its late step.
    if (!begun || !Alive(entity) || entity->hitPoints < 1 || Now() < deadline)
        return;
    begun = false;
    FireBurst();
    EntityData_o* data = entity->entityData;
    if (data != nullptr && Alive(data->deathAction))
        RunBurstAction(data->deathAction, get_gameObject());
    machine.Clear();
    entity->Leave();
}

void BurstFlier_o::FireBurst()
{
    for (int32_t k = 0; k < 8; ++k)
    {
        if (Alive(weaponObject))
        {
            DorodEngine::Transform_o* t = weaponObject->get_transform();
            const Vector3_v e = t->localEulerAngles();
            // Only z is changed, and it is set outright: the 315 degrees left from one burst don't
            // shift the next.
            t->set_localEulerAngles(GameUtil_o::Vector3Of(e.x, e.y, 45.0f * static_cast<float>(k)));
        }
        if (weapon != nullptr)
            FireWeapon(weapon, get_gameObject());
    }
}

// ---- RimHopper

void RimHopper_o::Awake()
{
    cachedTransform = get_transform();
    entity = GetComponent<GameEntity_o>();
}

void RimHopper_o::Begin()
{
    begun = true;
    DorodEngine::Transform_o* parent = cachedTransform->get_parent();
    if (!Alive(emitter) && Alive(parent))
    {
        emitter = SoundEmitter_o::Attach(parent, hopSound);
        if (Alive(emitter) && Alive(emitter->cachedTransform))
            emitter->cachedTransform->set_position(GameUtil_o::Vector3Of(0.0f, 0.0f, cachedTransform->position().z));
    }
    if (!Alive(emitter))
        emitter = nullptr;
    if (Alive(entity))
        machine.SetState(Action(this, "EnterRise"), Action(this, "UpdateRise"));
}

void RimHopper_o::Update()
{
    machine.Update();
}

float RimHopper_o::HopSpeedAt(float b, float f)
{
    // With hopSpeed 2 a hop starts at 1, passes its middle at 2.5 and ends at 4. A hop of no
    // length counts as ended instead of dividing by zero.
    return DorodEngine::Mathf_v::Lerp(hopSpeed * 2.0f, hopSpeed * 0.5f, f > 0.0f ? b / f : 0.0f);
}

void RimHopper_o::EnterRise()
{
    entity->position.depth = kHopStartDepth;
    entity->position.radius = kRimRadius;
    entity->position.ApplyTo(cachedTransform, false);
    hopCount = 0;
}

void RimHopper_o::UpdateRise()
{
    TubeCoord_v& p = entity->position;
    // Faster far away: about 10.5 units a second at the start, 2 at the rim plane, some 5 s in
    // all.
    p.depth = DorodEngine::Mathf_v::MoveTowards(p.depth, 0.0f, (p.depth / 3.0f + 2.0f) * DorodEngine::Time_o::get_deltaTime());
    p.ApplyTo(cachedTransform, false);
    // The exact test works because MoveTowards returns the target itself once it is in reach.
    if (p.depth == 0.0f)
        machine.SetState(Action(this, "EnterHop"), Action(this, "UpdateHop"));
}

void RimHopper_o::EnterHop()
{
    const Vector3_v at = cachedTransform->position();
    // hopCount 0, 1 and 2 turn 120, 160 and 200 degrees: from angle 0 the hopper goes to 120, 280
    // and 480, which is 120 again.
    const float a = (GameUtil_o::Angle360(at) + 120.0f + static_cast<float>(hopCount % 3) * 40.0f) * 0.017453292f;
    const float reach = hops == hopCount + 1 ? 3.0f * kRimRadius : kRimRadius;
    targetPoint = GameUtil_o::Vector3Of(std::cos(a), std::sin(a), 0.0f) * reach;
    startPoint = at;
    if (entity->get_IsChainHead() && emitter != nullptr && Alive(emitter) && emitter->sound != nullptr)
        emitter->Play();
}

void RimHopper_o::UpdateHop()
{
    if (entity->get_IsChainHead() && emitter != nullptr && Alive(emitter) && Alive(emitter->cachedTransform))
        emitter->cachedTransform->set_position(GameUtil_o::Vector3Of(0.0f, 0.0f, cachedTransform->position().z));
    const Vector3_v at = cachedTransform->position();
    const float speed = HopSpeedAt(Vector3_v::Distance(at, targetPoint), Vector3_v::Distance(startPoint, targetPoint));
    const Vector3_v next = Vector3_v::MoveTowards(at, targetPoint, speed * DorodEngine::Time_o::get_deltaTime());
    cachedTransform->set_position(next);
    // Lerp clamps, so the scale is full from 2 units out: 1 on the rim, about 0.71 in the middle
    // of a 120-degree hop, 1.35 from the axis.
    const float s = DorodEngine::Mathf_v::Lerp(0.1f, 1.0f, next.magnitude() * 0.5f);
    cachedTransform->set_localScale(GameUtil_o::Vector3Of(s, s, s));
    if (!(next == targetPoint))
        return;
    // Raised before EnterHop runs again, which takes the turn and the last hop from it: with 12
    // hops, 11 marks the last.
    ++hopCount;
    if (hopCount == hops)
        machine.Clear();
    else
        machine.SetState(Action(this, "EnterHop"), Action(this, "UpdateHop"));
}
} // namespace SpaceShooter
