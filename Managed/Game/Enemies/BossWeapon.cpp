/*
 * Runs a boss's shooting patterns on a single timer. A pattern method stores its angles and shot
 * count and starts the timer with a delegate to a tick method; Update advances the timer, and the
 * tick number decides whether that tick fires or is part of the pause. Spread, ring and sweep
 * share from and to, so starting one overwrites the angles of another.
 */
#include "Managed/Game/Enemies/BossWeapon.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/BossController.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/GameUtil.h"

#include <utility>

namespace SpaceShooter
{
namespace
{
// Binds by name to a method with one parameter, the tick number. The compiler does not check the
// string, so renaming a tick method means changing it here and in the class declaration too.
TimerCallback_o* BossWeaponTick(BossWeapon_o* weapon, const char* method)
{
    return static_cast<TimerCallback_o*>(vo::DelegateCreate(
        TimerCallback_o::vo_Class(), weapon, vo::ClassGetMethod(BossWeapon_o::vo_Class(), method, 1)));
}

BossController_o* BossWeaponOwner(vo::Vo2ZozObject* owner)
{
    // The cast has no run-time check: the constructor must be given a BossController.
    return static_cast<BossController_o*>(owner);
}
} // namespace

void BossWeapon_o::Constructor(vo::Vo2ZozObject* controller)
{
    owner = controller;
    timer = vo::New<GameTimer_o>();
}

void BossWeapon_o::FireAimed()
{
    timer->StartDelayed(4, 1, BossWeaponTick(this, "OnAimedTick"), 0.15f, 0.15f);
}

void BossWeapon_o::FireSpread(int32_t n, float first, float last)
{
    count = n;
    from = first;
    to = last;
    timer->StartDelayed(10, -1, BossWeaponTick(this, "OnSpreadTick"), 0.2f, 0.2f);
}

void BossWeapon_o::FireRing(int32_t n, float first, float last)
{
    count = n;
    from = first;
    to = last;
    // Shares OnSpreadTick with FireSpread, so only the timing differs: two firing ticks out of 7
    // instead of out of 10.
    timer->StartDelayed(7, -1, BossWeaponTick(this, "OnSpreadTick"), 0.3f, 0.3f);
}

void BossWeapon_o::FireSweep(float first, float last)
{
    from = first;
    to = last;
    timer->StartDelayed(6, 6, BossWeaponTick(this, "OnSweepTick"), 0.2f, 0.2f);
}

void BossWeapon_o::Stop()
{
    timer->Stop();
}

bool BossWeapon_o::get_IsBusy()
{
    return timer->get_IsRunning();
}

void BossWeapon_o::Update()
{
    timer->Update();
}

void BossWeapon_o::FireAt(DorodEngine::GameObject_o* ownerObject, ShotEmitter_o* emitter, DorodEngine::Vector3_v point)
{
    if (!DorodEngine::Object_o::op_Implicit(emitter))
        return;
    const DorodEngine::Vector3_v p = emitter->get_transform()->position();
    // Only x and y count; the angle runs from the emitter, not from the boss's centre, to the
    // point.
    FireWithAngle(ownerObject, emitter, GameUtil_o::Angle360(point.x - p.x, point.y - p.y));
}

void BossWeapon_o::FireWithAngle(DorodEngine::GameObject_o* ownerObject, ShotEmitter_o* emitter, float angle)
{
    if (!DorodEngine::Object_o::op_Implicit(emitter))
        return;
    // Fire receives no angle, so the emitter has to be turned before the call.
    emitter->get_transform()->set_eulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, angle});
    emitter->Fire(ownerObject);
}

// The angle is relative to the emitter's parent, so the shots turn with the boss, unlike the world
// angle of FireWithAngle.
void BossWeapon_o::FireWithLocalAngle(DorodEngine::GameObject_o* ownerObject, ShotEmitter_o* emitter, float angle)
{
    if (!DorodEngine::Object_o::op_Implicit(emitter))
        return;
    emitter->get_transform()->set_localEulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, angle});
    emitter->Fire(ownerObject);
}

void BossWeapon_o::OnAimedTick(int32_t tick)
{
    BossController_o* boss = vo::NullCheck(BossWeaponOwner(owner));
    if (tick == 0)
    {
        // The choice holds for the whole run, while the position is read again on each tick, so
        // the shots follow a moving unit. Without a registry the target becomes null, which drops
        // the one from an earlier run.
        UnitRegistry_o* registry = UnitRegistry_o::get_Current();
        aimTarget = DorodEngine::Object_o::op_Implicit(registry) ? registry->FindFirst() : nullptr;
    }
    DorodEngine::Vector3_v aim;
    if (DorodEngine::Object_o::op_Implicit(aimTarget) && aimTarget->get_IsAlive())
        aim = aimTarget->get_Transform()->position();
    else
    {
        // A boss at (0, 8, 0) normalises to (0, 1, 0), which puts the aim at (0, -2.7, 0).
        const DorodEngine::Vector3_v away =
            DorodEngine::Vector3_v::Normalize(vo::NullCheck(boss->entity)->get_CachedTransform()->position());
        aim = DorodEngine::Vector3_v{away.x * -2.7f, away.y * -2.7f, away.z * -2.7f};
    }
    FireAt(boss->get_gameObject(), boss->mainEmitter, aim);
}

void BossWeapon_o::OnSpreadTick(int32_t tick)
{
    if (tick > 1 || count <= 0)
        return;
    BossController_o* boss = vo::NullCheck(BossWeaponOwner(owner));
    if (count == 1)
    {
        FireWithAngle(boss->get_gameObject(), boss->mainEmitter, from);
        return;
    }
    // Both ends are included: 5 shots from -40 to 40 leave at -40, -20, 0, 20 and 40. A range of 0
    // to 360 therefore fires its first direction twice.
    for (int32_t i = 0; i < count; ++i)
        FireWithAngle(boss->get_gameObject(), boss->mainEmitter,
                      from + static_cast<float>(i) * (to - from) / static_cast<float>(count - 1));
}

void BossWeapon_o::OnSweepTick(int32_t tick)
{
    if (tick > 2)
        return;
    BossController_o* boss = vo::NullCheck(BossWeaponOwner(owner));
    DorodEngine::GameObject_o* ownerObject = boss->get_gameObject();
    // At most three emitters a side fire; a missing or shorter array just gives fewer shots.
    for (int32_t i = 0; i < 3; ++i)
        for (ShotEmitterArray* side : {boss->leftEmitters, boss->rightEmitters})
            if (side != nullptr && static_cast<uintptr_t>(i) < side->maxLength)
                FireWithLocalAngle(ownerObject, side->Data()[i], from);
    // Runs alternate between the two angles: the first, third and fifth use the first one, the
    // others the last. The swap waits for tick 2 so that all three volleys of a run share an
    // angle.
    if (tick == 2)
        std::swap(from, to);
}
} // namespace SpaceShooter
