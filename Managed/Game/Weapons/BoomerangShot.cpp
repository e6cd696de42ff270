/*
 * Flies a pooled shot out along the tube and back to its shooter, and fires such shots from a
 * weapon trigger. A shot event reaches the emitter's Fire, which packs its arguments into a
 * request object and hands that object's OnSpawned to the pool as the set-up step; OnSpawned
 * places the shot through Launch. From then on Update moves, turns and releases the shot, in that
 * order, so the last two steps judge the position just written.
 */
#include "Managed/Game/Weapons/BoomerangShot.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/TubeShots.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr float kBoomerangTurnDepth = 8.482301f; // half the depth span
constexpr float kBoomerangWobbleCycles = 4.1f;
constexpr int32_t kBoomerangPoolSize = 10;

bool BoomerangShooterAlive(GameUnit_o* shooter)
{
    // Alive comes first so that a destroyed or missing unit is never asked for its state.
    return Alive(shooter) && shooter->get_IsAlive();
}
} // namespace

// ---- BoomerangShot

void BoomerangShot_o::Awake()
{
    cachedTransform = get_transform();
    pooled = GetComponent<PooledObject_o>();
}

void BoomerangShot_o::Launch(GameObject_o* shooterObject, float angle, float radius, float depth, float directionAngle,
                             float speedPercent, float, float wobbleAmount)
{
    // A missing object or one without a unit leaves shooter null, and the first Update then
    // releases the shot.
    shooter = Alive(shooterObject) ? DorodEngine::GameObject_GetComponentOf<GameUnit_o>(shooterObject) : nullptr;
    coord.angle = angle;
    coord.radius = radius;
    coord.depth = depth;
    // The speed is a percentage of the depth span per second: 50 gives 50 x 16.964602 / 100 =
    // 8.482301.
    depthSpeed = speedPercent * kTubeDepthSpan / 100.0f;
    wobble = wobbleAmount;
    // Launch also works on a shot whose Awake has not yet filled the cache.
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    coord.ApplyTo(cachedTransform, false);
    cachedTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle - 270.0f + directionAngle + 90.0f});
}

void BoomerangShot_o::Update()
{
    GameObject_o* go = get_gameObject();
    if (!go->get_activeInHierarchy() || !go->get_activeSelf())
        return;
    // The flight follows the shooter: without a live one it ends here,
    // before anything reads it.
    if (!BoomerangShooterAlive(shooter))
    {
        if (Alive(pooled))
            pooled->Release();
        return;
    }
    Move();
    TurnBack();
    CheckRelease();
}

void BoomerangShot_o::Move()
{
    coord.depth += depthSpeed * DorodEngine::Time_o::get_deltaTime();
    // The position still holds last frame's z here, as ApplyTo comes later, so f lags coord.depth
    // by one step.
    const float f = cachedTransform->position().z / kBoomerangTurnDepth;
    // Both legs meet at phase 0.5, so the wave does not jump at the turn. Halfway out (f = 0.5)
    // the phase is 0.25, halfway back 0.75.
    const float phase = DorodEngine::Mathf_v::Lerp(depthSpeed >= 0.0f ? 0.0f : 1.0f, 0.5f, f);
    const float wave =
        static_cast<float>(std::sin(static_cast<double>(phase * 3.1415927f * 2.0f * kBoomerangWobbleCycles)));
    const float offset = wave * DorodEngine::Mathf_v::Lerp(wobble, wobble / 3.0f, f);
    // The angle is rebuilt from the shooter's each frame, not added up, so the shot swings round
    // the tube with its shooter.
    coord.angle = GameUtil_o::Angle360(vo::NullCheck(shooter)->get_transform()->position()) + offset;
    coord.ApplyTo(cachedTransform, false);
}

void BoomerangShot_o::TurnBack()
{
    // Testing the sign lets the shot turn only once. Otherwise a short next frame that leaves it
    // still past the turn depth would send it outwards again.
    if (depthSpeed > 0.0f && cachedTransform->position().z > kBoomerangTurnDepth)
        depthSpeed = -depthSpeed;
}

void BoomerangShot_o::CheckRelease()
{
    // A dead shooter counts as not ahead. This holds on the way out too: a shot launched at z -1
    // behind a ship at 0 goes after its first step.
    const bool ahead = BoomerangShooterAlive(shooter) &&
                       cachedTransform->position().z >= shooter->get_transform()->position().z;
    if (!ahead && Alive(pooled))
        pooled->Release();
}

float BoomerangShot_o::get_TurnDepth()
{
    return kBoomerangTurnDepth;
}

// ---- BoomerangShotEmitter

void BoomerangShotEmitter_o::Awake()
{
    trigger = GetComponent<WeaponTrigger_o>();
    // Fire is found by its name and parameter count, so a change to either must be made here too.
    if (Alive(trigger))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&trigger->onShot),
                     ValueCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "Fire", 5)));
}

void BoomerangShotEmitter_o::Start()
{
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kBoomerangPoolSize);
}

bool BoomerangShotEmitter_o::Fire(int32_t mode, GameObject_o* shooter, GameObject_o*, Vector3_v, float turn)
{
    if (!Alive(shotPrefab))
        return false;
    // Covers a shot fired before Start. A handle once made is kept, so changing shotPrefab later
    // does not change what it was built with.
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kBoomerangPoolSize);
    BoomerangFireRequest_o* request = vo::New<BoomerangFireRequest_o>();
    request->mode = mode;
    request->shooter = shooter;
    request->turn = turn;
    request->emitter = this;
    GameObject_o* spawned = poolHandle->Spawn(
        TaskCallback_o::New(request, vo::ClassGetMethod(BoomerangFireRequest_o::vo_Class(), "OnSpawned", 1)));
    // This reads launched straight after Spawn, so it relies on OnSpawned having run within that
    // call.
    if (!request->launched && Alive(spawned) &&
        Alive(DorodEngine::GameObject_GetComponentOf<BoomerangShot_o>(spawned)))
        ReleaseUnlaunchedShot(spawned);
    // True means the event was taken up, even when its mode launched nothing.
    return true;
}

void BoomerangFireRequest_o::OnSpawned(GameObject_o* spawned)
{
    ParentToSpawnRoot(spawned);
    BoomerangShot_o* shot = DorodEngine::GameObject_GetComponentOf<BoomerangShot_o>(spawned);
    if (Alive(shot) && mode == kFireNone && Alive(emitter))
    {
        const Vector3_v from = TubeProjection_o::Unproject(emitter->get_transform()->position());
        // Turn is a fraction of a full circle: 0.25 adds 90 degrees to baseDirection.
        shot->Launch(shooter, from.x, from.y, from.z, emitter->baseDirection + turn * 360.0f, emitter->shotSpeed, 0.0f,
                     emitter->wobble);
        launched = true;
    }
    CopyShotOwner(shooter, spawned);
}
} // namespace SpaceShooter
