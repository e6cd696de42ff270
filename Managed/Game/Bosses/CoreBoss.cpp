/*
 * Runs a boss as a timed state machine on top of a shared hit entity. The entity's spawn callback
 * deals out the cores' hit points and starts the arrival; after that Update drives the current
 * state's update method, which decides for itself when to move on. Each Enter method stamps
 * stateTime, the clock that its update method measures against. Damage flows the other way: a
 * core's collision relay calls OnHit, which lowers the core and passes the same amount to the
 * entity, whose death callback clears the machine. Awake has to bind the callbacks and collect the
 * cores before the first spawn.
 */
#include "Managed/Game/Bosses/CoreBoss.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Physics2DModule/CircleCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Vector3_v;

constexpr float kCoreBossDegToRad = 0.017453292f;

float CoreBossDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

// Indexed by the state number, so the order must match the values passed to CoreBossGo.
constexpr const char* kCoreBossStateNames[] = {"none", "arrival", "intro", "attack", "pause"};

// The enter and update methods are bound by name, so renaming one means changing the strings at
// the callers too. The state number is written first, so an enter method already sees the new
// value.
void CoreBossGo(CoreBoss_o* boss, StateMachine_v* machine, int32_t state, const char* enter, const char* update)
{
    boss->state = state;
    GameLog_o::Log(vo::Format("CoreBoss: {0} at {1}", kCoreBossStateNames[state], Now()));
    machine->SetState(Action(boss, enter), Action(boss, update));
}

void CoreBossStampTime(bool started)
{
    GameLog_o::Log(vo::Format("CoreBoss: boss time {0} at {1}", started ? "starts" : "ends", Now()));
    // Without a director the time is still logged, but nothing is marked.
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->MarkBossTime(started);
}
} // namespace

// ---- CoreLostListener

void CoreLostListener_o::OnCoreLost(DorodEngine::GameObject_o* core)
{
    ++lostCount;
    lastLost = core;
}

// ---- BossEye

void BossEye_o::SetOpen(bool open)
{
    if (Alive(animator))
        animator->SetBool(CoreBoss_o::vo_GetStatics()->openParameter, open);
}

void BossEye_o::LookAt(Vector3_v point)
{
    if (!Alive(eye))
        return;
    // The eye moves in its parent's space while the target's direction is a world angle, so the
    // parent's world z is taken off. With the parent turned 30 degrees and a unit at 90, the goal
    // lies at 60 in local space.
    float parentZ = 0.0f;
    if (DorodEngine::Transform_o* parent = eye->parent(); Alive(parent))
        parentZ = parent->eulerAngles().z;
    const float a = (GameUtil_o::Angle360(point.x, point.y) - parentZ) * kCoreBossDegToRad;
    const Vector3_v local = eye->localPosition();
    // The goal is on a circle of radius 0.1 round the parent's origin; the direction is measured
    // from the world origin, not from the boss.
    const Vector3_v goal{std::cos(a) * 0.1f, std::sin(a) * 0.1f, local.z};
    // Closes a share of the remaining gap each frame: at 1/32 s that is 1/16, so after 96 frames
    // about 0.2% of the gap is left.
    eye->set_localPosition(Vector3_v::Lerp(local, goal, CoreBossDt() * 2.0f));
}

void BossEye_o::Rest()
{
    if (!Alive(eye))
        return;
    eye->set_localPosition(Vector3_v::Lerp(eye->localPosition(), Vector3_v{0.0f, 0.0f, 0.0f}, CoreBossDt() * 2.0f));
}

// ---- BossCore

void BossCore_o::Init(CoreBoss_o* owner, DorodEngine::GameObject_o* g)
{
    boss = owner;
    core = g;
    const int32_t layer = DorodEngine::LayerMask_v::NameToLayer(CoreBoss_o::vo_GetStatics()->coreLayerName);
    // An unknown layer name gives a negative index; the object then keeps its own layer.
    if (layer >= 0)
        g->set_layer(layer);
    DorodEngine::Rigidbody2D_o* body = DorodEngine::GameObject_AddComponentOf<DorodEngine::Rigidbody2D_o>(g);
    if (body != nullptr)
        body->set_gravityScale(0.0f);
    DorodEngine::CircleCollider2D_o* circle = DorodEngine::GameObject_AddComponentOf<DorodEngine::CircleCollider2D_o>(g);
    if (circle != nullptr)
    {
        circle->set_radius(0.2f);
        circle->set_isTrigger(true);
    }
    DorodEngine::GameObject_AddComponentOf<CollisionRelay_o>(g);
    // The relay finds OnHit by name and parameter count, so both must stay in step with its
    // declaration.
    CollisionRelay_o::SetAmountAndAddHandler(
        g, 1, CollisionHandler_o::New(this, vo::ClassGetMethod(BossCore_o::vo_Class(), "OnHit", 3)));
}

void BossCore_o::SetHitPoints(int32_t n)
{
    hitPoints = n;
    // A core hidden when it was spent shows again here, which is what makes a respawned boss
    // whole.
    if (Alive(core))
        core->SetActive(true);
}

void BossCore_o::OnHit(DorodEngine::GameObject_o* receiver, DorodEngine::GameObject_o* hitter, int32_t amount)
{
    GameEntity_o* entity = boss != nullptr ? boss->entity : nullptr;
    // A live entity also proves boss is set, so it can be used below without another check.
    if (!Alive(entity) || !entity->get_CanBeHit() || hitPoints <= 0)
        return;
    const int32_t dealt = entity->ModifyDamage(hitter, amount);
    // The hit is capped by what the core has left, and the entity loses only that: a hit of 5 on a
    // core with 3 points costs the boss 3.
    const int32_t taken = dealt < hitPoints ? dealt : hitPoints;
    hitPoints -= taken;
    if (hitPoints <= 0)
    {
        boss->NotifyCoreLost(receiver);
        if (Alive(core))
            core->SetActive(false);
    }
    // Comes last so that the core's points, its listener and its visibility are settled before the
    // entity reacts to the loss.
    entity->ApplyDamage(hitter, taken);
}

// ---- CoreBoss

void CoreBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
    {
        // Combined with the handlers already there, so other listeners on the entity keep working.
        entity->onDied = EntityCallback_o::Combine(
            entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDied", 1)));
        entity->onSpawned = SpawnCallback_o::Combine(
            entity->onSpawned, SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSpawned", 0)));
    }
    turret = DorodEngine::GameObject_GetComponentInChildrenOf<PatternTurret_o>(get_gameObject());
    if (turret != nullptr)
        turret->variant = variant;
    ringBurst = DorodEngine::GameObject_GetComponentInChildrenOf<RingBurst_o>(get_gameObject());
    if (!Alive(modelRoot))
        return;
    auto* statics = vo_GetStatics();
    DorodEngine::Transform_o* eyeHolder = modelRoot->Find(statics->eyeHolderName);
    DorodEngine::Transform_o* shell = modelRoot->Find(statics->shellName);
    // Made before the holder is looked up: with a model but no holder, eye is not null and its
    // methods do nothing.
    eye = vo::New<BossEye_o>();
    if (Alive(eyeHolder))
    {
        if (eyeHolder->childCount() > 0)
            eye->eye = eyeHolder->GetChild(0)->Find(statics->eyeName);
        eye->animator = DorodEngine::Component_GetComponentOf<DorodEngine::Animator_o>(eyeHolder);
    }
    if (!Alive(shell))
        return;
    shellAnimator = DorodEngine::Component_GetComponentOf<DorodEngine::Animator_o>(shell);
    if (shell->childCount() == 0)
        return;
    DorodEngine::Transform_o* shellChild = shell->GetChild(0);
    // The order of these calls sets the list order, and index 0 is the core that takes the
    // remainder in SplitHitPoints.
    AddCore(shellChild, statics->coreName1);
    AddCore(shellChild, statics->coreName2);
    AddCore(shellChild, statics->coreName3);
}

// Walks from the named holder to its first child and then to that one's first child, the body that
// is hit. A missing level skips this core only.
void CoreBoss_o::AddCore(DorodEngine::Transform_o* shellChild, vo::Vo2ZozString* name)
{
    DorodEngine::Transform_o* holder = shellChild->Find(name);
    if (!Alive(holder) || holder->childCount() == 0)
        return;
    DorodEngine::Transform_o* first = holder->GetChild(0);
    if (first->childCount() == 0)
        return;
    BossCore_o* core = vo::New<BossCore_o>();
    core->Init(this, first->GetChild(0)->get_gameObject());
    cores->Add(core);
}

void CoreBoss_o::Update()
{
    // The state moves and turns the boss first, so the eye is aimed using this frame's rotation.
    machine.Update();
    TrackTarget();
}

DorodEngine::Transform_o* CoreBoss_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void CoreBoss_o::OnSpawned()
{
    patternCounter = 0;
    SplitHitPoints();
    CoreBossGo(this, &machine, 1, "EnterArrival", "UpdateArrival");
}

void CoreBoss_o::SplitHitPoints()
{
    const int32_t count = cores->Count();
    if (count == 0 || !Alive(entity))
        return;
    // The share is a third whatever the number of cores found; the first core makes up the
    // difference. With two cores and 100 points they get 67 and 33, so the sum stays at
    // maxHitPoints.
    const int32_t share = entity->maxHitPoints / 3;
    int32_t rest = entity->maxHitPoints;
    for (int32_t i = count - 1; i >= 1; --i)
    {
        cores->At(i)->SetHitPoints(share);
        rest -= share;
    }
    cores->At(0)->SetHitPoints(rest);
}

void CoreBoss_o::OnDied(IEntityLink_o*)
{
    PlayEnemySound(deathSound);
    if (Alive(turret))
        turret->Stop();
    if (Alive(ringBurst))
        ringBurst->Stop();
    machine.Clear();
    state = 0;
    CoreBossStampTime(false);
}

void CoreBoss_o::OpenShell()
{
    if (Alive(shellAnimator))
        shellAnimator->SetBool(vo_GetStatics()->openParameter, true);
    PlayEnemySound(openSound);
}

void CoreBoss_o::ForwardHit(DorodEngine::GameObject_o* own, DorodEngine::GameObject_o* hitter, int32_t damage)
{
    if (Alive(entity))
        entity->TakeHit(own, hitter, damage);
}

void CoreBoss_o::NotifyCoreLost(DorodEngine::GameObject_o* core)
{
    if (Alive(coreLostListener))
        coreLostListener->OnCoreLost(core);
}

bool CoreBoss_o::IsValidTarget(GameUnit_o* unit)
{
    return Alive(unit) && unit->hitPoints != 0 && unit->get_IsOnOrbit();
}

void CoreBoss_o::TrackTarget()
{
    const float now = Now();
    // Dropping the target at intervals lets the registry's choice change even while the old target
    // is still valid.
    if (now - retargetTime >= 5.0f)
    {
        retargetTime = now;
        target = nullptr;
    }
    if (!IsValidTarget(target))
    {
        UnitRegistry_o* registry = UnitRegistry_o::get_Current();
        target = registry != nullptr ? registry->FindFirst() : nullptr;
    }
    if (eye == nullptr)
        return;
    // Checked again because the registry may have found nothing, or a unit that does not qualify.
    if (IsValidTarget(target))
        eye->LookAt(target->get_transform()->position());
    else
        eye->Rest();
}

void CoreBoss_o::Hover()
{
    if (!Alive(entity))
        return;
    const float dt = CoreBossDt();
    // A reference, so the steps below change the entity's own position and carry over to the next
    // frame.
    TubeCoord_v& at = entity->position;
    at.radius = Mathf_v::MoveTowards(at.radius, 0.3f, dt * 0.5f);
    at.angle += dt * 60.0f;
    at.ApplyTo(get_CachedTransform(), false);
    swayPhase += dt * 0.1f;
    DorodEngine::Transform_o* own = get_CachedTransform();
    Vector3_v euler = own->eulerAngles();
    // This adds a turning speed, not an angle. One cycle lasts 10 s: the tilt grows to about 16
    // degrees after 5 s and returns by 10 s. The fmod keeps the sine's argument within one turn
    // however long the fight lasts.
    euler.z += std::sin(std::fmod(swayPhase, 1.0f) * 360.0f * kCoreBossDegToRad) * 5.0f * dt;
    own->set_eulerAngles(euler);
}

void CoreBoss_o::EnterArrival()
{
    stateTime = Now();
    if (Alive(entity))
        entity->invulnerable = true;
    if (eye != nullptr)
        eye->SetOpen(false);
    // The descent takes 3 s, so the eye opens 1.5 s after the boss has come to rest and 1 s before
    // the intro.
    eyeCountdown = 4.5f;
    if (Alive(entity))
    {
        entity->position = TubeCoord_v{270.0f, 0.0f, 25.446903f};
        // Placed at once, so the boss is not left at its old spot until the first update.
        entity->position.ApplyTo(get_CachedTransform(), false);
    }
    PlayEnemySound(arrivalSound);
}

void CoreBoss_o::UpdateArrival()
{
    const float dt = CoreBossDt();
    if (Alive(entity))
    {
        entity->position.depth = Mathf_v::MoveTowards(entity->position.depth, 0.0f, dt * 8.482301f);
        entity->position.ApplyTo(get_CachedTransform(), false);
    }
    // The outer test makes the opening happen once; after that the countdown stays at or below 0.
    if (eyeCountdown > 0.0f)
    {
        eyeCountdown -= dt;
        if (eyeCountdown <= 0.0f && eye != nullptr)
            eye->SetOpen(true);
    }
    if (Now() - stateTime >= 5.5f)
        CoreBossGo(this, &machine, 2, "EnterIntro", "UpdateIntro");
}

void CoreBoss_o::EnterIntro()
{
    stateTime = Now();
    if (Alive(turret))
        turret->Stop();
    if (Alive(ringBurst))
        ringBurst->Stop();
}

void CoreBoss_o::UpdateIntro()
{
    Hover();
    if (Now() - stateTime < 4.0f)
        return;
    // Runs once per spawn, since the change of state below replaces this update method.
    CoreBossStampTime(true);
    if (Alive(entity))
        entity->invulnerable = false;
    OpenShell();
    CoreBossGo(this, &machine, 3, "EnterAttack", "UpdateAttack");
}

void CoreBoss_o::EnterAttack()
{
    stateTime = Now();
    static const int32_t kPatterns[5] = {2, 1, 3, 4, 5};
    const int32_t k = patternCounter;
    patternCounter = k + 1;
    // Counter values 0 to 4 pick 2, 1, 3, 4, 5; a value outside that range falls back to 5. At 4
    // or above the counter returns to 0, so the sixth attack uses pattern 2 again.
    const int32_t pattern = k >= 0 && k < 5 ? kPatterns[k] : 5;
    if (k >= 4)
        patternCounter = 0;
    if (Alive(turret))
        turret->SetPattern(pattern);
    burstPending = true;
}

void CoreBoss_o::UpdateAttack()
{
    Hover();
    const float elapsed = Now() - stateTime;
    // The flag limits this burst to one per attack, as elapsed stays above 4 s on every later
    // frame.
    if (burstPending && elapsed >= 4.0f)
    {
        burstPending = false;
        if (Alive(ringBurst))
            ringBurst->Trigger();
    }
    if (elapsed >= 8.0f)
    {
        // Triggered before the change of state, because EnterPause stops the ring burst.
        if (Alive(ringBurst))
            ringBurst->Trigger();
        CoreBossGo(this, &machine, 4, "EnterPause", "UpdatePause");
    }
}

void CoreBoss_o::EnterPause()
{
    stateTime = Now();
    if (Alive(turret))
        turret->Stop();
    if (Alive(ringBurst))
        ringBurst->Stop();
}

void CoreBoss_o::UpdatePause()
{
    Hover();
    // An attack and its pause take 9 s together, so the five patterns come round every 45 s, plus
    // any frame overshoot, which is not carried over.
    if (Now() - stateTime >= 1.0f)
        CoreBossGo(this, &machine, 3, "EnterAttack", "UpdateAttack");
}
} // namespace SpaceShooter
