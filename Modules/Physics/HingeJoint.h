// Dorod::HingeJoint (ClassID 59, final): turns about its axis through a
// revolute joint, or through a D6 joint whose twist a spring drives when the
// hinge uses a spring without a motor. Limits are degrees (kept within
// +-177, negated into the joint's radians), the spring pulls towards
// targetPosition and the motor turns at targetVelocity. Main thread.
#pragma once

#include "Modules/Physics/Joint.h"

struct JointLimits
{
    float min = 0.0f, max = 0.0f, bounciness = 0.0f, bounceMinVelocity = 0.2f, contactDistance = 0.0f;
};

struct JointSpring
{
    float spring = 0.0f, damper = 0.0f, targetPosition = 0.0f;
};

struct JointMotor
{
    float targetVelocity = 0.0f, force = 0.0f;
    int32_t freeSpin = 0;
};

// Min and max within +-3.4028233e38 and in order; the rest within
// [0, 3.4028233e38].
void NormalizeJointLimits(JointLimits& limits);

namespace Dorod
{
class HingeJoint final : public Dorod::Joint
{
    DOROD_DECLARE_OBJECT(HingeJoint, Dorod::Joint)
    DOROD_DECLARE_SERIALIZE(HingeJoint)
public:
    HingeJoint(MemLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Create() override;
    void ApplyFrames(int flags) override;

    void SetLimits(const JointLimits& limits);
    void SetUseLimits(bool use);
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    void SetUseSpring(bool use) { m_UseSpring = use; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    bool UsesD6() const { return m_UsesD6; }

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;

private:
    void CreateNativeJoint();
    void ApplySettings();
    void ApplyLimits();
    void ApplyUseLimits();
    void ApplySpring();
    void ApplyUseMotor();
    void ApplyMotor();
    // The limit pair in the joint's radians (for tests and ApplyLimits).
public:
    Physics3D::JointAngularLimitPair ComputeLimitPair() const;

private:
    bool m_UsesD6 = false;
};
} // namespace Dorod
