/*
 * Runs two enemies through a shared rise and then an attack state of their own, and keeps a moving
 * zone in the unit registry. The templates hold what both risers have in common, and a macro gives
 * each class the members that forward to them. Control starts with the entity's spawn event, which
 * calls Begin to set the rise as the current state of moverState. UpdateRise later swaps in the
 * second state, and the death event clears them. States and handlers are named by strings, so a
 * renamed method must be renamed there too.
 */
#include "Managed/Game/Enemies/RisingGunners.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
namespace
{
constexpr float kRiserFarDepth = 16.964602f;

// The died handler, the spawn start and the weapon of the holder.
template <class T> void WakeRiser(T* self)
{
    self->entity = self->template GetComponent<GameEntity_o>();
    if (Alive(self->entity))
    {
        // Handlers are looked up by name and parameter count: OnDied takes one argument, Begin
        // none. A changed signature needs the number here changed as well.
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&self->entity->onDied),
                     EntityCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), "OnDied", 1)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&self->entity->onSpawned),
                     SpawnCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), "Begin", 0)));
    }
    self->weapon = nullptr;
    if (Alive(self->weaponHolder))
    {
        DorodEngine::Component_o* found =
            self->weaponHolder->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        // A component that fails Alive is stored as nullptr, so the firing code can test weapon
        // with a plain null comparison.
        self->weapon = Alive(found) ? found : nullptr;
    }
}

template <class T> DorodEngine::Transform_o* RiserTransform(T* self)
{
    if (!Alive(self->cachedTransform))
        self->cachedTransform = self->get_transform();
    return self->cachedTransform;
}

template <class T> void PlaceRiser(T* self)
{
    vo::NullCheck(self->entity)->position.ApplyTo(RiserTransform(self), true);
}

template <class T> void DoEnterRise(T* self)
{
    // The depth is set and applied on entry, so the object is already at the far end before the
    // first UpdateRise moves it.
    vo::NullCheck(self->entity)->position.depth = kRiserFarDepth;
    PlaceRiser(self);
    self->riseStart = Now();
}

// True once the rise has lasted its duration.
template <class T> bool DoUpdateRise(T* self)
{
    const float elapsed = Now() - self->riseStart;
    // The test avoids a division by zero: a duration of 0 or less gives t = 1, and the rise ends
    // on its first update. With 2.5 s and 1.25 s elapsed, t is 0.5 and the depth 8.482301.
    const float t = self->riseDuration > 0.0f ? DorodEngine::Mathf_v::Clamp01(elapsed / self->riseDuration) : 1.0f;
    vo::NullCheck(self->entity)->position.depth = kRiserFarDepth + (0.0f - kRiserFarDepth) * t;
    PlaceRiser(self);
    // By the time this returns true, t was clamped to 1 and the object has been placed at depth 0,
    // so a long frame cannot carry it past the end.
    return self->riseDuration <= elapsed;
}

template <class T> void RisingFindTarget(T* self)
{
    // A living target is kept, so the registry is searched only when there is none or it has died.
    // The result may be null, which DoTurnToTarget accepts by doing nothing.
    if (Alive(self->target) && self->target->get_IsAlive())
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    self->target = Alive(registry) ? registry->FindFirst() : nullptr;
}

template <class T> void DoTurnToTarget(T* self)
{
    if (Alive(self->target) && self->target->get_IsAlive())
        GameUtil_o::RotateTowardsTarget(RiserTransform(self), 7.0f, self->target->get_transform()->position());
}
} // namespace

// Second is turned into the state's method names: Hunt gives "EnterHunt" and "UpdateHunt". The
// class must declare both. Begin is left out because each class writes its own.
#define DOROD_RISER_DEFINE(Class, Second)                                                            \
    void Class##_o::Awake() { WakeRiser(this); }                                                     \
    void Class##_o::Update() { moverState.Update(); }                                                \
    void Class##_o::OnDied(IEntityLink_o*) { moverState.Clear(); }                                   \
    void Class##_o::EnterRise() { DoEnterRise(this); }                                               \
    void Class##_o::UpdateRise()                                                                     \
    {                                                                                                \
        if (DoUpdateRise(this))                                                                      \
            moverState.SetState(Action(this, "Enter" #Second), Action(this, "Update" #Second));      \
    }                                                                                                \
    void Class##_o::FindTarget() { RisingFindTarget(this); }                                             \
    void Class##_o::TurnToTarget() { DoTurnToTarget(this); }

DOROD_RISER_DEFINE(RisingGunner, Hunt)
DOROD_RISER_DEFINE(RisingCruiser, Cruise)
#undef DOROD_RISER_DEFINE

// ---- RisingGunner

void RisingGunner_o::Begin()
{
    moverState.SetState(Action(this, "EnterRise"), Action(this, "UpdateRise"));
}

void RisingGunner_o::EnterHunt()
{
    // FindTarget keeps a living target, so the old one is dropped first to force a new choice on
    // each entry.
    target = nullptr;
    FindTarget();
    surfaceTime = 0.0f;
}

void RisingGunner_o::UpdateHunt()
{
    FindTarget();
    TurnToTarget();
    // Time in front of the plane only pauses the count; it is set back to 0 on entering the state.
    if (RiserTransform(this)->position().z <= 0.0f)
        surfaceTime += DorodEngine::Time_o::get_deltaTime();
    if (surfaceTime >= fireDelay)
        TryFire();
}

float RisingGunner_o::GetInterval()
{
    // The default rate of 0.5 gives 1 / 0.5 = 2 s, the same as the fallback.
    return fireRate > 0.0f ? 1.0f / fireRate : 2.0f;
}

void RisingGunner_o::TryFire()
{
    const float now = Now();
    if (now - lastShot < GetInterval())
        return;
    // The time is noted before the weapon is tested, so a gunner without one still waits out its
    // interval.
    lastShot = now;
    if (weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
}

// ---- RisingCruiser

void RisingCruiser_o::Begin()
{
    if (Alive(entity))
        entity->get_CachedTransform()->set_localScale(GameUtil_o::Vector3Of(1.0f, 1.0f, 1.0f));
    moverState.SetState(Action(this, "EnterRise"), Action(this, "UpdateRise"));
}

void RisingCruiser_o::EnterCruise()
{
    target = nullptr;
    FindTarget();
    // Taken once on entry, so turning towards the target later changes the facing but not the
    // flight path. The speed is copied too: a change to speed takes effect on the next entry.
    direction = RiserTransform(this)->position().get_normalized();
    currentSpeed = speed;
    surfaceTime = 0.0f;
}

void RisingCruiser_o::UpdateCruise()
{
    FindTarget();
    TurnToTarget();
    DorodEngine::Transform_o* t = RiserTransform(this);
    // At speed 1 and a frame of 0.02 s the step is 0.02 * 2.7 = 0.054 units.
    const float step = DorodEngine::Time_o::get_deltaTime() * (currentSpeed * 2.7f);
    const DorodEngine::Vector3_v at = t->position();
    t->set_position(GameUtil_o::Vector3Of(at.x + direction.x * step, at.y + direction.y * step, at.z + direction.z * step));
    if (t->position().z <= 0.0f)
        surfaceTime += DorodEngine::Time_o::get_deltaTime();
    // With the defaults the weapon fires from 1 s up to but not including 5 s. The time only grows
    // during a cruise, so the window opens once per entry.
    if (fireStart <= surfaceTime && surfaceTime < fireStart + fireWindow && weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
}

// ---- AngleZoneMarker

float AngleZoneMarker_o::get_CurrentAngle()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return GameUtil_o::Angle360(cachedTransform->position());
}

// The registry keeps zones as its force fields: (centre, width, strength).
void AngleZoneMarker_o::OnEnable()
{
    // The registry is stored because zoneId belongs to it: later moves and the removal must go to
    // the one that gave the id. An id of -1 means no zone is held.
    registry = UnitRegistry_o::get_Current();
    if (zoneId == -1 && Alive(registry))
        zoneId = registry->AddForceField(get_CurrentAngle(), 120.0f, 60.0f);
}

void AngleZoneMarker_o::Update()
{
    if (zoneId >= 0 && Alive(registry))
        registry->MoveForceField(zoneId, get_CurrentAngle());
}

void AngleZoneMarker_o::OnDisable()
{
    if (zoneId < 0)
        return;
    if (Alive(registry))
        registry->RemoveForceField(zoneId);
    // Reset even if the registry is gone, since OnEnable adds a zone only when the id is -1.
    zoneId = -1;
}
} // namespace SpaceShooter
