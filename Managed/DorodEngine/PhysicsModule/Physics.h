// DorodEngine.Physics, the 3D world's queries: ray tests, rays with a hit
// (the core module's RaycastHit), all hits along a ray, sphere casts, each
// as a ladder of shorter forms filling in the defaults, and IgnoreCollision.
#pragma once

#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsEnums.h"
#include "Managed/DorodEngine/RaycastHit.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(Physics, vo::Object_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic,
    // Whether anything blocks the ray. Every shorter form fills in the
    // defaults (every layer but "Ignore Raycast", +infinity, trigger mode 0)
    // and calls the longest form of its kind.
    STATIC_METHOD(Public, bool, Raycast,
                  (Vector3_v origin, Vector3_v direction, float maxDistance, int32_t layerMask,
                   QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, bool, Raycast, (Vector3_v origin, Vector3_v direction, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, bool, Raycast, (Vector3_v origin, Vector3_v direction, float maxDistance)),
    STATIC_METHOD(Public, bool, Raycast, (Vector3_v origin, Vector3_v direction)),
    // The nearest hit into the caller's record (its collider null on a miss).
    STATIC_METHOD(Public, bool, Raycast,
                  (Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask,
                   QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, bool, Raycast,
                  (Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, bool, Raycast,
                  (Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance)),
    STATIC_METHOD(Public, bool, Raycast, (Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo)),
    // The same along a Ray.
    STATIC_METHOD(Public, bool, Raycast,
                  (Ray_v ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray, float maxDistance)),
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray)),
    STATIC_METHOD(Public, bool, Raycast,
                  (Ray_v ray, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask,
                   QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray, RaycastHit_v* hitInfo, float maxDistance)),
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray, RaycastHit_v* hitInfo)),
    // Every hit along the ray, in the order met (an empty array, never null).
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll,
                  (Vector3_v origin, Vector3_v direction, float maxDistance, int32_t layerMask,
                   QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll,
                  (Vector3_v origin, Vector3_v direction, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll, (Vector3_v origin, Vector3_v direction, float maxDistance)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll, (Vector3_v origin, Vector3_v direction)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll,
                  (Ray_v ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll, (Ray_v ray, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll, (Ray_v ray, float maxDistance)),
    STATIC_METHOD(Public, vo::Array<RaycastHit_v>*, RaycastAll, (Ray_v ray)),
    // A capsule cast whose two ends are both the origin.
    STATIC_METHOD(Public, bool, SphereCast,
                  (Vector3_v origin, float radius, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance,
                   int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)),
    STATIC_METHOD(Public, bool, SphereCast,
                  (Vector3_v origin, float radius, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance,
                   int32_t layerMask)),
    STATIC_METHOD(Public, void, IgnoreCollision, (Collider_o* collider1, Collider_o* collider2, bool ignore)),
    STATIC_METHOD(Public, void, IgnoreCollision, (Collider_o* collider1, Collider_o* collider2)));
} // namespace DorodEngine
