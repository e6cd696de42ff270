// Rigidbody2D (ClassID 50): turns its GameObject and the 2D colliders on it
// and below it into one body of the 2D world. It owns at most one solver
// body, keeps the serialized settings and pushes each into the body, and
// supplies the body's mass settings to the solver's mass reset. Main thread.
#pragma once

#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Collider2D;
class rb2Joint;

// The record an animator sends with "OnAnimatorMoveBuiltin": the root's
// motion of the frame; a receiver that used it sets applied.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool applied;
};

// The 2D angle of a rotation: 2 atan2(z, w) after negating both for w < 0.
float QuaternionTo2DAngle(const Quaternionf& rotation);

class Rigidbody2D final : public Dorod::Component, public rb2BodyMassOverride
{
    DOROD_DECLARE_OBJECT(Rigidbody2D, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(Rigidbody2D)
public:
    enum BodyType : int32_t
    {
        kDynamic = 0,
        kKinematic = 1,
        kStatic = 2
    };
    enum Constraint : int32_t
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4
    };

    // The poses the manager's interpolation works on.
    struct MotionState
    {
        Vector3f previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf previousRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f syncedPosition = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf syncedRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f currentPosition = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf currentRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        bool interpolationValid = false;
        bool moveRotationPending = false;
        float savedAngularVelocity = 0.0f;

        // The synced pose becomes the previous and current poses, and
        // interpolation waits for the next step.
        void ResetToSynced();
    };

    Rigidbody2D(MemLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    void CreateBody();
    void DestroyBody();
    rb2Body* GetBody() const { return m_Body; }

    Vector2f GetPosition();
    void SetPosition(const Vector2f& position);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocityDegrees() const;
    void SetMass(float mass);
    float GetMass() const override { return m_Mass; }
    void SetGravityScale(float scale);
    void SetBodyType(int32_t type, bool force = false);
    int32_t GetBodyType() const { return m_BodyType; }
    void SetSleepMode(int32_t mode);
    void SetAsleep(bool asleep);
    bool IsSleeping() const;
    void AddForce(const Vector2f& force, int32_t mode);
    void MovePosition(const Vector2f& position);
    void MoveRotation(float degrees);
    void RestoreAngularVelocity();
    void ResetNonFiniteBody();
    // Every joint component whose solver joint is on this body re-creates
    // it, or destroys it (forget: see Joint2D::DestroyJoint).
    void RecreateConnectedJoints();
    void DestroyConnectedJoints(bool forget);
    void RefreshColliderFilters();
    // The attached colliders' default material; each re-applies the material
    // it resolves to.
    void SetMaterial(PPtr<Object> material);
    void UpdateConstraints(bool destroyOnly);
    void FindParentBody(const Rigidbody2D* excluded);
    void UpdateChildBodyLinks(const Rigidbody2D* excluded);
    // The colliders whose fixtures sit on the body, sorted by instance ID so
    // that the order repeats between runs; returns the number appended.
    size_t GetAttachedColliders(std::vector<Collider2D*>& out) const;
    // Moves the body by the animator's root motion of the frame and marks
    // the record applied; an applied record and a static body are ignored.
    void ApplyRootMotion(RootMotionData& record);

    rb2Joint* GetFreezeJointX() const { return m_FreezeX; }
    rb2Joint* GetFreezeJointY() const { return m_FreezeY; }
    Rigidbody2D* GetParentBody() const { return m_ParentBody; }
    MotionState& GetMotionState() { return m_MotionState; }

    // rb2BodyMassOverride.
    bool UsesAutoMass() const override { return m_UseAutoMass; }
    void SetAutoMass(float mass) override { m_Mass = mass; }
    bool GetExplicitInertia(float* inertia) const override
    {
        (void)inertia;
        return false;
    }
    bool GetExplicitCenterOfMass(rb2Vec2* center) const override
    {
        (void)center;
        return false;
    }
    void ApplyBodyConstraints(rb2Body* body, bool skipJoints) override;

    // Serialized.
    int32_t m_BodyType;
    bool m_Simulated;
    bool m_UseFullKinematicContacts;
    bool m_UseAutoMass;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    PPtr<Object> m_Material;
    int32_t m_Interpolate;
    int32_t m_SleepingMode;
    int32_t m_CollisionDetection;
    int32_t m_Constraints;

    // The manager's depth list this body sits in, or -1.
    int32_t m_DepthList = -1;

private:
    void SetDefaults();
    void AttachCollidersInChildren();

    rb2Body* m_Body = nullptr;
    rb2Joint* m_FreezeX = nullptr;
    rb2Joint* m_FreezeY = nullptr;
    Rigidbody2D* m_ParentBody = nullptr;
    MotionState m_MotionState;
};

// The body a collider on gameObject attaches to: its own active Rigidbody2D
// or the nearest ancestor's, skipping excluded; null for none.
Rigidbody2D* FindAttachedRigidbody2D(GameObject& gameObject, const Rigidbody2D* excluded);
