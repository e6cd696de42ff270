/*
 * Steps missiles and seekers once a frame and gives pooled objects back when their time is up. A
 * missile's Update runs Move, which only raises the finished flag; Update then releases the pooled
 * object, and the callback hooked up in OnEnable notifies the handler and spawns the effect. State
 * that belongs to one life is set in OnEnable, since Awake does not run again when the pool reuses
 * an object. The seeker chooses its target first and steps afterwards, so a target lost this frame
 * no longer steers it.
 */
#include "Managed/Game/Play/HomingMovers.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Time_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

namespace
{
ReleaseCallback_o* MissileReleased(HomingMissile_o* self)
{
    return ReleaseCallback_o::New(self, vo::ClassGetMethod(HomingMissile_o::vo_Class(), "OnReleased", 0));
}
} // namespace

void HomingMissile_o::Awake()
{
    cachedTransform = get_transform();
}

void HomingMissile_o::OnEnable()
{
    // Each life: the pool hands the same missile out again, and the release
    // list is emptied by each release.
    if (!Object_o::op_Implicit(pooled))
        pooled = GetComponent<PooledObject_o>();
    if (Object_o::op_Implicit(pooled))
    {
        // Taking the callback off before adding it leaves one entry even if the object was
        // disabled and enabled without a release between. Two entries would notify the handler and
        // spawn the effect twice.
        pooled->onRelease = ReleaseCallback_o::Remove(pooled->onRelease, MissileReleased(this));
        pooled->onRelease = ReleaseCallback_o::Combine(pooled->onRelease, MissileReleased(this));
    }
    finished = false;
    lifeElapsed = 0.0f;
    speed = startSpeed;
    turnRate = startTurnRate;
    turnElapsed = 0.0f;
}

void HomingMissile_o::Update()
{
    Move();
    if (finished && Object_o::op_Implicit(pooled))
        pooled->Release();
}

void HomingMissile_o::Move()
{
    Transform_o* t = cachedTransform;
    // Speed, turning and life all run on this scaled step: at 50 percent a 1/30 s frame counts as
    // 1/60.
    const float a = timeScalePercent * 0.01f * Time_o::get_deltaTime();
    Vector3_v p = t->position();
    // Read before the turn below, so this frame's step follows the old facing and the turn shows
    // in the next one.
    const float z = t->eulerAngles().z;
    const float radians = z * 0.017453292f;
    p.x += std::cos(radians) * speed * a;
    p.y += std::sin(radians) * speed * a;
    t->set_position(p);
    turnElapsed += a;
    // turnElapsed already includes this frame, so the frame that reaches turnTime no longer turns.
    if (turnTime <= 0.0f || turnElapsed < turnTime)
    {
        const float wanted = GameUtil_o::Angle360(
            Vector3_v{targetPoint.x - p.x, targetPoint.y - p.y, targetPoint.z - p.z});
        t->set_eulerAngles(Vector3_v{0.0f, 0.0f, DorodEngine::Mathf_v::MoveTowardsAngle(z, wanted, a * turnRate)});
    }
    // Raised after the step, so the first frame flies at startSpeed. With the defaults a 1/30
    // frame adds 3/30, from 2 to 2.1, and the min cuts off the overshoot at the end of the ramp.
    speed = std::min(speed + a * (maxSpeed - startSpeed), maxSpeed);
    turnRate = std::min(turnRate + a * (maxTurnRate - startTurnRate), maxTurnRate);
    lifeElapsed += a;
    if (lifeElapsed >= lifetime)
        finished = true;
    // Measured from the moved position and in depth too. The steps change only x and y, so a
    // target further than arriveDistance away in z is not reached and lifetime ends the flight.
    const float dx = targetPoint.x - p.x, dy = targetPoint.y - p.y, dz = targetPoint.z - p.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= arriveDistance)
        finished = true;
}

// Runs on every release of the pooled object, also one called from elsewhere before the missile
// has finished.
void HomingMissile_o::OnReleased()
{
    if (Object_o::op_Implicit(hitHandler))
        HitHandler_o::Notify(hitHandler, get_gameObject());
    Explode();
}

void HomingMissile_o::Explode()
{
    if (!Object_o::op_Implicit(effectPrefab))
        return;
    GameObject_o* effect = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(effectPrefab);
    if (!Object_o::op_Implicit(effect))
        return;
    // Without a director the effect is left without a parent.
    Transform_o* root = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot()
                                                                : nullptr;
    effect->get_transform()->SetParent(root);
    effect->get_transform()->set_position(cachedTransform->position());
    if (!Object_o::op_Implicit(pooled) || pooled->owner == nullptr)
        return;
    // The effect gets the owner's own owner, one link further up: for a missile owned by a shot of
    // a shooter, that is the shooter. A missing link at either end leaves the effect as spawned.
    vo::Vo2ZozObject* owner = pooled->owner;
    if (vo::IsInst(owner, IEntityLink_o::vo_Class()) == nullptr)
        return;
    vo::Vo2ZozObject* link = IEntityLink_GetOwner(owner);
    IEntityLink_o* effectLink = DorodEngine::GameObject_GetComponentOf<IEntityLink_o>(effect);
    if (link != nullptr && effectLink != nullptr)
        vo::CallInterface<void(vo::Vo2ZozObject*)>(effectLink, IEntityLink_o::vo_Class(), 0, link);
}

void TimedRelease_o::OnEnable()
{
    // Counted from each life's start: the object is pooled.
    startTime = Time_o::get_time();
    if (!Object_o::op_Implicit(pooled))
        pooled = GetComponent<PooledObject_o>();
}

void TimedRelease_o::Update()
{
    // A lifetime of 0 releases in the first update.
    if (lifetime <= Time_o::get_time() - startTime && Object_o::op_Implicit(pooled))
        pooled->Release();
}

void TargetSeeker_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void TargetSeeker_o::OnEnable()
{
    target = nullptr;
    enableTime = Time_o::get_time();
}

void TargetSeeker_o::AcquireTarget()
{
    // Once 3 s have passed this return is out of reach until the next enable, so the registry is
    // asked every frame.
    if (Object_o::op_Implicit(target) && target->get_IsAlive() && Time_o::get_time() - enableTime < 3.0f)
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    target = Object_o::op_Implicit(registry) ? registry->FindFirst() : nullptr;
}

void TargetSeeker_o::Update()
{
    AcquireTarget();
    Transform_o* t = Object_o::op_Implicit(entity) ? entity->get_CachedTransform() : get_transform();
    if (!Object_o::op_Implicit(t))
        t = get_transform();
    const bool live = Object_o::op_Implicit(target) && target->get_IsAlive();
    if (live)
        GameUtil_o::TurnTowardsTarget(t, 2.0f, target->get_Transform()->position());
    const float speedNow = live ? 2.0f : 1.0f;
    // At z 0 this faces straight down, along negative y. The angle is read after the turn, so
    // unlike the missile the seeker steps along its new facing.
    const float radians = (t->eulerAngles().z - 90.0f) * 0.017453292f;
    const float step = speedNow * Time_o::get_deltaTime();
    Vector3_v p = t->position();
    p.x += std::cos(radians) * step;
    p.y += std::sin(radians) * step;
    t->set_position(p);
}
} // namespace SpaceShooter
