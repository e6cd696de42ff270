/*
 * Runs two enemies that dive from far depth to depth 0 and then attack, one with a ring of shots
 * before it leaves, the other with a chase. Shared templates find the entity and weapon, begin the
 * dive and step it, while each class moves through its phases by giving its state machine an enter
 * and an update action. The entity's spawn event sets the first state, and a disable clears the
 * machine. Each phase writes the state time on entry, so elapsed times count from the start of the
 * current phase.
 */
#include "Managed/Game/Enemies/DiveShooters.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
constexpr float kFarDepth = 16.964602f;

// The entity's spawn event starts the behaviour; its weapon is the weapon
// object's spawn action.
template <class T> void WakeDiver(T* self)
{
    self->entity = self->template GetComponent<GameEntity_o>();
    // The handler is looked up by name with no arguments, so a class using this template must keep
    // a method called OnEntitySpawned.
    if (Alive(self->entity))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&self->entity->onSpawned),
                     SpawnCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), "OnEntitySpawned", 0)));
    if (Alive(self->weaponObject))
    {
        // A missing or destroyed component is stored as plain null, so later code can test the
        // weapon as an ordinary pointer.
        DorodEngine::Component_o* found =
            self->weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        self->weapon = Alive(found) ? found : nullptr;
    }
}

template <class T> void StartDive(T* self)
{
    // The transform is cached here and not in Awake, so the dive and chase steps rely on the enter
    // action having run first.
    if (self->cachedTransform == nullptr)
        self->cachedTransform = self->get_transform();
    // The depth is written before the copy, so the object is already at the far end in the frame
    // it spawns and does not show at its old place.
    self->entity->position.depth = kFarDepth;
    GameUtil_o::CopyPosition(self->entity->position, self->cachedTransform, true);
    self->stateTime = DorodEngine::Time_o::get_time();
}

// True once the dive has lasted its duration.
template <class T> bool StepDive(T* self, float duration)
{
    const float t = DorodEngine::Time_o::get_time() - self->stateTime;
    // Lerp clamps its fraction, so a frame that overshoots still lands on exactly 0, which the
    // later depth tests need. Halfway through a 2.5 s dive, at 1.25 s, the depth is 8.482301.
    self->entity->position.depth = DorodEngine::Mathf_v::Lerp(kFarDepth, 0.0f, t / duration);
    GameUtil_o::CopyPosition(self->entity->position, self->cachedTransform, true);
    return t >= duration;
}
} // namespace

// ---- RingShooter

void RingShooter_o::Awake()
{
    WakeDiver(this);
}

void RingShooter_o::Update()
{
    machine.Update();
}

void RingShooter_o::OnDisable()
{
    machine.Clear();
}

void RingShooter_o::OnEntitySpawned()
{
    machine.SetState(Action(this, "EnterDive"), Action(this, "UpdateDive"));
}

void RingShooter_o::EnterDive()
{
    StartDive(this);
}

void RingShooter_o::UpdateDive()
{
    if (StepDive(this, 2.5f))
        machine.SetState(Action(this, "EnterFire"), Action(this, "UpdateFire"));
}

void RingShooter_o::EnterFire()
{
    stateTime = DorodEngine::Time_o::get_time();
}

void RingShooter_o::UpdateFire()
{
    // The half second counts from EnterFire, so with the 2.5 s dive the ring comes no sooner than
    // 3 s after the spawn.
    if (entity->position.depth > 0.0f || DorodEngine::Time_o::get_time() - stateTime < 0.5f)
        return;
    FireRing();
    // The listener is told before the entity leaves. Clearing the machine keeps UpdateFire from
    // running again, so the ring is fired once.
    if (entity->finishListener != nullptr)
        entity->finishListener->Invoke(get_gameObject());
    machine.Clear();
    entity->Leave();
}

void RingShooter_o::FireRing()
{
    // Shot k at k x (360 / n): n distinct angles (added up, the float steps
    // could give a duplicate or never end); one shot at 0 for n <= 0.
    const int32_t n = ringCount > 0 ? ringCount : 1;
    const float step = 360.0f / static_cast<float>(n);
    for (int32_t k = 0; k < n; ++k)
    {
        // The shot's angle is passed by turning the weapon object before each call, since
        // FireWeapon gets only the weapon and the owner. Six shots use steps of 60, from 0 to 300.
        if (Alive(weaponObject))
            weaponObject->get_transform()->set_localEulerAngles(
                GameUtil_o::Vector3Of(0.0f, 0.0f, static_cast<float>(k) * step));
        FireWeapon(weapon, get_gameObject());
    }
}

// ---- DiveChaser

void DiveChaser_o::Awake()
{
    WakeDiver(this);
}

void DiveChaser_o::Update()
{
    machine.Update();
}

void DiveChaser_o::OnDisable()
{
    machine.Clear();
}

void DiveChaser_o::OnEntitySpawned()
{
    machine.SetState(Action(this, "EnterDive"), Action(this, "UpdateDive"));
}

void DiveChaser_o::EnterDive()
{
    StartDive(this);
}

void DiveChaser_o::UpdateDive()
{
    if (StepDive(this, diveDuration))
        machine.SetState(Action(this, "EnterChase"), Action(this, "UpdateChase"));
}

void DiveChaser_o::FindTarget()
{
    // A living target is kept. Otherwise the first registered unit is taken, or null without a
    // registry, so callers must test the result.
    if (Alive(target) && !target->get_IsDead())
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    target = Alive(registry) ? registry->FindFirst() : nullptr;
}

void DiveChaser_o::EnterChase()
{
    // Cleared first because FindTarget would keep a living target from an earlier chase.
    target = nullptr;
    FindTarget();
    stateTime = DorodEngine::Time_o::get_time();
    fireOnce = entity->chainSlot % 3 == 0;
    // The starting course points away from the world origin and holds until the steering replaces
    // it.
    direction = cachedTransform->position().get_normalized();
}

void DiveChaser_o::UpdateChase()
{
    FindTarget();
    const float now = DorodEngine::Time_o::get_time();
    const DorodEngine::Vector3_v at = cachedTransform->position();
    const bool targetAlive = Alive(target) && !target->get_IsDead();
    // The distance leaves out z. Once the chaser is too far out, 3 s have passed or the target is
    // gone, the last direction stays and it flies straight on.
    if (std::sqrt(at.x * at.x + at.y * at.y) < 3.24f && now - stateTime < 3.0f && targetAlive)
        direction = target->DirectionAt(0.0f).get_normalized();
    // The factor grows from 0 to its cap of 2 in half a second; at 0.25 s it is 1.
    const float factor = std::min(2.0f, (now - stateTime) * 4.0f);
    const float move = DorodEngine::Time_o::get_deltaTime() * speed * factor;
    cachedTransform->set_position(
        DorodEngine::Vector3_v{at.x + direction.x * move, at.y + direction.y * move, at.z + direction.z * move});
    if (targetAlive)
        GameUtil_o::RotateTowardsTarget(cachedTransform, 7.0f, target->get_transform()->position());
    // The flag stays set until all conditions hold together, so a shot is delayed rather than
    // lost. It is cleared before firing, which limits each chase to one shot.
    if (fireOnce && entity->position.depth <= 0.0f && now - stateTime >= 1.0f)
    {
        fireOnce = false;
        FireWeapon(weapon, get_gameObject());
    }
}
} // namespace SpaceShooter
