/*
 * Flies a pooled drone through launch, attack and patrol and spawns its successors when it dies.
 * Spawn packs its arguments into a request that the pool's callback applies; the spawn message
 * then leads through Activate into the launch. From there Update runs the state machine, whose
 * steps change state themselves and share startTime as the clock of the current state. The
 * entity's kill and death events, hooked in Awake, end in OnDeath, which calls Spawn again.
 */
#include "Managed/Game/Enemies/EscortDrone.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/DroneSpawnRequest.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Time_o;
using DorodEngine::Vector3_v;

namespace
{
const float kDroneLaunchTime = 0.15f;
const float kDroneOuterRadius = 2.43f;

// The object test comes first because a destroyed unit must not be asked get_IsAlive.
bool DroneUnitAlive(GameUnit_o* unit)
{
    return DorodEngine::Object_o::op_Implicit(unit) && unit->get_IsAlive();
}

// The lookup goes by the string, so renaming a state method means changing its name in Awake too.
StateAction_o* DroneAction(EscortDrone_o* drone, const char* method)
{
    return StateAction_o::New(drone, vo::ClassGetMethod(EscortDrone_o::vo_Class(), method, 0));
}
} // namespace

GameEntity_o* EscortDrone_o::get_Entity()
{
    return entity;
}

void EscortDrone_o::set_Entity(GameEntity_o* value)
{
    entity = value;
}

DorodEngine::GameObject_o* EscortDrone_o::Spawn(DorodEngine::GameObject_o* prefab, DorodEngine::Transform_o* spawnPoint,
                                                GameEntity_o* ownerEntity, DroneCallback_o* ready,
                                                GameUnit_o* initialTarget, float angleOffset)
{
    // A fresh request for each call keeps the arguments of spawns made in a row apart, as in
    // OnDeath's three.
    DroneSpawnRequest_o* request = vo::New<DroneSpawnRequest_o>();
    request->spawnPoint = spawnPoint;
    request->owner = ownerEntity;
    request->onReady = ready;
    request->target = initialTarget;
    request->angleOffset = angleOffset;
    TaskCallback_o* callback =
        TaskCallback_o::New(request, vo::ClassGetMethod(DroneSpawnRequest_o::vo_Class(), "Apply", 1));
    return vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->SpawnWithCallback(prefab, callback);
}

void EscortDrone_o::Awake()
{
    cachedTransform = get_transform();
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
    if (entity != nullptr)
    {
        entity->onKilledByUnit = UnitKillCallback_o::Combine(
            entity->onKilledByUnit,
            UnitKillCallback_o::New(this, vo::ClassGetMethod(EscortDrone_o::vo_Class(), "OnKilledByUnit", 1)));
        entity->onDied = EntityCallback_o::Combine(
            entity->onDied, EntityCallback_o::New(this, vo::ClassGetMethod(EscortDrone_o::vo_Class(), "OnDeath", 1)));
    }
    // Made once and reused by every SetState, so changing state looks nothing up.
    enterLaunch = DroneAction(this, "EnterLaunch");
    updateLaunch = DroneAction(this, "UpdateLaunch");
    enterAttack = DroneAction(this, "EnterAttack");
    updateAttack = DroneAction(this, "UpdateAttack");
    enterPatrol = DroneAction(this, "EnterPatrol");
    updatePatrol = DroneAction(this, "UpdatePatrol");
}

void EscortDrone_o::OnSpawned()
{
    Activate();
}

void EscortDrone_o::Activate()
{
    if (onReady != nullptr)
        onReady->Invoke(this);
    states.SetState(enterLaunch, updateLaunch);
}

void EscortDrone_o::Update()
{
    states.Update();
}

void EscortDrone_o::OnKilledByUnit(GameUnit_o* unit)
{
    killerUnit = unit;
}

void EscortDrone_o::OnDeath(IEntityLink_o* killer)
{
    // The unit behind the killer's link, else the one the entity found
    // behind the killer object (told with this same death, or by none).
    GameUnit_o* unit = GameEntity_o::UnitOfLink(killer);
    if (unit == nullptr)
        unit = killerUnit;
    // Cleared before the early return, so a pooled drone doesn't carry this unit into its next
    // life.
    killerUnit = nullptr;
    if (!DorodEngine::Object_o::op_Implicit(splitPrefab) || !DorodEngine::Object_o::op_Implicit(owner) ||
        owner->hitPoints <= 0)
        return;
    DorodEngine::Transform_o* here = cachedTransform;
    const float offsets[] = {0.0f, 120.0f, 240.0f};
    for (float offset : offsets)
        Spawn(splitPrefab, here, owner, onReady, unit, offset);
}

Vector3_v EscortDrone_o::Forward()
{
    return GameUtil_o::AngleToVector(cachedTransform->eulerAngles().z - 90.0f);
}

void EscortDrone_o::MoveForward(float speed)
{
    DorodEngine::Transform_o* t = cachedTransform;
    // The fixed 0.66 scales every speed given: 3 moves the drone 1.98 units a second, 2 moves it
    // 1.32.
    const Vector3_v step = Vector3_v::op_Multiply(
        Vector3_v::op_Multiply(Vector3_v::op_Multiply(Forward(), speed), Time_o::get_deltaTime()), 0.66f);
    t->set_position(Vector3_v::op_Addition(t->position(), step));
}

void EscortDrone_o::MoveToward(float turnSpeed, float speed, Vector3_v point)
{
    // Turning first makes the step follow the new heading; the drone moves along its nose, not
    // straight to the point.
    GameUtil_o::RotateTowardsTarget(cachedTransform, turnSpeed, point);
    MoveForward(speed);
}

void EscortDrone_o::EnterLaunch()
{
    startTime = Time_o::get_time();
    vo::NullCheck(entity)->invulnerable = true;
}

void EscortDrone_o::UpdateLaunch()
{
    MoveForward(3.0f);
    if (Time_o::get_time() - startTime < kDroneLaunchTime)
        return;
    // The only place here that undoes EnterLaunch's invulnerability; a new way out of the launch
    // must clear it too.
    vo::NullCheck(entity)->invulnerable = false;
    if (DroneUnitAlive(target))
        states.SetState(enterAttack, updateAttack);
    else
        states.SetState(enterPatrol, updatePatrol);
}

void EscortDrone_o::EnterAttack()
{
    startTime = Time_o::get_time();
    outsideTime = 0.0f;
}

void EscortDrone_o::UpdateAttack()
{
    // The time adds up over separate trips: 0.3 s outside, a return and 0.2 s more end the attack.
    if (cachedTransform->position().magnitude() >= kDroneOuterRadius)
        outsideTime += Time_o::get_deltaTime();
    // The return also keeps a missing target from being dereferenced below.
    if (outsideTime >= 0.5f || Time_o::get_time() - startTime >= 3.0f || !DroneUnitAlive(target))
    {
        states.SetState(enterPatrol, updatePatrol);
        return;
    }
    MoveToward(2.0f, 2.0f, target->DirectionAt(0.0f));
}

void EscortDrone_o::EnterPatrol()
{
    startTime = Time_o::get_time();
    // An attack can end while its target still lives; without this, UpdatePatrol would go straight
    // back to attacking it.
    target = nullptr;
    const float x = DorodEngine::Random_o::Range(0.0f, 1.0f);
    const float y = DorodEngine::Random_o::Range(0.0f, 1.0f);
    patrolOffset = Vector3_v{x, y, 0.0f};
}

void EscortDrone_o::UpdatePatrol()
{
    const Vector3_v home = vo::NullCheck(owner)->get_CachedTransform()->position();
    // The point lies halfway between the world origin and the offset owner: an owner at (2, 0)
    // with offset (0.5, 0.5) gives (1.25, 0.25).
    MoveToward(2.0f, 3.0f, Vector3_v::op_Multiply(Vector3_v::op_Addition(home, patrolOffset), 0.5f));
    if (DroneUnitAlive(target))
        states.SetState(enterAttack, updateAttack);
    else if (Time_o::get_time() - startTime >= 3.0f)
        states.SetState(enterPatrol, updatePatrol);
}
} // namespace SpaceShooter
