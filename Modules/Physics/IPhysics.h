// The interface through which the engine reaches 3D physics. Its module
// object (PhysicsModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module. Main thread. The operations answer "none"
// here; the module overrides those it has.
#pragma once

#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
class GameObject;
class Collider;
class Rigidbody;
struct PhysicsCollisionRecord;

class IPhysics
{
public:
    // A body's pose and velocities, as the legacy state synchronisation moves them.
    struct RigidbodyState
    {
        Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    };
    enum ShapeKind : uint32_t
    {
        kShapeMesh = 0,
        kShapeBox = 1,
        kShapeSphere = 2,
        kShapeCapsule = 3
    };
    // A collider's shape in world space (the mesh only for kShapeMesh).
    struct ColliderShape
    {
        const Collider* collider = nullptr;
        uint32_t kind = kShapeBox;
        Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f size = Vector3f(0.0f, 0.0f, 0.0f);
        const Object* mesh = nullptr;
    };

    IPhysics() = default;
    virtual ~IPhysics() {}
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;

    // The box overlap (callback: the module's callback object, which takes
    // each overlapping collider); nothing overlaps here.
    virtual void OverlapBoxWithCallback(const Vector3f&, const Vector3f&, const Quaternionf&, uint32_t, int, void*) {}
    virtual bool GetColliderShape(const Object* collider, ColliderShape* shape) { (void)collider; (void)shape; return false; }
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                        std::vector<Collider*>& colliders)
    {
        (void)gameObject;
        (void)includeInactive;
        (void)includeDisabled;
        colliders.clear();
    }
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) { (void)body; (void)state; }
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState* state) { (void)body; *state = RigidbodyState(); }
    virtual Vector3f GetRigidbodyVelocity(const Rigidbody& body) { (void)body; return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Vector3f GetGravity() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual bool GetRigidbodyIsKinematic(const Rigidbody& body) { (void)body; return false; }
    virtual void SetCapsuleHeight(Collider& collider, float height) { (void)collider; (void)height; }
    // The managed Collision of a record, null without the scripting runtime.
    virtual void* CreateCollision(const PhysicsCollisionRecord& record) { (void)record; return nullptr; }
    virtual int32_t GetColliderMaterial(const Collider& collider) { (void)collider; return 0; }
    virtual int32_t GetMeshColliderMesh(const Collider& collider) { (void)collider; return 0; }
    // Mesh cooking and height fields come with the mesh colliders: none here.
    virtual void* CookAndCreateMesh(Object* mesh, bool convex, bool inflate, const float* matrix, int flags, float skin)
    {
        (void)mesh; (void)convex; (void)inflate; (void)matrix; (void)flags; (void)skin;
        return nullptr;
    }
    virtual bool CookMeshToBytes(Object* mesh, bool convex, bool inflate, std::vector<uint8_t>& bytes)
    {
        (void)mesh; (void)convex; (void)inflate;
        bytes.clear();
        return false;
    }
    virtual void ReleaseHeightField(void* heightField) { (void)heightField; }
    virtual void* CreateHeightField(const void* descriptor) { (void)descriptor; return nullptr; }
    virtual void ReleaseTriangleMesh(void* mesh) { (void)mesh; }
    virtual void ReleaseConvexMesh(void* mesh) { (void)mesh; }
    virtual void* CreateMeshFromBytes(bool convex, const void* bytes, size_t count)
    {
        (void)convex; (void)bytes; (void)count;
        return nullptr;
    }
    virtual void FreeBuffer(void* pointer) { (void)pointer; }
    // Pushes changed Transforms into the 3D world when automatic sync is on
    // (the particle systems ask for it before their updates).
    virtual void SyncTransformsIfAuto() {}
    virtual bool GetAutoSyncTransforms() { return true; }
    virtual void SetAutoSyncTransforms(bool value) { (void)value; }
};
