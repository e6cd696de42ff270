/*
 * Backs the managed rigidbody, collider, joint and cast calls with free functions over one shared
 * record, g_FakePhysics3D. Calls reach them through the name table near the end, which
 * ResetFakePhysics3D registers before it empties the record. Setters store under the wrapper
 * pointer they get as self, the getters of mass, centre, connected body and anchor read the same
 * entries back, and both casts funnel into FakeAnswer. A test arranges answers and inspects
 * results through the reference that FakePhysics3D returns.
 */
#include "Managed/SkeletalAnimation/Components/Testing/FakePhysics3D.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Runtime/Mono/InternalCalls.h"

namespace skeltest
{
using namespace DorodEngine;

namespace
{
FakePhysics3DState g_FakePhysics3D;

float FakeGetMass(vo::Vo2ZozObject* self)
{
    // The map's operator[] creates a missing entry, so a body nobody has touched answers the
    // default mass of 1 and is listed in bodies from then on.
    return g_FakePhysics3D.bodies[self].mass;
}
void FakeSetMass(vo::Vo2ZozObject* self, float value)
{
    g_FakePhysics3D.bodies[self].mass = value;
}
void FakeSetKinematic(vo::Vo2ZozObject* self, int32_t value)
{
    // The flag arrives as an int32_t, and any non-zero value counts as true.
    g_FakePhysics3D.bodies[self].kinematic = value != 0;
}
void FakeSetConstraints(vo::Vo2ZozObject* self, int32_t value)
{
    g_FakePhysics3D.bodies[self].constraints = value;
}
// Reads the live transform, not movedTo: after a recorded move to (1, 0, 0) this still answers the
// old position until something writes the transform.
void FakeBodyPosition(vo::Vo2ZozObject* self, Vector3_v* out)
{
    *out = static_cast<Component_o*>(self)->transform()->position();
}
// Answers zero for every body, as nothing here simulates motion.
void FakeBodyVelocity(vo::Vo2ZozObject*, Vector3_v* out)
{
    *out = Vector3_v{0.0f, 0.0f, 0.0f};
}
void FakeMovePosition(vo::Vo2ZozObject* self, Vector3_v* value)
{
    FakeBody3D& b = g_FakePhysics3D.bodies[self];
    // The count tells one move from several, since movedTo keeps only the last target.
    ++b.moves;
    b.movedTo = *value;
}
void FakeMoveRotation(vo::Vo2ZozObject* self, Quaternion_v* value)
{
    // Leaves moves alone, so that counter covers position moves only.
    g_FakePhysics3D.bodies[self].rotatedTo = *value;
}
vo::Vo2ZozObject* FakeAttachedBody(vo::Vo2ZozObject* self)
{
    // Looked up at each call and not recorded, so the answer follows the components present at
    // that moment.
    return static_cast<Component_o*>(self)->GetComponent<Rigidbody_o>();
}
void FakeGetCenter(vo::Vo2ZozObject* self, Vector3_v* out)
{
    *out = g_FakePhysics3D.boxCenters[self];
}
void FakeSetCenter(vo::Vo2ZozObject* self, Vector3_v* value)
{
    g_FakePhysics3D.boxCenters[self] = *value;
}
void FakeSetSize(vo::Vo2ZozObject* self, Vector3_v* value)
{
    g_FakePhysics3D.boxSizes[self] = *value;
}
void FakeSetRadius(vo::Vo2ZozObject* self, float value)
{
    g_FakePhysics3D.radii[self] = value;
}
vo::Vo2ZozObject* FakeGetConnected(vo::Vo2ZozObject* self)
{
    // Null until a body is set, because a new FakeJoint3D starts unconnected.
    return g_FakePhysics3D.joints[self].connected;
}
void FakeSetConnected(vo::Vo2ZozObject* self, vo::Vo2ZozObject* body)
{
    g_FakePhysics3D.joints[self].connected = body;
}
void FakeSetAxis(vo::Vo2ZozObject* self, Vector3_v* value)
{
    g_FakePhysics3D.joints[self].axis = *value;
}
void FakeGetAnchor(vo::Vo2ZozObject* self, Vector3_v* out)
{
    *out = g_FakePhysics3D.joints[self].anchor;
}
void FakeSetAnchor(vo::Vo2ZozObject* self, Vector3_v* value)
{
    g_FakePhysics3D.joints[self].anchor = *value;
}
void FakeSetCollision(vo::Vo2ZozObject* self, int32_t value)
{
    g_FakePhysics3D.joints[self].collision = value != 0;
}
void FakeSetLimits(vo::Vo2ZozObject* self, JointLimits_v* value)
{
    g_FakePhysics3D.joints[self].limits = *value;
}
void FakeSetUseLimits(vo::Vo2ZozObject* self, int32_t value)
{
    g_FakePhysics3D.joints[self].useLimits = value != 0;
}
// Records the arguments first, hit or miss, then reports the arranged outcome. The arrangement is
// not used up: later casts get the same answer until the test changes it.
int32_t FakeAnswer(const char* kind, Vector3_v* origin, Vector3_v* direction, float radius, RaycastHit_v* hit,
                   float distance, int32_t mask)
{
    FakePhysics3DState& s = g_FakePhysics3D;
    s.lastCast = kind;
    s.lastOrigin = *origin;
    s.lastDirection = *direction;
    s.lastRadius = radius;
    s.lastDistance = distance;
    s.lastMask = mask;
    // On a miss the caller's record is not written at all. On a hit only the point is filled in,
    // and every other field stays as the caller passed it.
    if (s.hit)
    {
        // The record's first field is the point.
        *reinterpret_cast<Vector3_v*>(hit) = s.hitPoint;
    }
    return s.hit ? 1 : 0;
}
int32_t FakeRaycast(Vector3_v* origin, Vector3_v* direction, RaycastHit_v* hit, float distance, int32_t mask, int32_t)
{
    // A ray has no radius, so 0 is recorded, which also replaces the radius of an earlier capsule
    // cast.
    return FakeAnswer("ray", origin, direction, 0.0f, hit, distance, mask);
}
int32_t FakeCapsuleCast(Vector3_v* p1, Vector3_v* p2, float radius, Vector3_v* direction, RaycastHit_v* hit,
                        float distance, int32_t mask, int32_t)
{
    // Equal end points make the capsule a sphere: p1 = p2 = (0, 1, 0) is recorded as "sphere",
    // while p2 = (0, 2, 0) gives "capsule". The comparison is exact, and only p1 is kept, as the
    // origin.
    return FakeAnswer(p1->x == p2->x && p1->y == p2->y && p1->z == p2->z ? "sphere" : "capsule", p1, direction,
                      radius, hit, distance, mask);
}
void FakeIgnore(vo::Vo2ZozObject* a, vo::Vo2ZozObject* b, int32_t ignore)
{
    // A call with 0 adds nothing and leaves earlier pairs in the list. Pairs keep the argument
    // order, and repeated calls add repeated pairs.
    if (ignore != 0)
        g_FakePhysics3D.ignored.emplace_back(a, b);
}

// The casts to const void* drop the signatures, so the compiler cannot check them: each function
// must have exactly the parameters and return type its managed caller uses. The INTERNAL_ entries
// take vectors, quaternions, limits and hits by pointer.
const ScriptingInternalCallEntry kFakePhysics3DCalls[] = {
    {"DorodEngine.Rigidbody::get_mass", reinterpret_cast<const void*>(&FakeGetMass)},
    {"DorodEngine.Rigidbody::set_mass", reinterpret_cast<const void*>(&FakeSetMass)},
    {"DorodEngine.Rigidbody::set_isKinematic", reinterpret_cast<const void*>(&FakeSetKinematic)},
    {"DorodEngine.Rigidbody::set_constraints", reinterpret_cast<const void*>(&FakeSetConstraints)},
    {"DorodEngine.Rigidbody::INTERNAL_get_position", reinterpret_cast<const void*>(&FakeBodyPosition)},
    {"DorodEngine.Rigidbody::INTERNAL_get_velocity", reinterpret_cast<const void*>(&FakeBodyVelocity)},
    {"DorodEngine.Rigidbody::INTERNAL_CALL_MovePosition", reinterpret_cast<const void*>(&FakeMovePosition)},
    {"DorodEngine.Rigidbody::INTERNAL_CALL_MoveRotation", reinterpret_cast<const void*>(&FakeMoveRotation)},
    {"DorodEngine.Collider::get_attachedRigidbody", reinterpret_cast<const void*>(&FakeAttachedBody)},
    {"DorodEngine.BoxCollider::INTERNAL_get_center", reinterpret_cast<const void*>(&FakeGetCenter)},
    {"DorodEngine.BoxCollider::INTERNAL_set_center", reinterpret_cast<const void*>(&FakeSetCenter)},
    {"DorodEngine.BoxCollider::INTERNAL_set_size", reinterpret_cast<const void*>(&FakeSetSize)},
    {"DorodEngine.SphereCollider::set_radius", reinterpret_cast<const void*>(&FakeSetRadius)},
    {"DorodEngine.Joint::get_connectedBody", reinterpret_cast<const void*>(&FakeGetConnected)},
    {"DorodEngine.Joint::set_connectedBody", reinterpret_cast<const void*>(&FakeSetConnected)},
    {"DorodEngine.Joint::INTERNAL_set_axis", reinterpret_cast<const void*>(&FakeSetAxis)},
    {"DorodEngine.Joint::INTERNAL_get_connectedAnchor", reinterpret_cast<const void*>(&FakeGetAnchor)},
    {"DorodEngine.Joint::INTERNAL_set_connectedAnchor", reinterpret_cast<const void*>(&FakeSetAnchor)},
    {"DorodEngine.Joint::set_enableCollision", reinterpret_cast<const void*>(&FakeSetCollision)},
    {"DorodEngine.HingeJoint::INTERNAL_set_limits", reinterpret_cast<const void*>(&FakeSetLimits)},
    {"DorodEngine.HingeJoint::set_useLimits", reinterpret_cast<const void*>(&FakeSetUseLimits)},
    {"DorodEngine.Physics::INTERNAL_CALL_Internal_Raycast", reinterpret_cast<const void*>(&FakeRaycast)},
    {"DorodEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", reinterpret_cast<const void*>(&FakeCapsuleCast)},
    {"DorodEngine.Physics::IgnoreCollision", reinterpret_cast<const void*>(&FakeIgnore)},
};
} // namespace

void ResetFakePhysics3D()
{
    // Every time: a suite's start-up registers the engine's least natives
    // under the same names again.
    ScriptingAddInternalCalls(kFakePhysics3DCalls, sizeof(kFakePhysics3DCalls) / sizeof(kFakePhysics3DCalls[0]));
    // Assigning a fresh state drops recorded entries and any arranged hit. References from
    // FakePhysics3D() stay valid, as the object is the same, but references to single map entries
    // do not.
    g_FakePhysics3D = FakePhysics3DState{};
}

// Hands out the live state, not a copy. Indexing a map with an unknown key in a check adds an
// entry, while find leaves the map as it is.
FakePhysics3DState& FakePhysics3D()
{
    return g_FakePhysics3D;
}
} // namespace skeltest
