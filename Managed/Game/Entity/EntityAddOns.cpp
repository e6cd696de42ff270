/*
 * Hangs small reactions on a GameEntity of the same object by adding delegates to its onDied,
 * onDamaged and onFinished callbacks. The weapon add-ons act inside the callback, while the
 * dead-time, out-of-view and sound add-ons measure time in Update. That timed state is set again
 * in OnEnable, so an object reused from a pool does not carry over its last life. Delegates are
 * called whether or not a component is enabled, so a handler that must respect this tests it
 * itself.
 */
#include "Managed/Game/Entity/EntityAddOns.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// The grace an entity spawned off screen has to fly into view.
constexpr float kAppearGrace = 3.0f;

// The handler is found by its name and its single parameter at run time, so renaming a handler
// method means changing the string at its call as well.
template <class D = EntityCallback_o, class T> D* AddOnHandler(T* self, const char* name)
{
    return D::New(self, vo::ClassGetMethod(T::vo_Class(), name, 1));
}
} // namespace

// ---- EnemyDeadTime

void EnemyDeadTime_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
        entity->onDied = EntityCallback_o::Combine(entity->onDied, AddOnHandler(this, "OnEntityDied"));
}

void EnemyDeadTime_o::OnEnable()
{
    // Drops a death still pending from before a disable; otherwise the next life would be finished
    // by it.
    deathTime = 0.0f;
    deathPending = false;
    if (delay <= 0.0f)
        delay = 0.0001f;
}

void EnemyDeadTime_o::OnEntityDied(IEntityLink_o*)
{
    if (!get_isActiveAndEnabled())
        return;
    deathTime = Now();
    deathPending = true;
}

void EnemyDeadTime_o::Update()
{
    // With a delay of 0.5 and a death at 10.0, the first frame at 10.5 or later passes.
    if (!deathPending || Now() - deathTime < delay)
        return;
    deathTime = 0.0f;
    deathPending = false;
    if (Alive(entity))
        entity->Finish();
}

// ---- EnemyHurtBlank

void EnemyHurtBlank_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
        entity->onDamaged = EntityCallback_o::Combine(entity->onDamaged, AddOnHandler(this, "OnEntityDamaged"));
}

void EnemyHurtBlank_o::Start()
{
    // Until Start has run, flash is null, so Update and OnEntityDamaged both test it.
    flash = vo::New<HitFlash_o>(get_gameObject());
}

void EnemyHurtBlank_o::Update()
{
    if (flash != nullptr)
        flash->Update();
}

void EnemyHurtBlank_o::OnEntityDamaged(IEntityLink_o*)
{
    if (get_isActiveAndEnabled() && flash != nullptr)
        flash->Flash();
}

// ---- EnemyLeftWhenOut

void EnemyLeftWhenOut_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    watchedRenderer = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Renderer_o>(get_gameObject());
}

void EnemyLeftWhenOut_o::OnEnable()
{
    Begin();
}

void EnemyLeftWhenOut_o::Begin()
{
    // The states run waiting, on screen, out of view; only the first and the last are timed, and
    // both use stateTime, set on entry.
    machine.SetState(Action(this, "EnterWaiting"), Action(this, "UpdateWaiting"));
}

void EnemyLeftWhenOut_o::Update()
{
    machine.Update();
}

bool EnemyLeftWhenOut_o::get_IsVisible()
{
    // A missing or destroyed renderer counts as unseen, so such an entity still leaves once the
    // grace and outDelay have passed.
    return Alive(watchedRenderer) && watchedRenderer->get_isVisible();
}

DorodEngine::Transform_o* EnemyLeftWhenOut_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void EnemyLeftWhenOut_o::LeavePlay()
{
    // The watch stops before the entity leaves, so one life leaves once; the next OnEnable starts
    // it again.
    machine.Clear();
    if (Alive(entity))
        entity->Leave();
}

void EnemyLeftWhenOut_o::EnterWaiting()
{
    stateTime = Now();
}

void EnemyLeftWhenOut_o::UpdateWaiting()
{
    // When the grace runs out unseen, the on-screen state is still entered; it finds the entity
    // invisible and passes it on to the out-of-view timer.
    if (get_IsVisible() || Now() - stateTime >= kAppearGrace)
        machine.SetState(nullptr, Action(this, "UpdateOnScreen"));
}

void EnemyLeftWhenOut_o::UpdateOnScreen()
{
    if (!get_IsVisible())
        machine.SetState(Action(this, "EnterOutOfView"), Action(this, "UpdateOutOfView"));
}

void EnemyLeftWhenOut_o::EnterOutOfView()
{
    stateTime = Now();
}

void EnemyLeftWhenOut_o::UpdateOutOfView()
{
    if (get_IsVisible())
        machine.SetState(nullptr, Action(this, "UpdateOnScreen"));
    else if (Now() - stateTime >= outDelay)
        LeavePlay();
}

// ---- WeaponOnFinish and WeaponOnDeath

namespace
{
// Turns a missing or destroyed object or component into a plain null, so the handlers need only
// compare weapon with nullptr.
DorodEngine::Component_o* WeaponOfObject(DorodEngine::GameObject_o* weaponObject)
{
    if (!Alive(weaponObject))
        return nullptr;
    DorodEngine::Component_o* found = weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
    return Alive(found) ? found : nullptr;
}
} // namespace

void WeaponOnFinish_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    weapon = WeaponOfObject(weaponObject);
}

void WeaponOnFinish_o::Start()
{
    if (Alive(entity))
        entity->onFinished = EntityEvent_o::Combine(entity->onFinished, AddOnHandler<EntityEvent_o>(this, "OnEntityFinished"));
}

void WeaponOnFinish_o::OnEntityFinished(GameEntity_o*)
{
    // The upper bound of an integer Range is excluded. A chance of 50 passes on 0 to 49, which is
    // 50 of 99 values.
    const int32_t r = DorodEngine::Random_o::Range(0, 99);
    if (r < chance && weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
}

void WeaponOnDeath_o::Awake()
{
    if (GameEntity_o* entity = GetComponent<GameEntity_o>())
        entity->onDied = EntityCallback_o::Combine(entity->onDied, AddOnHandler(this, "OnEntityDied"));
    weapon = WeaponOfObject(weaponObject);
}

void WeaponOnDeath_o::OnEntityDied(IEntityLink_o*)
{
    if (weapon == nullptr)
        return;
    // No draw lies below 0, so a chance of 0 never fires.
    if (DorodEngine::Random_o::Range(0.0f, 100.0f) < chance)
        FireWeapon(weapon, get_gameObject());
}

// ---- EntitySound

void EntitySound_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
        entity->onDied = EntityCallback_o::Combine(entity->onDied, AddOnHandler(this, "OnEntityDied"));
}

void EntitySound_o::Start()
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        sound = audio->CreateSound(eventPath);
}

void EntitySound_o::OnEnable()
{
    // A negative delay plays nothing, because Update reads a countdown below 0 as already spent.
    countdown = delay;
}

void EntitySound_o::Update()
{
    if (countdown < 0.0f)
        return;
    countdown -= DorodEngine::Time_o::get_deltaTime();
    // With a delay of 0.25 and frames of 0.1 s the countdown goes 0.15, 0.05, -0.05, so the sound
    // plays on the third frame.
    if (countdown > 0.0f)
        return;
    // Spent for this activation: a frame without time (a pause) would leave
    // a delay of 0 at 0 and play the sound again on every frame.
    countdown = -1.0f;
    if (eventPath != nullptr && vo::StringLength(eventPath) > 0 && sound != nullptr)
        sound->Play();
}

void EntitySound_o::OnEntityDied(IEntityLink_o*)
{
    if (sound != nullptr)
        sound->StopImmediate();
}

void EntitySound_o::OnDestroy()
{
    // The audio service may be gone before this component at teardown, so its existence is tested
    // before the instance is asked for.
    if (Singleton<GameAudio_o>::get_Exists() && sound != nullptr)
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}
} // namespace SpaceShooter
