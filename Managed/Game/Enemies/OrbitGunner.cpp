/*
 * Runs two enemy classes that circle on an orbit, aim and shoot, with one set of template bodies
 * serving both. Awake finds the entity that placing and moving depend on, Start places the gunner
 * and sets the first state, and from then on Update only drives the state machine. Each state's
 * update aims and moves first and then decides by the clock whether to change state. The entity's
 * polar position is what gets changed; the transform is a copy of it. Reversals come from a random
 * draw in Move or from a hit, and both pass through the same cooldown.
 */
#include "Managed/Game/Enemies/OrbitGunner.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
constexpr float kOrbitRadius = 1.215f;

bool GunnerAlive(DorodEngine::Object_o* object)
{
    return DorodEngine::Object_o::op_Implicit(object);
}

template <class T> StateAction_o* GunnerAction(T* self, const char* name)
{
    // The state methods are found by text name with no parameters, on the gunner's own class. A
    // renamed state method needs its strings changed too, as the compiler won't notice a mismatch.
    return StateAction_o::New(self, vo::ClassGetMethod(T::vo_Class(), name, 0));
}

template <class T> void EntityHandler(T* self, EntityCallback_o** event, const char* name)
{
    // Takes the address of the event field, since adding a handler changes what the field holds.
    // The handler must have exactly one parameter.
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(event),
                 EntityCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), name, 1)));
}

void Trigger(DorodEngine::Animator_o* animator, vo::Vo2ZozString* name)
{
    // A gunner without an animator still runs through its states, just without animation.
    if (GunnerAlive(animator))
        animator->SetTrigger(name);
}

void PlaySound(vo::Vo2ZozString* path)
{
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(path);
}

// A hit by a player reverses the gunner; its death fires the weapon when
// armed.
template <class T> void WakeGunner(T* self)
{
    self->entity = self->template GetComponent<GameEntity_o>();
    // A missing entity is tolerated only here; PlaceOnOrbit and Move fail on null without one.
    if (GunnerAlive(self->entity))
    {
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&self->entity->onDamagedByUnit),
                     UnitHitCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), "OnReverseEvent", 1)));
        EntityHandler(self, &self->entity->onDied, "FireIfArmed");
    }
    self->animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(self->get_gameObject());
}

template <class T> void FindRegistryAndWeapon(T* self)
{
    // Replaces any registry handed over earlier through set_Registry, so a different one has to be
    // set after this has run.
    self->registry = UnitRegistry_o::get_Current();
    if (GunnerAlive(self->weaponObject))
    {
        DorodEngine::Component_o* found =
            self->weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        // An absent component is stored as plain null, which lets the later code test the weapon
        // with a simple pointer comparison.
        self->weapon = GunnerAlive(found) ? found : nullptr;
    }
}

template <class T> DorodEngine::Transform_o* CachedTransform(T* self)
{
    if (!GunnerAlive(self->cachedTransform))
        self->cachedTransform = self->get_transform();
    return self->cachedTransform;
}

template <class T> void PlaceOnOrbit(T* self)
{
    GameEntity_o* e = vo::NullCheck(self->entity);
    // Must run only once per gunner, since a second call would flip the direction and add the
    // angle again. Slot 3 from angle 0 starts at 180 degrees with direction -1; comparing with !=
    // 0 also catches negative odd slots, whose remainder is -1.
    if (e->chainSlot % 2 != 0)
        self->direction = -self->direction;
    e->position.radius = kOrbitRadius;
    e->position.angle += static_cast<float>(e->chainSlot) * 60.0f;
    GameUtil_o::CopyPosition(e->position, CachedTransform(self), true);
}

// Every state's frame begins with aiming and the orbit step.
template <class T> void AimAndMove(T* self)
{
    GameUnit_o* found = self->FindTarget();
    // A target that is no longer alive is passed on as null, which makes Aim spin instead of
    // tracking. Aiming precedes the move, so it uses the position from before this frame's step.
    self->Aim(GunnerAlive(found) ? found : nullptr);
    self->Move();
}

template <class T> void DoEnterCruise(T* self)
{
    // Here the timer holds the moment the state began; in the attack state the same field holds a
    // deadline. Each state's enter method must therefore set it before the update reads it.
    self->timer = Now();
}

template <class T> void DoUpdateCruise(T* self)
{
    AimAndMove(self);
    // Without a weapon, or with a duration of 0 or less, the gunner stays in cruise for good but
    // still aims, moves and reverses.
    if (self->weapon == nullptr || self->cruiseDuration <= 0.0f)
        return;
    if (Now() - self->timer >= self->cruiseDuration)
        self->machine.SetState(GunnerAction(self, "EnterAttack"), GunnerAction(self, "UpdateAttack"));
}

template <class T> void DoEnterAttack(T* self)
{
    // The deadline for the shot. Entered at 20, the attack fires on the first frame after 21.5
    // and, if that frame is at 21.52, returns to cruise after 22.02.
    self->timer = Now() + 1.5f;
    self->fired = false;
    Trigger(self->animator, VO_LITERAL("Attack"));
}

template <class T> void DoUpdateAttack(T* self)
{
    AimAndMove(self);
    if (!(Now() > self->timer))
        return;
    // The deadline passes twice in one attack: the first time fires and sets a new deadline, the
    // second ends the state. The flag tells them apart and keeps it to one shot.
    if (!self->fired)
    {
        self->fired = true;
        self->Fire();
        self->timer = Now() + 0.5f;
        return;
    }
    Trigger(self->animator, VO_LITERAL("Recover"));
    self->machine.SetState(GunnerAction(self, "EnterCruise"), GunnerAction(self, "UpdateCruise"));
}

template <class T> void DoMove(T* self)
{
    GameEntity_o* e = vo::NullCheck(self->entity);
    // 60 degrees per second makes a full lap in 6 seconds. Scaling by the frame time keeps the
    // speed independent of the frame rate.
    e->position.angle += self->direction * 60.0f * DorodEngine::Time_o::get_deltaTime();
    GameUtil_o::CopyPosition(e->position, CachedTransform(self), false);
    if (Now() > self->nextReverseCheck)
    {
        // Set before the draw, so a draw that fails also waits 3 seconds for the next one instead
        // of being repeated every frame.
        self->nextReverseCheck = Now() + 3.0f;
        if (DorodEngine::Random_o::Range(0, 99) <= 49)
            self->Reverse();
    }
}

template <class T> void DoAim(T* self, GameUnit_o* aimAt)
{
    DorodEngine::Transform_o* t = CachedTransform(self);
    const float current = t->localEulerAngles().z;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    float z;
    if (aimAt != nullptr)
    {
        const DorodEngine::Vector3_v own = t->position();
        const DorodEngine::Vector3_v at = aimAt->get_transform()->position();
        // Converts radians to degrees and adds 90, because at z = 0 the gunner faces down: a
        // target straight below gives -90 + 90 = 0, one directly to the right gives 90.
        const float wanted = std::atan2(at.y - own.y, at.x - own.x) * 57.29578f + 90.0f;
        // Turns by a share of the remaining angle, so it slows down as it closes in. At 60 frames
        // per second the share is 0.1: 50 degrees off becomes 45 after one frame.
        z = DorodEngine::Mathf_v::LerpAngle(current, wanted, 6.0f * dt);
    }
    else
    {
        z = current + self->direction * -70.0f * dt;
    }
    t->set_localEulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, z));
}

// The cached target while it lives, has points and its 5 s last; else the
// ship nearest by angle.
template <class T> GameUnit_o* DoFindTarget(T* self)
{
    // The 5 second hold applies only to a usable target. If the last search found none, or the
    // target has died since, the next call searches again at once.
    if (GunnerAlive(self->target) && self->target->hitPoints > 0 && !(Now() > self->nextTargetSearch))
        return self->target;
    self->nextTargetSearch = Now() + 5.0f;
    self->target =
        GunnerAlive(self->registry) ? self->registry->NearestByAngle(vo::NullCheck(self->entity)->position.angle, 360.0f)
                              : nullptr;
    return self->target;
}

template <class T> void DoReverse(T* self)
{
    // Ignored calls don't extend the cooldown: after a reversal at 10, a hit at 12 does nothing
    // and one just after 13 reverses again.
    if (!(Now() > self->reverseCooldownEnd))
        return;
    // Also postpones the random draw, so a reversal caused by a hit isn't undone by a draw moments
    // later.
    self->nextReverseCheck = Now() + 3.0f;
    self->reverseCooldownEnd = Now() + 3.0f;
    self->direction = -self->direction;
}

template <class T> void DoFire(T* self)
{
    if (self->weapon != nullptr)
        FireWeapon(self->weapon, self->get_gameObject());
}

template <class T> void DoFireIfArmed(T* self)
{
    // The armed flag controls only this shot on death; the attack state fires regardless of it.
    if (self->armed && self->weapon != nullptr)
        self->Fire();
}
} // namespace

// The members both gunners share, spelled once for each class.
#define DOROD_GUNNER_DEFINE(Class)                                                            \
    void Class##_o::Update() { machine.Update(); }                                            \
    UnitRegistry_o* Class##_o::get_Registry() { return registry; }                           \
    void Class##_o::set_Registry(UnitRegistry_o* value) { registry = value; }                \
    void Class##_o::EnterCruise() { DoEnterCruise(this); }                                    \
    void Class##_o::UpdateCruise() { DoUpdateCruise(this); }                                  \
    void Class##_o::UpdateAttack() { DoUpdateAttack(this); }                                  \
    void Class##_o::Move() { DoMove(this); }                                                  \
    void Class##_o::Aim(GameUnit_o* aimAt) { DoAim(this, aimAt); }                            \
    GameUnit_o* Class##_o::FindTarget() { return DoFindTarget(this); }                        \
    void Class##_o::Reverse() { DoReverse(this); }                                            \
    void Class##_o::Fire() { DoFire(this); }                                                  \
    void Class##_o::FireIfArmed(IEntityLink_o*) { DoFireIfArmed(this); }                      \
    void Class##_o::OnReverseEvent(GameUnit_o*) { DoReverse(this); }

// EnterAttack, Awake and Start are left out of the macro because the two classes differ there, so
// each spells out its own below.
DOROD_GUNNER_DEFINE(OrbitGunner)
DOROD_GUNNER_DEFINE(OrbitGunnerWithSounds)
#undef DOROD_GUNNER_DEFINE

// ---- OrbitGunner

void OrbitGunner_o::Awake()
{
    WakeGunner(this);
}

void OrbitGunner_o::OnEnable()
{
    // Uses the animator found in Awake, and repeats the trigger each time the object is enabled
    // again.
    Trigger(animator, VO_LITERAL("Spawn"));
}

void OrbitGunner_o::Start()
{
    FindRegistryAndWeapon(this);
    PlaceOnOrbit(this);
    // Set last, because the state's frames need the entity's place, the direction and the registry
    // to be ready.
    machine.SetState(GunnerAction(this, "EnterIntro"), GunnerAction(this, "UpdateIntro"));
}

void OrbitGunner_o::EnterIntro()
{
    timer = Now();
}

void OrbitGunner_o::UpdateIntro()
{
    AimAndMove(this);
    if (Now() - timer < 2.0f)
        return;
    // The 2 seconds of intro stand in for a short cruise: a duration of 1 goes straight to the
    // attack, while 4 still gets its full 4 seconds of cruise afterwards. A duration of 0 with a
    // weapon also attacks once here, then stays in cruise.
    if (weapon != nullptr && cruiseDuration < 2.0f)
        machine.SetState(GunnerAction(this, "EnterAttack"), GunnerAction(this, "UpdateAttack"));
    else
        machine.SetState(GunnerAction(this, "EnterCruise"), GunnerAction(this, "UpdateCruise"));
}

void OrbitGunner_o::EnterAttack()
{
    DoEnterAttack(this);
}

// ---- OrbitGunnerWithSounds

void OrbitGunnerWithSounds_o::Awake()
{
    WakeGunner(this);
    FindRegistryAndWeapon(this);
}

void OrbitGunnerWithSounds_o::Start()
{
    PlaceOnOrbit(this);
    Trigger(animator, VO_LITERAL("Spawn"));
    PlaySound(spawnSound);
    // With no intro, the first attack comes after one full cruiseDuration.
    machine.SetState(GunnerAction(this, "EnterCruise"), GunnerAction(this, "UpdateCruise"));
}

void OrbitGunnerWithSounds_o::EnterAttack()
{
    // The shared part sets the deadline and the flag; only the sound is particular to this class,
    // so timing changes belong in DoEnterAttack.
    DoEnterAttack(this);
    PlaySound(attackSound);
}
} // namespace SpaceShooter
