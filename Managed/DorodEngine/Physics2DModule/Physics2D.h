// DorodEngine.Physics2D: the questions scripts ask of the 2D world. The
// shorter overloads fill in what they lack (every layer but "Ignore
// Raycast", the whole depth range, an infinite distance) and call the
// longest; those taking a mask build the legacy filter.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Physics2DModule/ContactFilter2D.h"
#include "Managed/DorodEngine/Physics2DModule/RaycastHit2D.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Vector2.h"

#include <cstdint>

namespace DorodEngine
{
using RaycastHit2DArray = vo::Array<RaycastHit2D_v>;

VO_MANAGED_CLASS(Physics2D, vo::Object_o, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic,
    STATIC_METHOD(Public | SpecialName, bool, get_queriesHitTriggers, ()),
    STATIC_METHOD(Public, void, IgnoreCollision, (Collider2D_o* collider1, Collider2D_o* collider2, bool ignore)),
    STATIC_METHOD(Public, void, IgnoreCollision, (Collider2D_o* collider1, Collider2D_o* collider2)),
    STATIC_METHOD(Public, RaycastHit2D_v, Raycast, (Vector2_v origin, Vector2_v direction)),
    STATIC_METHOD(Public, RaycastHit2D_v, Raycast, (Vector2_v origin, Vector2_v direction, float distance)),
    STATIC_METHOD(Public, RaycastHit2D_v, Raycast,
                  (Vector2_v origin, Vector2_v direction, float distance, int32_t layerMask)),
    STATIC_METHOD(Public, RaycastHit2D_v, Raycast,
                  (Vector2_v origin, Vector2_v direction, float distance, int32_t layerMask, float minDepth)),
    STATIC_METHOD(Public, RaycastHit2D_v, Raycast,
                  (Vector2_v origin, Vector2_v direction, float distance, int32_t layerMask, float minDepth,
                   float maxDepth)),
    STATIC_METHOD(Public, int32_t, Raycast,
                  (Vector2_v origin, Vector2_v direction, ContactFilter2D_v contactFilter,
                   RaycastHit2DArray* results)),
    // Up to the array's length of hits into results, the filter as given.
    STATIC_METHOD(Public, int32_t, Raycast,
                  (Vector2_v origin, Vector2_v direction, ContactFilter2D_v contactFilter, RaycastHit2DArray* results,
                   float distance)),
    STATIC_METHOD(Public, RaycastHit2D_v, CircleCast,
                  (Vector2_v origin, float radius, Vector2_v direction, float distance, int32_t layerMask)),
    STATIC_METHOD(Public, RaycastHit2D_v, CircleCast,
                  (Vector2_v origin, float radius, Vector2_v direction, float distance, int32_t layerMask,
                   float minDepth, float maxDepth)),
    STATIC_METHOD(Public, RaycastHit2DArray*, GetRayIntersectionAll, (Ray_v ray)),
    STATIC_METHOD(Public, RaycastHit2DArray*, GetRayIntersectionAll, (Ray_v ray, float distance)),
    // Every collider the 3D ray meets on its z plane, in the ray's order; an
    // empty array when none.
    STATIC_METHOD(Public, RaycastHit2DArray*, GetRayIntersectionAll, (Ray_v ray, float distance, int32_t layerMask)),
    // The same intersections written into results, at most its length of
    // them (none for a null array); answers how many were written.
    STATIC_METHOD(Public, int32_t, GetRayIntersectionNonAlloc,
                  (Ray_v ray, RaycastHit2DArray* results, float distance, int32_t layerMask)),
    STATIC_METHOD(Private, void, INTERNAL_CALL_Internal_Raycast,
                  (Vector2_v* origin, Vector2_v* direction, float distance, ContactFilter2D_v* contactFilter,
                   RaycastHit2D_v* raycastHit)),
    STATIC_METHOD(Private, int32_t, INTERNAL_CALL_Internal_RaycastNonAlloc,
                  (Vector2_v* origin, Vector2_v* direction, float distance, ContactFilter2D_v* contactFilter,
                   RaycastHit2DArray* results)),
    STATIC_METHOD(Private, void, INTERNAL_CALL_Internal_CircleCast,
                  (Vector2_v* origin, float radius, Vector2_v* direction, float distance,
                   ContactFilter2D_v* contactFilter, RaycastHit2D_v* raycastHit)),
    STATIC_METHOD(Private, RaycastHit2DArray*, INTERNAL_CALL_GetRayIntersectionAll,
                  (Ray_v* ray, float distance, int32_t layerMask)),
    STATIC_METHOD(Private, int32_t, INTERNAL_CALL_GetRayIntersectionNonAlloc,
                  (Ray_v* ray, RaycastHit2DArray* results, float distance, int32_t layerMask)));

// Every layer but layer 2, "Ignore Raycast".
constexpr int32_t kPhysics2DDefaultRaycastLayers = -5;
} // namespace DorodEngine
