/*
 * Fires pooled shots that steer toward a target or point, for two shooter components that differ
 * only in what may trigger a shot. Both funnel into one Spawn template, which parks the request in
 * the shooter's pending fields and asks the pool for a shot. The pool's set-up callback,
 * SetUpShot, then reads those fields to place and launch it. From there the projectile moves
 * itself each frame until it releases itself. Pools are made in Start, so a Fire before that is
 * refused.
 */
#include "Managed/Game/Weapons/HomingShots.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Gameplay/CameraFitting.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Weapons/DepthShots.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

constexpr float kDegrees = 57.29578f;

// The shot at the shooter, facing its z angle; launched when `launch`, at
// the pending target and aim point (mode 3: no aim, so no homing).
template <class T> void PlaceAndLaunch(T* self, DorodEngine::GameObject_o* shot, bool launch)
{
    DorodEngine::Transform_o* own = self->get_transform();
    DorodEngine::Transform_o* t = shot->get_transform();
    ParentToSpawnRoot(shot);
    t->set_position(own->position());
    const float z = own->eulerAngles().z;
    // The shot's art points along +y, so a shooter at z 90 gives a rotation of 0. The heading
    // passed to Launch stays unshifted.
    t->set_localEulerAngles(Vector3_v{0.0f, 0.0f, z - 90.0f});
    HomingProjectile_o* projectile = DorodEngine::GameObject_GetComponentOf<HomingProjectile_o>(shot);
    if (launch && Alive(projectile))
        projectile->Launch(self->pendingTarget, self->steerInsideOnly, self->speed, self->acceleration, z,
                           self->turnRate, self->pendingMode == 3 ? 0.0f : self->homingTime, self->pendingAim.x, self->pendingAim.y,
                           self->pendingAim.z);
    CopyShotOwner(self->pendingSource, shot);
}

// The set-up callback receives only the shot, so the rest of the request travels in the pending
// fields. They must be written before the pool spawns, and the set-up must run inside that call,
// since the object references are dropped right after it.
template <class T> void Spawn(T* self, int32_t mode, DorodEngine::GameObject_o* source,
                              DorodEngine::GameObject_o* target, Vector3_v aim)
{
    self->pendingMode = mode;
    self->pendingSource = source;
    self->pendingTarget = target;
    self->pendingAim = aim;
    self->pool->Spawn(self->setup);
    self->pendingSource = self->pendingTarget = nullptr;
}

template <class T> TaskCallback_o* SetUpHomingShotCallback(T* self)
{
    // SetUpShot is found by name and parameter count, so renaming it or changing its parameters
    // must be matched here.
    return TaskCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), "SetUpShot", 1));
}

Vector3_v PositionOf(DorodEngine::GameObject_o* target)
{
    return Alive(target) ? target->get_transform()->position() : Vector3_v{0.0f, 0.0f, 0.0f};
}
} // namespace

// ---- HomingProjectile

void HomingProjectile_o::Awake()
{
    pooled = GetComponent<PooledObject_o>();
    cachedTransform = get_transform();
    // Without a renderer here or in a child, Update never releases the shot.
    sprite = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::Renderer_o>(this);
}

void HomingProjectile_o::Launch(DorodEngine::GameObject_o* targetObject, bool insideOnly, float shotSpeed,
                                float shotAcceleration, float headingDegrees, float rate, float homingTime,
                                float aimX, float aimY, float aimZ)
{
    const float scale = CameraSizer_o::get_UnitsPerPixel();
    speed = shotSpeed * scale;
    acceleration = shotAcceleration * scale;
    heading = headingDegrees / kDegrees;
    turnRate = rate;
    const float now = DorodEngine::Time_o::get_time();
    // A homing time of 0, the shooters' default and what mode 3 forces, makes this equal to now,
    // so the shot never steers.
    homingEnd = now + homingTime;
    target = Alive(targetObject) ? targetObject->get_transform() : nullptr;
    aimPoint = Vector3_v{aimX, aimY, aimZ};
    steerInsideOnly = insideOnly;
    spawnTime = now;
}

void HomingProjectile_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float now = DorodEngine::Time_o::get_time();
    // Rebuilt from the heading as a unit vector, so the shortening left by last frame's lerp does
    // not build up.
    direction = Vector3_v{std::cos(heading), std::sin(heading), 0.0f};
    if (Alive(target))
        aimPoint = target->position();
    Vector3_v p = cachedTransform->position();
    if (turnRate > 0.0f && now < homingEnd && (!steerInsideOnly || p.get_magnitude() < kRimRadius))
    {
        toAim = Vector3_v::op_Subtraction(aimPoint, p).get_normalized();
        // With heading 0, the aim straight up, turnRate 1 and dt 0.02, this gives (0.98, 0.02) and
        // a new heading of about 1.2 degrees.
        direction = Vector3_v::Lerp(direction, toAim, turnRate * dt);
        heading = std::atan2(direction.y, direction.x);
        cachedTransform->set_localEulerAngles(Vector3_v{0.0f, 0.0f, heading * kDegrees - 90.0f});
    }
    p = Vector3_v::op_Addition(p, Vector3_v::op_Multiply(direction, speed * dt));
    cachedTransform->set_position(p);
    // Raised after the move, so the first step uses the launch speed: 1 with acceleration 2 and dt
    // 0.1 moves 0.1, then becomes 1.2.
    speed += acceleration * dt;
    if (now - spawnTime > 1.0f && Alive(sprite) && !sprite->get_isVisible() && Alive(pooled))
        pooled->Release();
}

// ---- RequestShooter

void RequestShooter_o::Awake()
{
    requester = GetComponent<ShotRequester_o>();
    if (Alive(requester))
        requester->AddHandler(ShotRequest_o::New(this, vo::ClassGetMethod(vo_Class(), "Fire", 6)));
    setup = SetUpHomingShotCallback(this);
}

void RequestShooter_o::Start()
{
    pool = vo::New<PoolHandle_o>(projectilePrefab, 10);
}

bool RequestShooter_o::Fire(int32_t mode, DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target,
                            float x, float y, float z)
{
    if (!Alive(projectilePrefab) || pool == nullptr)
        return false;
    // Aiming at the target needs one: without it nothing is spawned (a shot
    // left unlaunched would stay in play).
    if (mode == 1 && !Alive(target))
        return false;
    // In mode 2 the given point only holds while there is no live target, as Update overwrites it
    // with the target's position.
    Spawn(this, mode, ownerSource, target, mode == 2 ? Vector3_v{x, y, z} : PositionOf(target));
    return true;
}

void RequestShooter_o::SetUpShot(DorodEngine::GameObject_o* shot)
{
    PlaceAndLaunch(this, shot, pendingMode == 1 || pendingMode == 2);
}

// ---- RateShooter
// Without a target there is no aim point: the shot flies straight on.

float RateShooter_o::GetInterval()
{
    // A negative interval puts the next allowed time before the last shot, so the check in Fire
    // always passes.
    return fireRate > 0.0f ? 1.0f / fireRate : -1.0f;
}

void RateShooter_o::Reset()
{
    lastFireTime = -9999.0f;
}

void RateShooter_o::Awake()
{
    setup = SetUpHomingShotCallback(this);
}

void RateShooter_o::Start()
{
    pool = vo::New<PoolHandle_o>(projectilePrefab, 20);
}

float RateShooter_o::get_LastShotTime()
{
    return lastFireTime;
}

void RateShooter_o::set_LastShotTime(float value)
{
    lastFireTime = value;
}

bool RateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource)
{
    return Fire(ownerSource, nullptr);
}

bool RateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target, float)
{
    return Fire(ownerSource, target);
}

bool RateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, float)
{
    return Fire(ownerSource, nullptr);
}

bool RateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::Vector3_v)
{
    return Fire(ownerSource, nullptr);
}

bool RateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::Vector3_v, float)
{
    return Fire(ownerSource, nullptr);
}

bool RateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target)
{
    const float now = DorodEngine::Time_o::get_time();
    if (!Alive(projectilePrefab) || pool == nullptr || now < lastFireTime + GetInterval())
        return false;
    // Stamped only once the shot is accepted, so refused calls do not push the next one back. At
    // fireRate 2, a shot at 1.0 allows the next from 1.5.
    lastFireTime = now;
    Spawn(this, Alive(target) ? 0 : 3, ownerSource, target, PositionOf(target));
    return true;
}

void RateShooter_o::SetUpShot(DorodEngine::GameObject_o* shot)
{
    PlaceAndLaunch(this, shot, true);
}
} // namespace SpaceShooter
