/*
 * Runs two kinds of enemy that circle the tube, aim at units and shoot, on one set of shared
 * templates. The templates read and write fields of the same names in both classes, such as
 * direction, target and reverseLock, so a field renamed in one class breaks them. Each state's
 * update first finds a target, aims and orbits, then checks its own time and may fire or switch
 * state. State methods are passed to the machine by name.
 */
#include "Managed/Game/Enemies/RingGunners.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
constexpr float kCirclingRadius = 1.35f;
constexpr float kOrbitingRadius = 1.215f;
constexpr float kSlotSpread = 60.0f;
constexpr float kRingTurnRate = 60.0f;
constexpr float kReversePeriod = 3.0f;
constexpr float kTargetKeep = 5.0f;

void RingTrigger(DorodEngine::Animator_o* animator, const char* name)
{
    if (Alive(animator))
        animator->SetTrigger(vo::StringNew(name));
}

vo::Vo2ZozObject* WeaponOf(DorodEngine::Component_o* holder)
{
    if (!Alive(holder))
        return nullptr;
    DorodEngine::Component_o* found = holder->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
    return Alive(found) ? found : nullptr;
}

// The target is kept while it has points and its 5 s last; else the unit
// nearest by angle (none without a registry).
template <class T> void RingFindTarget(T* self, float angle)
{
    // With no live target this test fails on every call, so a search that found nothing is
    // repeated on the next frame and not after 5 s.
    if (Alive(self->target) && self->target->hitPoints > 0 && !(Now() > self->nextSearch))
        return;
    self->nextSearch = Now() + kTargetKeep;
    GameUnit_o* found = Alive(self->registry) ? self->registry->NearestByAngle(angle, 360.0f) : nullptr;
    self->target = Alive(found) ? found : nullptr;
}

// Towards the unit; without one, a spin of -70 x direction degrees/s
// (spinning false: no turn at all).
void RingAim(DorodEngine::Transform_o* t, GameUnit_o* unit, float direction, bool spinning)
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float current = t->localEulerAngles().z;
    float z;
    if (unit != nullptr)
    {
        const DorodEngine::Vector3_v own = t->position();
        const DorodEngine::Vector3_v at = unit->get_transform()->position();
        // A unit straight to the right gives 0 + 90 = 90, one straight below gives -90 + 90 = 0.
        const float wanted = std::atan2(at.y - own.y, at.x - own.x) * 57.29578f + 90.0f;
        z = DorodEngine::Mathf_v::LerpAngle(current, wanted, dt * 6.0f);
    }
    else if (spinning)
        z = current - 70.0f * direction * dt;
    else
        return;
    t->set_localEulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, z));
}

template <class T> void RingTryReverse(T* self)
{
    // Chance and hits share this lock. The next random draw is put off by the same time, so none
    // falls while a reversal would be refused.
    if (!(Now() > self->reverseLock))
        return;
    self->nextReverseCheck = Now() + kReversePeriod;
    self->reverseLock = Now() + kReversePeriod;
    self->direction = -self->direction;
}

template <class T> void RingOrbit(T* self, TubeCoord_v& position, DorodEngine::Transform_o* t)
{
    position.angle += self->direction * kRingTurnRate * DorodEngine::Time_o::get_deltaTime();
    position.ApplyTo(t, false);
    if (Now() > self->nextReverseCheck)
    {
        self->nextReverseCheck = Now() + kReversePeriod;
        if (DorodEngine::Random_o::Range(0, 99) <= 49)
            self->TryReverse();
    }
}

// An odd slot reverses; the ring's radius, 60 degrees further per slot.
template <class T> void RingPlace(T* self, GameEntity_o* e, float radius)
{
    if (e->chainSlot % 2 != 0)
        self->direction = -self->direction;
    e->position.radius = radius;
    // Added to the angle the entity already has: slot 3 sits 180 degrees on from it and circles
    // the other way.
    e->position.angle += static_cast<float>(e->chainSlot) * kSlotSpread;
}

void RingSound(vo::Vo2ZozString* path)
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (Alive(audio))
        audio->PlaySound(path);
}
} // namespace

// ---- CirclingShooter

void CirclingShooter_o::Awake()
{
    ownTransform = get_transform();
    animator = GetComponent<DorodEngine::Animator_o>();
}

void CirclingShooter_o::Start()
{
    if (!Alive(vo::NullCheck(ownTransform)->get_parent()))
        BroadcastMessage(vo::StringNew("OnSpawned"), 1);
}

void CirclingShooter_o::OnSpawned()
{
    CallSpawn();
}

void CirclingShooter_o::Spawn()
{
    GameEntity_o::Spawn();
    // Cleared for a new life; left set from the last death, it would make the next Update finish
    // the entity at once.
    finishing = false;
    effectScheduler = EffectScheduler_o::get_Instance();
    registry = DorodEngine::Object_FindObjectOfTypeOf<UnitRegistry_o>();
    DorodEngine::Transform_o* gun = get_transform()->Find(vo::StringNew("Weapon"));
    // Without a "Weapon" child this is null, and FireWeapon then does nothing while the states run
    // on as usual.
    weapon = WeaponOf(gun);
    RingPlace(this, this, kCirclingRadius);
    machine.SetState(Action(this, "EnterApproach"), Action(this, "UpdateApproach"));
}

void CirclingShooter_o::Update()
{
    machine.Update();
    if (finishing)
        Finish();
}

void CirclingShooter_o::OnSpawn()
{
    RingTrigger(animator, "Spawn");
}

void CirclingShooter_o::OnDamaged(vo::Vo2ZozObject*)
{
    RingTrigger(animator, "Hit");
    TryReverse();
}

void CirclingShooter_o::OnDied(vo::Vo2ZozObject*)
{
    RingTrigger(animator, "Die");
    FireWeapon(nullptr);
    finishing = true;
}

void CirclingShooter_o::FireWeapon(DorodEngine::GameObject_o* aimAt)
{
    if (weapon != nullptr)
        FireWeaponAt(weapon, get_gameObject(), aimAt);
}

void CirclingShooter_o::FindTarget()
{
    RingFindTarget(this, position.angle);
}

void CirclingShooter_o::AimAt(GameUnit_o* unit)
{
    RingAim(vo::NullCheck(ownTransform), unit, direction, true);
}

void CirclingShooter_o::Orbit()
{
    RingOrbit(this, position, vo::NullCheck(ownTransform));
}

void CirclingShooter_o::TryReverse()
{
    RingTryReverse(this);
}

namespace
{
// The target comes first, since the aim reads it; the aim is taken before Orbit moves the shooter
// on. A null target is passed on as it is, and RingAim then spins.
void CirclingStep(CirclingShooter_o* self)
{
    self->FindTarget();
    self->AimAt(self->target);
    self->Orbit();
}
} // namespace

void CirclingShooter_o::EnterApproach()
{
    // Each state's enter method writes stateEnd and its update reads it, so a new state that does
    // not set it would run on the last state's time.
    stateEnd = Now() + 2.0f;
}

void CirclingShooter_o::UpdateApproach()
{
    CirclingStep(this);
    if (Now() > stateEnd)
        machine.SetState(Action(this, "EnterFire"), Action(this, "UpdateFire"));
}

void CirclingShooter_o::EnterFire()
{
    // The update tests for strictly later than this, so the shot waits for a later frame even if
    // the update runs in this one.
    stateEnd = Now();
}

void CirclingShooter_o::UpdateFire()
{
    CirclingStep(this);
    if (!(Now() > stateEnd))
        return;
    FireWeapon(nullptr);
    machine.SetState(Action(this, "EnterCooldown"), Action(this, "UpdateCooldown"));
}

void CirclingShooter_o::EnterCooldown()
{
    stateEnd = Now() + 4.0f;
}

void CirclingShooter_o::UpdateCooldown()
{
    CirclingStep(this);
    if (Now() > stateEnd)
        machine.SetState(Action(this, "EnterFire"), Action(this, "UpdateFire"));
}

// ---- OrbitingGunner

void OrbitingGunner_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    cachedTransform = get_transform();
    if (Alive(entity))
    {
        // The handlers are looked up by name and parameter count, 0 for OnSpawned and 1 for the
        // other two; both must match the entries in the header.
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onSpawned),
                     SpawnCallback_o::New(this, vo::ClassGetMethod(OrbitingGunner_o::vo_Class(), "OnSpawned", 0)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onDamaged),
                     EntityCallback_o::New(this, vo::ClassGetMethod(OrbitingGunner_o::vo_Class(), "OnDamaged", 1)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onDied),
                     EntityCallback_o::New(this, vo::ClassGetMethod(OrbitingGunner_o::vo_Class(), "OnDied", 1)));
    }
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
    registry = UnitRegistry_o::get_Current();
    if (Alive(weaponObject))
        weapon = WeaponOf(weaponObject->get_transform());
}

void OrbitingGunner_o::Start()
{
    // No drops: none per hit point either (the division would have no
    // divisor).
    hitPointsPerDrop = (dropsLeft > 0 && Alive(entity)) ? entity->maxHitPoints / dropsLeft : 0;
    machine.SetState(Action(this, "EnterCruise"), Action(this, "UpdateCruise"));
}

void OrbitingGunner_o::Update()
{
    machine.Update();
}

void OrbitingGunner_o::OnSpawned()
{
    RingTrigger(animator, "Spawn");
    GameEntity_o* e = vo::NullCheck(entity);
    RingPlace(this, e, kOrbitingRadius);
    // RingPlace changes the entity's position but not the transform, so without this the object
    // would stay at its old place until the first Orbit.
    e->position.ApplyTo(vo::NullCheck(cachedTransform), true);
    RingSound(spawnSound);
}

void OrbitingGunner_o::OnDamaged(IEntityLink_o*)
{
    // Comes before the tests for drops, so a hit can turn the gunner even when it has none left to
    // make.
    TryReverse();
    if (!Alive(dropper) || dropsLeft <= 0 || !Alive(entity))
        return;
    // With 30 hit points and 3 drops (10 each) a drop comes at 30 or less, then at 20, then at 10.
    // One hit makes at most one drop, however much it takes. The product is taken in 64 bits so
    // that it cannot overflow.
    if (static_cast<int64_t>(dropsLeft) * hitPointsPerDrop >= entity->hitPoints)
    {
        dropper->Drop(cachedTransform->position());
        --dropsLeft;
    }
}

void OrbitingGunner_o::OnDied(IEntityLink_o*)
{
    if (fireOnDeath && weapon != nullptr)
        FireWeaponAt(weapon, get_gameObject(), nullptr);
}

void OrbitingGunner_o::Orbit()
{
    RingOrbit(this, vo::NullCheck(entity)->position, vo::NullCheck(cachedTransform));
}

void OrbitingGunner_o::TryReverse()
{
    RingTryReverse(this);
}

void OrbitingGunner_o::FindTarget()
{
    RingFindTarget(this, vo::NullCheck(entity)->position.angle);
}

void OrbitingGunner_o::AimAt(GameUnit_o* unit)
{
    if (unit != nullptr)
        RingAim(vo::NullCheck(cachedTransform), unit, direction, false);
}

void OrbitingGunner_o::FireWeapon()
{
    if (weapon != nullptr)
        FireWeaponAt(weapon, get_gameObject(), nullptr);
}

namespace
{
void OrbitingStep(OrbitingGunner_o* self)
{
    // Unlike CirclingStep, no target means no aim: the gunner keeps its last turn and goes on
    // circling.
    self->FindTarget();
    if (self->target != nullptr)
        self->AimAt(self->target);
    self->Orbit();
}
} // namespace

void OrbitingGunner_o::EnterCruise()
{
    // Here stateTime is when cruise began; in the attack it is the moment to wait for, so both
    // enter methods must set it afresh.
    stateTime = Now();
}

void OrbitingGunner_o::UpdateCruise()
{
    OrbitingStep(this);
    // The interval counts from entering cruise, so shots in life are at least 0.5 + fireInterval +
    // 1.5 s apart: 5 s for an interval of 3.
    if (weapon != nullptr && fireInterval > 0.0f && Now() - stateTime >= fireInterval)
        machine.SetState(Action(this, "EnterAttack"), Action(this, "UpdateAttack"));
}

void OrbitingGunner_o::EnterAttack()
{
    stateTime = Now() + 1.5f;
    fired = false;
    RingTrigger(animator, "Attack");
    RingSound(attackSound);
}

void OrbitingGunner_o::UpdateAttack()
{
    OrbitingStep(this);
    if (!(Now() > stateTime))
        return;
    // The wait above is passed twice: the first time fires and sets a new wait, the second leaves
    // the state. Without the flag it would shoot again every 0.5 s and never return to cruise.
    if (fired)
    {
        RingTrigger(animator, "Recover");
        machine.SetState(Action(this, "EnterCruise"), Action(this, "UpdateCruise"));
        return;
    }
    fired = true;
    FireWeapon();
    stateTime = Now() + 0.5f;
}
} // namespace SpaceShooter
