// Scene queries of 3D physics: the engine's hit record, the filters every
// query runs its shapes through (layer mask, trigger policy, a body's
// detect-collisions switch, the ignore lists, the ignored actor), and the
// collectors of all-hits rays and callback overlaps. PhysicsManager's
// Raycast, RaycastTest, RaycastAll, CapsuleCast and OverlapBoxWithCallback
// run them over the simulating world. Main thread.
#pragma once

#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics/RaycastHit.h"
#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Collider;

// QueryTriggerInteraction: 0 the manager's m_QueriesHitTriggers, 1 ignore,
// 2 report.
enum QueryTriggerInteractionMode : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2
};

// +infinity as the layer takes it.
constexpr float kQueryInfinity = 3.4028235e38f;

class CastFilter : public Physics3D::QueryFilterCallback
{
public:
    CastFilter(uint32_t hitType, const Physics3D::Actor* ignoredActor, uint32_t layerMask, bool hitTriggers)
        : m_HitType(hitType), m_IgnoredActor(ignoredActor), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    uint32_t preFilter(const Physics3D::FilterData& filterData, const Physics3D::Shape* shape,
                       const Physics3D::Actor* actor, uint32_t& hitFlags) override;
    // A query never reports a shape it starts inside (distance not above 0).
    uint32_t postFilter(const Physics3D::FilterData& filterData, const Physics3D::QueryHit& hit) override;

protected:
    uint32_t m_HitType;
    const Physics3D::Actor* m_IgnoredActor;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

// The callback object of OverlapBoxWithCallback: its first operation takes
// each overlapping collider.
class OverlapCallback
{
public:
    virtual ~OverlapCallback() = default;
    virtual void OnOverlap(Collider& collider) = 0;
};

// Hands every hit's collider to the callback and records nothing.
class PostFilteredUserCollector final : public CastFilter
{
public:
    PostFilteredUserCollector(uint32_t layerMask, bool hitTriggers, OverlapCallback* callback)
        : CastFilter(Physics3D::kQueryHitTouch, nullptr, layerMask, hitTriggers), m_Callback(callback)
    {
    }
    uint32_t postFilter(const Physics3D::FilterData& filterData, const Physics3D::QueryHit& hit) override;

private:
    OverlapCallback* m_Callback;
};

// Appends every touch to the result array.
class RaycastCallback final : public Physics3D::QueryHitCallback
{
public:
    RaycastCallback(Physics3D::QueryHit* touchBuffer, uint32_t count, std::vector<RaycastHit>& results)
        : QueryHitCallback(touchBuffer, count), m_Results(results)
    {
    }
    bool processTouches(const Physics3D::QueryHit* hits, uint32_t count) override;

private:
    std::vector<RaycastHit>& m_Results;
};

class PhysicsManager;

// The queries with a manager's settings, transform sync and buffers, or with
// the defaults (triggers hit unless ignored, front faces only) when there is
// none. PhysicsManager's Raycast, RaycastTest, RaycastAll and CapsuleCast
// call these with themselves.
bool SceneRaycast(PhysicsManager* manager, const Vector3f& origin, const Vector3f& direction, RaycastHit* hit,
                  uint32_t layerMask, int32_t triggerInteraction, float maxDistance);
bool SceneRaycastTest(PhysicsManager* manager, const Vector3f& origin, const Vector3f& direction, uint32_t layerMask,
                      int32_t triggerInteraction, float maxDistance);
const std::vector<RaycastHit>& SceneRaycastAll(PhysicsManager* manager, const Vector3f& origin,
                                               const Vector3f& direction, uint32_t layerMask,
                                               int32_t triggerInteraction, float maxDistance);
bool SceneCapsuleCast(PhysicsManager* manager, const Vector3f& point1, const Vector3f& point2, float radius,
                      const Vector3f& direction, RaycastHit* hit, uint32_t layerMask, int32_t triggerInteraction,
                      float maxDistance);

// The particle queries of the raycast service (ParticleQueries.cpp).
void QueryParticleCollisionsInWorld(float timeStep, const ParticleBlock4* blocks, size_t particleCount,
                                    const ParticleCollisionSettings& settings,
                                    std::vector<ParticleCollisionRecord>& collisions,
                                    std::vector<ParticleColliderForce>& forces);
void TestParticleTriggersInWorld(ParticleTriggerBlock4* blocks, size_t particleCount,
                                 Collider* const* colliders, size_t colliderCount);

// The layer's hit as the engine's record (the face through the cooked
// mesh's remap).
RaycastHit ConvertQueryHit(const Physics3D::QueryHit& hit, bool withUV);
// The shortest rotation of the x axis onto p2 - p1 (180 degrees about z when
// the points are equal or p2 - p1 opposes x).
Quaternionf CapsuleCastRotation(const Vector3f& p1, const Vector3f& p2);
