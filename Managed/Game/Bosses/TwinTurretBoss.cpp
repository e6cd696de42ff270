/*
 * Runs the boss as a cycle of states in which TwinGo is the one way from a state to the next and
 * the state machine calls the matching Enter and Update methods. A spawn of the entity starts the
 * rise; after it the boss loops through arm, track, drop and climb. The rise and the tracking move
 * the entity's tube coordinate and apply it to the transform, whereas the drop and the climb write
 * the transform directly and leave that coordinate alone. Shots come from a timer callback that
 * advances only during tracking.
 */
#include "Managed/Game/Bosses/TwinTurretBoss.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/TimerCallback.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Vector3_v;

float TwinDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}

// Indexed by the state number, so the order must match the numbers listed at the state field, and
// a new state needs a name here.
constexpr const char* kTwinStateNames[] = {"none", "rise", "arm", "track", "drop", "climb"};

void TwinGo(TwinTurretBoss_o* boss, int32_t state, const char* enter, const char* update)
{
    // Written before SetState because EnterArm calls TwinGo again from inside it; written
    // afterwards, the outer call would put 2 back over the 3.
    boss->state = state;
    GameLog_o::Log(vo::Format("TwinTurretBoss: {0} at {1}", kTwinStateNames[state], Now()));
    // Both handlers are looked up by name, so renaming a method means changing the strings passed
    // in too.
    boss->bossState.SetState(Action(boss, enter), Action(boss, update));
}

// Turns a turret's world z angle toward the direction of point at 60
// degrees a second.
void TwinAim(DorodEngine::Transform_o* turret, Vector3_v point)
{
    if (!Alive(turret))
        return;
    const float z = Mathf_v::MoveTowardsAngle(turret->eulerAngles().z,
                                              GameUtil_o::Angle360(point - turret->position()), 60.0f * TwinDt());
    // Zeroing x and y drops a tilt the turret may have inherited from the boss's facing.
    turret->set_eulerAngles(Vector3_v{0.0f, 0.0f, z});
}

void TwinSpin(DorodEngine::Transform_o* turret)
{
    if (!Alive(turret))
        return;
    turret->set_localEulerAngles(Vector3_v{0.0f, 0.0f, turret->localEulerAngles().z + 60.0f * TwinDt()});
}

void TwinSetWorldZ(DorodEngine::Transform_o* turret, float z)
{
    if (Alive(turret))
        turret->set_eulerAngles(Vector3_v{0.0f, 0.0f, z});
}
} // namespace

void TwinTurretBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    timers = vo::Array<GameTimer_o*>::New(3);
    for (uintptr_t i = 0; i < 3; ++i)
        timers->At(i) = vo::New<GameTimer_o>();
    // Combining keeps handlers that are already on the entity; without an entity nothing here
    // calls Begin.
    if (Alive(entity))
        entity->onSpawned = SpawnCallback_o::Combine(
            entity->onSpawned, SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSpawned", 0)));
}

void TwinTurretBoss_o::Update()
{
    bossState.Update();
}

void TwinTurretBoss_o::OnSpawned()
{
    Begin();
}

void TwinTurretBoss_o::Begin()
{
    TwinGo(this, 1, "EnterRise", "UpdateRise");
}

void TwinTurretBoss_o::OnTick(int32_t tick)
{
    // Ticks 3, 4, 8 and 9 leave which at -1 and are the pauses between the two volleys. Tick 6,
    // for example, picks emitter 1, or nothing if the array holds one entry.
    int32_t which = -1;
    if (tick >= 0 && tick <= 2)
        which = 0;
    else if (tick >= 5 && tick <= 7)
        which = 1;
    if (which < 0 || emitters == nullptr || static_cast<uintptr_t>(which) >= emitters->maxLength)
        return;
    RatedFlatShotEmitter_o* emitter = emitters->At(static_cast<uintptr_t>(which));
    if (Alive(emitter))
        emitter->Fire(get_gameObject(), nullptr);
}

void TwinTurretBoss_o::EnterRise()
{
    phaseStart = Now();
    if (!Alive(entity))
        return;
    entity->position = TubeCoord_v{90.0f, 1.0f, 20.0f};
    entity->position.ApplyTo(get_transform(), true);
}

void TwinTurretBoss_o::UpdateRise()
{
    if (!Alive(entity))
        return;
    entity->position.depth = Mathf_v::MoveTowards(entity->position.depth, 0.0f, 10.0f * TwinDt());
    entity->position.ApplyTo(get_transform(), false);
    GameUtil_o::FaceTarget(get_transform(), Vector3_v{0.0f, 0.0f, 0.0f});
    // The exact comparison works because MoveTowards stops on its goal instead of passing it: 20
    // of depth at 10 a second takes 2 s.
    if (entity->position.depth == 0.0f)
        TwinGo(this, 2, "EnterArm", "UpdateArm");
}

void TwinTurretBoss_o::EnterArm()
{
    TimerCallback_o* tick = static_cast<TimerCallback_o*>(
        vo::DelegateCreate(TimerCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnTick", 1)));
    // Started anew in each cycle, so every tracking phase opens with the first emitter's volley.
    timers->At(2)->Start(10, -1, tick, 0.1f);
    TwinGo(this, 3, "EnterTrack", "UpdateTrack");
}

void TwinTurretBoss_o::UpdateArm() {}

void TwinTurretBoss_o::EnterTrack()
{
    phaseStart = Now();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    // Chosen once per phase: if this unit dies, the turrets spin until the next EnterTrack looks
    // again.
    target = Alive(registry) ? registry->FindFirst() : nullptr;
}

void TwinTurretBoss_o::UpdateTrack()
{
    for (uintptr_t i = 0; i < 3; ++i)
        timers->At(i)->Update();
    const bool live = Alive(target) && target->get_IsAlive();
    if (live && Alive(entity))
    {
        // Heads for the side of the rim opposite the unit. With the unit at angle 0 the goal is
        // 180, which a boss at 90 reaches in 1.5 s.
        entity->position.angle =
            Mathf_v::MoveTowardsAngle(entity->position.angle, target->AngleAt(0.0f) + 180.0f, 60.0f * TwinDt());
        entity->position.ApplyTo(get_transform(), false);
        GameUtil_o::FaceTarget(get_transform(), Vector3_v{0.0f, 0.0f, 0.0f});
    }
    if (live)
    {
        TwinAim(turretA, target->get_transform()->position());
        TwinAim(turretB, target->DirectionAt(0.5f));
    }
    else
    {
        TwinSpin(turretA);
        TwinSpin(turretB);
    }
    if (Now() - phaseStart > 3.0f)
        TwinGo(this, 4, "EnterDrop", "UpdateDrop");
}

void TwinTurretBoss_o::EnterDrop()
{
    // 20 degrees to either side of 270, set at once instead of turned at the tracking speed.
    TwinSetWorldZ(turretA, 290.0f);
    TwinSetWorldZ(turretB, 250.0f);
}

void TwinTurretBoss_o::UpdateDrop()
{
    DorodEngine::Transform_o* own = get_transform();
    const Vector3_v p = own->position();
    own->set_position(Vector3_v{p.x, p.y - 5.0f * TwinDt(), p.z});
    if (own->position().y < -2.0f)
    {
        // Snapping removes the overshoot of the last step and also centres x and z, so the climb
        // covers 4 units from a fixed point, about 0.8 s.
        own->set_position(Vector3_v{0.0f, -2.0f, 0.0f});
        TwinGo(this, 5, "EnterClimb", "UpdateClimb");
    }
}

void TwinTurretBoss_o::EnterClimb() {}

void TwinTurretBoss_o::UpdateClimb()
{
    DorodEngine::Transform_o* own = get_transform();
    const Vector3_v p = own->position();
    own->set_position(Vector3_v{p.x, p.y + 5.0f * TwinDt(), p.z});
    if (own->position().y > 2.0f)
    {
        own->set_position(Vector3_v{0.0f, 2.0f, 0.0f});
        // The next tracking frame with a live unit applies the tube coordinate again, which takes
        // the boss from here back to the rim.
        TwinGo(this, 2, "EnterArm", "UpdateArm");
    }
}
} // namespace SpaceShooter
