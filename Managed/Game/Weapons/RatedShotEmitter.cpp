/*
 * Splits a shot into a rate check and a set-up step. FireTurned checks the interval, packs the aim
 * data into a RatedShotRequest and gives the pool handle a callback to it. OnSpawned then parents,
 * places and launches the object the callback receives, reading speed and range from the emitter
 * at that moment.
 */
#include "Managed/Game/Weapons/RatedShotEmitter.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/TubeShots.h"

namespace SpaceShooter
{
void RatedShotEmitter_o::Start()
{
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, 10);
}

float RatedShotEmitter_o::get_Interval()
{
    // A rate of 2 gives 0.5 s. With -1 the earliest next time lies a second before the last shot,
    // so the test in FireTurned passes.
    return fireRate > 0.0f ? 1.0f / fireRate : -1.0f;
}

bool RatedShotEmitter_o::FireTurned(DorodEngine::GameObject_o* shooter, DorodEngine::GameObject_o* target, float turn)
{
    const float now = DorodEngine::Time_o::get_time();
    if (!Alive(shotPrefab) || now < lastFireTime + get_Interval())
        return false;
    lastFireTime = now;
    // A call that comes before Start makes the handle here, and Start then keeps it.
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, 10);
    // Each shot gets its own request, so one shot's target and turn cannot overwrite another's.
    RatedShotRequest_o* request = vo::New<RatedShotRequest_o>();
    request->target = target;
    request->turn = turn;
    request->shooter = shooter;
    request->emitter = this;
    // The method is looked up by name and parameter count, so both must match the declaration of
    // OnSpawned.
    poolHandle->Spawn(TaskCallback_o::New(request, vo::ClassGetMethod(RatedShotRequest_o::vo_Class(), "OnSpawned", 1)));
    return true;
}

bool RatedShotEmitter_o::Fire(DorodEngine::GameObject_o* shooter, DorodEngine::GameObject_o* target)
{
    return FireTurned(shooter, target, 0.0f);
}

float RatedShotEmitter_o::get_LastFireTime()
{
    return lastFireTime;
}

void RatedShotEmitter_o::set_LastFireTime(float value)
{
    lastFireTime = value;
}

void RatedShotRequest_o::OnSpawned(DorodEngine::GameObject_o* spawned)
{
    ParentToSpawnRoot(spawned);
    if (Alive(emitter))
    {
        DorodEngine::Transform_o* from = emitter->get_transform();
        if (TubeShot_o* shot = DorodEngine::GameObject_GetComponentOf<TubeShot_o>(spawned); Alive(shot))
            LaunchTubeShot(shot, from, target, emitter->baseDirection, turn, emitter->maxAimAngle, emitter->shotSpeed,
                           emitter->shotRange);
        else
        {
            DorodEngine::Transform_o* placed = spawned->get_transform();
            placed->set_position(from->position());
            placed->set_rotation(from->rotation());
            if (DepthProjectile_o* flying = DorodEngine::GameObject_GetComponentOf<DepthProjectile_o>(spawned);
                Alive(flying))
                flying->Launch(from->position(), from->right(), emitter->shotSpeed);
        }
    }
    CopyShotOwner(shooter, spawned);
}
} // namespace SpaceShooter
