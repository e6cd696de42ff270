/*
 * Steers the mothership's body and fires its three mounts and its drone launcher from four
 * repeating timers. Init has to run first, since it stores the transforms and weapons that the
 * rest reads; set_Target supplies the unit that aiming and steering follow. The Set... methods
 * start or stop a timer, and the timer then calls back a Fire... method or LaunchDrone, found by
 * name, with its tick number. Steering is separate from the timers: HoldOpposite and ChaseOrbit
 * pick a point and pass it to Steer, which keeps one velocity for both.
 */
#include "Managed/Game/Enemies/MothershipWeaponRig.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/EscortDrone.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

namespace
{
bool RigUnitAlive(GameUnit_o* unit)
{
    // The engine's check comes first, so a null unit never reaches get_IsAlive. Callers may
    // therefore pass a missing target or partner directly.
    return DorodEngine::Object_o::op_Implicit(unit) && unit->get_IsAlive();
}

vo::Vo2ZozObject* RigWeaponOf(DorodEngine::GameObject_o* mount)
{
    if (!DorodEngine::Object_o::op_Implicit(mount))
        return nullptr;
    return DorodEngine::GameObject_GetComponentOf<IWeapon_o>(mount);
}

void RigFire(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* shooter)
{
    // A mount without a weapon is allowed: the shot is dropped and the timer goes on. The second
    // test also covers a weapon whose pointer is still set after the engine object has gone.
    if (weapon != nullptr && DorodEngine::Object_o::op_Implicit(static_cast<DorodEngine::Object_o*>(weapon)))
        FireWeapon(weapon, shooter);
}

TimerCallback_o* RigTimerCallback(MothershipWeaponRig_o* rig, const char* method)
{
    // The method is looked up by its text name and one parameter, the tick. Renaming a callback,
    // or changing its parameter count, must be matched in the strings passed here, because the
    // compiler does not check them.
    return TimerCallback_o::New(rig, vo::ClassGetMethod(MothershipWeaponRig_o::vo_Class(), method, 1));
}
} // namespace

void MothershipWeaponRig_o::Init(MothershipBoss_o* boss, DorodEngine::Transform_o* bodyTransform,
                                 DorodEngine::GameObject_o* a, DorodEngine::GameObject_o* b,
                                 DorodEngine::GameObject_o* c, DorodEngine::GameObject_o* prefab,
                                 DroneCallback_o* onReady)
{
    owner = boss;
    body = bodyTransform;
    ownerObject = vo::NullCheck(boss)->get_gameObject();
    mountA = vo::NullCheck(a)->get_transform();
    mountB = vo::NullCheck(b)->get_transform();
    mountC = vo::NullCheck(c)->get_transform();
    dronePrefab = prefab;
    onDroneReady = onReady;
    weaponA = RigWeaponOf(a);
    weaponB = RigWeaponOf(b);
    weaponC = RigWeaponOf(c);
    // Comes last so that timers left running by an earlier Init don't go on with the new mounts.
    // The target and the velocity are not touched here and keep their earlier values.
    StopAll();
}

void MothershipWeaponRig_o::set_Target(GameUnit_o* unit)
{
    target = unit;
}

void MothershipWeaponRig_o::UpdateTimers()
{
    aimedTimer->Update();
    volleyTimer->Update();
    alternateTimer->Update();
    droneTimer->Update();
}

void MothershipWeaponRig_o::StopAll()
{
    aimedTimer->Stop();
    volleyTimer->Stop();
    alternateTimer->Stop();
    droneTimer->Stop();
}

void MothershipWeaponRig_o::SetAimedShots(bool on)
{
    if (on)
        aimedTimer->StartDelayed(-1, -1, RigTimerCallback(this, "FireAimed"), 2.0f, 2.0f);
    else
        aimedTimer->Stop();
}

void MothershipWeaponRig_o::StartVolley(bool on, float delay, float interval, float step, bool world)
{
    if (!on)
    {
        // Local and world volleys share this one timer, so switching either kind off stops
        // whichever is running.
        volleyTimer->Stop();
        return;
    }
    // The callback receives only the tick number, so the step and the frame are kept in fields for
    // FireVolley to read. A second start replaces both, and with them the volley in progress.
    volleyStep = step;
    volleyWorld = world;
    volleyTimer->StartDelayed(-1, -1, RigTimerCallback(this, "FireVolley"), delay, interval);
}

void MothershipWeaponRig_o::SetLocalVolley(bool on, float delay, float interval, float step)
{
    StartVolley(on, delay, interval, step, false);
}

void MothershipWeaponRig_o::SetLocalVolley(bool on)
{
    // With a step of 0 each tick gives angle 0, so mount B stays aligned with its parent and turns
    // along with it. The world overload below holds world angle 0 instead, however the body is
    // turned.
    StartVolley(on, 2.0f, 1.0f, 0.0f, false);
}

void MothershipWeaponRig_o::SetWorldVolley(bool on, float delay, float interval, float step)
{
    StartVolley(on, delay, interval, step, true);
}

void MothershipWeaponRig_o::SetWorldVolley(bool on)
{
    StartVolley(on, 2.0f, 1.0f, 0.0f, true);
}

void MothershipWeaponRig_o::FireVolley(int32_t tick)
{
    // The angle comes from the tick number and is not added up from shot to shot, so no error
    // builds up. A step of 50 at tick 8 gives 400, hence 40 degrees; a negative step keeps its
    // sign, so -50 gives -40.
    const float angle = std::fmod(volleyStep * static_cast<float>(tick), 360.0f);
    const Vector3_v turned{0.0f, 0.0f, angle};
    DorodEngine::Transform_o* mount = vo::NullCheck(mountB);
    if (volleyWorld)
        mount->set_eulerAngles(turned);
    else
        mount->set_localEulerAngles(turned);
    RigFire(weaponB, ownerObject);
}

void MothershipWeaponRig_o::SetAlternateShots(bool on, float delay, float interval)
{
    if (on)
        alternateTimer->StartDelayed(-1, -1, RigTimerCallback(this, "FireAlternate"), delay, interval);
    else
        alternateTimer->Stop();
}

void MothershipWeaponRig_o::SetAlternateShots(bool on)
{
    SetAlternateShots(on, 2.0f, 1.0f);
}

void MothershipWeaponRig_o::SetDroneLaunch(bool on)
{
    if (on)
        droneTimer->StartDelayed(-1, -1, RigTimerCallback(this, "LaunchDrone"), 1.0f, 2.0f);
    else
        droneTimer->Stop();
}

void MothershipWeaponRig_o::Steer(Vector3_v point, float maxSpeed)
{
    DorodEngine::Transform_o* t = vo::NullCheck(body);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const Vector3_v p = t->position();
    const Vector3_v d = Vector3_v::op_Subtraction(point, p);
    // The pull toward the centre, the negated position. It still acts when the body has reached
    // the point, so the two pulls balance short of it: for a point 2 from the centre they cancel
    // at radius 1, where each is 0.2.
    const Vector3_v c = Vector3_v::op_Subtraction(Vector3_v{}, p);
    const float m = d.magnitude();
    // Multiplying d by its length twice makes this pull grow with the cube of the distance: 0.2 at
    // distance 1, 1.6 at 2, and 12.8 at 4, which the clamp below cuts down.
    Vector3_v acceleration = Vector3_v::op_Addition(Vector3_v::op_Multiply(Vector3_v::op_Multiply(Vector3_v::op_Multiply(d, m), m), 0.2f),
                                                    Vector3_v::op_Multiply(c, 0.2f));
    acceleration = Vector3_v::ClampMagnitude(acceleration, 10.0f);
    // The velocity is updated before the position, so the step below already uses the new, limited
    // speed.
    velocity = Vector3_v::ClampMagnitude(Vector3_v::op_Addition(velocity, Vector3_v::op_Multiply(acceleration, dt)), maxSpeed);
    t->set_position(Vector3_v::op_Addition(p, Vector3_v::op_Multiply(velocity, dt)));
}

void MothershipWeaponRig_o::HoldOpposite(float maxSpeed, float radius)
{
    if (!RigUnitAlive(target))
    {
        Steer(Vector3_v{}, maxSpeed);
        return;
    }
    GameUtil_o::RotateTowardsTarget(body, 2.0f, target->get_Transform()->position());
    float a = target->AngleAt(0.0f);
    GameUnit_o* partner = target->GetPartner();
    // Half the signed difference is added, instead of averaging the two angles, so that the wrap
    // at 360 does no harm: 350 and 30 differ by 40 and give 370, the same direction as 10, where a
    // plain average would give 190, the far side.
    if (RigUnitAlive(partner))
        a = a + DorodEngine::Mathf_v::DeltaAngle(a, partner->AngleAt(0.0f)) * 0.5f;
    Steer(Vector3_v::op_Multiply(GameUtil_o::AngleToVector(a + 180.0f), radius), maxSpeed);
}

void MothershipWeaponRig_o::ChaseOrbit(float timeOffset)
{
    if (!RigUnitAlive(target))
    {
        GameUtil_o::RotateTowardsTarget(body, 1.0f, Vector3_v{});
        Steer(Vector3_v{}, 3.0f);
        return;
    }
    GameUtil_o::RotateTowardsTarget(body, 2.0f, target->get_Transform()->position());
    Steer(Vector3_v::op_Multiply(GameUtil_o::AngleToVector(target->AngleAt(timeOffset)), 2.7f), 3.0f);
}

void MothershipWeaponRig_o::FireAimed(int32_t)
{
    if (!DorodEngine::Object_o::op_Implicit(mountA) || !RigUnitAlive(target))
        return;
    const float r = target->TurnRate(1.0f);
    const float s = Vector3_v::Distance(vo::NullCheck(body)->position(), target->get_Transform()->position());
    // The sharper the turn, in either direction, and the greater the distance, the longer the
    // lead. A turn of 45 at distance 2 gives (0.5 + 0.5) * 0.5 = 0.5, and so a lead of 0.4.
    const float lead = DorodEngine::Mathf_v::Lerp(
        0.2f, 0.6f, ((std::fabs(r) - 20.0f) / 50.0f + (s - 0.5f) / 3.0f) * 0.5f);
    GameUtil_o::FaceTarget(mountA, target->DirectionAt(lead));
    RigFire(weaponA, ownerObject);
}

void MothershipWeaponRig_o::FireAlternate(int32_t tick)
{
    DorodEngine::Transform_o* mount = vo::NullCheck(mountC);
    if (!RigUnitAlive(target))
    {
        // Without a live target the mount returns to its rest angle and holds fire; the timer
        // keeps running, so shooting resumes on the first tick with a target.
        mount->set_localEulerAngles(Vector3_v{});
        return;
    }
    const Vector3_v point = target->DirectionAt((tick & 1) != 0 ? 0.2f : 0.0f);
    // DirectionAt's result is used as a position here: the mount's own position is subtracted to
    // get the line of fire. World angles are set, so the body's rotation doesn't shift the aim.
    const float angle = GameUtil_o::Angle360(Vector3_v::op_Subtraction(point, mount->position())) + 90.0f;
    mount->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle});
    RigFire(weaponC, ownerObject);
}

void MothershipWeaponRig_o::LaunchDrone(int32_t)
{
    // The timer can outlast the boss, so the owner is checked before its entity is read.
    // CanLaunchDrone is asked only while hit points remain.
    if (!DorodEngine::Object_o::op_Implicit(owner))
        return;
    if (vo::NullCheck(owner->entity)->hitPoints <= 0 || !owner->CanLaunchDrone())
        return;
    EscortDrone_o::Spawn(dronePrefab, body, owner->entity, onDroneReady, nullptr, 90.0f);
}
} // namespace SpaceShooter
