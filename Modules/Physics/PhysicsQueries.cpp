/*
 * Runs the engine's ray, capsule and box queries on the dynamics world and converts the layer's
 * hits back to engine records. The manager's casts pass the manager to the Scene functions, which
 * also take null. These fetch the scene, sync transforms, build a CastFilter and a hit collector
 * on the stack, run the query and read the collector. The filter is called from inside the query.
 * The box overlap instead delivers its colliders from within the filter and leaves its collector
 * empty.
 */
#include "Modules/Physics/PhysicsQueries.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"

#include <cmath>

// Decides whether a shape can count before it becomes a hit. The first failing test returns
// kQueryHitNone; a shape that passes gets the constructor's hit type, block for single-hit casts
// and touch for all-hits ones.
uint32_t CastFilter::preFilter(const Physics3D::FilterData& filterData, const Physics3D::Shape* shape,
                               const Physics3D::Actor* actor, uint32_t& hitFlags)
{
    (void)hitFlags;
    if (actor == m_IgnoredActor && m_IgnoredActor != nullptr)
        return Physics3D::kQueryHitNone;
    if ((shape->GetFlags() & Physics3D::kShapeTrigger) != 0 && !m_HitTriggers)
        return Physics3D::kQueryHitNone;
    // Null userData means an actor without a body and skips the test. The cast checks nothing, so
    // userData must hold a Rigidbody pointer or null.
    if (const auto* body = static_cast<const Rigidbody*>(actor->userData); body != nullptr && !body->GetDetectCollisions())
        return Physics3D::kQueryHitNone;
    if (PhysicsManager::IsIgnoredPair(filterData, shape->GetSimulationFilterData()))
        return Physics3D::kQueryHitNone;
    // The low five bits of word0 hold the layer, which keeps the shift within 0 to 31. With word0
    // = 37, 37 & 31 is 5, so bit 5 (0x20) of the mask decides.
    const uint32_t layer = shape->GetSimulationFilterData().word0 & 31u;
    return (m_LayerMask & (1u << layer)) != 0 ? m_HitType : uint32_t(Physics3D::kQueryHitNone);
}

uint32_t CastFilter::postFilter(const Physics3D::FilterData& filterData, const Physics3D::QueryHit& hit)
{
    (void)filterData;
    return hit.distance > 0.0f ? m_HitType : uint32_t(Physics3D::kQueryHitNone);
}

// Runs inside scene->Overlap, so OnOverlap is called while the query is still in progress.
// Returning kQueryHitNone for every hit means that none is stored, and the one-entry touch buffer
// does not limit how many colliders are delivered.
uint32_t PostFilteredUserCollector::postFilter(const Physics3D::FilterData& filterData, const Physics3D::QueryHit& hit)
{
    (void)filterData;
    if (m_Callback != nullptr && hit.shape != nullptr)
        if (auto* collider = static_cast<Collider*>(hit.shape->userData))
            m_Callback->OnOverlap(*collider);
    return Physics3D::kQueryHitNone;
}

// Touches can come in several batches, because the buffer may be smaller than the number of hits.
// Appending adds the batches up, and SceneRaycastAll clears the array beforehand. Nothing here
// sorts by distance.
bool RaycastCallback::processTouches(const Physics3D::QueryHit* hits, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        m_Results.push_back(ConvertQueryHit(hits[i], true));
    return true;
}

RaycastHit ConvertQueryHit(const Physics3D::QueryHit& hit, bool withUV)
{
    RaycastHit out;
    out.point = Vector3f(hit.position.x, hit.position.y, hit.position.z);
    out.normal = Vector3f(hit.normal.x, hit.normal.y, hit.normal.z);
    out.distance = hit.distance;
    out.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    // Stands for no triangle: it stays for shapes that are not triangle meshes and for a face
    // index out of range.
    out.faceID = 0xFFFFFFFFu;
    if (hit.shape != nullptr && hit.shape->GetGeometry().kind == Physics3D::GeometryKind::kTriangleMesh)
    {
        const Physics3D::TriangleMesh* mesh = hit.shape->GetGeometry().triangleMesh;
        // Cooking can reorder triangles, so faceIndex counts cooked ones. If the table's entry 0
        // is 7, a hit on cooked face 0 reports faceID 7.
        if (mesh != nullptr && hit.faceIndex < mesh->getNbTriangles())
            out.faceID = mesh->getTrianglesRemap()[hit.faceIndex];
    }
    if (withUV)
    {
        out.u = hit.u;
        out.v = hit.v;
    }
    return out;
}

// Uses the half-angle form, which needs no trigonometry: the vector part is x cross d = (0, -d.z,
// d.y), the scalar part |d| + d.x, and both are normalised together. For d = (0, 2, 0), w and z
// are 2 and n is 2.828, giving (0, 0, 0.707, 0.707), a quarter turn about z.
Quaternionf CapsuleCastRotation(const Vector3f& p1, const Vector3f& p2)
{
    const Vector3f d = p2 - p1;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float w = length + d.x;
    // Here the cross product vanishes along with w, and the division below would be by about 0.
    // For d = (-2, 0, 0), w = 2 - 2 = 0, and the half turn about z is returned.
    if (w < 0.0001f)
        return Quaternionf(0.0f, 0.0f, 1.0f, 0.0f);
    const float y = -d.z, z = d.y;
    const float n = std::sqrt(y * y + z * z + w * w);
    return Quaternionf(0.0f, y / n, z / n, w / n);
}

namespace
{
Physics3D::Vec3 QueryVec(const Vector3f& v)
{
    return Physics3D::Vec3{v.x, v.y, v.z};
}

constexpr uint32_t kQueryFlagsCast = Physics3D::kQueryStatic | Physics3D::kQueryDynamic | Physics3D::kQueryPrefilter |
                                     Physics3D::kQueryPostfilter;

struct SingleQueryHit final : Physics3D::QueryHitCallback
{
    SingleQueryHit()
        : QueryHitCallback(nullptr, 0)
    {
    }
};
} // namespace

bool PhysicsManager::QueriesHitTriggers(int32_t triggerInteraction) const
{
    if (triggerInteraction == kQueryTriggerCollide)
        return true;
    if (triggerInteraction == kQueryTriggerIgnore)
        return false;
    return m_QueriesHitTriggers;
}

namespace
{
// The settings a query reads: the manager's, or the defaults without one
// (queries then still meet the world's shapes).
bool QueryHitsTriggers(const PhysicsManager* manager, int32_t triggerInteraction)
{
    if (manager != nullptr)
        return manager->QueriesHitTriggers(triggerInteraction);
    return triggerInteraction != kQueryTriggerIgnore;
}

uint32_t QueryHitFlags(const PhysicsManager* manager)
{
    return 15u | (manager != nullptr && manager->m_QueriesHitBackfaces ? Physics3D::kHitMeshBothSides : 0u);
}

// Must run before the query, so that with automatic syncing on, transforms changed since the last
// sync count in it.
void QuerySync(PhysicsManager* manager)
{
    if (manager != nullptr)
        manager->SyncTransformsIfAuto();
}
} // namespace

bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit* hit, uint32_t layerMask,
                             int32_t triggerInteraction, float maxDistance)
{
    return SceneRaycast(this, origin, direction, hit, layerMask, triggerInteraction, maxDistance);
}

// hit may be null when only the answer matters. It is left untouched on a miss, so test the result
// before reading it.
bool SceneRaycast(PhysicsManager* manager, const Vector3f& origin, const Vector3f& direction, RaycastHit* hit,
                  uint32_t layerMask, int32_t triggerInteraction, float maxDistance)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    QuerySync(manager);
    CastFilter filter(Physics3D::kQueryHitBlock, nullptr, layerMask, QueryHitsTriggers(manager, triggerInteraction));
    Physics3D::QueryFilterData data;
    data.flags = kQueryFlagsCast;
    SingleQueryHit result;
    const uint32_t hitFlags = QueryHitFlags(manager);
    scene->Raycast(QueryVec(origin), QueryVec(direction), maxDistance, result, hitFlags, data, &filter);
    if (!result.hasBlock)
        return false;
    if (hit != nullptr)
        *hit = ConvertQueryHit(result.block, true);
    return true;
}

bool PhysicsManager::RaycastTest(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask,
                                 int32_t triggerInteraction, float maxDistance)
{
    return SceneRaycastTest(this, origin, direction, layerMask, triggerInteraction, maxDistance);
}

bool SceneRaycastTest(PhysicsManager* manager, const Vector3f& origin, const Vector3f& direction, uint32_t layerMask,
                      int32_t triggerInteraction, float maxDistance)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    QuerySync(manager);
    CastFilter filter(Physics3D::kQueryHitBlock, nullptr, layerMask, QueryHitsTriggers(manager, triggerInteraction));
    Physics3D::QueryFilterData data;
    // Only hasBlock is read, so the query may end at the first blocking hit it finds, near or far.
    data.flags = kQueryFlagsCast | Physics3D::kQueryAnyHit;
    SingleQueryHit result;
    scene->Raycast(QueryVec(origin), QueryVec(direction), maxDistance, result, 0, data, &filter);
    return result.hasBlock;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          uint32_t layerMask, int32_t triggerInteraction,
                                                          float maxDistance)
{
    return SceneRaycastAll(this, origin, direction, layerMask, triggerInteraction, maxDistance);
}

// The returned reference names a shared buffer, which the next call with the same manager, or the
// next one without a manager, clears and refills. Copy the records to keep them, and start no such
// query while looping over them.
const std::vector<RaycastHit>& SceneRaycastAll(PhysicsManager* manager, const Vector3f& origin,
                                               const Vector3f& direction, uint32_t layerMask,
                                               int32_t triggerInteraction, float maxDistance)
{
    // Without a manager the buffers are these (main thread only).
    static std::vector<Physics3D::QueryHit> s_Touches(128);
    static std::vector<RaycastHit> s_Results;
    std::vector<Physics3D::QueryHit>& touches = manager != nullptr ? manager->m_QueryTouches : s_Touches;
    std::vector<RaycastHit>& results = manager != nullptr ? manager->m_QueryResults : s_Results;
    // Cleared before the scene check, so that a call without a scene cannot return the previous
    // call's hits.
    results.clear();
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene == nullptr)
        return results;
    QuerySync(manager);
    // Touch, not block: a blocking hit would end the ray and hide what lies behind it.
    CastFilter filter(Physics3D::kQueryHitTouch, nullptr, layerMask, QueryHitsTriggers(manager, triggerInteraction));
    Physics3D::QueryFilterData data;
    data.flags = kQueryFlagsCast;
    RaycastCallback result(touches.data(), uint32_t(touches.size()), results);
    scene->Raycast(QueryVec(origin), QueryVec(direction), maxDistance, result, QueryHitFlags(manager), data, &filter);
    return results;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                 const Vector3f& direction, RaycastHit* hit, uint32_t layerMask,
                                 int32_t triggerInteraction, float maxDistance)
{
    return SceneCapsuleCast(this, point1, point2, radius, direction, hit, layerMask, triggerInteraction, maxDistance);
}

bool SceneCapsuleCast(PhysicsManager* manager, const Vector3f& point1, const Vector3f& point2, float radius,
                      const Vector3f& direction, RaycastHit* hit, uint32_t layerMask, int32_t triggerInteraction,
                      float maxDistance)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    QuerySync(manager);
    CastFilter filter(Physics3D::kQueryHitBlock, nullptr, layerMask, QueryHitsTriggers(manager, triggerInteraction));
    Physics3D::QueryFilterData data;
    data.flags = kQueryFlagsCast;
    const Vector3f d = point2 - point1;
    // Half the distance between the end-sphere centres, without the caps. Points (0, 0, 0) and (0,
    // 2, 0) give halfHeight 1, centre (0, 1, 0) and a quarter turn about z, as the layer's capsule
    // lies along x.
    const float halfHeight = 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vector3f centre = (point1 + point2) * 0.5f;
    const Quaternionf q = CapsuleCastRotation(point1, point2);
    Physics3D::Geometry capsule{Physics3D::GeometryKind::kCapsule, Physics3D::Vec3{radius, halfHeight, 0.0f}};
    SingleQueryHit result;
    const uint32_t hitFlags = QueryHitFlags(manager);
    scene->Sweep(capsule, Physics3D::Pose{QueryVec(centre), Physics3D::Quat{q.x, q.y, q.z, q.w}}, QueryVec(direction),
                 maxDistance, result, hitFlags, data, &filter);
    if (!result.hasBlock)
        return false;
    if (hit != nullptr)
        *hit = ConvertQueryHit(result.block, false);
    return true;
}

void PhysicsManager::OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents,
                                            const Quaternionf& rotation, uint32_t layerMask,
                                            int32_t triggerInteraction, OverlapCallback* callback)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    SyncTransformsIfAuto();
    // Without kQueryPrefilter in the flags below, the inherited preFilter does not run, so
    // detect-collisions switches and ignored pairs do not count either.
    PostFilteredUserCollector collector(layerMask, QueriesHitTriggers(triggerInteraction), callback);
    Physics3D::QueryFilterData data;
    // Static, dynamic and the post-filter only: the mask and trigger policy
    // stored in the filter are not applied.
    data.flags = Physics3D::kQueryStatic | Physics3D::kQueryDynamic | Physics3D::kQueryPostfilter;
    Physics3D::QueryHit one;
    Physics3D::QueryHitCallback result(&one, 1);
    scene->Overlap(Physics3D::Geometry{Physics3D::GeometryKind::kBox, QueryVec(halfExtents)},
                   Physics3D::Pose{QueryVec(center), Physics3D::Quat{rotation.x, rotation.y, rotation.z, rotation.w}},
                   result, data, &collector);
}
