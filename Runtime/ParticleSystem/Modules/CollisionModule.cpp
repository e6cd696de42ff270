/*
 * Finds particles that hit planes or scene colliders during a step, bounces, slows, ages or kills
 * them, and sorts particles by whether they lie inside trigger shapes. PrepareUpdate has to run
 * before Update, since it resolves instance IDs into the planes and shapes that the context
 * carries. A collision update first gathers hits, from the planes or from a batched physics query,
 * and then applies them with random factors drawn per hit. With the cache in use, a budgeted
 * window of particles is queried, and the others are looked up among stored hits.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/IPhysics2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

namespace
{
inline Vector3f Position(const ParticleSystemParticles& ps, size_t i)
{
    return Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
}

// The velocity that moves the particle: its own plus the animated part. Code that changes the
// total has to subtract the animated part again before storing it, as ApplyCollisions does.
inline Vector3f TotalVelocity(const ParticleSystemParticles& ps, size_t i)
{
    return Vector3f(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                    ps.velocity[2][i] + ps.animatedVelocity[2][i]);
}

// The size a collision sees: the current size when the buffer keeps one,
// else the start size; the largest axis with 3D sizes.
inline float CollisionSize(const ParticleSystemParticles& ps, size_t i)
{
    const ParticleArray<float>* s = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
    float size = s[0][i];
    if (ps.has3DSize)
        size = std::max({size, s[1][i], s[2][i]});
    return size;
}

// Divides normal and distance by the same length, so the plane stays where it was: normal (0, 2,
// 0) with distance -4 becomes (0, 1, 0) with -2, both meaning y = 2. A zero normal is left alone
// to avoid dividing by zero.
void NormalizePlane(ParticleCollisionPlane& plane)
{
    const float length = std::sqrt(Dot(plane.normal, plane.normal));
    if (length > 0.0f)
    {
        plane.normal = plane.normal / length;
        plane.distance /= length;
    }
}

// The lowest cell edge the cache takes: a stored zero or negative size would
// give infinite cells and zero-length segments.
inline float SafeVoxelSize(float voxelSize)
{
    // The finite test comes first because NaN or infinity would pass through max unreliably; those
    // give 0.5, while -1 gives 0.0001.
    return std::isfinite(voxelSize) ? std::max(voxelSize, 1e-4f) : 0.5f;
}

// The rotation of a matrix: its first two columns orthonormalised and their
// cross product; the identity when either column is degenerate.
void RotationPart(const Matrix4x4f& m, Vector3f axes[3])
{
    // Scale is left out, so that a unit normal rotated by these axes keeps its length.
    // FindWorldCollisions uses them to bring hit normals into simulation space.
    const Vector4f a = m.GetColumn(0), b = m.GetColumn(1);
    Vector3f c0(a.x, a.y, a.z), c1(b.x, b.y, b.z);
    const float l0 = std::sqrt(Dot(c0, c0));
    if (l0 > 1e-15f)
    {
        c0 = c0 / l0;
        // Removes the part of the second column that lies along the first: with c0 = (1, 0, 0),
        // the column (1, 2, 0) becomes (0, 2, 0).
        c1 = c1 - c0 * Dot(c0, c1);
        const float l1 = std::sqrt(Dot(c1, c1));
        if (l1 > 1e-15f)
        {
            c1 = c1 / l1;
            axes[0] = c0;
            axes[1] = c1;
            axes[2] = Cross(c0, c1);
            return;
        }
    }
    axes[0] = Vector3f(1.0f, 0.0f, 0.0f);
    axes[1] = Vector3f(0.0f, 1.0f, 0.0f);
    axes[2] = Vector3f(0.0f, 0.0f, 1.0f);
}

inline Vector3f Rotate(const Vector3f axes[3], const Vector3f& v)
{
    return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z;
}

// The world query's batch in the layout both services read: four lanes of
// index, start, end and radius.
struct QueryLane
{
    // Counted from the start of the query window, not from the start of the particle buffer.
    uint32_t index;
    Vector3f start, end;
    float radius;
};

// Packs the lanes into groups of four, rounding the block count up. With 6 lanes there are 2
// blocks; lanes 6 and 7 copy lane 4 and take the index 6, which is no valid particle of the
// window.
template <class Block, class Index>
void FillBlocks(std::vector<Block>& blocks, const std::vector<QueryLane>& lanes, uint32_t windowEnd)
{
    blocks.resize((lanes.size() + 3) / 4);
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int k = 0; k < 4; ++k)
        {
            const size_t i = b * 4 + static_cast<size_t>(k);
            // Spare lanes copy the group's first lane and take the window
            // end as their index, which the services skip.
            const QueryLane& lane = lanes[i < lanes.size() ? i : b * 4];
            blocks[b].index[k] = static_cast<Index>(i < lanes.size() ? lane.index : windowEnd);
            // The choice is made at compile time because the two block types name their fields
            // differently, and each branch compiles only for its own type.
            if constexpr (std::is_same_v<Block, ParticleBlock4>)
            {
                blocks[b].oldX[k] = lane.start.x, blocks[b].oldY[k] = lane.start.y, blocks[b].oldZ[k] = lane.start.z;
                blocks[b].newX[k] = lane.end.x, blocks[b].newY[k] = lane.end.y, blocks[b].newZ[k] = lane.end.z;
            }
            else
            {
                blocks[b].x0[k] = lane.start.x, blocks[b].y0[k] = lane.start.y, blocks[b].z0[k] = lane.start.z;
                blocks[b].x1[k] = lane.end.x, blocks[b].y1[k] = lane.end.y, blocks[b].z1[k] = lane.end.z;
            }
            blocks[b].radius[k] = lane.radius;
        }
}

// 5 becomes 8, while 0 and 8 stay as they are.
inline uint64_t RoundUpToFour(uint64_t value)
{
    return (value + 3) / 4 * 4;
}
} // namespace

CollisionModule::CollisionModule()
    : random(MakeUniformZeroSeededRand4())
{
    // The plane slots are emptied here because Reset leaves them untouched.
    for (InstanceID& plane : planes)
        plane = kInstanceIDNone;
    Reset();
}

// A copy takes the settings; the cache stays with the module that made it.
CollisionModule::CollisionModule(const CollisionModule& other)
    : ParticleSystemModule(other)
{
    *this = other;
}

CollisionModule& CollisionModule::operator=(const CollisionModule& other)
{
    if (this == &other)
        return *this;
    // The pointer is kept, and other's pointer is not taken over: each module frees its cache in
    // the destructor, so two modules sharing one would free it twice.
    ParticleCollisionCache* cache = m_Cache;
    ParticleSystemModule::operator=(other);
    type = other.type;
    collisionMode = other.collisionMode;
    colliderForce = other.colliderForce;
    multiplyColliderForceByParticleSize = other.multiplyColliderForceByParticleSize;
    multiplyColliderForceByParticleSpeed = other.multiplyColliderForceByParticleSpeed;
    multiplyColliderForceByCollisionAngle = other.multiplyColliderForceByCollisionAngle;
    std::copy(std::begin(other.planes), std::end(other.planes), std::begin(planes));
    m_Dampen = other.m_Dampen;
    m_Bounce = other.m_Bounce;
    m_EnergyLossOnCollision = other.m_EnergyLossOnCollision;
    minKillSpeed = other.minKillSpeed;
    maxKillSpeed = other.maxKillSpeed;
    radiusScale = other.radiusScale;
    collidesWith = other.collidesWith;
    maxCollisionShapes = other.maxCollisionShapes;
    quality = other.quality;
    voxelSize = other.voxelSize;
    collisionMessages = other.collisionMessages;
    collidesWithDynamic = other.collidesWithDynamic;
    interiorCollisions = other.interiorCollisions;
    // The generator's state is copied too, so both modules go on to draw the same sequence.
    random = other.random;
    m_Cache = cache;
    return *this;
}

CollisionModule::~CollisionModule()
{
    // PrepareUpdate builds the cache with placement new in memory from MemoryAllocate, so it is
    // destroyed by hand and then freed under the same label, kMemParticles.
    if (m_Cache != nullptr)
    {
        m_Cache->~ParticleCollisionCache();
        MemoryFree(m_Cache, kMemParticles);
    }
}

void CollisionModule::Reset()
{
    enabled = false;
    type = 0;
    collisionMode = 0;
    colliderForce = 0.0f;
    multiplyColliderForceByParticleSize = false;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByCollisionAngle = true;
    m_Dampen.Reset(kMMCScalar, 0.0f);
    m_Bounce.Reset(kMMCScalar, 1.0f);
    m_EnergyLossOnCollision.Reset(kMMCScalar, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWith = 0xFFFFFFFFu;
    maxCollisionShapes = 256;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
    collidesWithDynamic = true;
    interiorCollisions = false;
}

void CollisionModule::CheckConsistency()
{
    ClampCurveScalar(m_Dampen, 0.0f, 1.0f, 0.0f);
    ClampCurveScalar(m_Bounce, 0.0f, 2.0f, 1.0f);
    ClampCurveScalar(m_EnergyLossOnCollision, 0.0f, 1.0f, 0.0f);
    // The upper speed is settled first because it then serves as the bound for the lower one.
    maxKillSpeed = AtLeastOrDefault(maxKillSpeed, 0.0f, 10000.0f);
    minKillSpeed = AtMostOrDefault(minKillSpeed, maxKillSpeed, 0.0f);
    radiusScale = AtLeastOrDefault(radiusScale, 0.01f, 1.0f);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    colliderForce = AtLeastOrDefault(colliderForce, 0.0f, 0.0f);
    voxelSize = SafeVoxelSize(voxelSize);
}

// ---- Planes ---------------------------------------------------------------------------

void CollisionModule::PrepareUpdate(ParticleSystemUpdateContext& context, bool worldSpace, const Matrix4x4f& worldToLocal)
{
    // The cache is created on the first update that needs it and then kept until the destructor,
    // even if type or quality changes later. MakeParameters decides for each update whether it is
    // used.
    if (m_Cache == nullptr && type == kCollisionWorld && quality > kCollisionQualityHigh)
    {
        void* memory = MemoryAllocate(sizeof(ParticleCollisionCache), 16, kMemParticles, kAllocateOptionNone, __FILE__,
                                      __LINE__);
        m_Cache = new (memory) ParticleCollisionCache();
    }
    // Cleared before the type test, so that a module not set to planes leaves no planes from an
    // earlier update in the context.
    context.collisionPlaneCount = 0;
    if (type != kCollisionPlanes)
        return;
    for (InstanceID id : planes)
    {
        Transform* transform = ObjectCast<Transform>(FindObjectInRegistry(id));
        // Slots without a live transform are skipped and leave no gap, so the planes in the
        // context are packed from index 0 and may be fewer than the slots.
        if (transform == nullptr)
            continue;
        ParticleCollisionPlane& plane = context.collisionPlanes[context.collisionPlaneCount++];
        plane.normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        // With distance = -(normal · position), the expression normal · p + distance is zero on
        // the plane and positive on the side the transform's up axis points to. For up (0, 1, 0)
        // at height 2 it is -2, and a point at height 5 gives 3.
        plane.distance = -Dot(plane.normal, transform->GetPosition());
        plane.transformID = transform->GetInstanceID();
        NormalizePlane(plane);
    }
    // The particles are compared with the planes in simulation space, so a local simulation needs
    // the planes moved there first.
    if (!worldSpace)
        TransformPlanes(context, worldToLocal);
}

// Moves a point of the plane and its normal separately and rebuilds the distance from them. With
// normal (0, 1, 0) and distance -2 the point is (0, 2, 0); a matrix that shifts by -5 in y takes
// it to (0, -3, 0), and the distance becomes 3. Normals must have unit length on entry, or normal
// × -distance would not lie on the plane.
void CollisionModule::TransformPlanes(ParticleSystemUpdateContext& context, const Matrix4x4f& m)
{
    for (int32_t i = 0; i < context.collisionPlaneCount; ++i)
    {
        ParticleCollisionPlane& plane = context.collisionPlanes[i];
        const Vector3f point = m.MultiplyPoint3(plane.normal * -plane.distance);
        Vector3f normal = m.MultiplyVector3(plane.normal);
        const float length = std::sqrt(Dot(normal, normal));
        // A matrix that flattens the normal to almost nothing would cause a division by nearly
        // zero, so a fixed axis takes its place.
        normal = length > 1e-5f ? normal / length : Vector3f(0.0f, 0.0f, 1.0f);
        plane.normal = normal;
        plane.distance = -Dot(normal, point);
        NormalizePlane(plane);
    }
}

void CollisionModule::ReleasePlanes(ParticleSystemUpdateContext& context)
{
    // Resetting the count is enough, because the planes are read only below it.
    context.collisionPlaneCount = 0;
}

// Reports at most one hit for each particle from first on: the first plane in slot order that its
// sphere touches or has passed, even if a later plane is nearer. Positions, velocities and planes
// must all be in simulation space.
void CollisionModule::FindPlaneCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleCollisionPlane* planes,
                                          int32_t planeCount, const ParticleSystemParticles& ps, float radiusFactor,
                                          size_t first)
{
    if (planeCount <= 0)
        return;
    const size_t n = ps.count();
    for (size_t i = first; i < n; ++i)
    {
        const float r = CollisionSize(ps, i) * radiusFactor;
        const Vector3f p = Position(ps, i);
        const Vector3f v = TotalVelocity(ps, i);
        for (int32_t k = 0; k < planeCount; ++k)
        {
            const ParticleCollisionPlane& plane = planes[k];
            const float dist = Dot(plane.normal, p) + plane.distance;
            if (dist > r)
                continue;
            const float nv = Dot(plane.normal, v);
            // A particle moving exactly along the plane has no time of contact, and the division
            // below would fail.
            if (nv == 0.0f)
                continue;
            // Slides the centre along its velocity to where its distance from the plane equals the
            // radius. With dist -0.2, radius 0.1 and nv -3, the factor is -(-0.3) / -3 = -0.1, so
            // the contact lay 0.1 seconds back.
            const Vector3f x = p + v * (-(dist - r) / nv);
            hits.push_back(ParticleCollisionHit{static_cast<uint32_t>(i), p, v, plane.normal, x, plane.transformID,
                                                plane.transformID});
            break;
        }
    }
}

// ---- The update ------------------------------------------------------------------------

ParticleCollisionParameters CollisionModule::MakeParameters(const ParticleSystemRuntimeState& state) const
{
    // Gathers the settings for one update. The curves are passed as pointers into this module, so
    // the result must not outlive it.
    ParticleCollisionParameters p;
    p.bounce = &m_Bounce;
    p.lifetimeLoss = &m_EnergyLossOnCollision;
    p.dampen = &m_Dampen;
    // Squares are stored so that ApplyCollisions can compare speeds without taking a root.
    p.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    p.maxKillSpeedSquared = maxKillSpeed * maxKillSpeed;
    // Sizes are diameters, hence the half: size 2 with radiusScale 1 gives a radius of 1.
    p.radiusFactor = radiusScale * 0.5f;
    p.world = type != kCollisionPlanes;
    p.cache = p.world && quality >= kCollisionQualityMedium ? m_Cache : nullptr;
    // collisionMode picks one physics service, so at most one of the two pointers is set. Both are
    // null when the chosen service is not there, and FindCollisions then finds nothing.
    p.raycast = collisionMode == 0 ? GetRaycastInterface() : nullptr;
    p.physics2D = collisionMode == 1 ? GetPhysicsManager2D() : nullptr;
    p.budget = state.raycastBudget;
    p.windowStart = state.collisionWindowStart;
    // Bounded here as well as in CheckConsistency, so a field changed since that check still gives
    // the cache a positive cell edge.
    p.voxelSize = SafeVoxelSize(voxelSize);
    p.layerMask = collidesWith;
    p.maxCollisionShapes = maxCollisionShapes;
    p.colliderForce = colliderForce;
    p.collidesWithDynamic = quality == kCollisionQualityHigh && collidesWithDynamic;
    p.multiplyBySize = multiplyColliderForceByParticleSize;
    p.multiplyBySpeed = multiplyColliderForceByParticleSpeed;
    p.multiplyByAngle = multiplyColliderForceByCollisionAngle;
    return p;
}

// Gathers all hits before changing any particle, so each search sees the positions from the start
// of the call. Particles below first are not tested. With no hits it returns before any random
// number is drawn, so the generator advances only when something collides.
void CollisionModule::Update(ParticleSystemUpdateContext& context, ParticleSystemParticles& ps, size_t first, float dt)
{
    if (first >= ps.count() || context.system == nullptr)
        return;
    ps.SetRecordCollisionEvents(collisionMessages);
    // Events recorded earlier are dropped once messages are switched off, or they would stay in
    // the buffer.
    if (!collisionMessages)
        ps.collisionEvents.clear();
    ParticleCollisionParameters parameters = MakeParameters(context.system->GetState());
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    hits.reserve(std::min<size_t>(ps.count(), 32));
    FindCollisions(hits, context, ps, parameters, first, dt);
    if (hits.empty())
        return;
    ApplyCollisions(hits, context, ps, parameters, random, dt);
    if (ps.recordCollisionEvents)
        ps.SortCollisionEvents();
}

void CollisionModule::FindCollisions(dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateContext& context,
                                     ParticleSystemParticles& ps, ParticleCollisionParameters& parameters, size_t first,
                                     float dt) const
{
    if (type == kCollisionPlanes)
        FindPlaneCollisions(hits, context.collisionPlanes, context.collisionPlaneCount, ps, parameters.radiusFactor,
                            first);
    else if (parameters.raycast != nullptr || parameters.physics2D != nullptr)
        FindWorldCollisions(hits, context, ps, parameters, first, dt);
}

// Draws the factors in groups of four hits, in the fixed order bounce, loss, dampen. A group
// always uses three draws even if only one of its lanes is filled, so 5 hits advance the generator
// by 6 draws. Changing the order changes the results for a given seed.
void CollisionModule::DrawFactors(Rand4& random, const ParticleCollisionParameters& p, size_t count, float* bounceFactor,
                                  float* loss, float* dampFactor)
{
    for (size_t g = 0; g < count; g += 4)
    {
        float* outputs[3] = {bounceFactor, loss, dampFactor};
        const MinMaxCurve* curves[3] = {p.bounce, p.lifetimeLoss, p.dampen};
        for (int c = 0; c < 3; ++c)
        {
            uint32_t w[4];
            random.Get(w);
            for (size_t k = 0; k < 4 && g + k < count; ++k)
            {
                // The low 23 bits divided by 8388607, so u runs from 0 to 1 with both ends
                // included.
                const float u = static_cast<float>(w[k] & 0x7FFFFFu) * 1.1920930376e-7f;
                // The curves are read at time 0 whatever the particle's age; only the random value
                // varies between hits.
                const float value = curves[c]->Evaluate(0.0f, u);
                // Bounce and dampen are stored as one minus the value, and the loss as it is. A
                // bounce of 0.6 is stored as 0.4, which ApplyCollisions turns back into 0.6.
                outputs[c][g + k] = c == 1 ? value : 1.0f - value;
            }
        }
    }
}

// Resolves each hit on the particle it names: checks it, ages or kills the particle, mirrors its
// overshoot and velocity, then starts sub-emitters and records the event. The normal and
// intersection must already be in simulation space.
void CollisionModule::ApplyCollisions(const dynamic_array<ParticleCollisionHit>& hits,
                                      ParticleSystemUpdateContext& context, ParticleSystemParticles& ps,
                                      const ParticleCollisionParameters& p, Rand4& random, float dt)
{
    const size_t n = hits.size();
    // Room for 496 hits per factor on the stack; from 497 on, a single heap block of 3 × n floats
    // holds the three arrays one after another.
    constexpr size_t kStackFloats = 1984 / sizeof(float);
    float stackFactors[3][kStackFloats];
    dynamic_array<float> heapFactors(kMemTempAlloc);
    float* bounceFactor = stackFactors[0];
    float* loss = stackFactors[1];
    float* dampFactor = stackFactors[2];
    if (n > kStackFloats)
    {
        heapFactors.resize_uninitialized(n * 3);
        bounceFactor = heapFactors.data();
        loss = bounceFactor + n;
        dampFactor = loss + n;
    }
    DrawFactors(random, p, n, bounceFactor, loss, dampFactor);

    const ParticleSystem& system = *context.system;
    const bool worldSpace = system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& localToWorld = system.GetState().simulationLocalToWorld;
    const bool withCache = p.cache != nullptr;
    // The factors are looked up by h, so walking backwards does not change which draw belongs to
    // which hit.
    for (size_t h = n; h-- > 0;)
    {
        const ParticleCollisionHit& hit = hits[h];
        const size_t m = hit.index;
        if (m >= ps.count())
            continue;
        const Vector3f pos = Position(ps, m);
        const Vector3f v = TotalVelocity(ps, m);
        const Vector3f N = hit.normal;
        Vector3f X = hit.intersection;
        if (withCache)
        {
            // The hit as a plane through X, crossed by this frame's move.
            const Vector3f s = v * dt;
            // With the cache in use, the stored segment can be longer than the real move and a
            // cached hit may come from another particle, so the contact is checked again. A
            // particle moving away from the surface, or almost along it, is left alone.
            const float a = Dot(N, s);
            if (a >= 0.0f || std::fabs(a) < 1.1920929e-7f)
                continue;
            // The fraction of the move at which the path meets the plane. Starting 0.75 above it
            // and moving 1 down gives t = 0.75; a t above 1 means the surface is not reached in
            // this step.
            const float t = -Dot(pos - s - X, N) / a;
            if (t < 0.0f || t > 1.0f)
                continue;
            X = pos - s + s * t;
        }
        float& age = ps.agePercent[m];
        // Age is kept in percent while the loss is a fraction of the lifetime, so a loss of 0.25
        // adds 25.
        age += loss[h] * 100.0f;
        const float speedSquared = Dot(v, v);
        // The speed tested is the one before the bounce. Too old, too slow and too fast all end
        // the same way, with the age set to its maximum; the particle is not removed here, so the
        // indices of the other hits stay valid.
        if (age > 100.0f || speedSquared < p.minKillSpeedSquared || speedSquared > p.maxKillSpeedSquared)
            age = kParticleMaxAgePercent;
        const float normalizedAge = std::clamp(age * 0.01f, 0.0f, 1.0f);

        const float keep = dampFactor[h];   // 1 − dampen
        // Undoes the inversion made in DrawFactors, so b is the bounce itself.
        const float b = 1.0f - bounceFactor[h];
        const Vector3f e = pos - X;
        const Vector3f en = N * Dot(e, N);
        // Keeps the part of the overshoot along the surface and mirrors the part through it. With
        // normal (0, 1, 0), overshoot (0.3, -0.2, 0), bounce 0.5 and no dampening, the particle
        // ends at X + (0.3, 0.1, 0). The velocity below is treated alike: (3, -2, 0) becomes (3,
        // 1, 0).
        const Vector3f moved = X + ((e - en) - en * b) * keep;
        const Vector3f vn = N * Dot(v, N);
        const Vector3f vNew = ((v - vn) - vn * b) * keep;
        for (int axis = 0; axis < 3; ++axis)
        {
            ps.position[axis][m] = axis == 0 ? moved.x : (axis == 1 ? moved.y : moved.z);
            const float total = axis == 0 ? vNew.x : (axis == 1 ? vNew.y : vNew.z);
            // Only the particle's own share is stored, so that own plus animated velocity gives
            // the new total: a total of 1 with an animated 4 stores -3.
            ps.velocity[axis][m] = total - ps.animatedVelocity[axis][m];
        }
        // Called after position and velocity are written, so the buffer it receives already holds
        // the state after the bounce.
        if (context.collisionCount > 0)
            EmitCollisionSubEmitters(context, ps, m, normalizedAge);
        if (ps.recordCollisionEvents && hit.colliderID != 0)
        {
            // Events carry the velocity from before the bounce and are given in world space,
            // whatever space the simulation uses.
            Vector3f eventPoint = X, eventNormal = N, eventVelocity = v;
            if (!worldSpace)
            {
                eventPoint = localToWorld.MultiplyPoint3(X);
                eventNormal = localToWorld.MultiplyVector3(N);
                eventVelocity = localToWorld.MultiplyVector3(v);
            }
            ps.AddCollisionEvent(eventPoint, eventNormal, eventVelocity, hit.colliderID, hit.messageTargetID);
        }
    }
}

// ---- The world ---------------------------------------------------------------------------

void CollisionModule::FindWorldCollisions(dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateContext& context,
                                          ParticleSystemParticles& ps, ParticleCollisionParameters& p, size_t first,
                                          float dt) const
{
    // Without a cache, all particles from first on are sent to the physics service. With one, only
    // a window as large as the budget is sent, and the particles on either side of it are looked
    // up in the cache.
    ParticleSystem& system = *context.system;
    ParticleSystemRuntimeState& state = system.GetState();
    const bool worldSpace = system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
    const size_t n = ps.count();
    const uint64_t budget = p.budget;
    size_t start = first, end = n;
    if (p.cache != nullptr)
    {
        // Resumes where the last window ended, and starts again at first once that position is
        // past the particles.
        start = p.windowStart < n ? std::max(p.windowStart, first) : first;
        end = static_cast<size_t>(std::min<uint64_t>(n, start + budget));
        // With 1000 particles, a start of 900 and a budget of 256, the window covers 100
        // particles. The next start becomes 1156, which the following call wraps to first, and 156
        // queries remain in the budget for it.
        state.collisionWindowStart = static_cast<size_t>(std::min<uint64_t>(start + budget, SIZE_MAX));
        const uint64_t used = end - start;
        state.raycastBudget = used < budget ? RoundUpToFour(budget - used) : 0;
        p.windowStart = state.collisionWindowStart;
        p.budget = state.raycastBudget;
    }

    // The conversion and the cache inserts below begin at this index, so hits already in the array
    // are not processed twice.
    const size_t firstFound = hits.size();
    if (end > start)
    {
        const float fixedLength = std::max(4.0f * p.voxelSize, p.voxelSize);
        std::vector<QueryLane> lanes(end - start);
        const Matrix4x4f& localToWorld = state.simulationLocalToWorld;
        for (size_t i = start; i < end; ++i)
        {
            QueryLane& lane = lanes[i - start];
            const Vector3f position = Position(ps, i);
            const Vector3f from = position - TotalVelocity(ps, i) * dt;
            Vector3f to = position;
            if (p.cache != nullptr)
            {
                const Vector3f d = position - from;
                const float lengthSquared = Dot(d, d);
                // With a cache, the query reaches four cell edges along the direction of motion
                // instead of this frame's move, so a stored hit can also serve particles that
                // arrive later. ApplyCollisions rejects contacts beyond the real move. An almost
                // motionless particle gets a segment of zero length, since its direction cannot be
                // computed.
                to = lengthSquared > 1e-30f ? from + d / std::sqrt(lengthSquared) * fixedLength : from;
            }
            // The services see the window's own indices: both skip lanes by
            // their index against the count they are given.
            lane.index = static_cast<uint32_t>(i - start);
            // The services work in world space, so a local simulation's segment is converted
            // first.
            lane.start = worldSpace ? from : localToWorld.MultiplyPoint3(from);
            lane.end = worldSpace ? to : localToWorld.MultiplyPoint3(to);
            lane.radius = CollisionSize(ps, i) * p.radiusFactor;
        }
        const uint32_t windowEnd = static_cast<uint32_t>(lanes.size());
        if (p.raycast != nullptr)
        {
            std::vector<ParticleBlock4> blocks;
            FillBlocks<ParticleBlock4, uint32_t>(blocks, lanes, windowEnd);
            ParticleCollisionSettings settings;
            settings.layerMask = p.layerMask;
            settings.maxColliderCount = p.maxCollisionShapes;
            settings.colliderForce = p.colliderForce;
            settings.includeDynamic = p.collidesWithDynamic ? 1 : 0;
            settings.multiplyBySize = p.multiplyBySize ? 1 : 0;
            settings.multiplyBySpeed = p.multiplyBySpeed ? 1 : 0;
            settings.multiplyByAngle = p.multiplyByAngle ? 1 : 0;
            std::vector<ParticleCollisionRecord> records;
            std::vector<ParticleColliderForce> forces;
            p.raycast->QueryParticleCollisions(dt, blocks.data(), lanes.size(), settings, records, forces);
            // Results count from the window's start, so start is added: with start 256, record 3
            // belongs to particle 259. Indices outside the window are dropped.
            for (const ParticleCollisionRecord& r : records)
                if (r.particleIndex < lanes.size())
                    hits.push_back(ParticleCollisionHit{static_cast<uint32_t>(start + r.particleIndex), r.oldPosition,
                                                        r.direction, r.normal, r.point, r.collider, r.rigidbody});
            // Forces on rigid bodies are not applied here but queued in the system's state.
            for (const ParticleColliderForce& f : forces)
                state.physicsQueries.push_back(f);
        }
        else
        {
            std::vector<ParticleCollisionBlock2D> blocks;
            FillBlocks<ParticleCollisionBlock2D, int32_t>(blocks, lanes, windowEnd);
            ParticleCollisionParameters2D settings;
            settings.collidesWith = p.layerMask;
            settings.maxCollisionShapes = p.maxCollisionShapes;
            settings.colliderForce = p.colliderForce;
            settings.collidesWithDynamic = p.collidesWithDynamic;
            settings.multiplyColliderForceByParticleSize = p.multiplyBySize;
            settings.multiplyColliderForceByParticleSpeed = p.multiplyBySpeed;
            settings.multiplyColliderForceByCollisionAngle = p.multiplyByAngle;
            ParticleCollisionResults2D results;
            p.physics2D->QueryParticleCollisions(dt, blocks.data(), static_cast<int32_t>(lanes.size()), settings,
                                                        results);
            for (const ParticleCollision2D& r : results.collisions)
                if (r.particleIndex >= 0 && static_cast<size_t>(r.particleIndex) < lanes.size())
                    hits.push_back(ParticleCollisionHit{static_cast<uint32_t>(start + r.particleIndex), r.position,
                                                        r.direction, r.normal, r.impactCentre, r.colliderID,
                                                        r.rigidbodyID});
            for (const ParticleForce2D& f : results.forces)
            {
                // A force without a body has no instance ID to record.
                if (f.body == nullptr)
                    continue;
                ParticleColliderForce record;
                record.force = Vector3f(f.force.x, f.force.y, 0.0f);
                record.point = Vector3f(f.point.x, f.point.y, 0.0f);
                record.rigidbody = static_cast<const Dorod::Component*>(f.body)->GetInstanceID();
                state.physicsQueries.push_back(record);
            }
        }
        // Brings the contact point and normal into simulation space, as ApplyCollisions expects.
        // The hit's position and velocity stay in world space, because they serve as the key in
        // the cache.
        if (!worldSpace)
        {
            const Matrix4x4f& worldToLocal = state.simulationWorldToLocal;
            Vector3f axes[3];
            RotationPart(worldToLocal, axes);
            for (size_t h = firstFound; h < hits.size(); ++h)
            {
                hits[h].intersection = worldToLocal.MultiplyPoint3(hits[h].intersection);
                hits[h].normal = Rotate(axes, hits[h].normal);
            }
        }
        // Has to follow the conversion: the cache is searched by world-space segments but hands
        // back points and normals in simulation space, which the lookup passes on unconverted.
        if (p.cache != nullptr)
            for (size_t h = firstFound; h < hits.size(); ++h)
                p.cache->Insert(hits[h].position, hits[h].velocity, hits[h].normal, hits[h].intersection,
                                hits[h].colliderID, hits[h].messageTargetID, p.voxelSize);
    }
    if (p.cache != nullptr)
    {
        // The two ranges before and after the window cover the rest from first on, so no particle
        // is both queried and looked up. They run after the inserts, so hits found in this call
        // can be used at once. With no budget left the window is empty and all of them are looked
        // up.
        FindCachedCollisions(hits, worldSpace, state, ps, p, first, start, dt);
        FindCachedCollisions(hits, worldSpace, state, ps, p, end, n, dt);
    }
}

// Looks up each particle's move of this step, in world space like the inserted segments, and adds
// a hit where the cache has a match. It makes no physics query and uses no budget.
void CollisionModule::FindCachedCollisions(dynamic_array<ParticleCollisionHit>& hits, bool worldSpace,
                                           const ParticleSystemRuntimeState& state, const ParticleSystemParticles& ps,
                                           const ParticleCollisionParameters& p, size_t from, size_t to, float dt)
{
    if (p.cache == nullptr)
        return;
    const Matrix4x4f& localToWorld = state.simulationLocalToWorld;
    for (size_t i = from; i < to && i < ps.count(); ++i)
    {
        const Vector3f position = Position(ps, i);
        Vector3f start = position - TotalVelocity(ps, i) * dt;
        Vector3f end = position;
        if (!worldSpace)
        {
            start = localToWorld.MultiplyPoint3(start);
            end = localToWorld.MultiplyPoint3(end);
        }
        ParticleCollisionHit hit;
        if (p.cache->Find(start, end - start, p.voxelSize, hit.normal, hit.intersection, hit.colliderID,
                          hit.messageTargetID))
        {
            hit.index = static_cast<uint32_t>(i);
            hit.position = start;
            hit.velocity = end - start;
            hits.push_back(hit);
        }
    }
}

// ---- Triggers --------------------------------------------------------------------------

void TriggerModule::PrepareUpdate(ParticleSystemUpdateContext& context) const
{
    // Finds the collider behind each listed shape. The types are looked up by name once and may be
    // null, in which case that kind of collider is not matched.
    static const TypeRecord* s_Collider = FindTypeByName("Collider");
    static const TypeRecord* s_Collider2D = FindTypeByName("Collider2D");
    context.triggerShapeCount3D = context.triggerShapeCount2D = 0;
    for (InstanceID id : collisionShapes)
    {
        const Dorod::Component* shape = ObjectCast<Dorod::Component>(FindObjectInRegistry(id));
        const GameObject* go = shape != nullptr ? shape->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        for (int c = 0; c < go->GetComponentCount(); ++c)
        {
            Dorod::Component* component = go->GetComponentAtIndex(c);
            const TypeRecord* t = component != nullptr ? component->GetType() : nullptr;
            if (t == nullptr)
                continue;
            if (s_Collider != nullptr && t->IsDerivedFrom(s_Collider))
            {
                context.triggerShapes3D[context.triggerShapeCount3D++] = component;
                // Stops at the first collider in component order, so one listed shape gives at
                // most one entry, either 3D or 2D.
                break;
            }
            if (s_Collider2D != nullptr && t->IsDerivedFrom(s_Collider2D))
            {
                context.triggerShapes2D[context.triggerShapeCount2D++] = component;
                break;
            }
        }
    }
}

// Tests each particle's move against the shapes and carries out the four actions, where 2 lists
// the particle, 1 sets its age to 100 percent and 0 does nothing. Inside and outside depend on
// this step alone; listing an entry and both exit actions also need the state bit from the step
// before.
void TriggerModule::Update(ParticleSystemUpdateContext& context, ParticleSystemParticles& ps, size_t first,
                           float dt) const
{
    // The inside and outside lists are emptied before the early returns, so they do not keep old
    // indices when there is nothing to test.
    ps.triggerLists[kTriggerInside].clear();
    ps.triggerLists[kTriggerOutside].clear();
    const size_t n = ps.count();
    if (first >= n || context.system == nullptr)
        return;
    if (inside == 0 && outside == 0 && enter == 0 && exit == 0)
        return;
    // An enter value of 1 needs no bits: it ages every particle found inside, whether it has just
    // entered or not.
    const bool keepBits = enter == 2 || exit == 1 || exit == 2;
    ps.SetUsesTriggerStateBits(keepBits);
    if (keepBits && ps.triggerStateBits.size() < n)
        ps.triggerStateBits.resize(n);
    const auto was = [&](size_t i) { return keepBits && ps.triggerStateBits.test(i); };

    if (context.triggerShapeCount3D == 0 && context.triggerShapeCount2D == 0)
    {
        // With no shapes, nothing can be inside, so a particle whose bit is still set has just
        // left. All particles are visited here, not only those from first on.
        for (size_t i = 0; i < n; ++i)
        {
            if (!was(i))
                continue;
            if (exit == 2)
                ps.triggerLists[kTriggerExit].push_back(static_cast<int32_t>(i));
            else if (exit == 1)
                ps.agePercent[i] = 100.0f;
        }
        // Cleared only after the loop above has read the bits; otherwise the same exit would be
        // reported again in the next step.
        if (keepBits)
            for (size_t i = 0; i < n; ++i)
                ps.triggerStateBits.set(i, false);
        return;
    }

    const ParticleSystem& system = *context.system;
    const bool worldSpace = system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
    const Matrix4x4f& localToWorld = system.GetState().simulationLocalToWorld;
    const size_t tested = n - first;
    const size_t blockCount = (tested + 3) / 4;
    std::vector<ParticleTriggerBlock4> blocks(blockCount);
    for (size_t b = 0; b < blockCount; ++b)
        for (int k = 0; k < 4; ++k)
        {
            const size_t lane = b * 4 + static_cast<size_t>(k);
            // Spare lanes copy the group's first lane with the index n.
            const size_t i = first + (lane < tested ? lane : b * 4);
            const Vector3f position = Position(ps, i);
            Vector3f from = position - TotalVelocity(ps, i) * dt, to = position;
            if (!worldSpace)
            {
                from = localToWorld.MultiplyPoint3(from);
                to = localToWorld.MultiplyPoint3(to);
            }
            ParticleBlock4& block = blocks[b].particles;
            // Indices count from first. With 6 particles tested, lanes 6 and 7 copy lane 4 and
            // carry the index 6, which equals the count given to the 3D query.
            block.index[k] = static_cast<uint32_t>(lane < tested ? lane : tested);
            block.oldX[k] = from.x, block.oldY[k] = from.y, block.oldZ[k] = from.z;
            block.newX[k] = to.x, block.newY[k] = to.y, block.newZ[k] = to.z;
            block.radius[k] = CollisionSize(ps, i) * radiusScale * 0.5f;
            // Zeroed here because a query may be skipped, for lack of shapes or of a service, and
            // a result left at 0 then reads as outside.
            blocks[b].result[k] = 0;
        }
    if (context.triggerShapeCount3D > 0)
        if (IRaycast* raycast = GetRaycastInterface())
        {
            Collider* colliders[TriggerModule::kMaxNumShapes];
            // The casts rely on PrepareUpdate, which has sorted the components by type into the 3D
            // and 2D arrays.
            for (int32_t c = 0; c < context.triggerShapeCount3D; ++c)
                colliders[c] = static_cast<Collider*>(context.triggerShapes3D[c]);
            raycast->TestParticleTriggers(blocks.data(), tested, colliders,
                                          static_cast<size_t>(context.triggerShapeCount3D));
        }
    if (context.triggerShapeCount2D > 0)
        if (IPhysics2D* physics = GetPhysicsManager2D())
        {
            std::vector<ParticleTriggerBlock2D> blocks2D(blockCount);
            for (size_t b = 0; b < blockCount; ++b)
                for (int k = 0; k < 4; ++k)
                {
                    const ParticleBlock4& block = blocks[b].particles;
                    blocks2D[b].x0[k] = block.oldX[k], blocks2D[b].y0[k] = block.oldY[k];
                    blocks2D[b].x1[k] = block.newX[k], blocks2D[b].y1[k] = block.newY[k];
                    blocks2D[b].radius[k] = block.radius[k];
                    blocks2D[b].inside[k] = false;
                }
            std::vector<Collider2D*> colliders;
            for (int32_t c = 0; c < context.triggerShapeCount2D; ++c)
                colliders.push_back(static_cast<Collider2D*>(context.triggerShapes2D[c]));
            // Takes the number of blocks, where the 3D query takes the number of particles. Spare
            // lanes may therefore be marked too, but isInside is asked only about real particles.
            physics->FindParticleTriggers(blocks2D.data(), blockCount, colliders);
            for (size_t b = 0; b < blockCount; ++b)
                for (int k = 0; k < 4; ++k)
                    if (blocks2D[b].inside[k])
                        blocks[b].result[k] |= 1u;
        }

    // Undoes the grouping by four: with first 10, particle 17 is lane 7, which is block 1, slot 3.
    const auto isInside = [&](size_t i) { return (blocks[(i - first) / 4].result[(i - first) % 4] & 1u) != 0; };
    for (size_t i = first; i < n; ++i)
    {
        const bool in = isInside(i);
        const int32_t index = static_cast<int32_t>(i);
        if (in && inside == 2)
            ps.triggerLists[kTriggerInside].push_back(index);
        if (!in && outside == 2)
            ps.triggerLists[kTriggerOutside].push_back(index);
    }
    for (size_t i = first; i < n; ++i)
    {
        const bool in = isInside(i);
        // Compares with the bit of the previous step, so this loop and the next must finish before
        // the last loop overwrites the bits.
        if (in && enter == 2 && !was(i))
            ps.triggerLists[kTriggerEnter].push_back(static_cast<int32_t>(i));
    }
    for (size_t i = first; i < n; ++i)
    {
        const bool in = isInside(i);
        if (!in && exit == 2 && was(i))
            ps.triggerLists[kTriggerExit].push_back(static_cast<int32_t>(i));
    }
    for (size_t i = first; i < n; ++i)
    {
        const bool in = isInside(i);
        // Reads the old bit before the line below replaces it with the new state for the next
        // step.
        if (!in && exit == 1 && was(i))
            ps.agePercent[i] = 100.0f;
        if (keepBits)
            ps.triggerStateBits.set(i, in);
        if ((in && (inside == 1 || enter == 1)) || (!in && outside == 1))
            ps.agePercent[i] = 100.0f;
    }
}
