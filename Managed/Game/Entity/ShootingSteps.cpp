/*
 * Fires an enemy's weapon from behaviour steps, either for a set time or on the keys of a curve.
 * The shooters share one begin, which fetches the weapon and starts the clock, and one Fire, which
 * picks the target; the derived steps only decide when Fire is called. The curve step turns each
 * key into a shot record and fires it itself or hands it along the chain, where each chosen member
 * fires through its own step and weapon.
 */
#include "Managed/Game/Entity/ShootingSteps.h"

#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/BehaviourSteps.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
namespace
{
// The IWeapon component on a weapon object, or null.
DorodEngine::Component_o* ShootingStepWeaponOf(DorodEngine::GameObject_o* weaponObject)
{
    if (!Alive(weaponObject))
        return nullptr;
    return weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
}

GameUnit_o* ShootingStepFindUnit()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    return registry != nullptr ? registry->FindFirst() : nullptr;
}
} // namespace

void ShooterStep_o::Begin()
{
    weapon = ShootingStepWeaponOf(weaponObject);
    startTime = Now();
    // Far enough in the past that the first GetTarget picks at once.
    lastTargetPick = -999.0f;
}

void ShooterStep_o::Tick()
{
    // Firing comes before the time check, so even a duration of 0 gives one shot.
    Fire();
    if (Now() - startTime >= duration)
        isDone = true;
}

void ShooterStep_o::Fire()
{
    if (Alive(weapon))
        FireWeaponAt(weapon, get_gameObject(), GetTarget());
}

DorodEngine::GameObject_o* ShooterStep_o::GetTarget()
{
    if (!aimAtUnit)
        return nullptr;
    // A unit can be dead while its object still exists; dropping it here makes the test below
    // treat it as lost.
    if (Alive(target) && !target->get_IsAlive())
        target = nullptr;
    const float now = Now();
    const float sincePick = now - lastTargetPick;
    // Both limits count from the last pick, not from the loss. After a pick at 10.0 s, a target
    // lost at 10.1 s is replaced from 10.2 s, one lost at 11.0 s at once, and a living one is
    // picked anew at 13.0 s. A pick that finds nobody also waits 0.2 s before the next.
    if ((!Alive(target) && sincePick >= 0.2f) || sincePick >= 3.0f)
    {
        lastTargetPick = now;
        target = ShootingStepFindUnit();
    }
    return get_HasLiveTarget() ? target->get_gameObject() : nullptr;
}

bool ShooterStep_o::get_HasLiveTarget()
{
    return Alive(target) && target->get_IsAlive();
}

void TimedShooter_o::Begin()
{
    ShooterStep_o::Begin();
    auto* onTick = static_cast<TimerCallback_o*>(
        vo::DelegateCreate(TimerCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnTimerTick", 1)));
    // The timer repeats without end, so Tick has to stop it when the duration is over.
    timer->Start(ticksBefore + ticksFiring + ticksAfter, -1, onTick, interval);
}

void TimedShooter_o::Tick()
{
    timer->Update();
    if (Now() - startTime >= duration)
    {
        timer->Stop();
        isDone = true;
    }
}

void TimedShooter_o::OnTimerTick(int32_t tick)
{
    // With ticksBefore 2 and ticksFiring 3, ticks 2, 3 and 4 fire.
    if (tick >= ticksBefore && tick < ticksBefore + ticksFiring)
        Fire();
}

void PhasedShooter_o::Begin()
{
    ShooterStep_o::Begin();
    machine.SetState(Action(this, "EnterWaiting"), Action(this, "UpdateWaiting"));
}

void PhasedShooter_o::Tick()
{
    machine.Update();
    if (Now() - startTime >= duration)
        isDone = true;
}

void PhasedShooter_o::EnterWaiting()
{
    phaseEnd = Now() + waitBefore;
}

void PhasedShooter_o::UpdateWaiting()
{
    if (Now() >= phaseEnd)
        machine.SetState(Action(this, "EnterFiring"), Action(this, "UpdateFiring"));
}

void PhasedShooter_o::EnterFiring()
{
    phaseEnd = Now() + fireTime;
}

void PhasedShooter_o::UpdateFiring()
{
    // Fires before looking at the clock, so a fireTime of 0 still gives a shot in each round.
    Fire();
    if (Now() >= phaseEnd)
        machine.SetState(Action(this, "EnterResting"), Action(this, "UpdateResting"));
}

void PhasedShooter_o::EnterResting()
{
    phaseEnd = Now() + waitAfter;
}

void PhasedShooter_o::UpdateResting()
{
    // Back to waiting; the round goes on until Tick finds the duration over, in whatever phase
    // that falls.
    if (Now() >= phaseEnd)
        machine.SetState(Action(this, "EnterWaiting"), Action(this, "UpdateWaiting"));
}

DorodEngine::GameObject_o* VolleyShot_o::TargetObject()
{
    return Alive(target) ? target->get_gameObject() : nullptr;
}

void VolleySelector_o::Visit(GameEntity_o* member)
{
    if (index >= 0 && index < count && Alive(member))
    {
        CurveVolleyStep_o* step = member->GetComponent<CurveVolleyStep_o>();
        if (Alive(step))
            step->FireShot(vo::NullCheck(shot)->TargetObject(), shot->value);
    }
    // Counts members that do not fire or are gone too, so that index keeps matching the place in
    // the chain.
    index += 1;
}

void CurveVolleyStep_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    weapon = ShootingStepWeaponOf(weaponObject);
}

void CurveVolleyStep_o::Begin()
{
    auto* onKey = static_cast<FloatCallback_o*>(
        vo::DelegateCreate(FloatCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnKey", 1)));
    timer.Start(schedule, true, onKey, timeScale);
}

void CurveVolleyStep_o::Tick()
{
    timer.Update();
    if (!timer.get_IsRunning())
        isDone = true;
}

// For 3 of 5 the result is -1, so the visits count -1, 0, 1, 2, 3 and the middle three fire. For 2
// of 5, -3 / 2 gives -1 and the second and third fire. The subtraction is done in 64 bits so that
// it cannot overflow.
int32_t CurveVolleyStep_o::FirstVolleyIndex(int32_t n, int32_t len)
{
    // C++ division truncates toward zero, as the volley's index wants.
    return static_cast<int32_t>((static_cast<int64_t>(n) - len) / 2);
}

void CurveVolleyStep_o::OnKey(float value)
{
    VolleyShot_o* shot = vo::New<VolleyShot_o>();
    shot->value = value;
    // Picked once for each key, so all members of a volley aim at the same unit.
    if (aimAtUnit)
        shot->target = ShootingStepFindUnit();
    GameEntity_o* own = entity;
    if (StepSetUpMissing(this, !Alive(own), "GameEntity"))
        return;
    if (chainMode)
    {
        // The head fires for the whole chain; without this, every member running the step would
        // set off a volley of its own.
        if (!own->get_IsChainHead())
            return;
        const int32_t length = own->get_ChainLength();
        const int32_t n = memberCount < 1 ? length : memberCount;
        VolleySelector_o* selector = vo::New<VolleySelector_o>();
        selector->index = FirstVolleyIndex(n, length);
        selector->count = n;
        selector->shot = shot;
        auto* visit = static_cast<EntityVisitor_o*>(
            vo::DelegateCreate(EntityVisitor_o::vo_Class(), selector, vo::ClassGetMethod(VolleySelector_o::vo_Class(), "Visit", 1)));
        own->ForEachInChain(visit);
        return;
    }
    // Here a memberCount of 0 lets no member fire, unlike chainMode, where it means all of them.
    if (own->get_ChainIndex() < memberCount)
        FireShot(shot->TargetObject(), value);
}

void CurveVolleyStep_o::FireShot(DorodEngine::GameObject_o* targetObject, float value)
{
    if (Alive(weapon))
        FireWeaponAt(weapon, get_gameObject(), targetObject, value);
}
} // namespace SpaceShooter
