/*
 * Runs a boss through a repeating cycle of numbered states on a small state machine. The entity's
 * spawn callback starts the cycle, the per-frame Update runs the current state's handler, and
 * handlers choose the next state through one helper that keeps the state number, the log and the
 * machine in step. Volleys run beside this on a shared timer, which steps a per-volley object that
 * calls back into the boss's guns. Death clears the machine and switches off parts that enabling
 * the boss switches on again.
 */
#include "Managed/Game/Bosses/ThreeGunBoss.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Audio/GameAudio.h"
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

constexpr float kThreeGunDegToRad = 0.017453292f;

float ThreeGunDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

// Indexed by the state number, so a new state needs its name at the matching place.
constexpr const char* kThreeGunBossStateNames[] = {"none", "appear", "centre", "centre volley", "move out", "circle", "circle volley", "sweep", "return"};

// Handlers are given by method name, so renaming one means changing the calls here too. A null
// update suits states 2 and 5, whose enter handlers move straight on to another state.
void ThreeGunGo(ThreeGunBoss_o* boss, StateMachine_v* machine, int32_t state, const char* enter, const char* update)
{
    boss->state = state;
    GameLog_o::Log(vo::Format("ThreeGunBoss: {0} at {1}", kThreeGunBossStateNames[state], Now()));
    machine->SetState(Action(boss, enter), update != nullptr ? Action(boss, update) : nullptr);
}

void ThreeGunStampTime(bool started)
{
    GameLog_o::Log(vo::Format("ThreeGunBoss: boss time {0} at {1}", started ? "starts" : "ends", Now()));
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->MarkBossTime(started);
}

// This is the distance from the world origin with z counted, so it matches an orbit radius while
// the boss is at z 0, where Orbit keeps it.
float ThreeGunAxisDistance(DorodEngine::Transform_o* own)
{
    const Vector3_v p = own->position();
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}
} // namespace

// ---- ThreeGunVolley

void ThreeGunVolley_o::VolleyStep(int32_t step)
{
    // Steps arrive from the timer after FireVolley has returned, so the boss may be gone by then.
    if (owner == nullptr || !Alive(owner))
        return;
    // With a count of 5 the steps are 0 to 6: step 0 raises the flag, 1 to 5 fire, and 6 lowers
    // it.
    if (step == 0)
    {
        owner->SetGunsBool(true);
        return;
    }
    if (step == count + 1)
    {
        owner->SetGunsBool(false);
        return;
    }
    if (step < 1 || step > count)
        return;
    DorodEngine::GameObject_o* from = owner->get_gameObject();
    for (int32_t i = 0; i < owner->gunTriggers->Count(); ++i)
    {
        WeaponTrigger_o* gun = owner->gunTriggers->At(i);
        if (!Alive(gun))
            continue;
        // The unit shares its gun's index. It is checked again at each shot because it can die
        // between steps.
        GameUnit_o* unit = i < units->Count() ? units->At(i) : nullptr;
        if (Alive(unit) && unit->get_IsAlive())
            gun->Fire(from, unit->get_gameObject());
        else
            gun->Fire(from);
    }
}

// ---- ThreeGunBoss

void ThreeGunBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
    {
        // Combine adds to the callbacks already there instead of replacing them. The last number
        // is the handler's parameter count and must match its signature.
        entity->onSpawned = SpawnCallback_o::Combine(
            entity->onSpawned, SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSpawned", 0)));
        entity->onDied = EntityCallback_o::Combine(
            entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnKilled", 1)));
    }
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
    if (Alive(beamPivot))
        beamPart = DorodEngine::Component_GetComponentOf<DorodEngine::Behaviour_o>(beamPivot);
    if (Alive(gunPrefab) && Alive(gunRing))
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* gun = static_cast<DorodEngine::GameObject_o*>(DorodEngine::Object_o::Instantiate(gunPrefab));
            if (!Alive(gun))
                continue;
            DorodEngine::Transform_o* at = gun->get_transform();
            // Parenting comes first so that the position and angles below are relative to the
            // ring, and the guns then turn with it.
            at->SetParent(gunRing);
            // For i = 1 the angle is 120, which gives (-0.5, 0.866) times gunDistance and a facing
            // of 210 degrees.
            const float a = 120.0f * static_cast<float>(i);
            at->set_localPosition(Vector3_v{std::cos(a * kThreeGunDegToRad) * gunDistance,
                                            std::sin(a * kThreeGunDegToRad) * gunDistance, 0.0f});
            at->set_localEulerAngles(Vector3_v{0.0f, 0.0f, a + 90.0f});
            // The three lists grow together, so one index means the same gun in each. A gun
            // without a trigger or animator still takes its slot, and code that reads those two
            // lists tests each entry.
            gunTransforms->Add(at);
            gunTriggers->Add(DorodEngine::GameObject_GetComponentInChildrenOf<WeaponTrigger_o>(gun));
            gunAnimators->Add(DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(gun));
        }
    }
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        loopSound = audio->CreateSound(loopSoundPath);
}

void ThreeGunBoss_o::OnEnable()
{
    // Together with the lines below, this undoes what OnKilled switched off, for a boss that is
    // enabled again.
    if (Alive(animator))
        animator->set_enabled(true);
    if (Alive(beamPart))
        beamPart->set_enabled(true);
    if (Alive(entity) && entity->entityData != nullptr)
        CollisionRelay_o::SetAmountInChildren(get_gameObject(), entity->entityData->contactDamage);
}

void ThreeGunBoss_o::Update()
{
    machine.Update();
}

void ThreeGunBoss_o::OnDestroy()
{
    if (loopSound != nullptr && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(loopSound);
}

void ThreeGunBoss_o::OnSpawned()
{
    ThreeGunGo(this, &machine, 1, "EnterAppear", "UpdateAppear");
}

void ThreeGunBoss_o::OnKilled(IEntityLink_o*)
{
    if (Alive(animator))
        animator->set_enabled(false);
    if (Alive(beamPart))
        beamPart->set_enabled(false);
    // The body deals no contact damage while dead; OnEnable puts the entity data's amount back.
    CollisionRelay_o::SetAmountInChildren(get_gameObject(), 0);
    // The volley timer is advanced from the two volley updates, so once those stop running a
    // volley in progress stops too.
    machine.Clear();
    state = 0;
    SetLoopSound(false);
    PlayEnemySound(deathSoundPath);
    ThreeGunStampTime(false);
}

void ThreeGunBoss_o::SetLoopSound(bool on)
{
    if (loopSound == nullptr)
        return;
    if (on)
        loopSound->Play();
    else
        loopSound->Stop();
}

void ThreeGunBoss_o::SetGunsBool(bool value)
{
    gunsFiring = value;
    for (int32_t i = 0; i < gunAnimators->Count(); ++i)
        if (Alive(gunAnimators->At(i)))
            gunAnimators->At(i)->SetBool(vo_GetStatics()->firingFlag, value);
}

void ThreeGunBoss_o::Spin(float speed)
{
    if (!Alive(gunRing))
        return;
    Vector3_v euler = gunRing->localEulerAngles();
    euler.z += speed * ThreeGunDt();
    gunRing->set_localEulerAngles(euler);
}

void ThreeGunBoss_o::Orbit()
{
    // fmod keeps the sign of its input, hence the added turn and second fmod: 1 degree less a 3
    // degree step is -2, then 358. The angle stays in [0, 360).
    orbitAngle = std::fmod(std::fmod(orbitAngle - 60.0f * ThreeGunDt(), 360.0f) + 360.0f, 360.0f);
    const float a = orbitAngle * kThreeGunDegToRad;
    get_CachedTransform()->set_position(Vector3_v{std::cos(a) * orbitRadius, std::sin(a) * orbitRadius, 0.0f});
    // The ring's spin is part of orbiting, so a state that calls Orbit must not call Spin as well
    // or the ring turns twice as fast.
    Spin(60.0f);
}

void ThreeGunBoss_o::FireVolley(int32_t n)
{
    // Each volley gets its own object, so its count and chosen units are not shared with the
    // volley before it.
    ThreeGunVolley_o* volley = vo::New<ThreeGunVolley_o>();
    volley->count = n;
    volley->owner = this;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    for (int32_t i = 0; i < gunTriggers->Count(); ++i)
    {
        GameUnit_o* unit = registry != nullptr ? registry->FindFirst() : nullptr;
        // A null is added when there is no live unit, which keeps the list aligned with
        // gunTriggers and makes that gun fire untargeted.
        volley->units->Add(Alive(unit) && unit->get_IsAlive() ? unit : nullptr);
    }
    TimerCallback_o* step = static_cast<TimerCallback_o*>(vo::DelegateCreate(
        TimerCallback_o::vo_Class(), volley, vo::ClassGetMethod(ThreeGunVolley_o::vo_Class(), "VolleyStep", 1)));
    // The two extra steps raise and lower the firing flag. Five shots take seven steps, about 0.7
    // s, so a volley is normally over well within its 3 s state.
    timer->Start(n + 2, 1, step, 0.1f);
}

void ThreeGunBoss_o::SetTrigger(vo::Vo2ZozString* name)
{
    if (Alive(animator))
        animator->SetTrigger(name);
}

DorodEngine::Transform_o* ThreeGunBoss_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void ThreeGunBoss_o::EnterAppear()
{
    if (Alive(entity))
    {
        entity->position = TubeCoord_v{180.0f, 0.0f, 20.0f};
        entity->position.ApplyTo(get_CachedTransform(), false);
        entity->invulnerable = true;
    }
    SetTrigger(vo_GetStatics()->appearTrigger);
}

void ThreeGunBoss_o::UpdateAppear()
{
    if (!Alive(entity))
        return;
    entity->position.depth = Mathf_v::MoveTowards(entity->position.depth, 0.0f, 5.0f * ThreeGunDt());
    entity->position.ApplyTo(get_CachedTransform(), false);
    Spin(60.0f);
    // The exact comparison works because MoveTowards returns the target itself once it is within
    // one step. From depth 20 this takes about 4 s.
    if (entity->position.depth != 0.0f)
        return;
    ThreeGunStampTime(true);
    entity->invulnerable = false;
    SetLoopSound(true);
    ThreeGunGo(this, &machine, 2, "EnterCentre", nullptr);
}

void ThreeGunBoss_o::EnterCentre()
{
    // The return from the sweep also enters here, so the count is reset on every cycle.
    volleysLeft = 5;
    ThreeGunGo(this, &machine, 3, "EnterCentreVolley", "UpdateCentreVolley");
}

void ThreeGunBoss_o::EnterCentreVolley()
{
    phaseStart = Now();
    FireVolley(5);
    // EnterSweep turns this part off, and it comes back on with the first centre volley of the
    // next cycle.
    if (Alive(beamPart))
        beamPart->set_enabled(true);
}

void ThreeGunBoss_o::UpdateCentreVolley()
{
    timer->Update();
    Spin(60.0f);
    if (Now() - phaseStart < 3.0f)
        return;
    // The count drops after a volley's 3 s are up, so starting at 5 gives five volleys, about 15
    // s. Entering state 3 again is what fires the next one.
    if (--volleysLeft < 1)
        ThreeGunGo(this, &machine, 4, "EnterMoveOut", "UpdateMoveOut");
    else
        ThreeGunGo(this, &machine, 3, "EnterCentreVolley", "UpdateCentreVolley");
}

void ThreeGunBoss_o::EnterMoveOut()
{
    // Starting from the present distance avoids a jump in radius when Orbit takes over the
    // position.
    orbitRadius = ThreeGunAxisDistance(get_CachedTransform());
    orbitAngle = 0.0f;
    SetTrigger(vo_GetStatics()->moveTrigger);
}

void ThreeGunBoss_o::UpdateMoveOut()
{
    const float goal = kRimRadius - gunDistance;
    // The radius grows while Orbit turns, so the boss spirals outward. With a gunDistance of 0.7
    // the goal is 2.0, about 10 s from the centre.
    orbitRadius = Mathf_v::MoveTowards(orbitRadius, goal, 0.2f * ThreeGunDt());
    Orbit();
    if (orbitRadius == goal)
        ThreeGunGo(this, &machine, 5, "EnterCircle", nullptr);
}

void ThreeGunBoss_o::EnterCircle()
{
    volleysLeft = 3;
    ThreeGunGo(this, &machine, 6, "EnterCircleVolley", "UpdateCircleVolley");
}

void ThreeGunBoss_o::EnterCircleVolley()
{
    phaseStart = Now();
    FireVolley(1);
}

void ThreeGunBoss_o::UpdateCircleVolley()
{
    Orbit();
    timer->Update();
    if (Now() - phaseStart < 3.0f)
        return;
    if (--volleysLeft < 1)
        ThreeGunGo(this, &machine, 7, "EnterSweep", "UpdateSweep");
    else
        ThreeGunGo(this, &machine, 6, "EnterCircleVolley", "UpdateCircleVolley");
}

void ThreeGunBoss_o::EnterSweep()
{
    phaseStart = Now();
    if (Alive(beamPart))
        beamPart->set_enabled(false);
    SetTrigger(vo_GetStatics()->beamTrigger);
    PlayEnemySound(beamSoundPath);
    SetLoopSound(false);
}

void ThreeGunBoss_o::UpdateSweep()
{
    Orbit();
    const float elapsed = Now() - phaseStart;
    // The beam turns through about 180 degrees in these 6 s. The second before and the second
    // after are pauses in which the boss only circles.
    if (elapsed >= 1.0f && elapsed < 7.0f)
    {
        if (Alive(beamPivot))
        {
            Vector3_v euler = beamPivot->localEulerAngles();
            euler.z += 30.0f * ThreeGunDt();
            beamPivot->set_localEulerAngles(euler);
        }
        if (Alive(beamGun))
            beamGun->Fire(get_gameObject());
    }
    if (elapsed <= 8.0f)
        return;
    if (Alive(animator))
        animator->SetBool(vo_GetStatics()->beamTrigger, false);
    ThreeGunGo(this, &machine, 8, "EnterReturn", "UpdateReturn");
    SetLoopSound(true);
}

void ThreeGunBoss_o::EnterReturn()
{
    // orbitAngle is left alone, so the boss spirals inward from where the sweep ended.
    orbitRadius = ThreeGunAxisDistance(get_CachedTransform());
    SetTrigger(vo_GetStatics()->moveTrigger);
}

void ThreeGunBoss_o::UpdateReturn()
{
    orbitRadius = Mathf_v::MoveTowards(orbitRadius, 0.0f, 0.5f * ThreeGunDt());
    Orbit();
    if (orbitRadius != 0.0f)
        return;
    SetTrigger(vo_GetStatics()->moveTrigger);
    // The cycle resumes at state 2, not 1, so the boss is not made invulnerable again and its boss
    // time is not restarted.
    ThreeGunGo(this, &machine, 2, "EnterCentre", nullptr);
}
} // namespace SpaceShooter
