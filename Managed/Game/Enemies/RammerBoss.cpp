/*
 * Drives a ramming boss from one Update call into a state machine, whose enter and update handlers
 * are looked up by method name. The handlers end their own state by going through RammerGo, which
 * keeps the public state number in step with the machine. Timing rests on stateStartTime, so a
 * state that measures elapsed time has to set it on entry. Chase, fire, hunt and charge steer
 * through Track, which may replace target, while a dash follows a fixed dashTarget. Initialise
 * must run before Begin, because the intro writes to entity.
 */
#include "Managed/Game/Enemies/RammerBoss.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

// The number in next and the two handler names have to describe the same state. The names are
// plain strings, so renaming a handler means changing them at the calls too.
void RammerGo(RammerBoss_o* boss, StateMachine_v* machine, int32_t* state, int32_t next, const char* enter,
              const char* update)
{
    *state = next;
    machine->SetState(EnemyAction(boss, enter), EnemyAction(boss, update));
}

float RammerNow()
{
    return DorodEngine::Time_o::get_time();
}

float RammerDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

// Gives null when there is no director, so callers test the result before using it.
GameDirector_o* RammerDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

bool RammerAlive(GameUnit_o* unit)
{
    // get_IsAlive is reached only once the engine's own object check has passed.
    return Object_o::op_Implicit(unit) && unit->get_IsAlive();
}
} // namespace

void RammerBoss_o::Awake()
{
    Initialise();
}

void RammerBoss_o::Start()
{
    Begin();
}

void RammerBoss_o::OnDestroy()
{
    Release();
}

void RammerBoss_o::Initialise()
{
    entity = GetComponent<GameEntity_o>();
    GameEntity_o* own = vo::NullCheck(entity);
    EntityCallback_o* died = static_cast<EntityCallback_o*>(
        vo::DelegateCreate(EntityCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnDied", 1)));
    // Combine adds to the handlers already on the entity instead of replacing them.
    own->onDied = EntityCallback_o::Combine(own->onDied, died);
    if (Object_o::op_Implicit(weaponHolder))
        weapon = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(weaponHolder);
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
    // Without a path engineSound stays null, and SetEngineSound then does nothing.
    if (engineSoundPath != nullptr && vo::StringLength(engineSoundPath) > 0)
        engineSound = Singleton<GameAudio_o>::get_Instance()->CreateSound(engineSoundPath);
}

void RammerBoss_o::Begin()
{
    registry = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(animator))
        animator->set_enabled(true);
    // PickTarget advances before it reads, so starting at 0 makes the first pick try slot 1, then
    // slot 0.
    targetSlot = 0;
    RammerGo(this, &machine, &state, 1, "EnterIntro", "UpdateIntro");
}

void RammerBoss_o::Release()
{
    // The audio singleton may already be gone at teardown, so its existence is checked before it
    // is fetched.
    if (engineSound != nullptr && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(engineSound);
}

void RammerBoss_o::Update()
{
    machine.Update();
}

void RammerBoss_o::OnDied(IEntityLink_o* /*killer*/)
{
    SetEngineSound(false);
    PlayEnemySound(deathSound);
    // Clearing the machine stops the handlers, so no later frame can start another state and
    // overwrite the 0 set next.
    machine.Clear();
    state = 0;
    if (Object_o::op_Implicit(animator))
        animator->set_enabled(false);
    if (GameDirector_o* director = RammerDirector())
        director->runEndTime = RammerNow();
}

void RammerBoss_o::SetEngineSound(bool on)
{
    if (engineSound == nullptr)
        return;
    if (on)
        engineSound->Play();
    else
        engineSound->Stop();
}

GameUnit_o* RammerBoss_o::PickTarget()
{
    // Two tries cover both slots. From slot 0 it looks at 1, then 0, so a lone living unit is
    // picked again, and when both fail targetSlot ends where it began.
    for (int32_t tries = 0; tries < 2; ++tries)
    {
        targetSlot = (targetSlot + 1) % 2;
        GameUnit_o* unit = Object_o::op_Implicit(registry) ? registry->GetAt(targetSlot) : nullptr;
        if (RammerAlive(unit))
            return unit;
    }
    return nullptr;
}

// Keeps a living unit, so the target changes in mid-state only when it is lost; the regular switch
// comes from EnterChase and EnterHunt.
GameUnit_o* RammerBoss_o::ValidTarget(GameUnit_o* unit)
{
    return RammerAlive(unit) ? unit : PickTarget();
}

Vector3_v RammerBoss_o::AimPoint(GameUnit_o* unit)
{
    if (RammerAlive(unit))
        return unit->get_Transform()->position();
    // The boss's forward lies 90 degrees behind its z rotation: at a rotation of 90 it looks along
    // angle 0. The point is measured from the ring's centre, not from the boss.
    const Vector3_v ahead = GameUtil_o::AngleToVector(CachedTransform()->eulerAngles().z - 90.0f);
    return Vector3_v{ahead.x * 2.7f, ahead.y * 2.7f, ahead.z * 2.7f};
}

Vector3_v RammerBoss_o::LeadPoint(GameUnit_o* unit, float seconds)
{
    return RammerAlive(unit) ? unit->DirectionAt(seconds) : AimPoint(unit);
}

void RammerBoss_o::MoveToward(GameUnit_o* unit, float speed)
{
    // A replacement picked here is local to this call and does not change target.
    if (!Object_o::op_Implicit(unit) || unit->hitPoints <= 0)
        unit = PickTarget();
    if (!RammerAlive(unit))
    {
        Wander();
        return;
    }
    DorodEngine::Transform_o* t = CachedTransform();
    t->set_position(Vector3_v::MoveTowards(t->position(), unit->get_Transform()->position(), RammerDt() * speed));
}

void RammerBoss_o::Wander()
{
    GameEntity_o* own = vo::NullCheck(entity);
    DorodEngine::Transform_o* t = CachedTransform();
    const Vector3_v p = t->position();
    float angle = GameUtil_o::Angle360(p);
    // The exact comparison works because MoveTowards returns 0.54f itself once within a step, and
    // the intro stores the same literal. Circling at 60 degrees a second starts only then, one lap
    // in 6 s.
    if (own->position.radius == 0.54f)
        angle += RammerDt() * 60.0f;
    own->position.angle = angle;
    own->position.depth = 0.0f;
    own->position.radius =
        Mathf_v::MoveTowards(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 0.54f, RammerDt());
    GameUtil_o::CopyPosition(own->position, t, false);
    const Vector3_v out = Vector3_v::Normalize(t->position());
    GameUtil_o::RotateTowardsTarget(t, 3.0f, Vector3_v{out.x * 2.7f, out.y * 2.7f, out.z * 2.7f});
}

void RammerBoss_o::Track(float speed, float rate)
{
    target = ValidTarget(target);
    MoveToward(target, speed);
    GameUtil_o::RotateTowardsTarget(CachedTransform(), rate, AimPoint(target));
}

void RammerBoss_o::Trigger(vo::Vo2ZozString* name)
{
    if (Object_o::op_Implicit(animator))
        animator->SetTrigger(name);
}

// Fetches the transform on first use, so handlers call this and not the field, which may still be
// null.
DorodEngine::Transform_o* RammerBoss_o::CachedTransform()
{
    if (Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

void RammerBoss_o::EnterIntro()
{
    Trigger(vo_GetStatics()->introTrigger);
    stateStartTime = RammerNow();
    GameEntity_o* own = vo::NullCheck(entity);
    // The fall of about 25.4 takes some 3.6 s: 2 s down to depth 5 at full speed, then about 1.6 s
    // while slowing.
    own->position = TubeCoord_v{90.0f, 0.54f, 25.446903f};
    GameUtil_o::CopyPosition(own->position, CachedTransform(), false);
    spin = 0.0f;
    // Stays set until UpdateIntro reaches depth 0.
    own->invulnerable = true;
    PlayEnemySound(introSound);
}

void RammerBoss_o::UpdateIntro()
{
    GameEntity_o* own = entity;
    const float dt = RammerDt();
    // Lerp clamps its fraction, so the speed is 10 from depth 5 up. At 2.5 it is 5.25, or 0.105 in
    // a 0.02 s frame. The floor of 0.5 lets the depth really reach 0; a speed that shrank to
    // nothing would never end the intro.
    own->position.depth = Mathf_v::MoveTowards(own->position.depth, 0.0f,
                                               Mathf_v::Lerp(0.5f, 10.0f, own->position.depth / 5.0f) * dt);
    own->position.angle += dt * -180.0f;
    GameUtil_o::CopyPosition(own->position, CachedTransform(), false);
    spin += dt * 100.0f;
    const Vector3_v facing = GameUtil_o::AngleToVector(spin);
    GameUtil_o::RotateTowardsTarget(CachedTransform(), 4.0f, Vector3_v{facing.x * 2.7f, facing.y * 2.7f, 0.0f});
    if (own->position.depth <= Mathf_v::vo_GetStatics()->Epsilon)
    {
        // The run is timed from the moment the boss can be hurt; OnDied writes the other end.
        if (GameDirector_o* director = RammerDirector())
            director->runStartTime = RammerNow();
        own->invulnerable = false;
        RammerGo(this, &machine, &state, 2, "EnterChase", "UpdateChase");
    }
}

void RammerBoss_o::EnterChase()
{
    stateStartTime = RammerNow();
    Trigger(vo_GetStatics()->huntTrigger);
    target = PickTarget();
    // The engine sound runs on through fire and hunt until EnterCharge stops it.
    SetEngineSound(true);
}

void RammerBoss_o::UpdateChase()
{
    Track(1.0f, 4.0f);
    if (RammerNow() - stateStartTime > 3.0f)
        RammerGo(this, &machine, &state, 3, "EnterFire", "UpdateFire");
}

void RammerBoss_o::EnterFire()
{
    stateStartTime = RammerNow();
    Trigger(vo_GetStatics()->fireTrigger);
    PlayEnemySound(fireSound);
}

void RammerBoss_o::UpdateFire()
{
    Track(1.0f, 4.0f);
    const float elapsed = RammerNow() - stateStartTime;
    // weapon is held as a plain object, so it is cast for the engine's check as well as tested for
    // null. From 1 s on it is asked to fire every frame, for 1 s, or 2 s when aggressive; the pace
    // is the weapon's own.
    if (elapsed >= 1.0f && weapon != nullptr && Object_o::op_Implicit(static_cast<Object_o*>(weapon)))
        FireWeapon(weapon, get_gameObject());
    if (elapsed >= (aggressive ? 3.0f : 2.0f))
        RammerGo(this, &machine, &state, 4, "EnterHunt", "UpdateHunt");
}

void RammerBoss_o::EnterHunt()
{
    stateStartTime = RammerNow();
    Trigger(vo_GetStatics()->huntTrigger);
    // With two living units this moves the coming ram to the other one.
    target = PickTarget();
}

void RammerBoss_o::UpdateHunt()
{
    Track(1.0f, 4.0f);
    if (RammerNow() - stateStartTime > 1.0f)
        RammerGo(this, &machine, &state, 5, "EnterCharge", "UpdateCharge");
}

void RammerBoss_o::EnterCharge()
{
    stateStartTime = RammerNow();
    Trigger(vo_GetStatics()->chargeTrigger);
    PlayEnemySound(chargeSound);
    // The sound repeats 1.2 s into the 2 s charge. An aggressive charge ends after 0.5 s, and
    // EnterDash resets the countdown before the repeat is due.
    soundCountdown = 1.2f;
    SetEngineSound(false);
}

void RammerBoss_o::UpdateCharge()
{
    Track(0.5f, 6.0f);
    if (soundCountdown > 0.0f)
    {
        soundCountdown -= RammerDt();
        if (soundCountdown <= 0.0f)
            PlayEnemySound(chargeSound);
    }
    if (RammerNow() - stateStartTime > (aggressive ? 0.5f : 2.0f))
    {
        // Counts the dash about to start. From 2, the first recovery leaves 1 and dashes again,
        // the second leaves 0 and returns to chase.
        dashesLeft = aggressive ? 3 : 2;
        // The first dash aims where the unit is now; the later ones lead it.
        dashTarget = AimPoint(target);
        Trigger(vo_GetStatics()->dashTrigger);
        RammerGo(this, &machine, &state, 6, "EnterDash", "UpdateDash");
    }
}

void RammerBoss_o::EnterDash()
{
    stateStartTime = RammerNow();
    // Falls due just before the 0.8 s wind-up ends. An aggressive wind-up lasts 0.4 s, so a short
    // dash can be over before the sound is due.
    soundCountdown = 0.7f;
}

void RammerBoss_o::UpdateDash()
{
    const float dt = RammerDt();
    if (soundCountdown > 0.0f)
    {
        soundCountdown -= dt;
        if (soundCountdown <= 0.0f)
            PlayEnemySound(dashSound);
    }
    const float elapsed = RammerNow() - stateStartTime;
    DorodEngine::Transform_o* t = CachedTransform();
    const Vector3_v p = t->position();
    if (elapsed <= (aggressive ? 0.4f : 0.8f))
    {
        const Vector3_v toward = Vector3_v::Normalize(
            Vector3_v{dashTarget.x - p.x, dashTarget.y - p.y, dashTarget.z - p.z});
        // The boss backs off ever more slowly, from 1 unit a second to 0.2 at 0.8 s, about 0.48
        // units in all, or 0.32 when aggressive.
        const float back = (1.0f - elapsed) * dt;
        t->set_position(Vector3_v{p.x - toward.x * back, p.y - toward.y * back, p.z - toward.z * back});
    }
    else
        t->set_position(Vector3_v::MoveTowards(p, dashTarget, dt * 8.0f));
    GameUtil_o::RotateTowardsTarget(t, 6.0f, dashTarget);
    const Vector3_v now = t->position();
    const float dx = dashTarget.x - now.x, dy = dashTarget.y - now.y, dz = dashTarget.z - now.z;
    // Measured after this frame's move: within 1e-5 units counts as arrived, and the 3 s limit
    // ends a dash that never gets there.
    if (elapsed > 3.0f || dx * dx + dy * dy + dz * dz < 1e-10f)
    {
        PlayEnemySound(impactSound);
        RammerGo(this, &machine, &state, 7, "EnterRecover", "UpdateRecover");
    }
}

void RammerBoss_o::EnterRecover()
{
    stateStartTime = RammerNow();
    if (GameDirector_o* director = RammerDirector())
        director->get_CameraShake()->Shake(0.1f);
}

void RammerBoss_o::UpdateRecover()
{
    if (RammerNow() - stateStartTime < 0.1f)
        return;
    dashesLeft -= 1;
    if (dashesLeft < 1)
    {
        RammerGo(this, &machine, &state, 2, "EnterChase", "UpdateChase");
        return;
    }
    // At 60 degrees a second a lead of 0.5 s aims 30 degrees ahead. If the unit has died,
    // LeadPoint falls back to a point along the boss's heading.
    dashTarget = LeadPoint(target, aggressive ? 0.7f : 0.5f);
    // Played here because the series goes straight back to dash without passing EnterCharge.
    PlayEnemySound(chargeSound);
    RammerGo(this, &machine, &state, 6, "EnterDash", "UpdateDash");
}
} // namespace SpaceShooter
