/*
 * Steers the head of a chained enemy by changing one polar coordinate and copying it to the
 * transform. Orders such as Hunt or Burst choose a state of moveMachine, which mainly sets the
 * angle, while diveMachine sets only the radius; both run in each Update, movement first. Turn,
 * pursuit and intercept clear the movement and then start a dive, so the angle holds still during
 * it, whereas a burst goes on circling through its dives. The end of a strike calls diveCallback,
 * which leads to the next targeting, the turn's completion or the burst's next dive. States and
 * callbacks are bound by method name, so renaming a method means changing its string here too.
 */
#include "Managed/Game/Enemies/OrbitHunter.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;

// Looks the method up by name with 0 parameters, so only a parameterless method of OrbitHunter can
// serve as a completion.
HunterCallback_o* HunterOwnCallback(OrbitHunter_o* self, const char* method)
{
    return static_cast<HunterCallback_o*>(vo::DelegateCreate(
        HunterCallback_o::vo_Class(), self, vo::ClassGetMethod(OrbitHunter_o::vo_Class(), method, 0)));
}

HunterTargetSelector_o* HunterSelector(OrbitHunter_o* self, const char* method)
{
    return static_cast<HunterTargetSelector_o*>(vo::DelegateCreate(
        HunterTargetSelector_o::vo_Class(), self, vo::ClassGetMethod(OrbitHunter_o::vo_Class(), method, 0)));
}

// A running phase: a per-frame action current or about to become so.
bool HunterMachineRuns(const StateMachine_v& machine)
{
    // pending counts as running because SetState may have been called without the state having
    // been entered yet; without it a second dive could replace the first.
    return machine.current != nullptr || machine.pending != nullptr;
}

// The time of a curve's last key; 0 without keys.
float HunterCurveLength(DorodEngine::AnimationCurve_o* curve)
{
    if (curve == nullptr)
        return 0.0f;
    const int32_t keys = curve->get_length();
    // Keys are ordered by time, so the last one marks the end of the curve.
    return keys > 0 ? curve->get_Item(keys - 1).get_time() : 0.0f;
}

// The time of the first key with the largest value above 0; 0 when none.
float HunterCurvePeak(DorodEngine::AnimationCurve_o* curve)
{
    if (curve == nullptr)
        return 0.0f;
    float best = 0.0f;
    float time = 0.0f;
    const int32_t keys = curve->get_length();
    for (int32_t i = 0; i < keys; ++i)
    {
        DorodEngine::Keyframe_v key = curve->get_Item(i);
        // The strict comparison keeps the earliest of equal peaks: keys of value 0.6, 1 and 1 at
        // times 0, 0.2 and 0.4 give 0.2. Only the keys are looked at, not the curve between them.
        if (key.get_value() > best)
        {
            best = key.get_value();
            time = key.get_time();
        }
    }
    return time;
}

void HunterCall(HunterCallback_o* callback)
{
    if (callback != nullptr)
        callback->Invoke();
}
} // namespace

void OrbitHunter_o::Awake()
{
    FindNeck();
}

void OrbitHunter_o::Start()
{
    Begin();
}

bool OrbitHunter_o::FindNeck()
{
    const int32_t count = bodyParts != nullptr ? bodyParts->Count() : 0;
    if (count < 2)
    {
        DorodEngine::Debug::LogError(
            vo::Concat("OrbitHunter: ", get_name(), " needs at least two body parts (it has ", count,
                       "); it is switched off"),
            this);
        // neck stays unset on this path, which also makes Update return before it touches the
        // machines.
        set_enabled(false);
        return false;
    }
    // The second to last entry: index 3 of five parts, index 0 of two.
    neck = bodyParts->At(count - 2);
    return true;
}

// Puts the run state back to its start and enters the coiled state, which lasts until an order
// such as Appear replaces it.
void OrbitHunter_o::Begin()
{
    registry = UnitRegistry_o::get_Current();
    minRadius = 1.62f;
    maxRadius = 2.7f;
    orbitSpeed = 120.0f;
    target = nullptr;
    // -1 makes the first NextTargeting turn away and dive before any unit is hunted.
    targetingMode = -1;
    waitingForDive = false;
    isDiving = false;
    isReady = false;
    cueTime = -1.0f;
    polar = TubeCoord_v{initialAngle, 1.62f, 0.0f};
    PlaceHead();
    moveMachine.SetState(EnemyAction(this, "EnterCoiled"), EnemyAction(this, "UpdateCoiled"));
}

// The order matters: the cue check follows the machines, so a cue they set to the current time
// sounds in the same frame, and the facing comes last because it needs the head's new position.
void OrbitHunter_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(neck))
        return;
    moveMachine.Update();
    diveMachine.Update();
    CheckCueSound();
    EnsureTarget();
    FaceAwayFromNeck();
}

void OrbitHunter_o::FaceAwayFromNeck()
{
    if (!DorodEngine::Object_o::op_Implicit(neck))
        return;
    DorodEngine::Transform_o* t = CachedTransform();
    const DorodEngine::Vector3_v head = t->position();
    const DorodEngine::Vector3_v back = neck->position();
    const DorodEngine::Vector3_v euler = t->eulerAngles();
    // Only z changes; it becomes the direction from the neck to the head, so the head points away
    // from its body.
    t->set_rotation(DorodEngine::Quaternion_v::Euler(
        euler.x, euler.y, GameUtil_o::Angle360(head.x - back.x, head.y - back.y)));
}

void OrbitHunter_o::Appear()
{
    // LayOutBody switched the parts' colliders off; this is where they come back on.
    SetPartsEnabled(true);
    // The completions of earlier orders are dropped, so a dive still under way ends without
    // calling back.
    turnCallback = nullptr;
    burstCallback = nullptr;
    diveCallback = nullptr;
    moveMachine.SetState(EnemyAction(this, "EnterApproach"), EnemyAction(this, "UpdateApproach"));
}

void OrbitHunter_o::TurnAway(HunterCallback_o* callback, float speed)
{
    diveSpeed = speed;
    turnCallback = nullptr;
    burstCallback = nullptr;
    diveCallback = nullptr;
    // Picks a goal in the half circle opposite the head: from angle 30 it lies between 120 and
    // 300.
    TurnTo(callback, GameUtil_o::NormalizeAngle(polar.angle + 180.0f + DorodEngine::Random_o::Range(-90.0f, 90.0f)));
}

void OrbitHunter_o::Hunt(float speed)
{
    diveSpeed = speed;
    turnCallback = nullptr;
    burstCallback = nullptr;
    diveCallback = nullptr;
    NextTargeting();
}

void OrbitHunter_o::Burst(HunterCallback_o* callback, float speed)
{
    diveSpeed = speed;
    burstCallback = callback;
    turnCallback = nullptr;
    diveCallback = nullptr;
    moveMachine.SetState(EnemyAction(this, "EnterBurst"), EnemyAction(this, "UpdateBurst"));
}

// Unlike TurnAway, keeps the current diveSpeed. The goal is stored before the state is set because
// EnterTurn and UpdateTurn read it from the field.
void OrbitHunter_o::TurnTo(HunterCallback_o* callback, float angle)
{
    turnGoal = angle;
    turnCallback = callback;
    moveMachine.SetState(EnemyAction(this, "EnterTurn"), EnemyAction(this, "UpdateTurn"));
}

void OrbitHunter_o::SetCueDelay(float seconds)
{
    cueTime = DorodEngine::Time_o::get_time() + seconds;
}

GameUnit_o* OrbitHunter_o::get_Target()
{
    return target;
}
void OrbitHunter_o::set_Target(GameUnit_o* value)
{
    target = value;
}
float OrbitHunter_o::get_TargetAngle()
{
    return targetAngle;
}
void OrbitHunter_o::set_TargetAngle(float value)
{
    targetAngle = value;
}
// Turns true once the approach has caught up with its drifting angle, and stays so until Begin, a
// new approach or set_IsReady changes it.
bool OrbitHunter_o::get_IsReady()
{
    return isReady;
}
void OrbitHunter_o::set_IsReady(bool value)
{
    isReady = value;
}
// True during the strike only; the wind-up before it does not count.
bool OrbitHunter_o::get_IsDiving()
{
    return isDiving;
}
void OrbitHunter_o::set_IsDiving(bool value)
{
    isDiving = value;
}

bool OrbitHunter_o::HasLiveTarget()
{
    return DorodEngine::Object_o::op_Implicit(target) && target->get_IsAlive();
}

void OrbitHunter_o::EnsureTarget()
{
    // selector is null until NextTargeting has chosen one, so before that a target set from
    // outside is left alone. Later a dead target is replaced, by null if no unit is alive.
    if (!HasLiveTarget() && selector != nullptr)
        target = selector->Invoke();
}

GameUnit_o* OrbitHunter_o::SelectClosestByAngle()
{
    if (!DorodEngine::Object_o::op_Implicit(registry))
        return nullptr;
    // Larger than any angle difference, which is at most 180, so the first live unit is always
    // accepted. With the head at 350 and units at 10 and 300, the differences are 20 and 50 and
    // the unit at 10 wins; a tie goes to slot 0.
    float best = 380.0f;
    GameUnit_o* found = nullptr;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        GameUnit_o* unit = registry->GetAt(slot);
        if (unit == nullptr || unit->hitPoints <= 0)
            continue;
        const float d = std::fabs(Mathf_v::DeltaAngle(unit->orbit.angle, polar.angle));
        if (d < best)
        {
            best = d;
            found = unit;
        }
    }
    return found;
}

GameUnit_o* OrbitHunter_o::SelectRandom()
{
    if (!DorodEngine::Object_o::op_Implicit(registry))
        return nullptr;
    const int32_t r = DorodEngine::Random_o::Range(0, 99);
    // The parity of r says which slot is tried first and the other is the fallback: r = 7 tries
    // slot 1, then slot 0. A lone live unit is therefore always found.
    for (int32_t slot : {r % 2, (r + 1) % 2})
    {
        GameUnit_o* unit = registry->GetAt(slot);
        if (unit != nullptr && unit->hitPoints > 0)
            return unit;
    }
    return nullptr;
}

// Chooses the next hunting move and serves as its own completion, which keeps the hunt going. From
// -1 the modes run: turn away, closest unit with pursuit, random unit with intercept, closest
// again. The mode advances even when no live unit was found and the hunter turns away instead.
void OrbitHunter_o::NextTargeting()
{
    const int32_t mode = targetingMode;
    if (mode == 0)
        selector = HunterSelector(this, "SelectClosestByAngle");
    else if (mode == 1)
        selector = HunterSelector(this, "SelectRandom");
    if (selector != nullptr)
        target = selector->Invoke();
    if (mode != -1 && HasLiveTarget())
    {
        if (mode == 0)
            moveMachine.SetState(EnemyAction(this, "EnterPursuit"), EnemyAction(this, "UpdatePursuit"));
        else
            moveMachine.SetState(EnemyAction(this, "EnterIntercept"), EnemyAction(this, "UpdateIntercept"));
    }
    else
        TurnAway(HunterOwnCallback(this, "NextTargeting"), diveSpeed);
    // C's remainder keeps the dividend's sign: -1 becomes 0.
    targetingMode = (mode + 1) % 2;
}

void OrbitHunter_o::StartDive(HunterCallback_o* completion)
{
    // A refused call does not store its completion; the running dive keeps its own.
    if (HunterMachineRuns(diveMachine))
        return;
    diveCallback = completion;
    diveMachine.SetState(EnemyAction(this, "EnterWindUp"), EnemyAction(this, "UpdateWindUp"));
}

void OrbitHunter_o::CheckCueSound()
{
    if (cueTime >= 0.0f && DorodEngine::Time_o::get_time() >= cueTime)
    {
        // A negative time means no cue is due, so resetting it here makes each cue play once.
        cueTime = -1.0f;
        PlayEnemySound(cueSound);
    }
}

DorodEngine::Transform_o* OrbitHunter_o::CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

// Writes polar to the transform; a change to polar shows only after this call.
void OrbitHunter_o::PlaceHead()
{
    GameUtil_o::CopyPosition(polar, CachedTransform(), false);
}

void OrbitHunter_o::SetLayerNamed(vo::Vo2ZozString* name)
{
    const int32_t layer = DorodEngine::LayerMask_v::NameToLayer(name);
    // A negative index means the name has no layer, and the object then keeps the one it has. The
    // body parts' layers are not touched.
    if (layer >= 0)
        get_gameObject()->set_layer(layer);
}

void OrbitHunter_o::SetPartsEnabled(bool value)
{
    for (int32_t i = 0; i < bodyParts->Count(); ++i)
    {
        DorodEngine::Transform_o* part = bodyParts->At(i);
        // Empty entries in the list are skipped, and only colliders are switched, so the parts
        // stay visible.
        if (!DorodEngine::Object_o::op_Implicit(part))
            continue;
        vo::Array<DorodEngine::Collider2D_o*>* colliders =
            DorodEngine::GameObject_GetComponentsOf<DorodEngine::Collider2D_o>(part->get_gameObject());
        for (uintptr_t c = 0; colliders != nullptr && c < colliders->maxLength; ++c)
            colliders->Data()[c]->set_enabled(value);
    }
}

// Lays the parts out as a coil, starting 0.5 from the local origin in the direction of
// initialAngle. Neighbours are a quarter of each one's x scale apart, so two parts of scale 1 have
// 0.25 + 0.25 = 0.5 between them. An empty entry adds neither distance nor bend.
void OrbitHunter_o::LayOutBody()
{
    const int32_t n = bodyParts->Count();
    DorodEngine::Vector3_v p{0.0f, 0.0f, 0.0f};
    float c = initialAngle;
    float g = 0.5f;
    for (int32_t i = 0; i < n; ++i)
    {
        DorodEngine::Transform_o* part = bodyParts->At(i);
        if (!DorodEngine::Object_o::op_Implicit(part))
            continue;
        if (i > 0)
            g += part->localScale().x * 0.25f;
        const DorodEngine::Vector3_v d = DorodEngine::Vector3_v::Normalize(GameUtil_o::AngleToVector(c));
        p = DorodEngine::Vector3_v{p.x + d.x * g, p.y + d.y * g, p.z + d.z * g};
        part->set_localPosition(p);
        // The bend shrinks along the chain: with four parts it is 57 degrees after the first, then
        // 54 and 51.
        c = GameUtil_o::NormalizeAngle(c - (45.0f + 3.0f * static_cast<float>(n - i)));
        g = part->localScale().x * 0.25f;
    }
    SetPartsEnabled(false);
}

void OrbitHunter_o::EnterCoiled()
{
    SetLayerNamed(vo_GetStatics()->spawningLayerName);
    stateStartTime = DorodEngine::Time_o::get_time();
    driftAngle = initialAngle;
    LayOutBody();
}

void OrbitHunter_o::UpdateCoiled()
{
    // Nothing here leaves the state: after 3 s the layer changes, but the colliders stay off until
    // Appear.
    if (DorodEngine::Time_o::get_time() - stateStartTime >= 3.0f)
        SetLayerNamed(vo_GetStatics()->activeLayerName);
}

void OrbitHunter_o::EnterApproach()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    driftAngle = initialAngle;
    // polar is read back from the transform, so the head glides on from where it stands instead of
    // jumping to an older polar value.
    const DorodEngine::Vector3_v local = CachedTransform()->localPosition();
    polar.radius = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
    polar.angle = GameUtil_o::Angle360(local);
    isReady = false;
}

void OrbitHunter_o::UpdateApproach()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // The goal itself circles at 30 degrees per second. At a turnSpeed of 120, a head 90 degrees
    // behind gains 90 a second and catches up in about one second.
    driftAngle += dt * 30.0f;
    polar.radius = Mathf_v::MoveTowards(polar.radius, minRadius, dt);
    polar.angle = Mathf_v::MoveTowardsAngle(polar.angle, driftAngle, turnSpeed * dt);
    PlaceHead();
    // Only the angle decides; the radius may still be on its way to minRadius. The head keeps
    // circling with the goal until the next order.
    if (GameUtil_o::AnglesEqual(polar.angle, driftAngle))
        isReady = true;
}

void OrbitHunter_o::EnterTurn()
{
    turnSpeed = 120.0f;
    targetAngle = turnGoal;
}

void OrbitHunter_o::UpdateTurn()
{
    polar.angle = Mathf_v::MoveTowardsAngle(polar.angle, turnGoal, turnSpeed * DorodEngine::Time_o::get_deltaTime());
    PlaceHead();
    if (std::fabs(Mathf_v::DeltaAngle(polar.angle, turnGoal)) < 1.0f)
    {
        // Cleared first so that the next frames neither turn the head nor ask for another dive;
        // OnTurnDiveDone decides what follows.
        moveMachine.Clear();
        StartDive(HunterOwnCallback(this, "OnTurnDiveDone"));
    }
}

void OrbitHunter_o::OnTurnDiveDone()
{
    if (turnCallback != nullptr)
    {
        // Cleared before the call, so that a turn the callback starts keeps
        // its own completion.
        HunterCallback_o* callback = turnCallback;
        turnCallback = nullptr;
        callback->Invoke();
    }
    else
        moveMachine.SetState(EnemyAction(this, "EnterTurn"), EnemyAction(this, "UpdateTurn"));
}

void OrbitHunter_o::EnterPursuit()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    if (HasLiveTarget())
    {
        // An upper limit on the chase, after which the hunter dives even if it has not drawn level
        // with the unit.
        pursuitTime = DorodEngine::Random_o::Range(0.5f, 3.0f);
        turnSpeed = 120.0f;
    }
}

void OrbitHunter_o::UpdatePursuit()
{
    if (!HasLiveTarget())
    {
        moveMachine.Clear();
        NextTargeting();
        return;
    }
    const float dt = DorodEngine::Time_o::get_deltaTime();
    targetAngle = target->AngleAt(0.2f);
    const float d = std::fabs(Mathf_v::DeltaAngle(polar.angle, targetAngle));
    // The further off, the faster: 120 degrees per second close to the goal, 180 at a distance of
    // 90 and 240 at 180.
    polar.angle = Mathf_v::MoveTowardsAngle(polar.angle, targetAngle, dt * (d / 180.0f + 1.0f) * 120.0f);
    PlaceHead();
    if (std::fabs(Mathf_v::DeltaAngle(polar.angle, targetAngle)) < 5.0f ||
        DorodEngine::Time_o::get_time() - stateStartTime >= pursuitTime)
    {
        moveMachine.Clear();
        StartDive(HunterOwnCallback(this, "NextTargeting"));
    }
}

void OrbitHunter_o::EnterIntercept()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    if (HasLiveTarget())
    {
        leadTime = DorodEngine::Random_o::Range(0.7f, 1.4f);
        // The angle is taken once and not followed afterwards, unlike in the pursuit, which asks
        // again every frame.
        targetAngle = target->AngleAt(leadTime);
    }
}

void OrbitHunter_o::UpdateIntercept()
{
    if (!HasLiveTarget())
    {
        moveMachine.Clear();
        NextTargeting();
        return;
    }
    polar.angle =
        Mathf_v::MoveTowardsAngle(polar.angle, targetAngle, turnSpeed * DorodEngine::Time_o::get_deltaTime());
    PlaceHead();
    // Time alone starts the dive, wherever the head has got to. With a leadTime of 1 and a
    // turnSpeed of 120 it can cover about 118 degrees before that.
    if (DorodEngine::Time_o::get_time() - stateStartTime >= leadTime * 0.98f)
    {
        moveMachine.Clear();
        StartDive(HunterOwnCallback(this, "NextTargeting"));
    }
}

void OrbitHunter_o::EnterBurst()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    burstStep = 0;
    divesLeft = 6.0f;
    waitingForDive = false;
    // Each burst circles the other way from the last: Begin sets 120, so the first runs at -120
    // and the second at 120.
    orbitSpeed = -orbitSpeed;
}

// Runs the steps in order: 2 s moving out to maxRadius, 1 s of speeding up, six dives one after
// another, then 1 s of drawing in. stateStartTime restarts with each step, so e counts from the
// start of the current one.
void OrbitHunter_o::UpdateBurst()
{
    const float now = DorodEngine::Time_o::get_time();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float e = now - stateStartTime;
    targetAngle = polar.angle;
    float factor = 1.0f;
    bool advance = false;
    switch (burstStep)
    {
    case 0:
        polar.radius = Mathf_v::Lerp(minRadius, maxRadius, e * 0.5f);
        factor = 0.8f;
        advance = e * 0.5f >= 1.0f;
        break;
    case 1:
        factor = Mathf_v::Lerp(0.8f, 1.0f, e);
        if (e >= 1.0f)
        {
            cueTime = now;
            advance = true;
        }
        break;
    case 2:
        // The dive machine moves the radius during this step, and the head circles faster the
        // closer in it is. One second into the step it turns at 120 * 1.2 * 1.5 = 216 degrees per
        // second at minRadius and 72 at maxRadius.
        factor = Mathf_v::Lerp(1.0f, 1.2f, e) *
                 Mathf_v::Lerp(1.5f, 0.5f, (polar.radius - minRadius) / (maxRadius - minRadius));
        // The flag holds back the next dive until OnBurstDiveDone clears it, so the step ends only
        // after the sixth dive has finished.
        if (!waitingForDive)
        {
            if (divesLeft > 0.0f)
            {
                divesLeft -= 1.0f;
                cueTime = now;
                waitingForDive = true;
                StartDive(HunterOwnCallback(this, "OnBurstDiveDone"));
            }
            else
                advance = true;
        }
        break;
    case 3:
        factor = Mathf_v::Lerp(1.2f, 1.0f, e);
        // From 2.7 the way in to 1.62 takes 0.54 s, well within the step's one second.
        polar.radius = Mathf_v::MoveTowards(polar.radius, minRadius, dt * 2.0f);
        advance = e >= 1.0f;
        break;
    default:
        break;
    }
    if (advance)
    {
        burstStep += 1;
        stateStartTime = now;
    }
    polar.angle += factor * orbitSpeed * dt;
    PlaceHead();
    if (burstStep == 4)
    {
        // The state and the stored callback are both cleared before the call, so a callback that
        // gives a new order does not have it wiped out.
        moveMachine.Clear();
        HunterCallback_o* callback = burstCallback;
        burstCallback = nullptr;
        HunterCall(callback);
    }
}

void OrbitHunter_o::OnBurstDiveDone()
{
    waitingForDive = false;
}

void OrbitHunter_o::EnterWindUp()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    // 0 means not read yet; the length is kept for later dives, so a curve swapped in afterwards
    // would keep the old length.
    if (windUpLength == 0.0f)
        windUpLength = HunterCurveLength(windUpCurve);
    PlayEnemySound(windUpSound);
}

void OrbitHunter_o::UpdateWindUp()
{
    // diveSpeed stretches the wind-up: a curve of length 1 at speed 0.5 takes 2 s. It must be
    // above 0 for x to advance.
    const float x = (DorodEngine::Time_o::get_time() - stateStartTime) * diveSpeed;
    if (windUpCurve != nullptr)
        polar.radius = windUpCurve->Evaluate(x) * 2.7f;
    PlaceHead();
    if (x >= windUpLength)
        diveMachine.SetState(EnemyAction(this, "EnterStrike"), EnemyAction(this, "UpdateStrike"));
}

void OrbitHunter_o::EnterStrike()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    isDiving = true;
    if (strikeLength == 0.0f)
        strikeLength = HunterCurveLength(strikeCurve);
    // UpdateStrike sets the peak time to 0 once the peak has fired, so it is worked out afresh for
    // each strike.
    if (strikePeakTime == 0.0f)
        strikePeakTime = HunterCurvePeak(strikeCurve);
}

void OrbitHunter_o::UpdateStrike()
{
    // Plain seconds: diveSpeed affects the wind-up but not the strike.
    const float e = DorodEngine::Time_o::get_time() - stateStartTime;
    if (strikeCurve != nullptr)
        polar.radius = strikeCurve->Evaluate(e) * 2.7f;
    PlaceHead();
    if (strikePeakTime > 0.0f && e >= strikePeakTime)
    {
        // Zeroing the time makes the sound and shake happen once per strike. A curve with no key
        // above 0 has a peak time of 0 and triggers neither.
        strikePeakTime = 0.0f;
        PlayEnemySound(strikeSound);
        if (Singleton<GameDirector_o>::get_Exists())
            Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Shake(0.1f);
    }
    if (e >= strikeLength)
    {
        // The machine must be cleared before the callback runs, because StartDive refuses while it
        // is running. diveCallback is emptied first too, so a completion stored during the call
        // survives.
        diveMachine.Clear();
        isDiving = false;
        HunterCallback_o* callback = diveCallback;
        diveCallback = nullptr;
        HunterCall(callback);
    }
}

} // namespace SpaceShooter
