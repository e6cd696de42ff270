// Rigidbody (ClassID 54): makes a game object a simulated 3D body. It owns
// one dynamic actor of the simulating world; every enabled collider on its
// game object or below it, up to the next active body, puts its shape on
// that actor. It holds the mass, damping, gravity, kinematic, interpolation,
// constraint and collision-detection settings and applies them to the actor.
// Main thread.
#pragma once

#include <vector>

#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Transform;
class MeshCollider;

class Rigidbody final : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Rigidbody, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(Rigidbody)
public:
    Rigidbody(MemLabel label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    void MessageMaskChanged(uint32_t newMask) override;
    void Deactivate(int deactivateMode) override;

    enum Constraints : int32_t
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezeRotation = 112
    };

    void Create(bool addToScene);
    void ReleaseActor(bool recreateColliders);
    void UpdateMassDistribution();
    void ApplyConstraints();

    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetConstraints(int32_t constraints);
    // Switching rebuilds the non-convex mesh colliders that depend on it.
    void SetIsKinematic(bool kinematic);
    // The non-convex mesh colliders whose shape depends on this body being
    // kinematic.
    void AddNonConvexMeshCollider(MeshCollider& collider);
    void RemoveNonConvexMeshCollider(MeshCollider& collider);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool gravity);
    void SetCollisionDetectionMode(int32_t mode);
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetCenterOfMass(const Vector3f& center);
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetInterpolation(uint8_t mode);

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    void AddForce(const Vector3f& force, int32_t mode);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    bool IsSleeping() const;
    void WakeUp();

    // transform: the body's own (null: looked up).
    void SyncTransformToActor(bool alsoSetPose, Transform* transform = nullptr);
    void PushTransformToActor();
    void UpdateInterpolationRecord();
    // Root motion from an animator: delta position, target rotation, gravity weight.
    void ApplyRootMotion(const Vector3f& delta, const Quaternionf& target, float gravityWeight);

    Physics3D::Actor* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    bool GetKinematicPosePushed() const { return m_KinematicPosePushed; }

    // Interpolation record.
    struct InterpolationRecord
    {
        Vector3f lastPosition = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf lastRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        bool reset = true;
        bool linked = false;
    };
    InterpolationRecord* GetInterpolationRecord() { return m_HasInterpolation ? &m_Interpolation : nullptr; }
    int32_t m_DepthBucket = -1;

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;

private:
    std::vector<MeshCollider*> m_NonConvexColliders;
    Physics3D::Actor* m_Actor = nullptr;
    bool m_InScene = false;
    bool m_ImplicitTensor = true;
    bool m_ImplicitCenterOfMass = true;
    int32_t m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    bool m_KinematicPosePushed = false;
    bool m_HasInterpolation = false;
    InterpolationRecord m_Interpolation;
    Vector3f m_StoredCenterOfMass = Vector3f(0.0f, 0.0f, 0.0f);
};
