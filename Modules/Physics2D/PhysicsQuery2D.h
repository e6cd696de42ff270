// PhysicsQuery2D: questions about the 2D world that do not step it. Ray and
// circle casts, the colliders under a point, picking with a 3D ray, and the
// particle system's collisions and triggers. Each entry point hands a small
// callback object to the solver's broad phase and keeps nothing between
// calls; the ray, cast, overlap and picking ones first push changed
// Transforms into the world when automatic sync is on. Each answers nothing
// while the world is empty or for input that is not finite. Main thread.
#pragma once

#include "Modules/Physics2D/ParticleCollision2D.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Collider2D;
class Rigidbody2D;
class rb2Fixture;

// What a query keeps, as the managed side passes it. Angles in degrees.
struct ContactFilter2D
{
    bool useTriggers = false;
    bool useLayerMask = false;
    bool useDepth = false;
    bool useOutsideDepth = false;
    bool useNormalAngle = false;
    bool useOutsideNormalAngle = false;
    int32_t layerMask = -1;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
    float minNormalAngle = 0.0f;
    float maxNormalAngle = 0.0f;

    static constexpr float kNormalAngleUpperLimit = 359.9999f;

    // Infinite depths to the float range, angles into 0 .. the upper limit,
    // each range ordered.
    void Normalize();
    // Keeps everything; triggers as the settings say.
    static ContactFilter2D NoFilter();
};

// One hit of a ray or cast. The centroid is where the cast shape was at the
// hit (the hit point for rays); fraction is of the cast's length.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    Collider2D* m_Collider;
};

class PhysicsQuery2D
{
public:
    PhysicsQuery2D() = default;
    virtual ~PhysicsQuery2D() {}
    PhysicsQuery2D(const PhysicsQuery2D&) = delete;
    PhysicsQuery2D& operator=(const PhysicsQuery2D&) = delete;

    // The distance that stands for an infinite one.
    static constexpr float kInfiniteCastDistance = 100000.0f;

    // The colliders along the ray, nearest first and each once; with
    // includeStart (or the settings' start-in-colliders switch) the colliders
    // containing the origin come first with fraction 0. Returns the hits
    // written, at most capacity.
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                const Collider2D* excluded, bool includeStart, RaycastHit2D* hits, int capacity);
    // A circle of radius swept along the ray; excludeBody also leaves out
    // every collider on the excluded collider's body. It starts in colliders
    // with includeStart or the settings' switch.
    int CircleCast(const Vector2f& origin, const Vector2f& direction, float radius, float distance,
                   const ContactFilter2D& filter, const Collider2D* excluded, bool excludeBody, bool includeStart,
                   RaycastHit2D* hits, int capacity);
    // The colliders a 3D ray meets where it crosses each collider's z plane,
    // in the order the ray reaches the planes.
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask,
                           const Collider2D* excluded, RaycastHit2D* hits, int capacity);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask,
                              const Collider2D* excluded, std::vector<RaycastHit2D>& out);
    // The colliders containing point, by Transform z ascending.
    int OverlapPointList(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* excluded,
                         std::vector<Collider2D*>& out);

    // Each particle's nearest collision along its move, and the forces on
    // dynamic bodies (none when deltaTime is 0 or less).
    void FindParticleCollisions(float deltaTime, const ParticleCollisionBlock2D* blocks, int32_t particleCount,
                                const ParticleCollisionParameters2D& parameters, ParticleCollisionResults2D& results);
    // Marks the lanes whose start lies in, or whose move crosses, one of the
    // colliders.
    void FindParticleTriggers(ParticleTriggerBlock2D* blocks, size_t blockCount,
                              const std::vector<Collider2D*>& colliders);

    // The shared fixture rules: triggers, exclusion, layer and depth.
    struct FixtureFilter
    {
        ContactFilter2D filter;
        const Collider2D* excludedCollider = nullptr;
        const void* excludedBody = nullptr;
        bool queriesHitTriggers = true;

        bool Passes(const rb2Fixture& fixture) const;
        bool PassesNormal(const Vector2f& normal) const;
    };
};
