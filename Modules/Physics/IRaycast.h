// The interface through which the engine reaches 3D physics ray casts. Its module
// object (PhysXRaycast) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

#include "Modules/Physics/RaycastHit.h"
#include "Runtime/ParticleSystem/ParticleColliderForce.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>

#include <cstdint>
#include <vector>

class GameObject;
class Collider;

// What the particle systems' world collision asks of 3D physics (filled by
// the particle subsystem).
struct ParticleCollisionSettings
{
    uint32_t layerMask = 0xFFFFFFFFu;
    int32_t maxColliderCount = 0;
    float colliderForce = 0.0f;
    uint8_t includeDynamic = 1;
    uint8_t multiplyBySize = 0;
    uint8_t multiplyBySpeed = 0;
    uint8_t multiplyByAngle = 0;
};

// Four particles in 16-byte lanes: indices, old and new positions, radii.
struct alignas(16) ParticleBlock4
{
    uint32_t index[4];
    float oldX[4], oldY[4], oldZ[4];
    float newX[4], newY[4], newZ[4];
    float radius[4];
};

// The same with one result a lane (1: the swept sphere touches a collider).
struct alignas(16) ParticleTriggerBlock4
{
    ParticleBlock4 particles;
    uint32_t result[4];
};

struct ParticleCollisionRecord
{
    uint32_t particleIndex = 0;
    Vector3f oldPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f direction = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t collider = 0;
    // The collider's attached body, or the collider without one.
    int32_t rigidbody = 0;
};

class IRaycast
{
public:
    IRaycast() = default;
    virtual ~IRaycast() {}
    // The closest blocking hit of the ray (unit direction) within
    // maxDistance on the layers of layerMask with the trigger interaction (0
    // the settings', 1 ignore triggers, 2 report them); false for none.
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask,
                         int32_t triggerInteraction, RaycastHit* hit, float maxDistance)
    {
        (void)origin, (void)direction, (void)layerMask, (void)triggerInteraction, (void)hit, (void)maxDistance;
        return false;
    }
    // Every hit along the ray, appended to hits.
    virtual void RaycastAll(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask,
                            int32_t triggerInteraction, std::vector<RaycastHit>& hits, float maxDistance)
    {
        (void)origin, (void)direction, (void)layerMask, (void)triggerInteraction, (void)hits, (void)maxDistance;
    }
    // The hit collider's body's game object, else the collider's; null
    // without a collider. The cameras' mouse hit test asks Raycast (triggers
    // ignored) and then this.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit)
    {
        (void)hit;
        return nullptr;
    }
    // Sweeps each particle of the blocks below windowEnd against the
    // colliders around the batch; the first contact of each is appended to
    // collisions, and the push on a non-kinematic body to forces. Nothing
    // without a 3D world.
    virtual void QueryParticleCollisions(float timeStep, const ParticleBlock4* blocks, size_t windowEnd,
                                         const ParticleCollisionSettings& settings,
                                         std::vector<ParticleCollisionRecord>& collisions,
                                         std::vector<ParticleColliderForce>& forces)
    {
        (void)timeStep, (void)blocks, (void)windowEnd, (void)settings, (void)collisions, (void)forces;
    }
    // Sets result bit 0 of each lane whose swept sphere touches one of the
    // colliders (those of inactive game objects skipped). Nothing without a
    // 3D world.
    virtual void TestParticleTriggers(ParticleTriggerBlock4* blocks, size_t particleCount,
                                      Collider* const* colliders, size_t colliderCount)
    {
        (void)blocks, (void)particleCount, (void)colliders, (void)colliderCount;
    }
    // The collider forces of the particle systems that collide in 3D, after
    // their update jobs, for the rigid bodies they hit. Nothing without a 3D
    // world.
    virtual void ApplyParticleColliderForces(const ParticleColliderForce* records, size_t count)
    {
        (void)records;
        (void)count;
    }
    IRaycast(const IRaycast&) = delete;
    IRaycast& operator=(const IRaycast&) = delete;
};
