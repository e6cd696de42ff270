// HingeJoint2D (ClassID 233): the two anchors pinned together, the bodies
// free to turn about them, with an optional motor and angle limits (both in
// degrees here, radians in the solver). The reference angle is measured when
// the connected body changes and kept across other re-creations, so that the
// limits keep their meaning. Main thread.
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;           // degrees per second
    float m_MaximumMotorForce = 10000.0f;
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f; // degrees
    float m_UpperAngle = 359.0f;
};

class HingeJoint2D final : public AnchoredJoint2D
{
    DOROD_DECLARE_OBJECT(HingeJoint2D, AnchoredJoint2D)
    DOROD_DECLARE_SERIALIZE(HingeJoint2D)
public:
    HingeJoint2D(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CreateJoint() override;
    void DestroyJoint(bool forget) override;

    // Store (clamped) and switch on; a live joint follows.
    void SetMotor(const JointMotor2D& motor);
    void SetLimits(const JointAngleLimits2D& limits);
    void SetUseMotor(bool use);
    void SetUseLimits(bool use);

    bool HasSavedReferenceAngle() const { return m_ReferenceAngleValid; }
    float GetSavedReferenceAngle() const { return m_ReferenceAngle; }

    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;

private:
    void SetHingeDefaults();

    float m_ReferenceAngle = 0.0f;
    bool m_ReferenceAngleValid = false;
};
