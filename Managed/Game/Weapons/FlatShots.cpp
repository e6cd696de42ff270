/*
 * Flies two kinds of pooled shot and spawns shots from two emitters. An emitter packs each shot's
 * details into a request object of its own and gives the pool a callback to that request's
 * OnSpawned, which parents the new shot, works out its angle from the emitter's transform or an
 * aim point, and launches it. FlatShot flies along its facing at a fixed scale, while DepthShot
 * starts its own flight when enabled and rescales with its depth. Both go back to their pool when
 * out of range or, after a grace second, out of sight.
 */
#include "Managed/Game/Weapons/FlatShots.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/TubeShots.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr int32_t kFlatShotPoolSize = 10;
// A shot is not asked whether it is seen before its first second is out.
constexpr float kFlatShotGrace = 1.0f;

// Speeds and ranges are given in percent of the rim radius: 100 is one radius, a second for a
// speed and in all for a range.
float FlatShotFromRimPercent(float percent)
{
    return percent * kRimRadius / 100.0f;
}

Vector3_v FlatShotUniform(float s)
{
    return Vector3_v{s, s, s};
}

// The launch goes through slot 0 of ILaunchable, so the emitter need not know the shot's class.
// The six floats must keep the order position, angle, speed, range.
void LaunchFlatShotThrough(vo::Vo2ZozObject* launchable, Vector3_v from, float angle, float speedPercent, float rangePercent)
{
    vo::CallInterface<void(float, float, float, float, float, float)>(launchable, ILaunchable_o::vo_Class(), 0, from.x,
                                                                      from.y, from.z, angle, speedPercent, rangePercent);
}
} // namespace

// ---- FlatShot

void FlatShot_o::Awake()
{
    cachedTransform = get_transform();
    pooled = GetComponent<PooledObject_o>();
    shotRenderer = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::Renderer_o>(this);
}

void FlatShot_o::OnEnable()
{
    // Clears the mark of the last life, which would otherwise send the reused shot back in its
    // first LateUpdate.
    done = false;
}

// May run before Awake, hence the check of the cached transform. The scale is taken from the
// launch depth once, and Update does not change it.
void FlatShot_o::Launch(float x, float y, float z, float angle, float speedPercent, float rangePercent)
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    cachedTransform->set_position(Vector3_v{x, y, z});
    cachedTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle});
    cachedTransform->set_localScale(FlatShotUniform(TubeProjection_o::ScaleAt(z)));
    speed = FlatShotFromRimPercent(speedPercent);
    range = FlatShotFromRimPercent(rangePercent);
    // Decided once a launch, so Update need not test the curve each frame; a curve without keys
    // counts as none.
    hasSpeedCurve = speedCurve != nullptr && speedCurve->get_length() > 0;
    travelled = 0.0f;
    launchTime = Now();
    done = false;
}

void FlatShot_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float flown = Now() - launchTime;
    // The curve is read at seconds since launch and multiplies the base speed.
    const float s = hasSpeedCurve ? speed * speedCurve->Evaluate(flown) : speed;
    // The heading is read back from the transform each frame, so turning the shot in flight bends
    // its path.
    const Vector3_v along = GameUtil_o::AngleToVector(cachedTransform->eulerAngles().z);
    cachedTransform->set_position(cachedTransform->position() + along * (s * dt));
    // The range counts the base speed: a curve slows the shot, not its range.
    travelled += speed * dt;
    // With speed 100 and range 200 the shot is done after 2 s, even if a curve of 0.5 has let it
    // fly only one radius. A range of 0 or less sets no limit.
    if (flown > kFlatShotGrace && Alive(shotRenderer) && !shotRenderer->get_isVisible())
        done = true;
    else if (range > 0.0f && range <= travelled)
        done = true;
}

// The release waits until the frame's updates are over; Update only sets the mark.
void FlatShot_o::LateUpdate()
{
    if (done && Alive(pooled))
        pooled->Release();
}

// ---- DepthShot

void DepthShot_o::OnEnable()
{
    // The references are looked up on the first enable and kept for later lives.
    if (cachedTransform == nullptr)
    {
        cachedTransform = get_transform();
        pooled = GetComponent<PooledObject_o>();
        shotRenderer = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::Renderer_o>(this);
    }
    // Nothing else launches a depth shot: each life starts with this flight.
    Launch(0.0f, -kRimRadius, 10.0f, 0.0f, 0.0f, -1.0f, 100.0f, 0.0f);
}

// The x and y given are those at scale 1 and are shrunk here to the launch depth. The flight from
// OnEnable starts at the bottom of the rim at depth 10 and heads along -z at speed 100, without a
// range limit.
void DepthShot_o::Launch(float x, float y, float z, float dx, float dy, float dz, float speedPercent,
                         float rangePercent)
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    const float e = TubeProjection_o::ScaleAt(z);
    cachedTransform->set_position(Vector3_v{x * e, y * e, z});
    direction = Vector3_v{dx, dy, dz};
    // Its facing is the direction seen on the screen (z dropped).
    cachedTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(dx, dy)});
    cachedTransform->set_localScale(FlatShotUniform(e));
    speed = FlatShotFromRimPercent(speedPercent);
    range = FlatShotFromRimPercent(rangePercent);
    travelled = 0.0f;
    launchTime = Now();
}

void DepthShot_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    Vector3_v at = cachedTransform->position();
    // The speed follows the depth before the step, so the shot gathers pace as it comes nearer.
    // The direction is used as given: its length multiplies the speed.
    Vector3_v v = direction * (speed * TubeProjection_o::ScaleAt(at.z));
    at = at + v * dt;
    cachedTransform->set_position(at);
    // Counts the distance really flown, depth scale included, unlike FlatShot, which counts its
    // base speed.
    travelled += v.get_magnitude() * dt;
    cachedTransform->set_localScale(FlatShotUniform(TubeProjection_o::ScaleAt(at.z)));
    // The visibility is not asked during the first second, so a shot that has not been drawn yet
    // is not taken back.
    const bool unseen = Now() - launchTime > kFlatShotGrace && Alive(shotRenderer) && !shotRenderer->get_isVisible();
    if ((unseen || (range > 0.0f && range <= travelled)) && Alive(pooled))
        pooled->Release();
}

// ---- FlatShotEmitter

void FlatShotEmitter_o::Awake()
{
    cachedTransform = get_transform();
    trigger = GetComponent<WeaponTrigger_o>();
    // Without a trigger beside it the emitter is simply not subscribed, and Fire works only when
    // called directly. The handler is bound by name and its five parameters.
    if (Alive(trigger))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&trigger->onShot),
                     ValueCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "Fire", 5)));
}

void FlatShotEmitter_o::Start()
{
    // Fire makes the handle itself if it is called before Start, so this must not replace one that
    // exists.
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kFlatShotPoolSize);
}

bool FlatShotEmitter_o::Fire(int32_t mode, GameObject_o* owner, GameObject_o* target, Vector3_v position, float)
{
    if (!Alive(shotPrefab))
        return false;
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kFlatShotPoolSize);
    // Each shot gets its own request, so nothing about it is kept on the emitter. The request also
    // carries the launched flag back to Fire.
    FlatShotRequest_o* request = vo::New<FlatShotRequest_o>();
    request->owner = owner;
    request->mode = mode;
    request->target = target;
    request->aimPosition = position;
    request->emitter = this;
    GameObject_o* spawned = poolHandle->Spawn(
        TaskCallback_o::New(request, vo::ClassGetMethod(FlatShotRequest_o::vo_Class(), "OnSpawned", 1)));
    // Reads launched right after Spawn, so the callback must have run by then. A launchable shot
    // that found no aim, such as target mode with a dead target, is given back; a shot without
    // ILaunchable is left as spawned. The answer is true in each of these cases.
    if (!request->launched && Alive(spawned) &&
        Alive(spawned->GetComponent(vo::ClassGetSystemType(ILaunchable_o::vo_Class()))))
        ReleaseUnlaunchedShot(spawned);
    return true;
}

void FlatShotRequest_o::OnSpawned(GameObject_o* spawned)
{
    ParentToSpawnRoot(spawned);
    CopyShotOwner(owner, spawned);
    DorodEngine::Component_o* launchable = spawned->GetComponent(vo::ClassGetSystemType(ILaunchable_o::vo_Class()));
    // Leaves launched false, as does the last return of the aim choice below.
    if (!Alive(launchable) || !Alive(emitter))
        return;
    DorodEngine::Transform_o* from = Alive(emitter->cachedTransform) ? emitter->cachedTransform : emitter->get_transform();
    const Vector3_v start = from->position();
    Vector3_v aim{};
    // Without an aim the shot follows the emitter's own z angle.
    if (mode == kFireNone)
    {
        LaunchFlatShotThrough(launchable, start, from->eulerAngles().z, emitter->shotSpeed, emitter->shotRange);
        launched = true;
        return;
    }
    if (mode == kFirePosition)
        aim = aimPosition;
    else if (mode == kFireTarget && Alive(target))
        aim = target->get_transform()->position();
    else
        return;
    // The angle runs from the muzzle to the aim point: from (0, 0) to (0, 3) it is 90 degrees.
    LaunchFlatShotThrough(launchable, start, GameUtil_o::Angle360(aim - start), emitter->shotSpeed, emitter->shotRange);
    launched = true;
}

// ---- RatedFlatShotEmitter

void RatedFlatShotEmitter_o::Awake()
{
    cachedTransform = get_transform();
}

void RatedFlatShotEmitter_o::Start()
{
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kFlatShotPoolSize);
}

float RatedFlatShotEmitter_o::get_Interval()
{
    // A rate of 4 gives 0.25 s; a rate of 0 or less gives -1, so the time test in Fire always
    // passes.
    return fireRate > 0.0f ? 1.0f / fireRate : -1.0f;
}

float RatedFlatShotEmitter_o::get_LastFireTime()
{
    return lastFireTime;
}

void RatedFlatShotEmitter_o::set_LastFireTime(float value)
{
    lastFireTime = value;
}

// A refused call changes nothing. An accepted one notes the time before spawning, and still
// answers true if the spawned object carries no FlatShot.
bool RatedFlatShotEmitter_o::Fire(GameObject_o* shooter, GameObject_o* target)
{
    const float now = Now();
    if (!Alive(shotPrefab) || now < lastFireTime + get_Interval())
        return false;
    lastFireTime = now;
    if (poolHandle == nullptr)
        poolHandle = vo::New<PoolHandle_o>(shotPrefab, kFlatShotPoolSize);
    RatedFlatShotRequest_o* request = vo::New<RatedFlatShotRequest_o>();
    request->target = target;
    request->shooter = shooter;
    request->emitter = this;
    poolHandle->Spawn(
        TaskCallback_o::New(request, vo::ClassGetMethod(RatedFlatShotRequest_o::vo_Class(), "OnSpawned", 1)));
    return true;
}

// Looks for a FlatShot itself, not for any ILaunchable. The owner is copied last and whether or
// not the shot was launched.
void RatedFlatShotRequest_o::OnSpawned(GameObject_o* spawned)
{
    ParentToSpawnRoot(spawned);
    FlatShot_o* shot = DorodEngine::GameObject_GetComponentOf<FlatShot_o>(spawned);
    if (Alive(shot) && Alive(emitter))
    {
        DorodEngine::Transform_o* from =
            Alive(emitter->cachedTransform) ? emitter->cachedTransform : emitter->get_transform();
        const Vector3_v start = from->position();
        // A target that died or was never given leaves the emitter's own angle as the heading.
        const float angle = Alive(target) ? GameUtil_o::Angle360(target->get_transform()->position() - start)
                                          : from->eulerAngles().z;
        shot->Launch(start.x, start.y, start.z, angle, emitter->shotSpeed, emitter->shotRange);
    }
    CopyShotOwner(shooter, spawned);
}
} // namespace SpaceShooter
