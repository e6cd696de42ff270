/*
 * Runs a turret boss that flies in along the tube, then alternates between hunting and attacking.
 * Each state's update moves the boss by a base angle, radius and depth plus optional path offsets,
 * and most states also turn it toward a shared target. An attack is either a wind-up, burst and
 * recovery, with an aimed shot added in hard mode, or a barrage, and both lead back to the hunt.
 * Damage can reverse the direction of travel, and death clears the machine and ends the boss time.
 */
#include "Managed/Game/Bosses/TurretBoss.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;

float TurretBossDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

bool TurretBossLive(GameUnit_o* unit)
{
    return Alive(unit) && unit->hitPoints > 0;
}

// The result is null when the child is missing, and FireGun skips a null gun, so a boss may lack
// some of its guns.
vo::Vo2ZozObject* TurretBossGun(DorodEngine::Transform_o* own, vo::Vo2ZozString* name)
{
    DorodEngine::Transform_o* child = own->Find(name);
    if (!Alive(child))
        return nullptr;
    return DorodEngine::GameObject_GetComponentOf<IWeapon_o>(child->get_gameObject());
}

// Indexed by the state number passed to TurretBossGo, so the order here must follow those numbers.
constexpr const char* kTurretBossStateNames[] = {"none", "approach", "hunt", "wind-up", "burst", "recover", "aimed shot", "barrage"};

void TurretBossGo(TurretBoss_o* boss, StateMachine_v* machine, int32_t state, const char* enter, const char* update)
{
    boss->state = state;
    GameLog_o::Log(vo::Format("TurretBoss: {0} at {1}", kTurretBossStateNames[state], Now()));
    machine->SetState(Action(boss, enter), Action(boss, update));
}

void TurretBossStampTime(bool started)
{
    GameLog_o::Log(vo::Format("TurretBoss: boss time {0} at {1}", started ? "starts" : "ends", Now()));
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->MarkBossTime(started);
}
} // namespace

void TurretBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
    {
        // Combine keeps handlers that others have already attached to the entity.
        entity->onDamaged = EntityCallback_o::Combine(
            entity->onDamaged, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDamaged", 1)));
        entity->onDied = EntityCallback_o::Combine(
            entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDied", 1)));
    }
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        loopSound = audio->CreateSound(loopSoundPath);
}

void TurretBoss_o::Start()
{
    attackCount = 0;
    pathTime = 0.0f;
    registry = UnitRegistry_o::get_Current();
    auto* statics = vo_GetStatics();
    DorodEngine::Transform_o* own = get_CachedTransform();
    gunA = TurretBossGun(own, statics->gunAName);
    gunB = TurretBossGun(own, statics->gunBName);
    gunC = TurretBossGun(own, statics->gunCName);
    if (Alive(entity))
    {
        // Odd slots travel the opposite way from even ones. Testing against 0 also covers a
        // negative odd slot, whose remainder is -1.
        if (entity->chainSlot % 2 != 0)
            direction = -direction;
        baseAngle = entity->position.angle + static_cast<float>(entity->chainSlot) * 60.0f;
        baseRadius = 0.81f;
        travelDepth = 16.964602f;
        entity->position = TubeCoord_v{baseAngle, 0.81f, 16.964602f};
        entity->position.ApplyTo(own, false);
    }
    TurretBossGo(this, &machine, 1, "EnterApproach", "UpdateApproach");
}

void TurretBoss_o::Update()
{
    machine.Update();
}

void TurretBoss_o::OnDestroy()
{
    if (loopSound != nullptr && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(loopSound);
}

void TurretBoss_o::OnDamaged(IEntityLink_o*)
{
    // Every hit asks for a reversal, but the cooldown in TryReverse lets through at most one in 3
    // s.
    TryReverse();
}

void TurretBoss_o::OnDied(IEntityLink_o*)
{
    SetLoopSound(false);
    PlayEnemySound(deathSound);
    machine.Clear();
    state = 0;
    TurretBossStampTime(false);
}

void TurretBoss_o::SetLoopSound(bool on)
{
    // Several states ask for the loop without knowing whether it plays, so a repeated request must
    // not call Play again.
    if (loopPlaying == on)
        return;
    loopPlaying = on;
    if (loopSound == nullptr)
        return;
    if (on)
        loopSound->Play();
    else
        loopSound->Stop();
}

DorodEngine::Transform_o* TurretBoss_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

UnitRegistry_o* TurretBoss_o::get_Registry()
{
    return registry;
}

void TurretBoss_o::set_Registry(UnitRegistry_o* value)
{
    registry = value;
}

void TurretBoss_o::SpinIdle()
{
    DorodEngine::Transform_o* own = get_CachedTransform();
    DorodEngine::Vector3_v euler = own->localEulerAngles();
    euler.z += direction * -100.0f * TurretBossDt();
    own->set_localEulerAngles(euler);
}

void TurretBoss_o::FollowPath()
{
    pathTime += TurretBossDt();
    if (!Alive(entity))
        return;
    // Path values are offsets from the base and are not stored back into it, so they do not add up
    // over frames. With a base angle of 200 and an offset of -15 the boss is at 185.
    const bool hasPath = path != nullptr;
    entity->position.radius = baseRadius + (hasPath ? path->RadiusAt(pathTime) : 0.0f);
    entity->position.angle = baseAngle + (hasPath ? path->AngleAt(pathTime) : 0.0f);
    entity->position.depth = travelDepth;
    entity->position.ApplyTo(get_CachedTransform(), false);
}

void TurretBoss_o::Travel()
{
    // A 0.1 s frame moves the base by 6 degrees, or 9 in hard mode, before the direction is
    // applied.
    baseAngle += TurretBossDt() * direction * (hardMode != 0 ? 90.0f : 60.0f);
    FollowPath();
    const float now = Now();
    if (now > nextReverseRoll)
    {
        // The next roll is set whether or not this one succeeds; otherwise a failed roll would be
        // repeated on the following frame.
        nextReverseRoll = now + 3.0f;
        if (DorodEngine::Random_o::Range(0, 99) <= 49)
            TryReverse();
    }
}

void TurretBoss_o::TryReverse()
{
    const float now = Now();
    if (now <= reverseCooldownEnd)
        return;
    // A reversal also postpones the random roll, so a hit is not followed at once by a chance turn
    // back. After a reversal at 10 s, requests up to and including 13 s are ignored.
    nextReverseRoll = now + 3.0f;
    reverseCooldownEnd = now + 3.0f;
    direction = -direction;
}

GameUnit_o* TurretBoss_o::SelectTarget()
{
    const float now = Now();
    // A live target is kept for 4 s even if another unit comes nearer. A dead or missing one is
    // replaced at once, so with no units around the search runs on every call.
    if (TurretBossLive(target) && now <= nextRetargetTime)
        return target;
    nextRetargetTime = now + 4.0f;
    GameUnit_o* candidate = nullptr;
    if (Alive(registry) && Alive(entity))
        candidate = registry->NearestByAngle(entity->position.angle, 360.0f);
    // A changed target raises the alert, within the alert's own one a second.
    if (candidate != target)
        PlayAlert();
    // This may be null, so callers test the result with TurretBossLive before using it.
    target = candidate;
    return target;
}

// The unit must be live, as its transform is read without a check.
void TurretBoss_o::AimAt(GameUnit_o* unit, float rate)
{
    DorodEngine::Transform_o* own = get_CachedTransform();
    const float old = own->localEulerAngles().z;
    const DorodEngine::Vector3_v from = own->position();
    const DorodEngine::Vector3_v to = unit->get_transform()->position();
    // The 90 degree offset makes zero rotation face down: a target straight below gives -90 + 90 =
    // 0, and one to the right gives 90.
    const float goal = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f + 90.0f;
    const float dt = TurretBossDt();
    // This turns by a share of the remaining gap, the short way round. With a rate of 5 and a 0.02
    // s frame, a 90 degree gap closes by 9 degrees.
    const float turned = Mathf_v::LerpAngle(old, goal, dt * rate);
    own->set_localEulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, turned});
    // The turn speed is in degrees a second, so those 9 degrees count as 450 and raise the alert.
    // A zero-length frame counts as no turn, which avoids dividing by zero.
    const float c = dt > 0.0f ? Mathf_v::DeltaAngle(old, turned) / dt : 0.0f;
    if (std::fabs(c) > 125.0f)
        PlayAlert();
    else if (Mathf_v::Sign(c) != Mathf_v::Sign(lastTurnRate) && std::fabs(c) > 10.0f)
        PlayAlert();
    lastTurnRate = c;
}

GameUnit_o* TurretBoss_o::Aim()
{
    GameUnit_o* t = SelectTarget();
    if (TurretBossLive(t))
        AimAt(t, turnSpeed);
    return t;
}

void TurretBoss_o::PlayAlert()
{
    const float now = Now();
    // The limit is shared by target changes and sharp turns, so both together give at most one
    // alert a second.
    if (now - lastAlertTime <= 1.0f)
        return;
    lastAlertTime = now;
    PlayEnemySound(alertSound);
}

void TurretBoss_o::FireGun(vo::Vo2ZozObject* gun, GameUnit_o* unit)
{
    // The cast lets Alive also catch a gun whose engine object has been destroyed while the
    // pointer remains.
    if (gun == nullptr || !Alive(static_cast<DorodEngine::Object_o*>(gun)))
        return;
    FireWeaponAt(gun, get_gameObject(), TurretBossLive(unit) ? unit->get_gameObject() : nullptr);
}

void TurretBoss_o::SetTrigger(vo::Vo2ZozString* name)
{
    if (Alive(animator))
        animator->SetTrigger(name);
}

void TurretBoss_o::EnterApproach()
{
    baseAngle = 180.0f;
    arrived = false;
    if (Alive(entity))
        entity->invulnerable = true;
    PlayEnemySound(arrivalSound);
}

void TurretBoss_o::UpdateApproach()
{
    const float dt = TurretBossDt();
    baseAngle += dt * 60.0f;
    // Each frame removes a share dt of the remaining depth, so the approach slows down and does
    // not land on 0. That is why the checks below use thresholds; reaching 0.1 takes about 5 s.
    travelDepth = Mathf_v::Lerp(travelDepth, 0.0f, dt);
    FollowPath();
    if (travelDepth >= 1.35f)
    {
        if (Alive(entity))
            entity->position.ApplyTo(get_CachedTransform(), true);
    }
    else
    {
        GameUnit_o* t = SelectTarget();
        // The turn rate rises as the boss arrives: 1 at depth 1.35, 3.5 at half that, and close to
        // 6 near 0, so aiming takes hold gradually.
        if (TurretBossLive(t))
            AimAt(t, (travelDepth / -1.35f + 1.0f) * 5.0f + 1.0f);
    }
    // The flag makes this happen once, as the depth stays below 1 for many frames.
    if (!arrived && travelDepth <= 1.0f)
    {
        arrived = true;
        SetTrigger(vo_GetStatics()->settleTrigger);
        SetLoopSound(true);
    }
    if (travelDepth <= 0.1f)
    {
        TurretBossStampTime(true);
        if (Alive(entity))
            entity->invulnerable = false;
        TurretBossGo(this, &machine, 2, "EnterHunt", "UpdateHunt");
    }
}

void TurretBoss_o::EnterHunt()
{
    nextAttackTime = Now() + 2.0f;
    // This brings the loop back after a barrage, which stops it; after the other attacks it is
    // already playing and nothing happens.
    SetLoopSound(true);
}

void TurretBoss_o::UpdateHunt()
{
    Aim();
    Travel();
    if (Now() <= nextAttackTime)
        return;
    const int32_t n = ++attackCount;
    // Barrages fall on odd attacks from the third that are not multiples of 3: 5, 7, 11, 13 and so
    // on. The rest start with the wind-up.
    if (n >= 3 && n % 2 == 1 && n % 3 != 0)
        TurretBossGo(this, &machine, 7, "EnterBarrage", "UpdateBarrage");
    else
        TurretBossGo(this, &machine, 3, "EnterWindUp", "UpdateWindUp");
}

void TurretBoss_o::EnterWindUp()
{
    stateStart = Now();
    SetTrigger(vo_GetStatics()->attackTrigger);
    PlayEnemySound(chargeSound);
}

void TurretBoss_o::UpdateWindUp()
{
    Aim();
    Travel();
    if (Now() - stateStart >= 1.0f)
        TurretBossGo(this, &machine, 4, "EnterTimed", "UpdateBurst");
}

// Burst, recovery and aimed shot share this handler, since all they need on entry is a fresh start
// time.
void TurretBoss_o::EnterTimed()
{
    stateStart = Now();
}

void TurretBoss_o::UpdateBurst()
{
    Aim();
    Travel();
    // The gun is asked to fire on every frame, without a target. The check comes afterwards, so
    // the frame that ends the burst fires too.
    FireGun(gunA, nullptr);
    if (Now() - stateStart >= 0.6f)
        TurretBossGo(this, &machine, 5, "EnterTimed", "UpdateRecover");
}

void TurretBoss_o::UpdateRecover()
{
    Aim();
    Travel();
    if (Now() - stateStart < 0.5f)
        return;
    SetTrigger(vo_GetStatics()->settleTrigger);
    if (hardMode != 0)
        TurretBossGo(this, &machine, 6, "EnterTimed", "UpdateAimed");
    else
        TurretBossGo(this, &machine, 2, "EnterHunt", "UpdateHunt");
}

void TurretBoss_o::UpdateAimed()
{
    GameUnit_o* t = Aim();
    Travel();
    if (Now() - stateStart < 1.0f)
        return;
    // One shot follows a second of tracking. If the target is dead or missing by now, FireGun
    // fires without one.
    FireGun(gunC, t);
    TurretBossGo(this, &machine, 2, "EnterHunt", "UpdateHunt");
}

void TurretBoss_o::EnterBarrage()
{
    // Entered at 30 s, the barrage fires from 32 s up to 33.5 s and ends at 34 s.
    fireStart = Now() + 2.0f;
    fireEnd = fireStart + 1.5f;
    attackEnd = fireEnd + 0.5f;
    SetTrigger(vo_GetStatics()->barrageTrigger);
    SetLoopSound(false);
    PlayEnemySound(chargeSound);
}

void TurretBoss_o::UpdateBarrage()
{
    // FollowPath is called without Travel or Aim, so the base angle holds still, no random
    // reversal is rolled and the facing is not steered. A hit can still flip the direction, which
    // shows once the hunt resumes.
    FollowPath();
    const float now = Now();
    if (fireStart <= now && now < fireEnd)
        FireGun(gunB, nullptr);
    if (now < attackEnd)
        return;
    SetTrigger(vo_GetStatics()->settleTrigger);
    PlayEnemySound(alertSound);
    TurretBossGo(this, &machine, 2, "EnterHunt", "UpdateHunt");
}
} // namespace SpaceShooter
