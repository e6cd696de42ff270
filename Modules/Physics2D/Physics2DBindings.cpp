/*
 * Exposes engine-side 2D physics to managed code as free functions, listed with their managed
 * names in one table that is handed to the scripting runtime at start-up. Instance functions turn
 * the wrapper into a component with ScriptingReceiverOrThrow and do nothing more when it gives
 * null. Query functions fetch the physics manager's query object, collect hits in native records
 * and pass them through StoreManagedHit on the way to managed memory. Vectors and structs arrive
 * by pointer, vector and struct results leave through a pointer or an array, and no state is kept
 * between calls.
 */
#include "Modules/Physics2D/Physics2DBindings.h"

#include "Modules/Physics2D/AnchoredJoint2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The managed records as they cross: Ray is two Vector3, the limits two
// floats in degrees, a hit the query's own record with the collider
// reference in place of the engine pointer.
struct Physics2DBindingRay
{
    // The two vectors lie one after the other, so six consecutive floats can be read as a ray: {0,
    // 0, -10, 0, 0, 1} starts at z -10 and runs along +z.
    Vector3f origin;
    Vector3f direction;
};
struct Physics2DBindingLimits
{
    // The angles are taken in the order the caller gives them, so a lower angle above the upper
    // one passes through here unchanged.
    float lowerAngle;
    float upperAngle;
};
// The size is the stride used to address elements of managed hit arrays and the byte count
// StoreManagedHit writes. A different size would shift the second and later elements and write
// past the end of a single hit.
static_assert(sizeof(RaycastHit2D) == 40, "a hit is the managed RaycastHit2D of 40 bytes");
// With the size of 40, this leaves 8 bytes for the reference, the slot StoreManagedHit overwrites.
// Managed code reads its collider field from the same place.
static_assert(offsetof(RaycastHit2D, m_Collider) == 32, "the collider reference closes the hit");
// The filter is not converted: the query functions dereference the managed struct directly as a
// ContactFilter2D, so a change of layout on either side has to be made on both.
static_assert(sizeof(ContactFilter2D) == 28 && offsetof(ContactFilter2D, layerMask) == 8,
              "the query filter is the managed ContactFilter2D");

// Gives null while there is no physics manager. Callers test for it and then report no hits
// instead of raising.
PhysicsQuery2D* BindingQuery()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    return manager != nullptr ? &manager->GetPhysicsQuery() : nullptr;
}

// The hit with its engine collider replaced by the collider's managed object.
void StoreManagedHit(const RaycastHit2D& hit, void* destination)
{
    // Works on a copy, because the caller's record is const and keeps its engine pointer.
    RaycastHit2D converted = hit;
    // The managed object is obtained before anything is written, so the destination goes from its
    // old content to a complete hit in one copy.
    ScriptingObjectPtr managed = GetOrCreateScriptingWrapper(hit.m_Collider);
    // The reference is copied as bytes because the field is declared as an engine pointer. From
    // here on converted.m_Collider holds a managed reference and must not be used as a Collider2D.
    std::memcpy(static_cast<void*>(&converted.m_Collider), &managed, sizeof(managed));
    std::memcpy(destination, &converted, sizeof(converted));
}

// A Vector2 array argument's points; none for a null array.
const Vector2f* BindingPoints(ScriptingArrayPtr points, size_t* count)
{
    *count = 0;
    // The count was set to 0 above, so a null array gives a null pointer together with a count of
    // 0, and the setters can pass both on without a case of their own.
    if (points == nullptr)
        return nullptr;
    return ScriptingArrayDataOrThrow<Vector2f>(points, count);
}

// ---- Physics2D ---------------------------------------------------------------

ScriptingBool Physics2D_Get_Custom_PropQueriesHitTriggers()
{
    // The settings are read afresh on each call. Without a settings object the answer is true.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return BoolToScriptingBool(settings == nullptr || settings->m_QueriesHitTriggers);
}

// A static member with no receiver to check: both colliders are found through the wrapper's cached
// pointer and a cast, not through ScriptingReceiverOrThrow, so a null or destroyed collider raises
// no exception here. Without a manager the call does nothing.
void Physics2D_CUSTOM_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, ScriptingBool ignore)
{
    auto* first = ObjectCast<Collider2D>(GetCachedPtrFromScriptingWrapper(collider1));
    auto* second = ObjectCast<Collider2D>(GetCachedPtrFromScriptingWrapper(collider2));
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->IgnoreCollision(first, second, ScriptingBoolToBool(ignore));
}

// Returns nothing, so the caller learns of a hit only through the record behind hit. On a miss the
// record keeps what the caller put there, which means the caller has to initialise it.
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction,
                                                     float distance, const ContactFilter2D* filter, void* hit)
{
    PhysicsQuery2D* query = BindingQuery();
    if (query == nullptr || hit == nullptr)
        return;
    // The vectors are copied to locals before the query starts, so the cast works on fixed values
    // rather than on the caller's memory.
    const Vector2f from = *origin, along = *direction;
    RaycastHit2D found{};
    // With room for a single record, a count of 1 means a hit was found. Any other count leaves
    // the destination alone.
    if (query->Raycast(from, along, distance, *filter, nullptr, false, &found, 1) == 1)
        StoreManagedHit(found, hit);
}

// Fills the caller's array and returns how many elements were written. Elements past that count
// keep their old content: with three slots and five colliders in the way the result is 3, with one
// collider it is 1 and two slots are stale.
int32_t Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction,
                                                                float distance, const ContactFilter2D* filter,
                                                                ScriptingArrayPtr results)
{
    PhysicsQuery2D* query = BindingQuery();
    // The length is looked at first so that a null or empty array simply gives 0 and does not
    // reach the element access below, which can raise.
    const size_t capacity = results != nullptr ? ScriptingArrayLength(results) : 0;
    if (query == nullptr || capacity == 0)
        return 0;
    size_t length = 0;
    // The element size passed here must agree with the stride of the copy loop below.
    void* elements = ScriptingArrayElementsOrThrow(results, sizeof(RaycastHit2D), &length);
    if (elements == nullptr)
        return 0;
    // The hits are converted on the way into the array, so that it never
    // holds an engine pointer where managed code reads a reference.
    std::vector<RaycastHit2D> found(length);
    const Vector2f from = *origin, along = *direction;
    const int count = query->Raycast(from, along, distance, *filter, nullptr, false, found.data(), int(length));
    // Elements are addressed by byte offset, so hit 2 goes to byte 80. Only the first count
    // records are converted; the rest of the scratch vector holds no hits.
    for (int i = 0; i < count; ++i)
        StoreManagedHit(found[size_t(i)], static_cast<char*>(elements) + size_t(i) * sizeof(RaycastHit2D));
    return count;
}

// Follows the single raycast: a hit overwrites the record, a miss leaves it untouched.
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast(const Vector2f* origin, float radius,
                                                        const Vector2f* direction, float distance,
                                                        const ContactFilter2D* filter, void* hit)
{
    PhysicsQuery2D* query = BindingQuery();
    if (query == nullptr || hit == nullptr)
        return;
    const Vector2f from = *origin, along = *direction;
    RaycastHit2D found{};
    // The query takes the radius after the direction, while this function receives it before the
    // direction. Both are easy to swap with the distance, since all of them are floats.
    if (query->CircleCast(from, along, radius, distance, *filter, nullptr, false, false, &found, 1) == 1)
        StoreManagedHit(found, hit);
}

// Returns a new managed array sized to the number of hits. Nothing met gives an array of length 0;
// null is returned only when the hit class is not available or the array cannot be made.
ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Physics2DBindingRay* ray, float distance,
                                                                     int32_t layerMask)
{
    ScriptingClassPtr hitClass = GetPhysics2DScriptingClasses().raycastHit2D;
    if (hitClass == nullptr)
        return nullptr;
    std::vector<RaycastHit2D> found;
    // Without a physics manager the vector stays empty and the function still goes on to return an
    // empty array.
    if (PhysicsQuery2D* query = BindingQuery())
        query->GetRayIntersectionAll(ray->origin, ray->direction, distance, layerMask, nullptr, found);
    // The array can be created only after the query, because its length is the number of hits.
    ScriptingArrayPtr array = ScriptingArrayNew(hitClass, sizeof(RaycastHit2D), found.size());
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < found.size(); ++i)
        StoreManagedHit(found[i], ScriptingArrayElementAddress(array, i, sizeof(RaycastHit2D)));
    return array;
}

// The intersections GetRayIntersectionAll finds, in its order, at most the
// array's length of them written into the array.
int32_t Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Physics2DBindingRay* ray,
                                                                  ScriptingArrayPtr results, float distance,
                                                                  int32_t layerMask)
{
    PhysicsQuery2D* query = BindingQuery();
    // As in the raycast form, a null or empty array answers 0 before the element access that can
    // raise.
    const size_t capacity = results != nullptr ? ScriptingArrayLength(results) : 0;
    if (query == nullptr || capacity == 0)
        return 0;
    size_t length = 0;
    void* elements = ScriptingArrayElementsOrThrow(results, sizeof(RaycastHit2D), &length);
    if (elements == nullptr || length == 0)
        return 0;
    // The query takes its capacity as an int. Capping first keeps the conversion from turning a
    // very large length into a negative number; a length of 3 stays 3.
    const int capped = length > size_t(INT32_MAX) ? INT32_MAX : int(length);
    // The scratch vector has the same capped size that is passed as the capacity, so the two must
    // be changed together.
    std::vector<RaycastHit2D> found(static_cast<size_t>(capped));
    const int count =
        query->GetRayIntersection(ray->origin, ray->direction, distance, layerMask, nullptr, found.data(), capped);
    // Two hits in an array of three fill the elements at bytes 0 and 40 and leave the one at 80 as
    // it was.
    for (int i = 0; i < count; ++i)
        StoreManagedHit(found[size_t(i)], static_cast<char*>(elements) + size_t(i) * sizeof(RaycastHit2D));
    return count;
}

// ---- Rigidbody2D -------------------------------------------------------------

void Rigidbody2D_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector2f* out)
{
    // The output is written only for an accepted receiver; after a refusal it keeps the caller's
    // value.
    if (Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self))
        *out = body->GetPosition();
}

void Rigidbody2D_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, const Vector2f* value)
{
    if (Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self))
    {
        const Vector2f position = *value;
        body->SetPosition(position);
    }
}

void Rigidbody2D_CUSTOM_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector2f* out)
{
    if (Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self))
        *out = body->GetVelocity();
}

float Rigidbody2D_Get_Custom_PropMass(ScriptingObjectPtr self)
{
    Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self);
    // The 0 only satisfies the return type when the receiver has been refused. The mass is read
    // straight from the field, whereas the setter below goes through SetMass.
    return body != nullptr ? body->m_Mass : 0.0f;
}

void Rigidbody2D_Set_Custom_PropMass(ScriptingObjectPtr self, float mass)
{
    if (Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self))
        body->SetMass(mass);
}

void Rigidbody2D_Set_Custom_PropGravityScale(ScriptingObjectPtr self, float scale)
{
    if (Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self))
        body->SetGravityScale(scale);
}

void Rigidbody2D_Set_Custom_PropBodyType(ScriptingObjectPtr self, int32_t type)
{
    // The managed enum value is passed on as a plain integer, so the numbering has to agree with
    // the component's own: 1 is kKinematic.
    if (Rigidbody2D* body = ScriptingReceiverOrThrow<Rigidbody2D>(self))
        body->SetBodyType(type, false);
}

// ---- Collider2D and its kinds --------------------------------------------------

void Collider2D_Set_Custom_PropIsTrigger(ScriptingObjectPtr self, ScriptingBool trigger)
{
    // The managed flag is converted first, so a nonzero value such as 7 still arrives as true.
    if (Collider2D* collider = ScriptingReceiverOrThrow<Collider2D>(self))
        collider->SetIsTrigger(ScriptingBoolToBool(trigger));
}

void Collider2D_CUSTOM_INTERNAL_set_offset(ScriptingObjectPtr self, const Vector2f* value)
{
    if (Collider2D* collider = ScriptingReceiverOrThrow<Collider2D>(self))
    {
        const Vector2f offset = *value;
        collider->SetOffset(offset);
    }
}

ScriptingObjectPtr Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    Collider2D* collider = ScriptingReceiverOrThrow<Collider2D>(self);
    // The search includes the parents, so a collider on a child object answers with the body on
    // its parent.
    return collider != nullptr ? GetOrCreateScriptingWrapper(collider->GetAttachedRigidbody(true)) : nullptr;
}

ScriptingBool Collider2D_CUSTOM_INTERNAL_CALL_OverlapPoint(ScriptingObjectPtr self, const Vector2f* point)
{
    Collider2D* collider = ScriptingReceiverOrThrow<Collider2D>(self);
    // A refused receiver gives false, which is only a filler beside the exception.
    if (collider == nullptr)
        return BoolToScriptingBool(false);
    const Vector2f at = *point;
    return BoolToScriptingBool(collider->OverlapPoint(at));
}

void CircleCollider2D_Set_Custom_PropRadius(ScriptingObjectPtr self, float radius)
{
    if (CircleCollider2D* circle = ScriptingReceiverOrThrow<CircleCollider2D>(self))
        circle->SetRadius(radius);
}

void BoxCollider2D_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector2f* value)
{
    if (BoxCollider2D* box = ScriptingReceiverOrThrow<BoxCollider2D>(self))
    {
        const Vector2f size = *value;
        box->SetSize(size);
    }
}

// Too few points are reported as a logged error carrying the collider's instance ID, not as an
// exception, and the collider keeps its old points. A null array counts as zero points and ends
// the same way.
void EdgeCollider2D_Set_Custom_PropPoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    EdgeCollider2D* edge = ScriptingReceiverOrThrow<EdgeCollider2D>(self);
    if (edge == nullptr)
        return;
    size_t count = 0;
    const Vector2f* data = BindingPoints(points, &count);
    if (!edge->SetPoints(data, count))
        LogBindingError(kInvalidEdgeCollider2DPoints, edge->GetInstanceID());
}

// Returns a copy of the first path only; other paths are not visible through this property.
// Changing the returned array does not change the collider.
ScriptingArrayPtr PolygonCollider2D_Get_Custom_PropPoints(ScriptingObjectPtr self)
{
    PolygonCollider2D* polygon = ScriptingReceiverOrThrow<PolygonCollider2D>(self);
    if (polygon == nullptr)
        return nullptr;
    const Polygon2D::Path* path = polygon->GetFirstPath();
    // A polygon without paths and one whose first path is empty both give a count of 0, and so an
    // empty array rather than null.
    const size_t count = path != nullptr ? path->size() : 0;
    ScriptingArrayPtr array = ScriptingArrayNew(GetCoreScriptingClasses().vector2, sizeof(Vector2f), count);
    // The test on count also guards the path pointer, which can be null only when count is 0, and
    // avoids asking for element 0 of an empty array. Three points copy 24 bytes.
    if (array != nullptr && count > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(Vector2f)), path->data(), count * sizeof(Vector2f));
    return array;
}

// Replaces all paths by a single one. A null array gives one path without points, not a polygon
// without paths.
void PolygonCollider2D_Set_Custom_PropPoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    PolygonCollider2D* polygon = ScriptingReceiverOrThrow<PolygonCollider2D>(self);
    if (polygon == nullptr)
        return;
    size_t count = 0;
    const Vector2f* data = BindingPoints(points, &count);
    polygon->SetPoints(data, count);
}

void PolygonCollider2D_CUSTOM_SetPath(ScriptingObjectPtr self, int32_t index, ScriptingArrayPtr points)
{
    PolygonCollider2D* polygon = ScriptingReceiverOrThrow<PolygonCollider2D>(self);
    if (polygon == nullptr)
        return;
    // Tested after the receiver and before the points are read: a bad receiver with a negative
    // index raises the null reference, and a negative index leaves the polygon unchanged. An index
    // that is too large is left to SetPath of the collider, which logs an error.
    if (index < 0)
    {
        RaiseArgumentException(kPolygonCollider2DNegativePathIndex, index);
        // Raising does not leave this function, so without the return the negative index would go
        // on to SetPath.
        return;
    }
    size_t count = 0;
    const Vector2f* data = BindingPoints(points, &count);
    polygon->SetPath(index, data, count);
}

// ---- Joints -----------------------------------------------------------------

ScriptingObjectPtr Joint2D_Get_Custom_PropConnectedBody(ScriptingObjectPtr self)
{
    Joint2D* joint = ScriptingReceiverOrThrow<Joint2D>(self);
    // Goes from the stored instance ID to the wrapper, without resolving the body here. A joint
    // connected to nothing answers null.
    return joint != nullptr ? ScriptingWrapperForInstanceID(joint->m_ConnectedRigidBody.GetInstanceID()) : nullptr;
}

void Joint2D_Set_Custom_PropConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    Joint2D* joint = ScriptingReceiverOrThrow<Joint2D>(self);
    if (joint == nullptr)
        return;
    // The body is passed by identity: wrapper to instance ID, ID to object, object cast to
    // Rigidbody2D. A null wrapper gives the ID for no object, and the joint ends up disconnected.
    const InstanceID id = GetInstanceIDFromScriptingWrapper(body);
    joint->SetConnectedBody(ObjectCast<Rigidbody2D>(ResolveInstanceID(id)));
}

void AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const Vector2f* value)
{
    if (AnchoredJoint2D* joint = ScriptingReceiverOrThrow<AnchoredJoint2D>(self))
    {
        const Vector2f anchor = *value;
        joint->SetConnectedAnchor(anchor);
    }
}

void HingeJoint2D_Set_Custom_PropUseLimits(ScriptingObjectPtr self, ScriptingBool use)
{
    if (HingeJoint2D* hinge = ScriptingReceiverOrThrow<HingeJoint2D>(self))
        hinge->SetUseLimits(ScriptingBoolToBool(use));
}

void HingeJoint2D_CUSTOM_INTERNAL_set_limits(ScriptingObjectPtr self, const Physics2DBindingLimits* value)
{
    if (HingeJoint2D* hinge = ScriptingReceiverOrThrow<HingeJoint2D>(self))
    {
        // Copied field by field into the joint's own type, with no sorting: 30 and -30 are stored
        // as lower 30 and upper -30, and the joint puts them in order when it sets up the solver.
        JointAngleLimits2D limits;
        limits.m_LowerAngle = value->lowerAngle;
        limits.m_UpperAngle = value->upperAngle;
        hinge->SetLimits(limits);
    }
}

// The cast drops the function's type, so the compiler cannot compare a signature with its managed
// declaration. Whoever changes parameters here has to change the managed side too.
#define DOROD_P2D_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// The names are the lookup keys, made of namespace, class and method, and have to match the
// managed declarations character for character. A function left out of this table cannot be found
// by name even though it compiles.
const ScriptingInternalCallEntry s_Physics2DBindingEntries[] = {
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::get_queriesHitTriggers", Physics2D_Get_Custom_PropQueriesHitTriggers),
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::IgnoreCollision", Physics2D_CUSTOM_IgnoreCollision),
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                    Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast),
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc",
                    Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc),
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast",
                    Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast),
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
                    Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll),
    DOROD_P2D_ENTRY("DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                    Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::INTERNAL_get_position", Rigidbody2D_CUSTOM_INTERNAL_get_position),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::INTERNAL_set_position", Rigidbody2D_CUSTOM_INTERNAL_set_position),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::INTERNAL_get_velocity", Rigidbody2D_CUSTOM_INTERNAL_get_velocity),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::get_mass", Rigidbody2D_Get_Custom_PropMass),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::set_mass", Rigidbody2D_Set_Custom_PropMass),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::set_gravityScale", Rigidbody2D_Set_Custom_PropGravityScale),
    DOROD_P2D_ENTRY("DorodEngine.Rigidbody2D::set_bodyType", Rigidbody2D_Set_Custom_PropBodyType),
    DOROD_P2D_ENTRY("DorodEngine.Collider2D::set_isTrigger", Collider2D_Set_Custom_PropIsTrigger),
    DOROD_P2D_ENTRY("DorodEngine.Collider2D::INTERNAL_set_offset", Collider2D_CUSTOM_INTERNAL_set_offset),
    DOROD_P2D_ENTRY("DorodEngine.Collider2D::get_attachedRigidbody", Collider2D_Get_Custom_PropAttachedRigidbody),
    DOROD_P2D_ENTRY("DorodEngine.Collider2D::INTERNAL_CALL_OverlapPoint", Collider2D_CUSTOM_INTERNAL_CALL_OverlapPoint),
    DOROD_P2D_ENTRY("DorodEngine.CircleCollider2D::set_radius", CircleCollider2D_Set_Custom_PropRadius),
    DOROD_P2D_ENTRY("DorodEngine.BoxCollider2D::INTERNAL_set_size", BoxCollider2D_CUSTOM_INTERNAL_set_size),
    DOROD_P2D_ENTRY("DorodEngine.EdgeCollider2D::set_points", EdgeCollider2D_Set_Custom_PropPoints),
    DOROD_P2D_ENTRY("DorodEngine.PolygonCollider2D::get_points", PolygonCollider2D_Get_Custom_PropPoints),
    DOROD_P2D_ENTRY("DorodEngine.PolygonCollider2D::set_points", PolygonCollider2D_Set_Custom_PropPoints),
    DOROD_P2D_ENTRY("DorodEngine.PolygonCollider2D::SetPath", PolygonCollider2D_CUSTOM_SetPath),
    DOROD_P2D_ENTRY("DorodEngine.Joint2D::get_connectedBody", Joint2D_Get_Custom_PropConnectedBody),
    DOROD_P2D_ENTRY("DorodEngine.Joint2D::set_connectedBody", Joint2D_Set_Custom_PropConnectedBody),
    DOROD_P2D_ENTRY("DorodEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor",
                    AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor),
    DOROD_P2D_ENTRY("DorodEngine.HingeJoint2D::set_useLimits", HingeJoint2D_Set_Custom_PropUseLimits),
    DOROD_P2D_ENTRY("DorodEngine.HingeJoint2D::INTERNAL_set_limits", HingeJoint2D_CUSTOM_INTERNAL_set_limits),
};
#undef DOROD_P2D_ENTRY
} // namespace

void RegisterInternalCalls_Physics2D()
{
    // The count comes from the array itself, so adding a row above is enough to register it.
    ScriptingAddInternalCalls(s_Physics2DBindingEntries,
                              sizeof(s_Physics2DBindingEntries) / sizeof(s_Physics2DBindingEntries[0]));
}
