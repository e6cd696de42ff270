/*
 * Flies shots through tube coordinates (angle, radius, depth) and launches them when a weapon
 * trigger fires. A trigger event reaches the emitter's Fire, which packs it into a request and
 * spawns from the pool; the request's OnSpawned then parents, launches and links the shot. From
 * there the shot's Update moves its own coordinate, projects it onto the transform and releases
 * the shot at the end of its flight. The launched flag tells Fire whether the callback used the
 * shot, and the shot's source, set last, decides whether contacts are reported.
 */
#include "Managed/Game/Weapons/TubeShots.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/DepthShots.h"

#include <cmath>
#include <limits>

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr float kTubeShotFarZ = 50.893806f; // three depth spans
constexpr float kTubeShotDegToRad = 0.017453292f;
constexpr float kTubeShotRadToDeg = 57.29578f;
constexpr int32_t kTubeShotPoolSize = 10;
} // namespace

// ---- TubeShot

void TubeShot_o::Awake()
{
    cachedTransform = get_transform();
    pooled = GetComponent<PooledObject_o>();
}

void TubeShot_o::OnEnable()
{
    if (ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance())
        registry->Register(this);
}

void TubeShot_o::OnDisable()
{
    // Cleared so that the next life from the pool cannot report hits to the last weapon.
    source = nullptr;
    if (Singleton<ShotRegistry_o>::get_Exists())
        Singleton<ShotRegistry_o>::get_Instance()->Unregister(this);
}

void TubeShot_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    // Without a source the contact is ignored and the shot flies on.
    if (!DorodEngine::Object_o::op_Implicit(source) || !DorodEngine::Object_o::op_Implicit(other))
        return;
    DorodEngine::Rigidbody2D_o* body = other->get_attachedRigidbody();
    GameObject_o* holder = DorodEngine::Object_o::op_Implicit(body) ? body->get_gameObject() : other->get_gameObject();
    CollisionRelay_o* relay = CollisionRelay_o::Of(holder);
    if (relay == nullptr || !relay->acceptsContacts ||
        !Alive(DorodEngine::GameObject_GetComponentOf<GameEntity_o>(holder)))
        return;
    // One hit a life: the list may release this shot.
    ProjectileSource_o* firing = source;
    // The local keeps the source reachable while the field is already clear, so a contact arriving
    // from inside RaiseHit stops at the first test.
    source = nullptr;
    firing->RaiseHit(holder);
}

void TubeShot_o::Launch(float angle, float radius, float depth, float directionAngle, float speedPercent,
                        float rangePercent)
{
    coord.angle = angle;
    coord.radius = radius;
    coord.depth = depth;
    speed = speedPercent * kTubeDepthSpan / 100.0f;
    // 50 percent gives 8.482301 units; 0 gives a range of 0, which Update reads as no limit.
    range = rangePercent * kTubeDepthSpan / 100.0f;
    const float a = directionAngle * kTubeShotDegToRad;
    direction = Vector3_v{std::cos(a), std::sin(a), 0.0f};
    travelled = 0.0f;
    // Covers a launch before Awake has cached the transform.
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    coord.ApplyTo(cachedTransform, false);
    cachedTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle - 270.0f + directionAngle + 90.0f});
}

float TubeShot_o::DepthStep(Vector3_v along, float amount)
{
    return along.x * amount;
}

float TubeShot_o::AngleStep(Vector3_v along, float amount)
{
    // Keeps the division below from a zero radius; the negated comparison catches a NaN radius as
    // well.
    if (!(coord.radius > std::numeric_limits<float>::denorm_min()))
        return 0.0f;
    // The step as a share of the circle at this radius: at 2.7, a step of 1.6964602 with along.y 1
    // gives 36 degrees; at half that radius, 72.
    return along.y * amount / (coord.radius * 2.0f * 3.1415927f) * 360.0f;
}

void TubeShot_o::Update()
{
    // Active in the hierarchy means active itself too.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    bool hidden;
    if (dt > 0.0f)
    {
        const float step = speed * dt;
        coord.depth += DepthStep(direction, step);
        coord.angle -= AngleStep(direction, step);
        travelled += step;
        // Read before ApplyTo moves the transform; z is dropped from both points so that depth
        // does not enter the heading.
        Vector3_v before = cachedTransform->localPosition();
        before.z = 0.0f;
        hidden = !coord.ApplyTo(cachedTransform, false);
        Vector3_v after = cachedTransform->localPosition();
        after.z = 0.0f;
        cachedTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(after - before)});
    }
    else
        hidden = TubeProjection_o::IsHidden(coord.depth);
    // Checked while paused too: a shot left hidden or spent goes all the same.
    const bool spent = range > 0.0f && travelled >= range;
    if (hidden || cachedTransform->position().z >= kTubeShotFarZ || spent)
        if (Alive(pooled))
            pooled->Release();
}

// ---- Launching

void LaunchTubeShot(TubeShot_o* shot, DorodEngine::Transform_o* emitter, GameObject_o* target, float baseDirection,
                    float turn, float maxAim, float speedPercent, float rangePercent)
{
    // Unproject answers angle, radius and depth in x, y and z.
    const Vector3_v own = TubeProjection_o::Unproject(emitter->position());
    if (!Alive(target))
    {
        shot->Launch(own.x, own.y, own.z, baseDirection + turn * 360.0f, speedPercent, rangePercent);
        return;
    }
    const Vector3_v aimed = TubeProjection_o::Unproject(target->get_transform()->position());
    const float apart = aimed.z - own.z;
    const float base = apart >= 0.0f ? 0.0f : 180.0f;
    const float d = DorodEngine::Mathf_v::DeltaAngle(own.x, aimed.x);
    // Degrees become rim length so that both sides share a unit: 30 degrees is about 1.4137, and
    // with depths 1.4137 apart the aim is 45.
    const float aim = static_cast<float>(std::atan2(static_cast<double>(d * kTubeDepthSpan / 360.0f),
                                                    static_cast<double>(std::fabs(apart)))) *
                      kTubeShotRadToDeg;
    float turned = std::fmin(std::fabs(aim), maxAim);
    if (aim < 0.0f)
        turned = -turned;
    // The arc step lowers the angle by direction.y: going down the tube
    // (base 0) that is towards the target only with the aim negated.
    const float launchAngle = base == 0.0f ? base - turned : base + turned;
    // From angle 270 to a deeper target at 300, an aim of 45 launches at -45: direction.y is
    // negative, so the shot's angle climbs towards 300.
    shot->Launch(own.x, own.y, own.z, launchAngle, speedPercent, rangePercent);
}

void ReleaseUnlaunchedShot(GameObject_o* shot)
{
    if (!Alive(shot))
        return;
    PooledObject_o* pooled = DorodEngine::GameObject_GetComponentOf<PooledObject_o>(shot);
    if (Alive(pooled))
    {
        pooled->Release();
        return;
    }
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance(); Alive(pool))
        pool->Despawn(shot);
}

// ---- TriggeredShotEmitter

void TriggeredShotEmitter_o::Awake()
{
    trigger = GetComponent<WeaponTrigger_o>();
    // Fire is bound by name and parameter count, so renaming it or changing its five parameters
    // breaks this subscription.
    if (Alive(trigger))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&trigger->onShot),
                     ValueCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "Fire", 5)));
}

void TriggeredShotEmitter_o::Start()
{
    // Fire makes the same handle when it is called before Start; whichever runs first wins.
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kTubeShotPoolSize);
}

bool TriggeredShotEmitter_o::Fire(int32_t mode, GameObject_o* shooter, GameObject_o* target, Vector3_v, float turn)
{
    if (!Alive(shotPrefab))
        return false;
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kTubeShotPoolSize);
    TriggeredShotRequest_o* request = vo::New<TriggeredShotRequest_o>();
    request->mode = mode;
    request->turn = turn;
    request->target = target;
    request->shooter = shooter;
    request->emitter = this;
    GameObject_o* spawned = poolHandle->Spawn(
        TaskCallback_o::New(request, vo::ClassGetMethod(TriggeredShotRequest_o::vo_Class(), "OnSpawned", 1)));
    // The flag is read as soon as Spawn returns, so this relies on OnSpawned having run by then.
    // An object without a TubeShot is left alone.
    if (!request->launched && Alive(spawned) && Alive(DorodEngine::GameObject_GetComponentOf<TubeShot_o>(spawned)))
        ReleaseUnlaunchedShot(spawned);
    return true;
}

void TriggeredShotRequest_o::OnSpawned(GameObject_o* spawned)
{
    // Parented before the launch, so that no later change of parent disturbs the place and
    // rotation Launch sets.
    ParentToSpawnRoot(spawned);
    TubeShot_o* shot = DorodEngine::GameObject_GetComponentOf<TubeShot_o>(spawned);
    if (Alive(shot) && Alive(emitter))
    {
        const float speedPercent = emitter->shotSpeed;
        const float rangePercent = emitter->shotRange;
        DorodEngine::Transform_o* from = emitter->get_transform();
        if (mode == kFireNone)
        {
            LaunchTubeShot(shot, from, nullptr, emitter->baseDirection, turn, emitter->maxAimAngle, speedPercent,
                           rangePercent);
            launched = true;
        }
        else if (mode == kFireTarget && Alive(target))
        {
            LaunchTubeShot(shot, from, target, emitter->baseDirection, turn, emitter->maxAimAngle, speedPercent,
                           rangePercent);
            launched = true;
        }
    }
    CopyShotOwner(shooter, spawned);
    // Only a launched shot gets a source. An emitter without a ProjectileSource passes null, and
    // the shot's contacts then report nothing.
    if (Alive(shot) && Alive(emitter) && launched)
        shot->source = DorodEngine::GameObject_GetComponentOf<ProjectileSource_o>(emitter->get_gameObject());
}
} // namespace SpaceShooter
