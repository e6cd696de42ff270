/*
 * Connects managed physics calls to the native components and scene queries. Each entry function
 * turns a managed object into its native one, does nothing or gives a neutral value when there is
 * none, and otherwise forwards to the component. The query functions first normalise the
 * direction, then run a scene query and copy its hits into a struct laid out like the managed one.
 * A table pairs managed names with function addresses, and the registration function at the end
 * hands it to the scripting layer, so a function is reachable by name only if it has a row there.
 */
#include "Modules/Physics/PhysicsBindings.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsScene3D.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Reads the stored mass straight from the component. Zero stands for a receiver that gave no body,
// so the caller still gets a defined value.
float Rigidbody_Get_Custom_PropMass(ScriptingObjectPtr self)
{
    Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self);
    return body != nullptr ? body->m_Mass : 0.0f;
}

// Goes through the component's setter rather than writing the field, so that whatever the setter
// does besides storing the value is not bypassed. The other setters here follow the same pattern.
void Rigidbody_Set_Custom_PropMass(ScriptingObjectPtr self, float mass)
{
    if (Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self))
        body->SetMass(mass);
}

void Rigidbody_Set_Custom_PropIsKinematic(ScriptingObjectPtr self, ScriptingBool value)
{
    // Any non-zero managed bool counts as true.
    if (Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self))
        body->SetIsKinematic(value != 0);
}

void Rigidbody_Set_Custom_PropConstraints(ScriptingObjectPtr self, int32_t value)
{
    // The bits are passed on unchanged; no mask is applied at this level.
    if (Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self))
        body->SetConstraints(value);
}

// The body's pose and velocity in the simulating world (its transform's
// position before it has an actor).
void Rigidbody_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    // The result is written even without a body, so the caller's vector never keeps an old value.
    Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self);
    *value = body != nullptr ? body->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody_CUSTOM_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self);
    *value = body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Kinematic moves reach their target at the next step.
void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, const Vector3f* position)
{
    Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self);
    // Both the receiver and the target must be there; otherwise the move is dropped without
    // touching the body.
    if (body != nullptr && position != nullptr)
        body->MovePosition(*position);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const void* rotation)
{
    Rigidbody* body = ScriptingReceiverOrThrow<Rigidbody>(self);
    // The pointer arrives untyped and is read as a Quaternionf, so the managed side must pass a
    // rotation with the same memory layout.
    if (body != nullptr && rotation != nullptr)
        body->MoveRotation(*static_cast<const Quaternionf*>(rotation));
}

// The body on the collider's object, else on its nearest ancestor.
ScriptingObjectPtr Collider_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    Collider* collider = ScriptingReceiverOrThrow<Collider>(self);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return nullptr;
    // The search starts at the collider's own object and climbs parent by parent, so the closest
    // body wins. For a collider on a hand, under an arm without a body, under a torso with one,
    // the torso's body is returned.
    for (Transform* t = collider->GetGameObject().QueryTransform(); t != nullptr; t = t->GetParent())
        if (Rigidbody* body = t->GetGameObject().QueryComponent<Rigidbody>())
            return GetOrCreateScriptingWrapper(body);
    // The root was passed without finding a body, so managed code sees null.
    return nullptr;
}

void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    // The field is read directly, and a missing collider yields a zero centre.
    BoxCollider* box = ScriptingReceiverOrThrow<BoxCollider>(self);
    *value = box != nullptr ? box->m_Center : Vector3f(0.0f, 0.0f, 0.0f);
}

void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    // Only the receiver is tested, so value must point at a vector whenever the receiver is valid.
    // The same holds for the other vector setters below.
    if (BoxCollider* box = ScriptingReceiverOrThrow<BoxCollider>(self))
        box->SetCenter(*value);
}

void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    if (BoxCollider* box = ScriptingReceiverOrThrow<BoxCollider>(self))
        box->SetSize(*value);
}

void SphereCollider_Set_Custom_PropRadius(ScriptingObjectPtr self, float radius)
{
    if (SphereCollider* sphere = ScriptingReceiverOrThrow<SphereCollider>(self))
        sphere->SetRadius(radius);
}

ScriptingObjectPtr Joint_Get_Custom_PropConnectedBody(ScriptingObjectPtr self)
{
    Dorod::Joint* joint = ScriptingReceiverOrThrow<Dorod::Joint>(self);
    if (joint == nullptr)
        return nullptr;
    // The joint refers to its body by instance id and not by pointer, so the id is resolved on
    // each call instead of relying on a stored address.
    return GetOrCreateScriptingWrapper(ObjectCast<Rigidbody>(FindObjectInRegistry(joint->GetConnectedBodyID())));
}

void Joint_Set_Custom_PropConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    Dorod::Joint* joint = ScriptingReceiverOrThrow<Dorod::Joint>(self);
    if (joint == nullptr)
        return;
    // A null managed body is a legitimate value here and means no connected body. It is therefore
    // looked up without the throwing variant, unlike the joint itself.
    Rigidbody* connected = ObjectCast<Rigidbody>(body != nullptr ? GetCachedPtrFromScriptingWrapper(body) : nullptr);
    // The joint receives an id. With no Rigidbody to name it gets kInstanceIDNone, which removes
    // an earlier connection instead of leaving it in place.
    joint->SetConnectedBody(connected != nullptr ? connected->GetInstanceID() : kInstanceIDNone);
}

void Joint_CUSTOM_INTERNAL_set_axis(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Dorod::Joint* joint = ScriptingReceiverOrThrow<Dorod::Joint>(self))
        joint->SetAxis(*value);
}

void Joint_CUSTOM_INTERNAL_get_connectedAnchor(ScriptingObjectPtr self, Vector3f* value)
{
    // Gives the anchor as the component stores it, with no conversion to another space.
    Dorod::Joint* joint = ScriptingReceiverOrThrow<Dorod::Joint>(self);
    *value = joint != nullptr ? joint->m_ConnectedAnchor : Vector3f(0.0f, 0.0f, 0.0f);
}

void Joint_CUSTOM_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Dorod::Joint* joint = ScriptingReceiverOrThrow<Dorod::Joint>(self))
        joint->SetConnectedAnchor(*value);
}

void Joint_Set_Custom_PropEnableCollision(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Dorod::Joint* joint = ScriptingReceiverOrThrow<Dorod::Joint>(self))
        joint->SetEnableCollision(value != 0);
}

// The limits arrive as a bare pointer to floats, so the caller must supply at least five of them.
void HingeJoint_CUSTOM_INTERNAL_set_limits(ScriptingObjectPtr self, const float* limits)
{
    if (Dorod::HingeJoint* hinge = ScriptingReceiverOrThrow<Dorod::HingeJoint>(self))
    {
        // The managed struct's five floats, in the native one's order.
        JointLimits value;
        // Copying member by member ties this code only to the order of the managed floats, so
        // JointLimits may order its own members differently.
        value.min = limits[0];
        value.max = limits[1];
        value.bounciness = limits[2];
        value.bounceMinVelocity = limits[3];
        value.contactDistance = limits[4];
        // Handed over as a whole, so the joint never sees a new minimum paired with an old
        // maximum.
        hinge->SetLimits(value);
    }
}

void HingeJoint_Set_Custom_PropUseLimits(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Dorod::HingeJoint* hinge = ScriptingReceiverOrThrow<Dorod::HingeJoint>(self))
        hinge->SetUseLimits(value != 0);
}

// The managed RaycastHit as the query writes it: point, normal, face index,
// distance, barycentric coordinates and the hit collider.
struct ManagedRaycastHit3D
{
    // Member order and sizes are a contract with the managed struct. With 8-byte pointers the
    // offsets are 0 for the point, 12 for the normal, 24 for the face, 28 for the distance, 32 for
    // the coordinates and 40 for the collider.
    Vector3f point;
    Vector3f normal;
    uint32_t faceId;
    float distance;
    float uv[2];
    ScriptingObjectPtr collider;
};
// 40 bytes of plain values and an 8-byte pointer make 48. A build with 4-byte pointers stops here
// rather than writing hits with the wrong size. The same size is the element stride of the
// RaycastAll array.
static_assert(sizeof(ManagedRaycastHit3D) == 48, "the managed RaycastHit");

namespace
{
// A direction not above 1e-5 answers no hit without querying; others are
// made unit length.
bool PhysicsBindingDirection(const Vector3f* direction, Vector3f* unit)
{
    if (direction == nullptr)
        return false;
    const float length = std::sqrt(direction->x * direction->x + direction->y * direction->y + direction->z * direction->z);
    // Written as a negated comparison so that a NaN length is refused as well. A direction of (0,
    // 0, 5) passes and becomes (0, 0, 1), while (0, 0, 0.000001) is refused and leaves unit unset.
    if (!(length > 1e-5f))
        return false;
    *unit = *direction / length;
    return true;
}

// Shared by the single-hit queries and the array query. A null destination is accepted, for
// callers that want only the yes or no answer.
void PhysicsBindingWriteHit(const RaycastHit& hit, void* hitInfo)
{
    if (hitInfo == nullptr)
        return;
    // The hit is put together in a zeroed local and copied over in one go, so the destination is
    // written only once the collider's wrapper has been obtained.
    ManagedRaycastHit3D out{};
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceId = hit.faceID;
    out.distance = hit.distance;
    out.uv[0] = hit.u;
    out.uv[1] = hit.v;
    // Managed code needs an object reference, so the native collider is replaced by its wrapper,
    // which is created if it does not exist yet.
    out.collider = GetOrCreateScriptingWrapper(hit.collider);
    std::memcpy(hitInfo, &out, sizeof(out));
}
} // namespace

// The closest blocking collider of the scene on the ray; a miss leaves the
// hit as the caller zeroed it.
ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                            void* hitInfo, float maxDistance, int32_t layerMask,
                                                            int32_t queryTriggerInteraction)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Cleared before the first return, so neither a refused direction nor a miss can leave an old
    // collider in the struct. The other members are not touched on those paths.
    if (hitInfo != nullptr)
        static_cast<ManagedRaycastHit3D*>(hitInfo)->collider = nullptr;
    // The order matters: unit holds a value only after the direction test has succeeded, and the
    // query below relies on that.
    if (origin == nullptr || !PhysicsBindingDirection(direction, &unit))
        return BoolToScriptingBool(false);
    RaycastHit hit;
    // Since the direction has unit length, maxDistance is in world units however long the caller's
    // vector was. The cast keeps the mask's bits, so -1 selects all 32 layers.
    if (!SceneRaycast(manager, *origin, unit, &hit, static_cast<uint32_t>(layerMask), queryTriggerInteraction,
                      maxDistance))
        return BoolToScriptingBool(false);
    PhysicsBindingWriteHit(hit, hitInfo);
    return BoolToScriptingBool(true);
}

// Follows the same steps as the raycast, with a capsule given by two points and a radius. Both
// points must be present; the radius is passed on without a check here.
ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2,
                                                                float radius, const Vector3f* direction, void* hitInfo,
                                                                float maxDistance, int32_t layerMask,
                                                                int32_t queryTriggerInteraction)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (hitInfo != nullptr)
        static_cast<ManagedRaycastHit3D*>(hitInfo)->collider = nullptr;
    if (point1 == nullptr || point2 == nullptr || !PhysicsBindingDirection(direction, &unit))
        return BoolToScriptingBool(false);
    RaycastHit hit;
    if (!SceneCapsuleCast(manager, *point1, *point2, radius, unit, &hit, static_cast<uint32_t>(layerMask),
                          queryTriggerInteraction, maxDistance))
        return BoolToScriptingBool(false);
    PhysicsBindingWriteHit(hit, hitInfo);
    return BoolToScriptingBool(true);
}

// Serves callers that need no hit details: there is no struct to clear or fill and no wrapper to
// create.
ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                                float maxDistance, int32_t layerMask,
                                                                int32_t queryTriggerInteraction)
{
    Vector3f unit;
    if (origin == nullptr || !PhysicsBindingDirection(direction, &unit))
        return BoolToScriptingBool(false);
    return BoolToScriptingBool(SceneRaycastTest(GetPhysicsManagerPtr(), *origin, unit, static_cast<uint32_t>(layerMask),
                                                queryTriggerInteraction, maxDistance));
}

// Every hit along the ray as a new managed RaycastHit array (empty, never
// null, for a too-short direction).
ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction,
                                                          float maxDistance, int32_t layerMask,
                                                          int32_t queryTriggerInteraction)
{
    // The element class is needed even for an empty array, so it is looked up before the direction
    // is examined. If it cannot be found, the answer is null whatever the arguments are.
    ScriptingClassPtr klass = ScriptingFindClass("DorodEngine.CoreModule.dll", "DorodEngine", "RaycastHit");
    if (klass == nullptr)
        return nullptr;
    Vector3f unit;
    // A missing origin is treated like an unusable direction and gives a zero-length array, which
    // managed code can loop over without a null test.
    if (origin == nullptr || !PhysicsBindingDirection(direction, &unit))
        return ScriptingArrayNew(klass, sizeof(ManagedRaycastHit3D), 0);
    const std::vector<RaycastHit> hits = SceneRaycastAll(GetPhysicsManagerPtr(), *origin, unit,
                                                         static_cast<uint32_t>(layerMask), queryTriggerInteraction,
                                                         maxDistance);
    // Sized to the exact number of hits, which is why the query has to finish first: three hits
    // give three elements of 48 bytes each.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(ManagedRaycastHit3D), hits.size());
    if (array == nullptr)
        return nullptr;
    // The address is computed with the same element size the array was created with. A different
    // size would make the hits overlap or leave gaps. Hits keep the order in which the query
    // returned them.
    for (size_t i = 0; i < hits.size(); ++i)
        PhysicsBindingWriteHit(hits[i], ScriptingArrayElementAddress(array, i, sizeof(ManagedRaycastHit3D)));
    return array;
}

void Physics_CUSTOM_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, ScriptingBool ignore)
{
    // A null or destroyed collider raises the null-reference exception.
    Object* first = GetCachedPtrFromScriptingWrapperOrThrow(collider1);
    // Returning at once means the second collider is not looked up after the first has failed, so
    // one call raises at most one exception.
    if (first == nullptr)
        return;
    Object* second = GetCachedPtrFromScriptingWrapperOrThrow(collider2);
    if (second == nullptr)
        return;
    // The lookup gives a plain Object, so its real type is checked here. If either one is not a
    // Collider, the call ends without an effect and without an exception.
    auto* a = dynamic_cast<Collider*>(first);
    auto* b = dynamic_cast<Collider*>(second);
    // The flag works both ways: non-zero makes the pair ignore each other, and zero asks for the
    // pair to collide again.
    if (a != nullptr && b != nullptr)
        PhysicsManager::IgnoreCollision(*a, *b, ignore != 0);
}

// The cast to a plain address drops the function's signature, so the compiler cannot check it
// against the managed declaration. Parameter types and order must be kept in step by hand.
#define DOROD_P3D_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Each name is the managed type, two colons and the method, and must match the managed declaration
// exactly. The rows can stand in any order, and the table lives as long as the program because it
// is a namespace-scope constant.
const ScriptingInternalCallEntry s_PhysicsBindingEntries[] = {
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::get_mass", Rigidbody_Get_Custom_PropMass),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::set_mass", Rigidbody_Set_Custom_PropMass),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::set_isKinematic", Rigidbody_Set_Custom_PropIsKinematic),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::set_constraints", Rigidbody_Set_Custom_PropConstraints),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::INTERNAL_get_position", Rigidbody_CUSTOM_INTERNAL_get_position),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::INTERNAL_get_velocity", Rigidbody_CUSTOM_INTERNAL_get_velocity),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::INTERNAL_CALL_MovePosition", Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition),
    DOROD_P3D_ENTRY("DorodEngine.Rigidbody::INTERNAL_CALL_MoveRotation", Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation),
    DOROD_P3D_ENTRY("DorodEngine.Collider::get_attachedRigidbody", Collider_Get_Custom_PropAttachedRigidbody),
    DOROD_P3D_ENTRY("DorodEngine.BoxCollider::INTERNAL_get_center", BoxCollider_CUSTOM_INTERNAL_get_center),
    DOROD_P3D_ENTRY("DorodEngine.BoxCollider::INTERNAL_set_center", BoxCollider_CUSTOM_INTERNAL_set_center),
    DOROD_P3D_ENTRY("DorodEngine.BoxCollider::INTERNAL_set_size", BoxCollider_CUSTOM_INTERNAL_set_size),
    DOROD_P3D_ENTRY("DorodEngine.SphereCollider::set_radius", SphereCollider_Set_Custom_PropRadius),
    DOROD_P3D_ENTRY("DorodEngine.Joint::get_connectedBody", Joint_Get_Custom_PropConnectedBody),
    DOROD_P3D_ENTRY("DorodEngine.Joint::set_connectedBody", Joint_Set_Custom_PropConnectedBody),
    DOROD_P3D_ENTRY("DorodEngine.Joint::INTERNAL_set_axis", Joint_CUSTOM_INTERNAL_set_axis),
    DOROD_P3D_ENTRY("DorodEngine.Joint::INTERNAL_get_connectedAnchor", Joint_CUSTOM_INTERNAL_get_connectedAnchor),
    DOROD_P3D_ENTRY("DorodEngine.Joint::INTERNAL_set_connectedAnchor", Joint_CUSTOM_INTERNAL_set_connectedAnchor),
    DOROD_P3D_ENTRY("DorodEngine.Joint::set_enableCollision", Joint_Set_Custom_PropEnableCollision),
    DOROD_P3D_ENTRY("DorodEngine.HingeJoint::INTERNAL_set_limits", HingeJoint_CUSTOM_INTERNAL_set_limits),
    DOROD_P3D_ENTRY("DorodEngine.HingeJoint::set_useLimits", HingeJoint_Set_Custom_PropUseLimits),
    DOROD_P3D_ENTRY("DorodEngine.Physics::INTERNAL_CALL_Internal_Raycast", Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast),
    DOROD_P3D_ENTRY("DorodEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                    Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest),
    DOROD_P3D_ENTRY("DorodEngine.Physics::INTERNAL_CALL_RaycastAll", Physics_CUSTOM_INTERNAL_CALL_RaycastAll),
    DOROD_P3D_ENTRY("DorodEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
                    Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast),
    DOROD_P3D_ENTRY("DorodEngine.Physics::IgnoreCollision", Physics_CUSTOM_IgnoreCollision),
};
#undef DOROD_P3D_ENTRY
} // namespace

// The number of rows is computed from the table itself, so adding or removing a binding means
// changing the table only. The file-local functions above become callable from managed code
// through this call.
void RegisterInternalCalls_Physics()
{
    ScriptingAddInternalCalls(s_PhysicsBindingEntries, sizeof(s_PhysicsBindingEntries) / sizeof(s_PhysicsBindingEntries[0]));
}
