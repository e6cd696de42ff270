// The interface through which the engine reaches 2D physics. Its module
// object (PhysicsManager2D) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

#include "Modules/Physics2D/ParticleCollision2D.h"
#include "Runtime/ParticleSystem/ParticleColliderForce.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Collider2D;
class GameObject;
struct MessageData;
class Rigidbody2D;

class IPhysics2D
{
public:
    IPhysics2D() = default;
    virtual ~IPhysics2D() {}
    // The game object whose collider the 2D physics meets first along the camera
    // ray (origin, direction) within distance, on the layers of layerMask;
    // null for none. The mouse-event dispatch asks it for each camera.
    virtual GameObject* RaycastTry2D(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask)
    {
        (void)origin;
        (void)direction;
        (void)distance;
        (void)layerMask;
        return nullptr;
    }
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;

    // The operations do nothing in the base, so that a stand-in module
    // needs to override only what it uses.
    // The player loop's fixed step: one world step of the fixed delta time
    // when automatic simulation is on.
    virtual void FixedUpdate() {}
    // Between steps: moves the Transforms of interpolating and extrapolating
    // bodies.
    virtual void Interpolate() {}
    // The managed collision object for the contact record a collision message
    // carries, seen from the collider receiving it; null when no managed
    // collision class is loaded. The result is a ScriptingObjectPtr.
    virtual void* CreateCollision2D(const MessageData& data)
    {
        (void)data;
        return nullptr;
    }
    virtual bool IsRigidbodyKinematic(const Rigidbody2D& body) const
    {
        (void)body;
        return false;
    }
    // The body's linear velocity as (x, y, 0); the particle systems take
    // their emitter velocity from it.
    virtual Vector3f GetRigidbodyVelocity(const Rigidbody2D& body) const
    {
        (void)body;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The particle 2D collision module's query: each particle's nearest
    // collision along its move and the forces on dynamic bodies.
    virtual void QueryParticleCollisions(float deltaTime, const ParticleCollisionBlock2D* blocks, int32_t particleCount,
                                         const ParticleCollisionParameters2D& parameters,
                                         ParticleCollisionResults2D& results)
    {
        (void)deltaTime;
        (void)blocks;
        (void)particleCount;
        (void)parameters;
        (void)results;
    }
    // The particle 2D trigger module's test: marks the lanes inside one of
    // the colliders.
    virtual void FindParticleTriggers(ParticleTriggerBlock2D* blocks, size_t blockCount,
                                      const std::vector<Collider2D*>& colliders)
    {
        (void)blocks;
        (void)blockCount;
        (void)colliders;
    }
    // The collider forces of the particle systems that collide in 2D, after
    // their update jobs: each record's force (x, y) at its point (x, y) on
    // its rigid body when that is a dynamic Rigidbody2D.
    virtual void ApplyColliderForces(const ParticleColliderForce* records, size_t count)
    {
        (void)records;
        (void)count;
    }
    virtual void SyncTransformsIfAuto() {}
    virtual void SetAutoSyncTransforms(bool flag) { (void)flag; }
    virtual bool GetAutoSyncTransforms() const { return false; }
};
