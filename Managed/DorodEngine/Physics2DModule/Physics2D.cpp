/*
 * Answers 2D physics queries by passing them to engine calls. Shorter overloads add defaults and
 * lead to the longest one of their kind, which passes its by-value arguments on by address.
 * Single-hit casts that take a mask first build a ContactFilter2D and return a hit struct the
 * engine fills. The array form of Raycast takes the caller's filter instead, while the ray
 * intersection queries pass a bare layer mask and no filter.
 */
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

#include <limits>

namespace DorodEngine
{
namespace
{
// Stands for no limit, both as a distance and as a depth. Depths are turned into the largest
// finite floats by CreateLegacyFilter, but a distance reaches the engine still infinite.
constexpr float kPhysics2DInfinity = std::numeric_limits<float>::infinity();
} // namespace

bool Physics2D_o::get_queriesHitTriggers()
{
    typedef int32_t (*Native)();
    // The engine is asked on each call and nothing is cached, so a changed setting shows in the
    // next legacy filter.
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Physics2D::get_queriesHitTriggers()")());
}

void Physics2D_o::IgnoreCollision(Collider2D_o* collider1, Collider2D_o* collider2, bool ignore)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Physics2D::IgnoreCollision(DorodEngine.Collider2D,DorodEngine.Collider2D,"
                             "System.Boolean)")(collider1, collider2, ToInternalBool(ignore));
}

void Physics2D_o::IgnoreCollision(Collider2D_o* collider1, Collider2D_o* collider2)
{
    // Leaving out the flag means ignore; to undo it, call the longer overload with false.
    IgnoreCollision(collider1, collider2, true);
}

RaycastHit2D_v Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction)
{
    // The default mask -5 has every bit set but bit 2, as ~(1 << 2) is -5.
    return Raycast(origin, direction, kPhysics2DInfinity, kPhysics2DDefaultRaycastLayers, -kPhysics2DInfinity,
                   kPhysics2DInfinity);
}

RaycastHit2D_v Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction, float distance)
{
    return Raycast(origin, direction, distance, kPhysics2DDefaultRaycastLayers, -kPhysics2DInfinity,
                   kPhysics2DInfinity);
}

RaycastHit2D_v Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction, float distance, int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

RaycastHit2D_v Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction, float distance, int32_t layerMask,
                                    float minDepth)
{
    // Only the upper end is open here: a minDepth of 2 gives the range 2 to 3.40282347e38 once the
    // filter is checked.
    return Raycast(origin, direction, distance, layerMask, minDepth, kPhysics2DInfinity);
}

RaycastHit2D_v Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction, float distance, int32_t layerMask,
                                    float minDepth, float maxDepth)
{
    // The depths may come in either order, since the filter's check swaps them: 10 and 2 select 2
    // to 10. Whether triggers count is also settled here, from the current queriesHitTriggers
    // value.
    ContactFilter2D_v filter = ContactFilter2D_v::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    // Zero-filled before the call, so the returned struct has defined contents even where the
    // engine writes nothing.
    RaycastHit2D_v hit{};
    INTERNAL_CALL_Internal_Raycast(&origin, &direction, distance, &filter, &hit);
    return hit;
}

int32_t Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction, ContactFilter2D_v contactFilter,
                             RaycastHit2DArray* results)
{
    // Just the distance is filled in; layers, depths and triggers stay as the caller's filter has
    // them.
    return Raycast(origin, direction, contactFilter, results, kPhysics2DInfinity);
}

int32_t Physics2D_o::Raycast(Vector2_v origin, Vector2_v direction, ContactFilter2D_v contactFilter,
                             RaycastHit2DArray* results, float distance)
{
    // The filter goes out without CheckConsistency, so a caller who sets its fields by hand should
    // run that first. The caller also owns the results array, which allows one array to serve many
    // queries.
    return INTERNAL_CALL_Internal_RaycastNonAlloc(&origin, &direction, distance, &contactFilter, results);
}

RaycastHit2D_v Physics2D_o::CircleCast(Vector2_v origin, float radius, Vector2_v direction, float distance,
                                       int32_t layerMask)
{
    return CircleCast(origin, radius, direction, distance, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

RaycastHit2D_v Physics2D_o::CircleCast(Vector2_v origin, float radius, Vector2_v direction, float distance,
                                       int32_t layerMask, float minDepth, float maxDepth)
{
    // Same filter steps as the single-hit Raycast, so a circle cast and a ray cast with equal mask
    // and depths select by the same rules.
    ContactFilter2D_v filter = ContactFilter2D_v::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    RaycastHit2D_v hit{};
    // The radius sits between origin and direction, unlike in Raycast; it and the distance are
    // both floats, so the compiler will not notice if they are swapped.
    INTERNAL_CALL_Internal_CircleCast(&origin, radius, &direction, distance, &filter, &hit);
    return hit;
}

RaycastHit2DArray* Physics2D_o::GetRayIntersectionAll(Ray_v ray)
{
    // No depth range is added, unlike in the Raycast overloads, because this query takes none.
    return GetRayIntersectionAll(ray, kPhysics2DInfinity, kPhysics2DDefaultRaycastLayers);
}

RaycastHit2DArray* Physics2D_o::GetRayIntersectionAll(Ray_v ray, float distance)
{
    return GetRayIntersectionAll(ray, distance, kPhysics2DDefaultRaycastLayers);
}

RaycastHit2DArray* Physics2D_o::GetRayIntersectionAll(Ray_v ray, float distance, int32_t layerMask)
{
    // The array returned comes from the engine; use GetRayIntersectionNonAlloc to supply one
    // instead.
    return INTERNAL_CALL_GetRayIntersectionAll(&ray, distance, layerMask);
}

int32_t Physics2D_o::GetRayIntersectionNonAlloc(Ray_v ray, RaycastHit2DArray* results, float distance,
                                                int32_t layerMask)
{
    // There are no shorter overloads of this one, so callers must give the distance and the mask
    // themselves.
    return INTERNAL_CALL_GetRayIntersectionNonAlloc(&ray, results, distance, layerMask);
}

void Physics2D_o::INTERNAL_CALL_Internal_Raycast(Vector2_v* origin, Vector2_v* direction, float distance,
                                                 ContactFilter2D_v* contactFilter, RaycastHit2D_v* raycastHit)
{
    // The typedef repeats the signature string in C++ types, a trailing & becoming a pointer. The
    // compiler cannot compare the two, so any change must be made to both.
    typedef void (*Native)(Vector2_v*, Vector2_v*, float, ContactFilter2D_v*, RaycastHit2D_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(DorodEngine.Vector2&,"
                             "DorodEngine.Vector2&,System.Single,DorodEngine.ContactFilter2D&,"
                             "DorodEngine.RaycastHit2D&)")(origin, direction, distance, contactFilter, raycastHit);
}

int32_t Physics2D_o::INTERNAL_CALL_Internal_RaycastNonAlloc(Vector2_v* origin, Vector2_v* direction, float distance,
                                                            ContactFilter2D_v* contactFilter,
                                                            RaycastHit2DArray* results)
{
    // The array is passed as the untyped array base, while the signature string still names the
    // element type.
    typedef int32_t (*Native)(Vector2_v*, Vector2_v*, float, ContactFilter2D_v*, vo::Vo2ZozArray*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc("
                                    "DorodEngine.Vector2&,DorodEngine.Vector2&,System.Single,"
                                    "DorodEngine.ContactFilter2D&,DorodEngine.RaycastHit2D[])")(
        origin, direction, distance, contactFilter, results);
}

void Physics2D_o::INTERNAL_CALL_Internal_CircleCast(Vector2_v* origin, float radius, Vector2_v* direction,
                                                    float distance, ContactFilter2D_v* contactFilter,
                                                    RaycastHit2D_v* raycastHit)
{
    typedef void (*Native)(Vector2_v*, float, Vector2_v*, float, ContactFilter2D_v*, RaycastHit2D_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(DorodEngine.Vector2&,"
                             "System.Single,DorodEngine.Vector2&,System.Single,DorodEngine.ContactFilter2D&,"
                             "DorodEngine.RaycastHit2D&)")(origin, radius, direction, distance, contactFilter,
                                                          raycastHit);
}

RaycastHit2DArray* Physics2D_o::INTERNAL_CALL_GetRayIntersectionAll(Ray_v* ray, float distance, int32_t layerMask)
{
    typedef vo::Vo2ZozArray* (*Native)(Ray_v*, float, int32_t);
    // The engine's untyped array is cast without a check; this relies on its elements being
    // RaycastHit2D, as callers read them with that layout.
    return static_cast<RaycastHit2DArray*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(DorodEngine.Ray&,System.Single,"
                "System.Int32)")(ray, distance, layerMask));
}

int32_t Physics2D_o::INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray_v* ray, RaycastHit2DArray* results, float distance,
                                                             int32_t layerMask)
{
    // The order here is ray, results, distance, mask, with results ahead of the distance; in the
    // filtered ray cast the array comes last.
    typedef int32_t (*Native)(Ray_v*, vo::Vo2ZozArray*, float, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc("
                                    "DorodEngine.Ray&,DorodEngine.RaycastHit2D[],System.Single,System.Int32)")(
        ray, results, distance, layerMask);
}
} // namespace DorodEngine
