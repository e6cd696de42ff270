// Joint2D (ClassID 230, abstract): what every 2D joint shares. A joint ties
// the Rigidbody2D on its own game object to a connected Rigidbody2D, or to
// the world's static ground body when none is connected, through at most one
// solver joint. It holds the break thresholds: the manager checks the
// reaction after each step and a joint that exceeds one receives
// "OnJointBreak2D" and is destroyed. Main thread.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Vector2f.h"

class Rigidbody2D;
class rb2Body;
class rb2Joint;
struct rb2JointDef;

class Joint2D : public Behaviour
{
    DOROD_DECLARE_OBJECT(Joint2D, Behaviour)
    DOROD_DECLARE_SERIALIZE(Joint2D)
public:
    Joint2D(MemLabel label, ObjectCreationMode mode);
    // Leaves the manager's breakable list.
    ~Joint2D() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    // Leaves the breakable list on the main thread, before the destructor.
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The kind's solver joint: nothing in the abstract kinds.
    virtual void CreateJoint() {}
    // Destroys the solver joint (forget: the re-creation is not a mere
    // refresh, so saved state such as a hinge's reference angle goes).
    virtual void DestroyJoint(bool forget);
    virtual bool ConnectedBodyIsBodyA() const { return false; }
    virtual bool CanSetConnectedBody() const { return true; }

    // DestroyJoint(forget), then CreateJoint when the game object is active
    // and the joint enabled.
    void ReCreate(bool forget);
    Rigidbody2D* GetConnectedRigidbody() const;
    // Logs "The connected body for the '%s' type cannot be set." when the
    // kind refuses.
    void SetConnectedBody(Rigidbody2D* body);
    // The solver's reaction at the inverse step 1/dt; zero below dt 0.0001
    // or without a solver joint.
    Vector2f GetReactionForce(float dt) const;
    float GetReactionTorque(float dt) const;
    // Whether the reaction for the step dt exceeds a threshold. The torque
    // is compared signed.
    bool ShouldBreak(float dt) const;
    // The own body (created on demand) and the connected one (created on
    // demand), or the ground body without a connected body.
    rb2Body* GetBodyA() const;
    rb2Body* GetBodyB() const;
    rb2Joint* GetSolverJoint() const { return m_Joint; }
    bool IsConfigured() const { return m_Configured; }

    void SetEnableCollision(bool enable);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);

    // Serialized.
    bool m_EnableCollision;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;

protected:
    // Creates the solver joint from def (bodies, collideConnected and user
    // data filled in here); the self-connection warning leaves none.
    void CreateJointFromDef(rb2JointDef& def);
    // Common start of CreateJoint: false when the own or the connected game
    // object is not active.
    bool CanCreateJoint() const;
    void UpdateBreakRegistration();

    rb2Joint* m_Joint = nullptr;
    InstanceID m_LastConnectedBody = kInstanceIDNone;
    bool m_Configured = false;

private:
    void SetJoint2DDefaults();
    void LeaveBreakableList();

    // Mirrors membership of the manager's breakable list, so that a joint
    // whose memory goes on the batch-delete thread never reads that list.
    bool m_InBreakableList = false;
};

// "Cannot create 2D joint on '%s' as it connects to itself.\n"
extern const char* const kJoint2DConnectsToItself;
