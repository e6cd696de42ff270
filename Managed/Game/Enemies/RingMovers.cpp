/*
 * Steers small enemies and their shots through the tube. For the five movers defined through the
 * macro, Begin lays out a life's path and Update advances it; Begin sets begun and disabling
 * clears it, so a reused object starts afresh. A shooter's Shoot asks the pool for a shot, the
 * pool calls back SetUpShot to put it in place, and only then does the shot's spawn message run
 * its own Begin. Rim shots depend on that order, since they fix their target from the pose they
 * hold then. StarWanderer has no begin step and steers from its aim angle alone.
 */
#include "Managed/Game/Enemies/RingMovers.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

// This is 1.5 x kDepthSpan, the depth at which the diver's speed factor reaches its ceiling, so a
// dive starts at full speed.
constexpr float kDiverStartDepth = 25.446903f;
constexpr float kDepthSpan = 16.964602f;
constexpr float kDiverFarTurn = 3.3929203f;
constexpr float kDiverRetargetPeriod = 1.2f;
constexpr float kShotPeriod = 0.5f;
constexpr float kDegToRad = 0.017453292f;

Vector3_v RingVector(float x, float y, float z)
{
    return GameUtil_o::Vector3Of(x, y, z);
}

// The transform is fetched on first use and again whenever the cached one is no longer alive.
template <class T> DorodEngine::Transform_o* RingTransform(T* self)
{
    if (!Alive(self->cachedTransform))
        self->cachedTransform = self->get_transform();
    return self->cachedTransform;
}

// A missing registry, no unit and a unit that is no longer alive all come back as nullptr, so a
// plain null test is enough for callers.
GameUnit_o* FirstUnit()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Alive(registry))
        return nullptr;
    GameUnit_o* unit = registry->FindFirst();
    return Alive(unit) ? unit : nullptr;
}

// The shot, placed by the set-up callback before its own spawn message.
void SpawnShot(DorodEngine::MonoBehaviour_o* shooter, DorodEngine::GameObject_o* prefab, vo::ClassInfo* type)
{
    if (!Alive(prefab))
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (!Alive(pool))
        return;
    // The callback is found by name and parameter count on the shooter's class. Both shooters must
    // therefore keep a one-argument method called SetUpShot; renaming it breaks the lookup without
    // a compile error.
    pool->SpawnWithSetup(prefab, TaskCallback_o::New(shooter, vo::ClassGetMethod(type, "SetUpShot", 1)));
}

void PlaceShot(DorodEngine::MonoBehaviour_o* shooter, DorodEngine::GameObject_o* muzzle,
               DorodEngine::GameObject_o* shot, float extraTurn)
{
    if (!Alive(shot))
        return;
    DorodEngine::Transform_o* t = shot->get_transform();
    // The shot becomes a sibling of the shooter, so it does not ride along with it. Position and
    // rotation follow in world terms, so the parent's own place does not shift them.
    t->set_parent(shooter->get_transform()->get_parent());
    DorodEngine::Transform_o* from = Alive(muzzle) ? muzzle->get_transform() : shooter->get_transform();
    t->set_position(from->position());
    // Without an extra turn the rotation is copied as it is, which avoids a round trip through
    // Euler angles.
    if (extraTurn == 0.0f)
        t->set_rotation(from->rotation());
    else
        t->set_eulerAngles(from->eulerAngles() + RingVector(0.0f, 0.0f, extraTurn));
}
// The action's own Run, through its virtual slot.
void RunRimShotAction(EntityAction_o* action, DorodEngine::GameObject_o* target)
{
    // The method is looked up once, on the base class; the virtual call then reaches the override
    // of the action's actual class.
    static const vo::MethodInfo* const s_Run =
        vo::FindMethod<void(DorodEngine::GameObject_o*)>(EntityAction_o::vo_Class(), "Run");
    vo::CallVirtual<void(DorodEngine::GameObject_o*)>(action, s_Run, target);
}
} // namespace

// The begin-once-a-life messages: the pool's spawn message begins a life, a
// start without one (a mover placed in a scene) begins it too.
#define DOROD_RING_MOVER_DEFINE(Class)                                                      \
    DorodEngine::Transform_o* Class##_o::get_CachedTransform() { return RingTransform(this); } \
    void Class##_o::OnSpawned()                                                             \
    {                                                                                       \
        Begin();                                                                            \
    }                                                                                       \
    void Class##_o::Start()                                                                 \
    {                                                                                       \
        if (!begun)                                                                         \
            Begin();                                                                        \
    }                                                                                       \
    void Class##_o::OnDisable() { begun = false; }

// Each class named here supplies its own Begin. When the spawn message comes before Start, begun
// is already set and Start does not begin the same life twice.
DOROD_RING_MOVER_DEFINE(ZigzagDiver)
DOROD_RING_MOVER_DEFINE(ChordShooter)
DOROD_RING_MOVER_DEFINE(TrackingShooter)
DOROD_RING_MOVER_DEFINE(RimShot)
DOROD_RING_MOVER_DEFINE(RimShotTwin)
#undef DOROD_RING_MOVER_DEFINE

// ---- ZigzagDiver

void ZigzagDiver_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void ZigzagDiver_o::Begin()
{
    // Set even when there is no entity, so Start does not try again; Update tests both conditions.
    // The entity's angle is left alone, so the diver enters at the angle it was given.
    begun = true;
    if (!Alive(entity))
        return;
    entity->position.depth = kDiverStartDepth;
    entity->position.radius = kRimRadius;
    entity->position.ApplyTo(get_CachedTransform(), true);
    direction = -1.0f;
    bounceCount = 0;
    retargetCount = 0;
    // Retarget does not touch this time, so its callers keep the beat: here the first 1.2 s count
    // from the start of the life.
    lastRetargetTime = Now();
    Retarget();
}

float ZigzagDiver_o::RetargetOffset(int32_t count)
{
    // In C++ the remainder takes the sign of the count, so 7 is added and the remainder taken
    // again to stay within 0 to 6: a count of -1 gives 6.
    const int32_t k = ((count % 7) + 7) % 7;
    return (k == 1 || k == 5 || k == 6) ? 60.0f : -60.0f;
}

// targetAngle is used twice: first it holds the unit's angle, to find which side the unit is on,
// then the new target. With the diver at 0, a unit at 90 and count 0, the side is +1 and the
// target -60, away from the unit. The result may lie outside 0 to 360, so compare it through the
// angle helpers.
void ZigzagDiver_o::Retarget()
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (Alive(audio))
        audio->PlaySound(retargetSound);
    GameUnit_o* unit = FirstUnit();
    if (unit != nullptr)
        targetAngle = GameUtil_o::Angle360(unit->get_transform()->position());
    const float angle = vo::NullCheck(entity)->position.angle;
    const float side = DorodEngine::Mathf_v::Sign(DorodEngine::Mathf_v::DeltaAngle(angle, targetAngle));
    targetAngle = angle + side * RetargetOffset(retargetCount);
    ++retargetCount;
}

void ZigzagDiver_o::Update()
{
    if (!begun || !Alive(entity))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    TubeCoord_v& p = entity->position;
    // A 60-degree turn at 100 degrees/s takes 0.6 s, so about half of each 1.2 s beat is spent
    // turning and the rest moving in depth.
    p.angle = DorodEngine::Mathf_v::MoveTowardsAngle(p.angle, targetAngle, 100.0f * dt);
    if (GameUtil_o::AnglesEqual(p.angle, targetAngle))
    {
        // The factor is 15.2 at the starting depth, 8.5 at half of it and 1.8 at depth 0. Taking
        // the absolute value makes the diver speed up again at negative depths.
        const float far = std::min(std::fabs(p.depth / kDepthSpan / 1.5f), 1.0f);
        p.depth += direction * depthSpeed * dt * (1.8f + (15.2f - 1.8f) * far);
    }
    p.ApplyTo(get_CachedTransform(), true);
    if (Now() - lastRetargetTime < kDiverRetargetPeriod)
        return;
    lastRetargetTime = Now();
    Retarget();
    // Depth is tested once a beat, so the diver can be well past 0 when it turns. With its bounces
    // used up it enters this branch, changes nothing and flies on outwards. Only turns on this
    // side are counted.
    if (direction < 0.0f && p.depth <= 0.0f)
    {
        if (bounceCount < maxBounces)
        {
            ++bounceCount;
            direction = -direction;
        }
    }
    else if (direction > 0.0f && p.depth >= kDiverFarTurn)
        direction = -direction;
}

// ---- ChordShooter

DorodEngine::Vector3_v ChordShooter_o::RimPoint(float angle)
{
    coord = TubeCoord_v{angle, kRimRadius, 0.0f};
    return coord.GetProjectedPosition();
}

void ChordShooter_o::Begin()
{
    begun = true;
    centreAngle = 90.0f;
    startPoint = RimPoint(centreAngle + 80.0f);
    endPoint = RimPoint(centreAngle - 80.0f);
    get_CachedTransform()->set_position(startPoint);
    lastShotTime = Now();
}

void ChordShooter_o::Update()
{
    if (!begun)
        return;
    DorodEngine::Transform_o* t = get_CachedTransform();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    t->set_position(DorodEngine::Vector3_v::MoveTowards(t->position(), endPoint, dt));
    const Vector3_v euler = t->eulerAngles();
    t->set_eulerAngles(
        RingVector(euler.x, euler.y, DorodEngine::Mathf_v::MoveTowardsAngle(euler.z, centreAngle - 90.0f, 60.0f * dt)));
    // MoveTowards returns the target itself once it is within one step, so this comparison does
    // come true.
    if (t->position() == endPoint)
    {
        // The new start is the old end, so the path has no jump: centre 90 runs from 170 to 10,
        // then centre -70 from 10 to -150. The angle keeps falling and is never wrapped.
        centreAngle -= 160.0f;
        startPoint = RimPoint(centreAngle + 80.0f);
        endPoint = RimPoint(centreAngle - 80.0f);
        t->set_position(startPoint);
    }
    if (Now() - lastShotTime >= kShotPeriod)
    {
        // Counting from the current time and not from the due time lets a late frame delay later
        // shots instead of bunching them.
        lastShotTime = Now();
        Shoot();
    }
}

void ChordShooter_o::Shoot()
{
    SpawnShot(this, shotPrefab, ChordShooter_o::vo_Class());
}

void ChordShooter_o::SetUpShot(DorodEngine::GameObject_o* shot)
{
    PlaceShot(this, muzzle, shot, 0.0f);
}

// ---- TrackingShooter

void TrackingShooter_o::Begin()
{
    begun = true;
    coord = TubeCoord_v{170.0f, kRimRadius, 0.0f};
    startPoint = coord.GetProjectedPosition();
    get_CachedTransform()->set_position(startPoint);
    lastShotTime = Now();
}

void TrackingShooter_o::Update()
{
    if (!begun)
        return;
    DorodEngine::Transform_o* t = get_CachedTransform();
    GameUnit_o* unit = FirstUnit();
    // Without an active unit the shooter holds its place and turn; the shot timer below stands
    // outside this test and goes on.
    if (unit != nullptr && unit->get_IsActiveOnLayer())
    {
        // The unit's place on its orbit ahead (and now).
        t->set_position(DorodEngine::Vector3_v::MoveTowards(t->position(), unit->DirectionAt(1.5f),
                                                            3.0f * DorodEngine::Time_o::get_deltaTime()));
        GameUtil_o::RotateTowardsTarget(t, 0.5f, unit->DirectionAt(0.0f));
    }
    if (Now() - lastShotTime >= kShotPeriod)
    {
        lastShotTime = Now();
        Shoot();
    }
}

void TrackingShooter_o::Shoot()
{
    SpawnShot(this, shotPrefab, TrackingShooter_o::vo_Class());
}

void TrackingShooter_o::SetUpShot(DorodEngine::GameObject_o* shot)
{
    PlaceShot(this, muzzle, shot, 90.0f);
}

// ---- RimShot, RimShotTwin

DorodEngine::Vector3_v RimShot_o::PathEnd(DorodEngine::Vector3_v p, float z)
{
    const Vector3_v d = RingVector(std::cos(z * kDegToRad), std::sin(z * kDegToRad), 0.0f);
    const float m = Vector3_v::Dot(d, -p);
    const float t = (p + d * m).magnitude();
    // On a miss t / kRimRadius exceeds 1 and asin would give NaN, so this case must be taken
    // first.
    if (t > kRimRadius)
        return p + d * (10.0f * m);
    return p + d * (m + kRimRadius * std::cos(std::asin(t / kRimRadius)));
}

namespace
{
// The pose is read once, so turning or moving the shot later does not change where it is heading.
template <class T> void BeginRimShot(T* self)
{
    self->begun = true;
    DorodEngine::Transform_o* t = self->get_CachedTransform();
    self->targetPoint = RimShot_o::PathEnd(t->position(), t->eulerAngles().z);
    self->lingerTime = 1.0f;
}

template <class T> void UpdateRimShot(T* self)
{
    DorodEngine::Transform_o* t = self->get_CachedTransform();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    t->set_position(Vector3_v::MoveTowards(t->position(), self->targetPoint, 2.0f * dt));
    // Testing the linger time as well makes the departure below happen once: when the time is used
    // up, later frames stop here.
    if (!(t->position() == self->targetPoint) || !(self->lingerTime > 0.0f))
        return;
    self->lingerTime -= dt;
    if (self->lingerTime > 0.0f || !Alive(self->entity))
        return;
    // Leave does not count as a death, so the death action is run by hand, and before Leave, while
    // the entity is still in play.
    EntityData_o* data = self->entity->entityData;
    if (data != nullptr && Alive(data->deathAction))
        RunRimShotAction(data->deathAction, self->get_gameObject());
    self->entity->Leave();
}
} // namespace

void RimShot_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}
void RimShot_o::Begin()
{
    BeginRimShot(this);
}
void RimShot_o::Update()
{
    UpdateRimShot(this);
}
void RimShotTwin_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}
void RimShotTwin_o::Begin()
{
    BeginRimShot(this);
}
void RimShotTwin_o::Update()
{
    UpdateRimShot(this);
}

// ---- StarWanderer

DorodEngine::Transform_o* StarWanderer_o::get_CachedTransform()
{
    return RingTransform(this);
}

void StarWanderer_o::Update()
{
    DorodEngine::Transform_o* t = get_CachedTransform();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float a = aimAngle * kDegToRad;
    aimPoint = RingVector(std::cos(a), std::sin(a), 0.0f) * kRimRadius;
    const Vector3_v position = t->position();
    const float z = DorodEngine::Mathf_v::MoveTowardsAngle(t->eulerAngles().z,
                                                           GameUtil_o::Angle360(aimPoint - position), 240.0f * dt);
    t->set_eulerAngles(RingVector(0.0f, 0.0f, z));
    const Vector3_v forward = RingVector(std::cos(z * kDegToRad), std::sin(z * kDegToRad), 0.0f);
    // The point 3 units ahead only gives the direction; the step is dt, so the speed is 1 unit/s.
    t->set_position(Vector3_v::MoveTowards(position, position + forward * 3.0f, dt));
    // Arrival is a distance and not an exact hit because the turn rate is limited: at this speed
    // the tightest circle has a radius of about 0.24, and the wanderer could pass beside the
    // point.
    if (Vector3_v::Distance(t->position(), aimPoint) < 0.5f)
        aimAngle = std::fmod(std::fmod(aimAngle + 170.0f, 360.0f) + 360.0f, 360.0f);
}
} // namespace SpaceShooter
