// The particle systems' queries of the 3D world: each particle's swept
// sphere against the colliders around all particles (collisions and the
// forces they put on bodies), and the trigger test of swept spheres against
// given colliders.
#include "Modules/Physics/PhysicsQueries.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// At most this many shapes are collected for one call, whatever the
// settings ask for.
constexpr int32_t kParticleShapeLimit = 4096;
// A fraction of each particle's radius, not a distance: a particle of radius 2 gets a margin of
// 0.302.
constexpr float kParticleMargin = 0.151f;

// An axis-aligned world box, used to rule out shapes cheaply before the exact sweeps. The
// comparisons are inclusive, so boxes that merely touch count as overlapping and still go on to
// the sweep.
struct ParticleBox
{
    Vector3f lo, hi;
    bool Overlaps(const ParticleBox& o) const
    {
        return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z && hi.z >= o.lo.z;
    }
};

// One particle taken out of a four-wide block, so that the rest of the code can work on plain
// vectors. The index is the particle's own number as the block stores it, which need not be its
// place in the block array.
struct ParticleLane
{
    uint32_t index;
    Vector3f from, to;
    float radius;
};

ParticleLane ParticleLaneOf(const ParticleBlock4& block, int k)
{
    return ParticleLane{block.index[k], Vector3f(block.oldX[k], block.oldY[k], block.oldZ[k]),
                        Vector3f(block.newX[k], block.newY[k], block.newZ[k]), block.radius[k]};
}

// The box around the whole path, not just the end point: moving from x = 0 to x = 3 with radius
// 0.5 gives -0.5 to 3.5 on x.
ParticleBox ParticleLaneBox(const ParticleLane& lane)
{
    const Vector3f r(lane.radius, lane.radius, lane.radius);
    return ParticleBox{Min(lane.from, lane.to) - r, Max(lane.from, lane.to) + r};
}

// The bounds of every particle below count, grown by the largest radius.
bool ParticleBounds(const ParticleBlock4* blocks, size_t count, ParticleBox* box)
{
    bool any = false;
    float largest = 0.0f;
    // Counts are rounded up to whole blocks: 5 particles visit blocks 0 and 1, which is 8 lanes.
    // Lanes whose index is not below count are padding and must not stretch the box.
    for (size_t b = 0; b * 4 < count; ++b)
        for (int k = 0; k < 4; ++k)
        {
            const ParticleLane lane = ParticleLaneOf(blocks[b], k);
            if (lane.index >= count)
                continue;
            const Vector3f lo = Min(lane.from, lane.to), hi = Max(lane.from, lane.to);
            // The first accepted lane sets the box outright, so its earlier contents never matter.
            // The caller may use the box only when this returns true.
            box->lo = any ? Min(box->lo, lo) : lo;
            box->hi = any ? Max(box->hi, hi) : hi;
            largest = std::max(largest, lane.radius);
            any = true;
        }
    // The small constant keeps the box from being flat when the particles have no radius and lie
    // in one plane or at one point.
    const Vector3f grow(largest + 1e-5f, largest + 1e-5f, largest + 1e-5f);
    box->lo = box->lo - grow;
    box->hi = box->hi + grow;
    return any;
}

// The same small growth as the particle bounds get, so that rounding does not make a touching
// shape fail the box test.
ParticleBox ParticleShapeBox(const Physics3D::Shape& shape)
{
    const Physics3D::Bounds b = shape.GetWorldBounds(1.0f);
    const Vector3f grow(1e-5f, 1e-5f, 1e-5f);
    return ParticleBox{Vector3f(b.min.x, b.min.y, b.min.z) - grow, Vector3f(b.max.x, b.max.y, b.max.z) + grow};
}

// Collects the overlapping shapes that pass the cast filter; records none.
class ParticleShapeCollector final : public CastFilter
{
public:
    // Capacity bounds the list, not the query: once it is full, further shapes are passed over.
    // Which shapes are kept then depends on the order in which the query reports them.
    ParticleShapeCollector(uint32_t layerMask, bool hitTriggers, size_t capacity)
        : CastFilter(Physics3D::kQueryHitTouch, nullptr, layerMask, hitTriggers), m_Capacity(capacity)
    {
    }
    uint32_t postFilter(const Physics3D::FilterData&, const Physics3D::QueryHit& hit) override
    {
        if (hit.shape != nullptr && shapes.size() < m_Capacity)
            shapes.push_back(hit.shape);
        // Refusing each hit after noting its shape keeps the query from filling the caller's hit
        // buffer, so one slot there is enough for thousands of shapes. The list in this object is
        // the real result.
        return Physics3D::kQueryHitNone;
    }
    std::vector<Physics3D::Shape*> shapes;

private:
    size_t m_Capacity;
};

Physics3D::Vec3 ParticleVec(const Vector3f& v)
{
    return Physics3D::Vec3{v.x, v.y, v.z};
}
} // namespace

// Works in two stages. One overlap with a box around all particles gathers candidate shapes, then
// each particle sweeps its own sphere against those candidates alone and keeps at most one hit.
// Both output vectors are appended to and not cleared here. A force entry is added only beside a
// collision record, so there are never more new forces than new collisions.
void QueryParticleCollisionsInWorld(float timeStep, const ParticleBlock4* blocks, size_t particleCount,
                                    const ParticleCollisionSettings& settings,
                                    std::vector<ParticleCollisionRecord>& collisions,
                                    std::vector<ParticleColliderForce>& forces)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The test on the count must come before the conversion to size_t below, where a negative
    // value would turn into a huge capacity.
    if (settings.maxColliderCount <= 0 || scene == nullptr || manager == nullptr || blocks == nullptr)
        return;
    ParticleBox all;
    if (!ParticleBounds(blocks, particleCount, &all))
        return;
    ParticleShapeCollector collector(settings.layerMask, manager->QueriesHitTriggers(kQueryTriggerUseGlobal),
                                     size_t(std::min(settings.maxColliderCount, kParticleShapeLimit)));
    Physics3D::QueryFilterData filter;
    // Static shapes are always asked for and dynamic ones only on request. The two filter flags
    // make the query call the collector, without which no shape would be gathered.
    filter.flags = Physics3D::kQueryStatic | Physics3D::kQueryPrefilter | Physics3D::kQueryPostfilter |
                   (settings.includeDynamic != 0 ? Physics3D::kQueryDynamic : 0u);
    // The query takes a centre and half extents: a box from 1 to 5 on an axis becomes centre 3 and
    // half extent 2.
    const Vector3f centre = (all.lo + all.hi) * 0.5f, half = (all.hi - all.lo) * 0.5f;
    Physics3D::QueryHit one;
    Physics3D::QueryHitCallback none(&one, 1);
    scene->Overlap(Physics3D::Geometry{Physics3D::GeometryKind::kBox, ParticleVec(half)},
                   Physics3D::Pose{ParticleVec(centre), Physics3D::Quat{}}, none, filter, &collector);
    // Runs parallel to collector.shapes: boxes[s] belongs to shapes[s]. The boxes are worked out
    // once here rather than again for each particle.
    std::vector<ParticleBox> boxes;
    for (const Physics3D::Shape* shape : collector.shapes)
        boxes.push_back(ParticleShapeBox(*shape));
    for (size_t b = 0; b * 4 < particleCount; ++b)
        for (int k = 0; k < 4; ++k)
        {
            const ParticleLane lane = ParticleLaneOf(blocks[b], k);
            if (lane.index >= particleCount)
                continue;
            const ParticleBox laneBox = ParticleLaneBox(lane);
            const Vector3f delta = lane.to - lane.from;
            const float length = Magnitude(delta);
            // Stays zero for a particle that hardly moves, and goes into the record that way. The
            // sweep needs a real direction and uses sweepDirection instead.
            const Vector3f direction = length > 1e-6f ? delta / length : Vector3f(0.0f, 0.0f, 0.0f);
            // The sphere is shrunk by the margin and the sweep lengthened by it, so the far reach
            // is unchanged. With radius 1 and a move of 2, a sphere of 0.849 sweeps 2.151 and its
            // front still ends 3 from the start. The smaller sphere lets a particle that starts
            // just touching a surface begin outside it.
            const float margin = kParticleMargin * lane.radius;
            const Physics3D::Geometry sphere{Physics3D::GeometryKind::kSphere,
                                             Physics3D::Vec3{std::max(lane.radius - margin, 1e-6f), 0.0f, 0.0f}};
            // A particle that does not move sweeps along x over the margin.
            const Vector3f sweepDirection = length > 1e-6f ? direction : Vector3f(1.0f, 0.0f, 0.0f);
            bool found = false;
            float nearest = 0.0f;
            Vector3f normal, point;
            Collider* hitCollider = nullptr;
            for (size_t s = 0; s < collector.shapes.size(); ++s)
            {
                const Physics3D::Shape& shape = *collector.shapes[s];
                // Triggers may have been collected, depending on the manager's setting, but they
                // never stop a particle here.
                if (!boxes[s].Overlaps(laneBox) || (shape.GetFlags() & Physics3D::kShapeTrigger) != 0)
                    continue;
                Physics3D::QueryHit hit;
                if (!Physics3D::DynamicsWorld3D::SweepShape(shape, sphere,
                                                            Physics3D::Pose{ParticleVec(lane.from), Physics3D::Quat{}},
                                                            ParticleVec(sweepDirection), length + margin,
                                                            Physics3D::kHitNormal | Physics3D::kHitDistance |
                                                                Physics3D::kHitMTD,
                                                            &hit))
                    continue;
                if (hit.distance < 0.0f)
                {
                    // Starting inside: this shape, with the penetration normal flipped.
                    const Vector3f n(hit.normal.x, hit.normal.y, hit.normal.z);
                    normal = -n;
                    // The distance is negative here, so the point moves from the start along the
                    // unflipped normal. At -0.2 with a margin of 0.151 it lies 0.351 away.
                    point = lane.from - n * (hit.distance - margin);
                    hitCollider = static_cast<Collider*>(shape.userData);
                    found = true;
                    break;
                }
                if (hit.distance == 0.0f)
                {
                    found = false;
                    break;
                }
                // Taking the margin off again gives the distance for the full-size sphere. It can
                // fall below zero when the full sphere already overlapped at the start but the
                // shrunken one did not.
                const float distance = hit.distance - margin;
                if (!found || distance < nearest)
                {
                    nearest = distance;
                    normal = Vector3f(hit.normal.x, hit.normal.y, hit.normal.z);
                    point = Vector3f(hit.position.x, hit.position.y, hit.position.z);
                    hitCollider = static_cast<Collider*>(shape.userData);
                    found = true;
                }
            }
            if (!found || hitCollider == nullptr)
                continue;
            Rigidbody* body = hitCollider->GetAttachedRigidbody();
            ParticleCollisionRecord& record = collisions.emplace_back();
            record.particleIndex = lane.index;
            record.oldPosition = lane.from;
            record.direction = direction;
            record.normal = normal;
            record.point = point;
            record.collider = hitCollider->GetInstanceID();
            // Without a body this holds the collider's id, so a reader must not assume that the id
            // names a Rigidbody.
            record.rigidbody = body != nullptr ? body->GetInstanceID() : hitCollider->GetInstanceID();
            // The record above stands in any case; only the force is skipped. Written as negated
            // comparisons, these tests also turn away NaN, and they keep a zero time step out of
            // the division below.
            if (body == nullptr || body->GetIsKinematic() || !(settings.colliderForce > 0.0f) || !(timeStep > 0.0f))
                continue;
            const Vector3f velocity = delta / timeStep;
            const float speed = Magnitude(velocity);
            const Vector3f unit = speed > 0.0f ? velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
            float f = settings.colliderForce;
            // Scales by how squarely the particle meets the surface: 1 head-on, 0.5 at 60 degrees
            // from the normal, and 0 when it moves along or away from the surface.
            if (settings.multiplyByAngle != 0)
                f *= std::max(0.0f, -Dot(unit, normal));
            float magnitude = settings.multiplyBySpeed != 0 ? speed * f : f;
            // The factor is four thirds of pi, so this multiplies by the volume of the sphere:
            // about 0.52 for a radius of 0.5.
            if (settings.multiplyBySize != 0)
                magnitude *= 4.1887903f * lane.radius * lane.radius * lane.radius;
            // The push follows the particle's travel, not the surface normal. Each particle adds
            // its own entry, so one body can appear many times.
            forces.push_back(ParticleColliderForce{unit * magnitude, point, body->GetInstanceID()});
        }
}

// Answers 1 or 0 for each lane, depending on whether its swept sphere meets one of the given
// colliders. Lanes are not filtered by index here, so 5 particles give 8 results.
void TestParticleTriggersInWorld(ParticleTriggerBlock4* blocks, size_t particleCount,
                                 Collider* const* colliders, size_t colliderCount)
{
    if (blocks == nullptr)
        return;
    // The bounds over the trigger blocks' particles.
    ParticleBox all;
    bool started = false;
    float largest = 0.0f;
    for (size_t b = 0; b * 4 < particleCount; ++b)
        for (int k = 0; k < 4; ++k)
        {
            const ParticleLane lane = ParticleLaneOf(blocks[b].particles, k);
            const Vector3f lo = Min(lane.from, lane.to), hi = Max(lane.from, lane.to);
            all.lo = started ? Min(all.lo, lo) : lo;
            all.hi = started ? Max(all.hi, hi) : hi;
            largest = std::max(largest, lane.radius);
            started = true;
        }
    if (!started)
        return;
    const Vector3f grow(largest + 1e-5f, largest + 1e-5f, largest + 1e-5f);
    all.lo = all.lo - grow;
    all.hi = all.hi + grow;
    std::vector<const Physics3D::Shape*> kept;
    std::vector<ParticleBox> boxes;
    // A null collider list leaves nothing kept, and the loop below then still writes 0 to the
    // lanes.
    for (size_t i = 0; colliders != nullptr && i < colliderCount; ++i)
    {
        Collider* collider = colliders[i];
        // The object pointer is tested before GetGameObject is used on it. Colliders without a
        // shape, or on an inactive object, cannot be hit.
        if (collider == nullptr || collider->GetShape() == nullptr || collider->GetGameObjectPtr() == nullptr ||
            !collider->GetGameObject().IsActive())
            continue;
        const ParticleBox box = ParticleShapeBox(*collider->GetShape());
        if (!box.Overlaps(all))
            continue;
        // Both lists grow together, so that one index serves the shape and its box.
        kept.push_back(collider->GetShape());
        boxes.push_back(box);
    }
    for (size_t b = 0; b * 4 < particleCount; ++b)
        for (int k = 0; k < 4; ++k)
        {
            const ParticleLane lane = ParticleLaneOf(blocks[b].particles, k);
            const ParticleBox laneBox = ParticleLaneBox(lane);
            const Vector3f delta = lane.to - lane.from;
            const float length = Magnitude(delta);
            // A particle at rest still gets a valid direction. With the minimum length given to
            // the sweep below, this amounts to an overlap test at its position.
            const Vector3f direction = length > 1e-6f ? delta / length : Vector3f(1.0f, 0.0f, 0.0f);
            uint32_t result = 0;
            // One hit settles the answer, so the remaining shapes are skipped.
            for (size_t s = 0; s < kept.size() && result == 0; ++s)
            {
                if (!boxes[s].Overlaps(laneBox))
                    continue;
                Physics3D::QueryHit hit;
                // Uses the full radius with no margin and asks for no hit details, since only
                // whether something was met matters.
                if (Physics3D::DynamicsWorld3D::SweepShape(
                        *kept[s], Physics3D::Geometry{Physics3D::GeometryKind::kSphere,
                                                      Physics3D::Vec3{std::max(lane.radius, 1e-6f), 0.0f, 0.0f}},
                        Physics3D::Pose{ParticleVec(lane.from), Physics3D::Quat{}}, ParticleVec(direction),
                        std::max(length, 1e-6f), 0, &hit))
                    result = 1;
            }
            // Written for misses too, so that no result from an earlier call is left behind.
            blocks[b].result[k] = result;
        }
}
