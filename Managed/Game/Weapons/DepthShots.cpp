/*
 * Moves pooled shots through the pseudo-depth and spawns them from two kinds of shooter. A shooter
 * stores the shot's source and target in its pending fields, calls Spawn with a callback to its
 * SetUpShot, and clears the fields afterwards, so the set-up has to run inside Spawn. SetUpShot
 * parents the shot, launches it through the shared helper and copies the owner. From then on the
 * projectile steps itself in Update and only marks that it has left the view; LateUpdate hands it
 * back to the pool.
 */
#include "Managed/Game/Weapons/DepthShots.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

// Speed 100 covers this length in one second where the depth scale is 1.
constexpr float kOrbitLength = 16.964602f;
constexpr float kUnseenLimit = 3.0f;

// Gives null both for a dead or null object and for one without a link, so callers need a single
// null test.
vo::Vo2ZozObject* LinkOf(DorodEngine::GameObject_o* go)
{
    if (!Alive(go))
        return nullptr;
    DorodEngine::Component_o* link = go->GetComponent(vo::ClassGetSystemType(IEntityLink_o::vo_Class()));
    return Alive(link) ? link : nullptr;
}

// The method is looked up by name and parameter count, so each shooter that uses this must keep a
// SetUpShot with exactly one parameter. A rename would still compile here.
template <class T> TaskCallback_o* SetUpDepthShotCallback(T* self)
{
    return TaskCallback_o::New(self, vo::ClassGetMethod(T::vo_Class(), "SetUpShot", 1));
}

// The muzzle's way: toward the rim point at its z angle.
Vector3_v AlongMuzzle(DorodEngine::Transform_o* muzzle, Vector3_v from)
{
    // A muzzle at (0, -2.7) with z angle 0 and a rim radius of 2.7 gets (2.7, 0) - (0, -2.7) =
    // (2.7, 2.7), a flight at 45 degrees. The result is not normalised; Launch does that.
    const Vector3_v rim = Vector3_v::op_Multiply(GameUtil_o::AngleToVector(muzzle->eulerAngles().z), kRimRadius);
    return Vector3_v::op_Subtraction(rim, from);
}

// The target is read only when towardTarget is true, so the caller must have checked that it is
// alive before passing true. A shot without a DepthProjectile stays as the pool delivered it.
void LaunchDepthShot(DorodEngine::GameObject_o* shot, DorodEngine::Transform_o* muzzle, DorodEngine::GameObject_o* target,
                     bool towardTarget, float speed)
{
    DepthProjectile_o* projectile = DorodEngine::GameObject_GetComponentOf<DepthProjectile_o>(shot);
    if (!Alive(projectile))
        return;
    const Vector3_v m = muzzle->position();
    const Vector3_v direction = towardTarget ? Vector3_v::op_Subtraction(target->get_transform()->position(), m)
                                             : AlongMuzzle(muzzle, m);
    projectile->Launch(m, direction, speed);
}
} // namespace

void CopyShotOwner(DorodEngine::GameObject_o* source, DorodEngine::GameObject_o* shot)
{
    vo::Vo2ZozObject* from = LinkOf(source);
    vo::Vo2ZozObject* to = LinkOf(shot);
    // The setter is called through slot 0 of the interface, so the order of IEntityLink's methods
    // matters here.
    if (from != nullptr && to != nullptr)
        vo::CallInterface<void(vo::Vo2ZozObject*)>(to, IEntityLink_o::vo_Class(), 0, IEntityLink_GetOwner(from));
}

void ParentToSpawnRoot(DorodEngine::GameObject_o* shot)
{
    if (GameDirector_o* director = Singleton<GameDirector_o>::get_Instance())
        if (DorodEngine::Transform_o* root = director->get_SpawnRoot(); Alive(root))
            shot->get_transform()->SetParent(root);
}

// ---- DepthProjectile

void DepthProjectile_o::Awake()
{
    pooled = GetComponent<PooledObject_o>();
    cachedTransform = get_transform();
    renderer = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::Renderer_o>(this);
}

void DepthProjectile_o::OnEnable()
{
    // The time and the visibility mark restart with each life, because the same object is enabled
    // again on its next spawn.
    wasVisible = false;
    // A shot back from its pool starts unmarked: else the mark of its last
    // flight would return it at once.
    leftView = false;
    spawnTime = DorodEngine::Time_o::get_time();
}

void DepthProjectile_o::Launch(Vector3_v position, Vector3_v direction, float shotSpeed)
{
    // The direction is normalised, so only the speed sets the pace: speed 50 gives 8.482301 units
    // a second however far away the target is.
    velocity = Vector3_v::op_Multiply(direction.get_normalized(), shotSpeed * kOrbitLength / 100.0f);
    // Falls back to the component's own transform in case Awake has not filled the cache yet.
    DorodEngine::Transform_o* t = cachedTransform != nullptr ? cachedTransform : get_transform();
    // Only x and y turn the shot; a z part of the velocity does not affect its facing.
    t->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(velocity.x, velocity.y)});
    t->set_position(position);
    // This first scale is not clamped; Update limits it to 0..1 from the first step on.
    const float s = GameUtil_o::DepthScale(position.z);
    t->set_localScale(Vector3_v{s, s, s});
}

void DepthProjectile_o::Update()
{
    Vector3_v p = cachedTransform->position();
    // The factor comes from the depth before the step and serves both the move and the scale. At
    // depth 5 it is 2/3, so 0.1 s at speed 100 moves the shot 1.131 units instead of 1.696.
    const float f = std::clamp(GameUtil_o::DepthScale(p.z), 0.0f, 1.0f);
    p = Vector3_v::op_Addition(p, Vector3_v::op_Multiply(velocity, DorodEngine::Time_o::get_deltaTime() * f));
    if (p.z <= -1.0f)
        p.z = -1.0f;
    cachedTransform->set_position(p);
    cachedTransform->set_localScale(Vector3_v{f, f, f});
    if (Alive(renderer))
    {
        const bool visible = renderer->get_isVisible();
        if (visible != wasVisible)
        {
            wasVisible = visible;
            if (!visible)
                leftView = true;
            // A frame with a change of visibility ends here, so the time limit below is tested
            // only while the state is steady.
            return;
        }
    }
    // Pretending to have been visible makes the next unseen frame look like a change to invisible,
    // which sets leftView. The spawn time plays no further part once wasVisible is true.
    if (!wasVisible && DorodEngine::Time_o::get_time() - spawnTime >= kUnseenLimit)
        wasVisible = true;
}

void DepthProjectile_o::LateUpdate()
{
    if (leftView && Alive(pooled))
        pooled->Release();
}

// ---- DepthRequestShooter

void DepthRequestShooter_o::Awake()
{
    cachedTransform = get_transform();
    requester = GetComponent<ShotRequester_o>();
    // Requests arrive through this handler, bound by the name Fire and its six parameters; both
    // must stay in step with the method.
    if (Alive(requester))
        requester->AddHandler(ShotRequest_o::New(this, vo::ClassGetMethod(vo_Class(), "Fire", 6)));
    setup = SetUpDepthShotCallback(this);
}

void DepthRequestShooter_o::Start()
{
    // The pool is made here and not in Awake, so the prefab can still be assigned between the two.
    // Until then Fire answers false.
    pool = vo::New<PoolHandle_o>(projectilePrefab, 10);
}

bool DepthRequestShooter_o::Fire(int32_t mode, DorodEngine::GameObject_o* ownerSource,
                                 DorodEngine::GameObject_o* target, float, float, float)
{
    if (!Alive(projectilePrefab) || pool == nullptr)
        return false;
    // SetUpShot receives nothing but the shot, so the request travels in these fields and is
    // dropped again once Spawn has returned.
    pendingMode = mode;
    pendingSource = ownerSource;
    pendingTarget = target;
    pool->Spawn(setup);
    pendingSource = pendingTarget = nullptr;
    return true;
}

void DepthRequestShooter_o::SetUpShot(DorodEngine::GameObject_o* shot)
{
    ParentToSpawnRoot(shot);
    const bool hasTarget = Alive(pendingTarget);
    // Mode 0 passes false for towardTarget, so a null target is never read.
    if (pendingMode == 0 || (pendingMode == 1 && hasTarget))
        LaunchDepthShot(shot, cachedTransform, pendingTarget, pendingMode == 1, speed);
    CopyShotOwner(pendingSource, shot);
}

// ---- DepthRateShooter

float DepthRateShooter_o::GetInterval()
{
    // With no positive rate the interval is -1, which puts the earliest next shot before the last
    // one, so the test in Fire does not hold any shot back. A rate of 2 gives 0.5 s.
    return fireRate > 0.0f ? 1.0f / fireRate : -1.0f;
}

void DepthRateShooter_o::Awake()
{
    cachedTransform = get_transform();
    setup = SetUpDepthShotCallback(this);
}

void DepthRateShooter_o::Start()
{
    pool = vo::New<PoolHandle_o>(projectilePrefab, 10);
}

float DepthRateShooter_o::get_LastShotTime()
{
    return lastFireTime;
}

void DepthRateShooter_o::set_LastShotTime(float value)
{
    lastFireTime = value;
}

bool DepthRateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource)
{
    return Fire(ownerSource, nullptr);
}

bool DepthRateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target, float)
{
    return Fire(ownerSource, target);
}

bool DepthRateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, float)
{
    return Fire(ownerSource, nullptr);
}

bool DepthRateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::Vector3_v)
{
    return Fire(ownerSource, nullptr);
}

bool DepthRateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::Vector3_v, float)
{
    return Fire(ownerSource, nullptr);
}

// The other overloads end here. A refused shot leaves lastFireTime alone, so trying too early does
// not lengthen the wait: at rate 2, after a shot at 10.0, calls fail until 10.5.
bool DepthRateShooter_o::Fire(DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target)
{
    const float now = DorodEngine::Time_o::get_time();
    if (!Alive(projectilePrefab) || pool == nullptr || now < lastFireTime + GetInterval())
        return false;
    lastFireTime = now;
    pendingSource = ownerSource;
    pendingTarget = target;
    pool->Spawn(setup);
    pendingSource = pendingTarget = nullptr;
    return true;
}

void DepthRateShooter_o::SetUpShot(DorodEngine::GameObject_o* shot)
{
    ParentToSpawnRoot(shot);
    // A target that is null or dead makes the shot follow the muzzle instead of staying
    // unlaunched.
    LaunchDepthShot(shot, cachedTransform, pendingTarget, Alive(pendingTarget), speed);
    CopyShotOwner(pendingSource, shot);
}
} // namespace SpaceShooter
