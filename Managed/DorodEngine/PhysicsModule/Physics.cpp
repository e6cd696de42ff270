/*
 * Hands the 3D world's ray, sphere and collision-pair requests to the engine's internal calls; no
 * geometry is computed here. The overloads form ladders: a shorter form fills in the missing
 * distance, layer mask or trigger mode and goes straight to a longest form, which makes the
 * internal call. Forms taking a Ray_v split it into origin and direction first. Nothing is kept
 * between calls, and arguments such as a null hitInfo or a negative radius are passed on
 * unchecked.
 */
#include "Managed/DorodEngine/PhysicsModule/Physics.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoCall.h"

namespace DorodEngine
{
namespace
{
// Every layer but "Ignore Raycast" (2).
constexpr int32_t kPhysicsDefaultRaycastLayers = -5;
// The largest finite float, passed as the distance when the caller gives none. It is not the IEEE
// infinity, so isinf is false for it.
constexpr float kPhysicsInfinity = 3.4028235e38f;
} // namespace

// Ray tests.
bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
{
    // Mirrors the signature in the string below: a Vector3& becomes a pointer, the trigger enum
    // and the boolean result become int32_t. Change the two together, since calling through a
    // mismatched function type is undefined behaviour.
    typedef int32_t (*Native)(Vector3_v*, Vector3_v*, float, int32_t, int32_t);
    // origin and direction are by-value parameters, so the engine gets the addresses of this
    // call's own copies and the caller's vectors cannot change.
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                "System.Single,System.Int32,DorodEngine.QueryTriggerInteraction)")(
        &origin, &direction, maxDistance, layerMask, static_cast<int32_t>(queryTriggerInteraction)));
}

bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, float maxDistance, int32_t layerMask)
{
    return Raycast(origin, direction, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, float maxDistance)
{
    // The default mask -5 is ~(1 << 2): every bit set but bit 2. A caller's own mask replaces it
    // whole, so one with bit 2 set (value 4) includes that layer again.
    return Raycast(origin, direction, maxDistance, kPhysicsDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction)
{
    return Raycast(origin, direction, kPhysicsInfinity, kPhysicsDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
}

// Rays with a hit.
bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance,
                        int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // Differs from the plain ray test by the RaycastHit_v pointer in third place. hitInfo is the
    // caller's own record, handed over without being cleared first.
    typedef int32_t (*Native)(Vector3_v*, Vector3_v*, RaycastHit_v*, float, int32_t, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.Physics::INTERNAL_CALL_Internal_Raycast(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                "DorodEngine.RaycastHit&,System.Single,System.Int32,DorodEngine.QueryTriggerInteraction)")(
        &origin, &direction, hitInfo, maxDistance, layerMask, static_cast<int32_t>(queryTriggerInteraction)));
}

bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance,
                        int32_t layerMask)
{
    return Raycast(origin, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo, float maxDistance)
{
    return Raycast(origin, direction, hitInfo, maxDistance, kPhysicsDefaultRaycastLayers,
                   QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Vector3_v origin, Vector3_v direction, RaycastHit_v* hitInfo)
{
    return Raycast(origin, direction, hitInfo, kPhysicsInfinity, kPhysicsDefaultRaycastLayers,
                   QueryTriggerInteraction::UseGlobal);
}

// The same along a Ray: its origin and direction.
bool Physics_o::Raycast(Ray_v ray, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
{
    return Raycast(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics_o::Raycast(Ray_v ray, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

// Pass the distance as a float: a literal 0 converts equally well to float and to the RaycastHit_v
// pointer of the other two-argument form, which makes the call ambiguous, while 0.0f picks this
// one.
bool Physics_o::Raycast(Ray_v ray, float maxDistance)
{
    return Raycast(ray.get_origin(), ray.get_direction(), maxDistance, kPhysicsDefaultRaycastLayers,
                   QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Ray_v ray)
{
    return Raycast(ray.get_origin(), ray.get_direction(), kPhysicsInfinity, kPhysicsDefaultRaycastLayers,
                   QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Ray_v ray, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
{
    return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics_o::Raycast(Ray_v ray, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask)
{
    return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, maxDistance, layerMask,
                   QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Ray_v ray, RaycastHit_v* hitInfo, float maxDistance)
{
    return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, maxDistance, kPhysicsDefaultRaycastLayers,
                   QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::Raycast(Ray_v ray, RaycastHit_v* hitInfo)
{
    return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, kPhysicsInfinity, kPhysicsDefaultRaycastLayers,
                   QueryTriggerInteraction::UseGlobal);
}

// All hits.
vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Vector3_v origin, Vector3_v direction, float maxDistance,
                                               int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // The result is the managed array itself, so there is no boolean to convert; it is returned as
    // received, with no sorting here.
    typedef vo::Array<RaycastHit_v>* (*Native)(Vector3_v*, Vector3_v*, float, int32_t, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Physics::INTERNAL_CALL_RaycastAll(DorodEngine.Vector3&,"
                                    "DorodEngine.Vector3&,System.Single,System.Int32,DorodEngine.QueryTriggerInteraction)")(
        &origin, &direction, maxDistance, layerMask, static_cast<int32_t>(queryTriggerInteraction));
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Vector3_v origin, Vector3_v direction, float maxDistance,
                                               int32_t layerMask)
{
    return RaycastAll(origin, direction, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Vector3_v origin, Vector3_v direction, float maxDistance)
{
    return RaycastAll(origin, direction, maxDistance, kPhysicsDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Vector3_v origin, Vector3_v direction)
{
    return RaycastAll(origin, direction, kPhysicsInfinity, kPhysicsDefaultRaycastLayers,
                      QueryTriggerInteraction::UseGlobal);
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Ray_v ray, float maxDistance, int32_t layerMask,
                                               QueryTriggerInteraction queryTriggerInteraction)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, queryTriggerInteraction);
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Ray_v ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Ray_v ray, float maxDistance)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, kPhysicsDefaultRaycastLayers,
                      QueryTriggerInteraction::UseGlobal);
}

vo::Array<RaycastHit_v>* Physics_o::RaycastAll(Ray_v ray)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), kPhysicsInfinity, kPhysicsDefaultRaycastLayers,
                      QueryTriggerInteraction::UseGlobal);
}

// Sphere casts.
bool Physics_o::SphereCast(Vector3_v origin, float radius, Vector3_v direction, RaycastHit_v* hitInfo,
                           float maxDistance, int32_t layerMask)
{
    // The one shorter sphere form: distance and mask must be given, and only the trigger mode is
    // filled in.
    return SphereCast(origin, radius, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool Physics_o::SphereCast(Vector3_v origin, float radius, Vector3_v direction, RaycastHit_v* hitInfo,
                           float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // The argument order changes here: the engine takes both capsule ends before the radius, then
    // the direction, whereas the method takes origin, radius, direction.
    typedef int32_t (*Native)(Vector3_v*, Vector3_v*, float, Vector3_v*, RaycastHit_v*, float, int32_t, int32_t);
    // A capsule whose ends coincide is a sphere: origin (1, 2, 3) with radius 0.5 sends (1, 2, 3)
    // twice and sweeps a ball 1 unit across.
    Vector3_v end = origin;
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                "System.Single,DorodEngine.Vector3&,DorodEngine.RaycastHit&,System.Single,System.Int32,"
                "DorodEngine.QueryTriggerInteraction)")(&origin, &end, radius, &direction, hitInfo, maxDistance,
                                                        layerMask, static_cast<int32_t>(queryTriggerInteraction)));
}

void Physics_o::IgnoreCollision(Collider_o* collider1, Collider_o* collider2, bool ignore)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    // The flag crosses as an int32_t, and false makes the same call as true, so this form serves
    // both settings.
    VO_INTERNAL_CALL(Native, "DorodEngine.Physics::IgnoreCollision(DorodEngine.Collider,DorodEngine.Collider,"
                             "System.Boolean)")(collider1, collider2, ToInternalBool(ignore));
}

void Physics_o::IgnoreCollision(Collider_o* collider1, Collider_o* collider2)
{
    // This form can only ask for ignoring; pass false to the three-argument form for the reverse.
    IgnoreCollision(collider1, collider2, true);
}
} // namespace DorodEngine
