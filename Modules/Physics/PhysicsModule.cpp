/*
 * Puts 3D physics behind the engine's physics interface, so callers can use colliders, bodies,
 * cooked meshes and the manager's settings through one object. CreateModule builds that object and
 * publishes it together with the builder of script collision arguments; DestroyModule withdraws
 * both. Most calls look up the manager or cast the object they are given, then forward, and fall
 * back to null, zero or false when it is absent or of another class. A collision message takes a
 * longer path: its native record goes through BuildScriptCollision to CreateCollision, which
 * copies it into a managed object seen from the receiver's side.
 */
#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsSetup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <cstring>

#include <algorithm>

namespace
{
// Set by CreateModule and cleared by DestroyModule; its being null is what lets CreateModule build
// a new module.
PhysicsModule* s_PhysicsModuleObject = nullptr;

void PhysicsModuleSecondStage()
{
}

// Copies the raw bytes of the value to the field's offset inside the managed object. Nothing
// checks the type, so T must have the size and layout of the managed field; a larger T would
// overwrite the fields after it. A name the class does not have is skipped silently.
template<class T>
void WriteCollisionField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, const T& value)
{
    if (ScriptingFieldPtr field = ScriptingClassGetField(klass, name))
        std::memcpy(reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

// The managed contact record, field for field.
struct CollisionContactRecord
{
    Vector3f point;
    Vector3f normal;
    // Colliders are stored as instance IDs, not references, with 0 for none.
    int32_t thisCollider;
    int32_t otherCollider;
    float separation;
};
// Two vectors of 12 bytes and three 4-byte values make 36. Elements are copied whole into the
// managed array, so a changed size must stop the build rather than shift every later contact.
static_assert(sizeof(CollisionContactRecord) == 36, "the managed contact record");

// The type tag is tested before the payload is read as a record pointer, since the same data could
// hold something else. The module is fetched through the published interface, so null comes back
// once it has been withdrawn.
ScriptingObjectPtr BuildScriptCollision(MessageData& data)
{
    if (data.type != &NonObjectTypes::s_Collision || data.GetData<PhysicsCollisionRecord*>() == nullptr)
        return nullptr;
    IPhysics* physics = GetPhysicsModule();
    return physics != nullptr ? static_cast<ScriptingObjectPtr>(physics->CreateCollision(*data.GetData<PhysicsCollisionRecord*>()))
                              : nullptr;
}

// Walks depth first, a parent's colliders before its children's, and appends without clearing. An
// inactive object ends the walk for its whole subtree unless includeInactive is set: with A
// active, its child B inactive and C under B, only A's colliders are taken. The enabled state of a
// collider is left to the caller.
void CollectColliders(Transform& transform, bool includeInactive, std::vector<Collider*>& out)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr || (!includeInactive && !go->IsActive()))
        return;
    for (int c = 0; c < go->GetComponentCount(); ++c)
        if (auto* collider = dynamic_cast<Collider*>(go->GetComponentAtIndex(c)))
            out.push_back(collider);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(*transform.GetChild(i), includeInactive, out);
}
} // namespace

void PhysicsModule::OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents,
                                           const Quaternionf& rotation, uint32_t layerMask, int triggerInteraction,
                                           void* callback)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || callback == nullptr)
        return;
    // A cast from void* adjusts nothing, so the caller must have passed the address of the
    // OverlapCallback itself, not that of a derived object whose base lies elsewhere.
    manager->OverlapBoxWithCallback(center, halfExtents, rotation, layerMask, triggerInteraction,
                                    static_cast<OverlapCallback*>(callback));
}

// Use the output only when this returns true: a mesh collider lacking a mesh or transform, or an
// unhandled class, returns false after some fields have been written.
bool PhysicsModule::GetColliderShape(const Object* object, ColliderShape* shape)
{
    auto* collider = dynamic_cast<Collider*>(const_cast<Object*>(object));
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    shape->collider = collider;
    shape->mesh = nullptr;
    if (auto* box = dynamic_cast<BoxCollider*>(collider))
    {
        shape->kind = kShapeBox;
        box->GetShapeWorldPose(&shape->position, &shape->rotation);
        // Full edge lengths: half extents of (0.5, 1, 2) give a size of (1, 2, 4).
        shape->size = box->GetEffectiveHalfExtents() * 2.0f;
        return true;
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(collider))
    {
        shape->kind = kShapeSphere;
        sphere->GetShapeWorldPose(&shape->position, &shape->rotation);
        // The diameter goes into all three axes, so a radius of 0.75 gives (1.5, 1.5, 1.5), in
        // line with the box's full lengths.
        const float diameter = sphere->GetEffectiveRadius() * 2.0f;
        shape->size = Vector3f(diameter, diameter, diameter);
        return true;
    }
    if (auto* meshCollider = dynamic_cast<MeshCollider*>(collider))
    {
        Mesh* mesh = meshCollider->GetSharedMesh();
        Transform* transform = collider->GetGameObject().QueryTransform();
        if (mesh == nullptr || transform == nullptr)
            return false;
        shape->kind = kShapeMesh;
        transform->GetPositionAndRotation(shape->position, shape->rotation);
        const Matrix3x3f scale = transform->GetWorldScaleMatrix();
        // For a mesh, size holds scale factors taken from the diagonal of the world scale matrix,
        // not lengths; the extent comes from the mesh itself.
        shape->size = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
        shape->mesh = mesh;
        return true;
    }
    // Capsules have no class.
    return false;
}

int32_t PhysicsModule::GetMeshColliderMesh(const Collider& collider)
{
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider);
    return meshCollider != nullptr ? meshCollider->GetSharedMeshID() : 0;
}

// A null matrix means identity scale; otherwise it must point to nine floats in the index order of
// Matrix3x3f.
void* PhysicsModule::CookAndCreateMesh(Object* object, bool convex, bool inflate, const float* matrix, int flags,
                                       float skin)
{
    auto* mesh = dynamic_cast<Mesh*>(object);
    if (mesh == nullptr)
        return nullptr;
    Matrix3x3f scale(1, 0, 0, 0, 1, 0, 0, 0, 1);
    if (matrix != nullptr)
        for (int i = 0; i < 9; ++i)
            scale[i] = matrix[i];
    // The leading :: picks the free function; without it the name would find this member, whose
    // parameters do not fit.
    return ::CookAndCreateMesh(*mesh, convex, inflate, scale, flags, skin);
}

bool PhysicsModule::CookMeshToBytes(Object* object, bool convex, bool inflate, std::vector<uint8_t>& bytes)
{
    auto* mesh = dynamic_cast<Mesh*>(object);
    if (mesh == nullptr)
    {
        // Emptied so that a caller reusing the buffer is not left with the bytes of an earlier
        // mesh.
        bytes.clear();
        return false;
    }
    return ::CookMeshToBytes(*mesh, convex, inflate, false, bytes);
}

// The void pointer carries no type, so the caller must remember what it holds: a convex mesh
// belongs in ReleaseConvexMesh.
void PhysicsModule::ReleaseTriangleMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<Physics3D::TriangleMesh*>(mesh)->release();
}

void PhysicsModule::ReleaseConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<Physics3D::ConvexMesh*>(mesh)->release();
}

void* PhysicsModule::CreateMeshFromBytes(bool convex, const void* bytes, size_t count)
{
    return CreateMeshFromCookedBytes(convex, bytes, count);
}

// The buffer must come from the global operator new, as this pairs with it and runs no destructor.
void PhysicsModule::FreeBuffer(void* pointer)
{
    if (pointer != nullptr)
        ::operator delete(pointer);
}

void* PhysicsModule::CreateHeightField(const void* descriptor)
{
    Physics3D::PhysicsSdk* sdk = GetPhysicsSDK();
    return sdk != nullptr ? sdk->createHeightField(descriptor) : nullptr;
}

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    (void)heightField;
}

void PhysicsModule::GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                           std::vector<Collider*>& colliders)
{
    colliders.clear();
    if (Transform* transform = gameObject.QueryTransform())
        CollectColliders(*transform, includeInactive, colliders);
    if (includeDisabled)
        return;
    // Removes by moving the last entry into the gap, so the order is not kept. The index stays put
    // after a removal because the entry moved in is still untested: with B disabled, A B C D
    // becomes A D C and D is tested next.
    for (size_t i = 0; i < colliders.size();)
        if (!colliders[i]->GetEnabled())
        {
            colliders[i] = colliders.back();
            colliders.pop_back();
        }
        else
            ++i;
}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState* state)
{
    state->position = body.GetPosition();
    state->rotation = body.GetRotation();
    state->velocity = body.GetVelocity();
    state->angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(const Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->m_Gravity : Vector3f(0.0f, 0.0f, 0.0f);
}

bool PhysicsModule::GetRigidbodyIsKinematic(const Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::SetCapsuleHeight(Collider& collider, float height)
{
    (void)collider;
    (void)height;
}

void* PhysicsModule::CreateCollision(const PhysicsCollisionRecord& record)
{
    // The classes come with the 3D physics assembly; without it scripts get null.
    ScriptingClassPtr klass = FindEngineClassByName("Collision");
    // Both classes are looked up before anything is allocated, so a missing one leaves no
    // half-filled object.
    ScriptingClassPtr pointClass = FindEngineClassByName("ContactPoint");
    if (klass == nullptr || pointClass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    // One record describes the pair, and receiverSide says who is being told. Side 1 gets body0
    // and collider0 as the other party; any other value gets body1 and collider1.
    const bool side1 = record.receiverSide == 1;
    Rigidbody* body = side1 ? record.body0 : record.body1;
    Collider* collider = side1 ? record.collider0 : record.collider1;
    // The velocity is negated for side 0, while the normals below are negated for side 1. A stored
    // velocity of (0, -3, 0) reaches side 0 as (0, 3, 0), and a stored normal of (0, 1, 0) reaches
    // it unchanged. The impulse is not flipped for either side.
    const Vector3f relative = side1 ? record.relativeVelocity : -record.relativeVelocity;
    WriteCollisionField(object, klass, "m_Impulse", record.impulse);
    WriteCollisionField(object, klass, "m_RelativeVelocity", relative);
    WriteCollisionField(object, klass, "m_Rigidbody", GetOrCreateScriptingWrapper(body));
    WriteCollisionField(object, klass, "m_Collider", GetOrCreateScriptingWrapper(collider));
    // The element size given here, the stride used for each address and the copied size must
    // agree, hence the same record throughout.
    ScriptingArrayPtr contacts = ScriptingArrayNew(pointClass, sizeof(CollisionContactRecord), record.points.size());
    if (contacts != nullptr)
    {
        for (size_t i = 0; i < record.points.size(); ++i)
        {
            const PhysicsContactPoint& point = record.points[i];
            CollisionContactRecord out;
            out.point = point.position;
            out.normal = side1 ? -point.normal : point.normal;
            Collider* self = side1 ? point.collider1 : point.collider0;
            Collider* other = side1 ? point.collider0 : point.collider1;
            out.thisCollider = self != nullptr ? self->GetInstanceID() : 0;
            out.otherCollider = other != nullptr ? other->GetInstanceID() : 0;
            out.separation = point.separation;
            std::memcpy(ScriptingArrayElementAddress(contacts, i, sizeof(out)), &out, sizeof(out));
        }
    }
    // If the array could not be allocated, the object is still returned, with null contacts.
    WriteCollisionField(object, klass, "m_Contacts", contacts);
    return object;
}

int32_t PhysicsModule::GetColliderMaterial(const Collider& collider)
{
    return collider.GetMaterial();
}

void PhysicsModule::SyncTransformsIfAuto()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SyncTransformsIfAuto();
}

// Without a manager this answers false and the setter drops its value, so a setting made before
// the manager exists is not remembered.
bool PhysicsModule::GetAutoSyncTransforms()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->m_AutoSyncTransforms;
}

void PhysicsModule::SetAutoSyncTransforms(bool value)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->m_AutoSyncTransforms = value;
}

// A repeated call returns before allocating, so the published pointer stays valid and no second
// module is made.
void PhysicsModule::CreateModule()
{
    if (s_PhysicsModuleObject != nullptr)
        return;
    s_PhysicsModuleObject = new PhysicsModule();
    SetPhysicsModule(s_PhysicsModuleObject);
    SetScriptCollisionArgumentBuilder(&BuildScriptCollision);
}

void PhysicsModule::DestroyModule()
{
    // Withdraws the interface and the builder only while this module is the published one, leaving
    // another implementation in place. This comes before the delete, so that callers cannot fetch
    // a pointer to a destroyed object.
    if (GetPhysicsModule() == s_PhysicsModuleObject)
    {
        SetPhysicsModule(nullptr);
        SetScriptCollisionArgumentBuilder(nullptr);
    }
    delete s_PhysicsModuleObject;
    // Cleared so that a later CreateModule builds afresh and a second DestroyModule deletes null,
    // which does nothing.
    s_PhysicsModuleObject = nullptr;
}

// Only stores the function pointers; no module exists until the initialize callback runs.
void RegisterPhysicsModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&PhysicsModule::CreateModule);
    callbacks.reserved.Register(&PhysicsModuleSecondStage);
    callbacks.cleanup.Register(&PhysicsModule::DestroyModule);
}
