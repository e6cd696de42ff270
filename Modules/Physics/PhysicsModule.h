// PhysicsModule: the module object of 3D physics, the engine's IPhysics.
// RegisterPhysicsModule adds its life-cycle callbacks: initialisation makes
// the object and fills the slot, clean-up empties the slot and frees it.
// Main thread.
#pragma once

#include "Modules/Physics/IPhysics.h"

class ModuleLifecycleCallbacks;

class PhysicsModule final : public IPhysics
{
public:
    // The scene's box overlap through the physics manager; callback is the
    // OverlapCallback (PhysicsQueries.h) that takes each overlapping collider.
    void OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                                uint32_t layerMask, int triggerInteraction, void* callback) override;
    bool GetColliderShape(const Object* collider, ColliderShape* shape) override;
    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                std::vector<Collider*>& colliders) override;
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState* state) override;
    Vector3f GetRigidbodyVelocity(const Rigidbody& body) override;
    Vector3f GetGravity() override;
    bool GetRigidbodyIsKinematic(const Rigidbody& body) override;
    // No capsule collider exists: nothing to set.
    void SetCapsuleHeight(Collider& collider, float height) override;
    // The managed Collision seen from the record's receiving side.
    void* CreateCollision(const PhysicsCollisionRecord& record) override;
    int32_t GetColliderMaterial(const Collider& collider) override;
    int32_t GetMeshColliderMesh(const Collider& collider) override;
    // Cooking and the cooked meshes (Physics3D::TriangleMesh and ConvexMesh
    // behind the opaque pointers); matrix is a 3x3 column-major scale matrix.
    void* CookAndCreateMesh(Object* mesh, bool convex, bool inflate, const float* matrix, int flags, float skin) override;
    bool CookMeshToBytes(Object* mesh, bool convex, bool inflate, std::vector<uint8_t>& bytes) override;
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
    void* CreateMeshFromBytes(bool convex, const void* bytes, size_t count) override;
    void FreeBuffer(void* pointer) override;
    // Height fields are not offered: nothing in the system makes one.
    void* CreateHeightField(const void* descriptor) override;
    void ReleaseHeightField(void* heightField) override;
    void SyncTransformsIfAuto() override;
    bool GetAutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool value) override;

    static void CreateModule();
    static void DestroyModule();
};

void RegisterPhysicsModule(ModuleLifecycleCallbacks& callbacks);
