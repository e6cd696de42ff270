// Dorod::Joint (ClassID 57, abstract): joins the Rigidbody of its game object
// to another Rigidbody, or to the world when none is connected, through one
// joint of the simulating world. The anchor and axis live in the game
// object's space; with an auto-configured connected anchor the other side
// follows the anchor's world position. Settings are stored first and pushed
// into the joint while it exists; a broken joint is left alone (the physics
// manager destroys it after "OnJointBreak"). A joint on a game object without
// a Rigidbody logs an error and makes no joint. Main thread.
#pragma once

#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class Rigidbody;

namespace Dorod
{
class Joint : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Joint, Dorod::Component)
public:
    Joint(MemLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool value);
    // The anchor in world space, and the unit axis and a unit normal to it.
    virtual void GetWorldFrame(Vector3f* anchor, Vector3f* axis, Vector3f* normal);
    virtual void Create() = 0;
    virtual void ApplyFrames(int flags) = 0;

    void SetConnectedBody(InstanceID body);
    Rigidbody* GetConnectedBody() const;
    InstanceID GetConnectedBodyID() const { return m_ConnectedBody.GetInstanceID(); }
    void SetEnablePreprocessing(bool value);
    void SetMassScale(float scale);
    void SetConnectedMassScale(float scale);
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    void GetConstraintForce(Vector3f* force, Vector3f* torque) const;
    // The connected anchor in world space (updating the stored one when auto).
    Vector3f ComputeConnectedAnchor(bool autoConfigure);
    void SetupFrames(int flags);
    void ReleaseJoint();
    Physics3D::Joint* GetNativeJoint() const { return m_Joint; }
    bool IsLive() const { return m_Joint != nullptr && !m_Joint->isBroken(); }

    template<class TransferFunction>
    void TransferJointHead(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferJointTail(TransferFunction& transfer);

    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    bool m_FramesDirty = true;
    float m_BreakForce = 3.4028235e38f;
    float m_BreakTorque = 3.4028235e38f;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    float m_MassScale = 1.0f;
    float m_ConnectedMassScale = 1.0f;
    PPtr<Rigidbody> m_ConnectedBody;

protected:
    // The own body's actor (made when needed), null (logged once) without a body.
    Physics3D::Actor* OwnActor(bool logMissing);
    Physics3D::Actor* ConnectedActor();
    void Configure();
    void WakeActors();

    Physics3D::Joint* m_Joint = nullptr;
};
} // namespace Dorod
