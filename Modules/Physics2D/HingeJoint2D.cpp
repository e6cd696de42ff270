/*
 * Describes a hinge to the solver as a revolute joint and keeps a live one in step with the stored
 * settings. Motor and limits are stored clamped and in degrees, and are converted to radians only
 * where they are handed to the solver. Setters update the stored value first and then the live
 * joint if there is one, so a setting made without a joint takes effect at the next CreateJoint.
 * DestroyJoint and CreateJoint work as a pair: the first saves the reference angle of the joint it
 * removes, the second reuses it.
 */
#include "Modules/Physics2D/HingeJoint2D.h"

#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(HingeJoint2D)

namespace
{
// Pi / 180, so 90 degrees become about 1.5708 radians.
constexpr float kHingeDegreesToRadians = 0.017453292f;
constexpr float kHingeLimit = 1000000.0f;

float ClampHingeValue(float value, float low, float high)
{
    // NaN is handled first because comparisons with it are false and a clamp could let it through.
    // Its replacement, 0, lies inside each range used in this code; an infinity goes to the nearer
    // bound.
    return std::isnan(value) ? 0.0f : Clamp(value, low, high);
}

// The stored forms of the motor and the limits.
struct StoredJointMotor2D
{
    // A reference, so reading through the wrapper writes straight into the joint's own member. The
    // wrapper must not outlive that member.
    JointMotor2D& value;
    static const char* GetTypeString() { return "JointMotor2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(value.m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct StoredJointAngleLimits2D
{
    JointAngleLimits2D& value;
    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(value.m_UpperAngle, "m_UpperAngle");
    }
};
} // namespace

HingeJoint2D::HingeJoint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The two use flags have no initializer in the class, so this call gives them their first
    // values.
    SetHingeDefaults();
}

void HingeJoint2D::SetHingeDefaults()
{
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    SetHingeDefaults();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.m_MotorSpeed = ClampHingeValue(m_Motor.m_MotorSpeed, -kHingeLimit, kHingeLimit);
    m_Motor.m_MaximumMotorForce = ClampHingeValue(m_Motor.m_MaximumMotorForce, 0.0f, kHingeLimit);
    // Each angle is clamped on its own and the pair may stay in reverse order; it is sorted only
    // when passed to the solver.
    m_AngleLimits.m_LowerAngle = ClampHingeValue(m_AngleLimits.m_LowerAngle, -kHingeLimit, kHingeLimit);
    m_AngleLimits.m_UpperAngle = ClampHingeValue(m_AngleLimits.m_UpperAngle, -kHingeLimit, kHingeLimit);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    const rb2Body* bodyA = GetBodyA();
    const rb2Body* bodyB = GetBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    rb2RevoluteJointDef def;
    GetLocalAnchors(def.localAnchorA, def.localAnchorB);
    // The limits count from this angle. With A at 10 and B at 30 degrees the first creation
    // measures 20 (about 0.349 radians). If B has turned to 50 when the joint is merely refreshed,
    // the saved 20 is used again; measuring anew would give 40 and shift the allowed range by 20
    // degrees.
    def.referenceAngle = m_ReferenceAngleValid ? m_ReferenceAngle : bodyB->GetAngle() - bodyA->GetAngle();
    def.enableLimit = m_UseLimits;
    // Sorted here so that reversed input still gives a valid range: lower 90 and upper 0 reach the
    // solver as 0 and about 1.5708.
    def.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians;
    def.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians;
    def.enableMotor = m_UseMotor;
    // Speed and torque are filled in even with the motor off, so SetUseMotor can later switch it
    // on by the flag alone.
    def.motorSpeed = m_Motor.m_MotorSpeed * kHingeDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    CreateJointFromDef(def);
}

void HingeJoint2D::DestroyJoint(bool forget)
{
    // The angle has to be read before the base call, which clears m_Joint. Without a live joint
    // and without forget, an angle saved earlier stays valid, so destroying twice in a row loses
    // nothing.
    if (forget)
        m_ReferenceAngleValid = false;
    else if (m_Joint != nullptr)
    {
        m_ReferenceAngle = static_cast<rb2RevoluteJoint*>(m_Joint)->GetReferenceAngle();
        m_ReferenceAngleValid = true;
    }
    Super::DestroyJoint(forget);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor.m_MotorSpeed = ClampHingeValue(motor.m_MotorSpeed, -kHingeLimit, kHingeLimit);
    m_Motor.m_MaximumMotorForce = ClampHingeValue(motor.m_MaximumMotorForce, 0.0f, kHingeLimit);
    m_UseMotor = true;
    // The cast relies on CreateJoint building m_Joint from an rb2RevoluteJointDef and nothing
    // else.
    if (rb2RevoluteJoint* joint = static_cast<rb2RevoluteJoint*>(m_Joint))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kHingeDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits.m_LowerAngle = ClampHingeValue(limits.m_LowerAngle, -kHingeLimit, kHingeLimit);
    m_AngleLimits.m_UpperAngle = ClampHingeValue(limits.m_UpperAngle, -kHingeLimit, kHingeLimit);
    m_UseLimits = true;
    if (rb2RevoluteJoint* joint = static_cast<rb2RevoluteJoint*>(m_Joint))
    {
        joint->EnableLimit(true);
        joint->SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians,
                         std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians);
    }
}

void HingeJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_Joint != nullptr)
        static_cast<rb2RevoluteJoint*>(m_Joint)->EnableMotor(use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint != nullptr)
        static_cast<rb2RevoluteJoint*>(m_Joint)->EnableLimit(use);
}

void HingeJoint2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if ((awakeMode & 16) == 0)
        return;
    // SetMotor and SetLimits switch their feature on, so the loaded flags are kept aside and put
    // back afterwards. Without this, a hinge loaded with m_UseMotor false would end up with its
    // motor running.
    const bool useMotor = m_UseMotor, useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        // The bool takes less than an aligned unit, so the stream is padded before the floats that
        // follow. The order of these transfers and their alignment is part of the stored layout.
        transfer.Align();
        StoredJointMotor2D motor{m_Motor};
        transfer.Transfer(motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        StoredJointAngleLimits2D limits{m_AngleLimits};
        transfer.Transfer(limits, "m_AngleLimits");
    }
}
DOROD_IMPLEMENT_SERIALIZE(HingeJoint2D)
template void HingeJoint2D::Transfer(JSONObjectReader& transfer);

void RegisterClass_HingeJoint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<HingeJoint2D>(233, "HingeJoint2D", "", false, true);
    RegisterEngineClass(desc);
}
