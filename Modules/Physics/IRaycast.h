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

class IRaycast
{
public:
    IRaycast() = default;
    virtual ~IRaycast() {}
    // The game object whose collider the 3D physics meets first along the camera
    // ray (origin, direction) within distance, on the layers of layerMask;
    // null for none. The mouse-event dispatch asks it for each camera.
    virtual GameObject* RaycastTry(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask)
    {
        (void)origin;
        (void)direction;
        (void)distance;
        (void)layerMask;
        return nullptr;
    }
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
    // without a collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit)
    {
        (void)hit;
        return nullptr;
    }
    // The collider forces of the particle systems that collide in 3D, after
    // their update jobs, for the rigid bodies they hit. Nothing here: the 3D
    // world applies no particle forces yet.
    virtual void ApplyColliderForces(const ParticleColliderForce* records, size_t count)
    {
        (void)records;
        (void)count;
    }
    IRaycast(const IRaycast&) = delete;
    IRaycast& operator=(const IRaycast&) = delete;
};
