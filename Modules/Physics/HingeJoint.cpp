/*
 * Pushes a hinge's stored limits, spring and motor into a native joint. Create chooses the joint
 * kind, has CreateNativeJoint replace the old joint, sends the settings through ApplySettings,
 * restores the frames and ends with Configure. The Apply methods for single settings do nothing
 * unless the joint is live. SetLimits and SetUseLimits update a live joint at once, while the
 * spring and motor setters only store, so their values and the choice of joint kind take effect at
 * the next Create. Angles change sign and go from degrees to radians on the way in.
 */
#include "Modules/Physics/HingeJoint.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
// Just below the largest float, so a clamped infinity becomes an ordinary finite number.
constexpr float kHingeLargest = 3.4028233e38f;
constexpr float kHingeDegrees = float(M_PI / 180.0);

// NaN needs its own case because std::clamp would hand it back unchanged. Each range used in this
// file contains 0, so the substitute is valid everywhere.
float HingeClamp(float value, float low, float high)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, low, high);
}

// Holds a reference, so reading through the wrapper writes straight into the joint's member. The
// quoted names are the stored keys and must stay as they are for existing data to load.
struct StoredJointSpring
{
    JointSpring& value;
    static const char* GetTypeString() { return "JointSpring"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.spring, "spring");
        transfer.Transfer(value.damper, "damper");
        transfer.Transfer(value.targetPosition, "targetPosition");
    }
};

struct StoredJointMotor
{
    JointMotor& value;
    static const char* GetTypeString() { return "JointMotor"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.targetVelocity, "targetVelocity");
        transfer.Transfer(value.force, "force");
        transfer.Transfer(value.freeSpin, "freeSpin");
    }
};

// Works like the two wrappers above, with an extra step for data in the older layout.
struct StoredJointLimits
{
    JointLimits& value;
    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.min, "min");
        transfer.Transfer(value.max, "max");
        transfer.Transfer(value.bounciness, "bounciness");
        // DidReadLastProperty speaks of the transfer just before it, so nothing may come between
        // this test and bounciness.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // The older layout kept a bounce per side.
            if (!transfer.DidReadLastProperty())
            {
                // The larger side wins: 0.2 and 0.5 load as 0.5. If neither is found, the zeros
                // stand.
                float minBounce = 0.0f, maxBounce = 0.0f;
                transfer.Transfer(minBounce, "minBounce");
                transfer.Transfer(maxBounce, "maxBounce");
                value.bounciness = std::max(minBounce, maxBounce);
            }
        }
        transfer.Transfer(value.bounceMinVelocity, "bounceMinVelocity");
        transfer.Transfer(value.contactDistance, "contactDistance");
    }
};
} // namespace

// Clamping comes before the comparison, so NaN has already become 0 and the order test is
// meaningful. A min of 90 with a max of -45 ends up as -45 and 90.
void NormalizeJointLimits(JointLimits& limits)
{
    limits.min = HingeClamp(limits.min, -kHingeLargest, kHingeLargest);
    limits.max = HingeClamp(limits.max, -kHingeLargest, kHingeLargest);
    if (limits.max < limits.min)
        std::swap(limits.min, limits.max);
    limits.bounciness = HingeClamp(limits.bounciness, 0.0f, kHingeLargest);
    limits.bounceMinVelocity = HingeClamp(limits.bounceMinVelocity, 0.0f, kHingeLargest);
    limits.contactDistance = HingeClamp(limits.contactDistance, 0.0f, kHingeLargest);
}

namespace Dorod
{
DOROD_IMPLEMENT_OBJECT(HingeJoint)

HingeJoint::HingeJoint(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// The order of the calls is the layout of binary data, so fields can't be moved freely. Each Align
// pads after one or more bools, so that the next field starts on an aligned offset. A JSON
// transfer leaves out the base class's fields.
template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    // Stands ahead of the early return because it is the one object reference this method
    // transfers itself, and a remap pass needs nothing else.
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Axis, "m_Axis");
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_UseSpring, "m_UseSpring");
        transfer.Align();
        StoredJointSpring spring{m_Spring};
        transfer.Transfer(spring, "m_Spring");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        StoredJointMotor motor{m_Motor};
        transfer.Transfer(motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        StoredJointLimits limits{m_Limits};
        transfer.Transfer(limits, "m_Limits");
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
        transfer.Transfer(m_EnableCollision, "m_EnableCollision");
        transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
        transfer.Align();
        transfer.Transfer(m_MassScale, "m_MassScale");
        transfer.Transfer(m_ConnectedMassScale, "m_ConnectedMassScale");
    }
}
DOROD_IMPLEMENT_SERIALIZE(HingeJoint)
template void HingeJoint::Transfer(JSONObjectReader& transfer);

// Limits may stay far beyond a full turn here; the cut to 177 degrees happens on a copy in
// ComputeLimitPair, so the stored values survive.
void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.targetVelocity = HingeClamp(m_Motor.targetVelocity, -kHingeLargest, kHingeLargest);
    m_Motor.force = HingeClamp(m_Motor.force, 0.0f, kHingeLargest);
    m_Spring.spring = HingeClamp(m_Spring.spring, 0.0f, kHingeLargest);
    m_Spring.damper = HingeClamp(m_Spring.damper, 0.0f, kHingeLargest);
    m_Spring.targetPosition = HingeClamp(m_Spring.targetPosition, -180.0f, 180.0f);
    NormalizeJointLimits(m_Limits);
}

// Negation swaps the ends: a min of -30 and a max of 90 give upper 0.5236 and lower -1.5708, a
// range of 2.0944. It relies on min not exceeding max, as NormalizeJointLimits ensures; otherwise
// the range would be negative and the clamp below would get reversed bounds.
Physics3D::JointAngularLimitPair HingeJoint::ComputeLimitPair() const
{
    const float min = -std::clamp(m_Limits.min, -177.0f, 177.0f) * kHingeDegrees;
    const float max = -std::clamp(m_Limits.max, -177.0f, 177.0f) * kHingeDegrees;
    Physics3D::JointAngularLimitPair pair;
    pair.upper = min;
    pair.lower = max;
    const float range = pair.upper - pair.lower;
    float contact = m_Limits.contactDistance > 0.0f ? std::clamp(m_Limits.contactDistance * kHingeDegrees, 0.0f, range)
                                                    : std::min(0.49f * range, 0.1f);
    // The floor applies to both branches: 10 degrees is 0.1745 and rises to 0.2, while 30 degrees
    // stays 0.5236 if the range allows it. A contactDistance of 0 gives at most 0.1, so it ends at
    // 0.2 too.
    contact = std::max(contact, 0.2f);
    // Bounce overrides even an explicit contactDistance. This has to follow the floor, which would
    // raise the tiny value back to 0.2.
    if (m_Limits.bounciness > 0.0f)
        contact = 1e-5f;
    pair.contactDistance = contact;
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    pair.stiffness = 0.0f;
    pair.damping = 0.0f;
    return pair;
}

// Leaves m_Joint null when there is no scene or no actor of its own; Create checks for that.
void HingeJoint::CreateNativeJoint()
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    Physics3D::Actor* old0 = nullptr;
    Physics3D::Actor* old1 = nullptr;
    if (m_Joint != nullptr)
    {
        // The old actors are noted before the release, since the joint can't be asked afterwards.
        // They are only compared below, not used.
        m_Joint->getActors(&old0, &old1);
        if (scene != nullptr)
            scene->ReleaseJoint(m_Joint);
        m_Joint = nullptr;
    }
    Physics3D::Actor* a0 = OwnActor(true);
    Physics3D::Actor* a1 = ConnectedActor();
    if (scene == nullptr || a0 == nullptr)
        return;
    // Only the first actor is required; a null second one is passed on. The identity poses are
    // placeholders until Create writes the frames.
    m_Joint = m_UsesD6 ? scene->CreateD6Joint(a0, Physics3D::Pose{}, a1, Physics3D::Pose{})
                       : scene->CreateRevoluteJoint(a0, Physics3D::Pose{}, a1, Physics3D::Pose{});
    if (m_Joint == nullptr)
        return;
    if (m_UsesD6)
        m_Joint->setTwistMotion(m_UseLimits ? Physics3D::kD6Limited : Physics3D::kD6Free);
    // A first creation marks the frames dirty, because old0 is still null. Rebuilding between the
    // same two actors leaves the mark alone, so frames carried over by Create can stay in use.
    if (a0 != old0 || a1 != old1)
        m_FramesDirty = true;
    WakeActors();
}

void HingeJoint::Create()
{
    // A motor beats a spring: spring alone gives the D6 joint, while both together or neither give
    // the revolute one.
    m_UsesD6 = !m_UseMotor && m_UseSpring;
    // Must be read before CreateNativeJoint releases the old joint, or its frames would be lost.
    const Physics3D::Pose frame0 = m_Joint != nullptr ? m_Joint->getLocalPose(0) : Physics3D::Pose{};
    const Physics3D::Pose frame1 = m_Joint != nullptr ? m_Joint->getLocalPose(1) : Physics3D::Pose{};
    CreateNativeJoint();
    if (m_Joint == nullptr)
        return;
    ApplySettings();
    m_Joint->setLocalPose(0, frame0);
    m_Joint->setLocalPose(1, frame1);
    WakeActors();
    Configure();
}

// Create has just set m_UsesD6, so spring and motor exclude each other here. A revolute joint gets
// its motor values even with the motor off, but the drive is then not switched on.
void HingeJoint::ApplySettings()
{
    ApplyUseLimits();
    if (m_UseLimits)
        ApplyLimits();
    if (m_UsesD6)
        ApplySpring();
    if (m_UseMotor)
        ApplyUseMotor();
    if (!m_UsesD6)
        ApplyMotor();
}

void HingeJoint::ApplyLimits()
{
    if (!IsLive())
        return;
    const Physics3D::JointAngularLimitPair pair = ComputeLimitPair();
    if (m_UsesD6)
    {
        // Equal limits leave no room to turn, so the twist is locked: 30 and 30 both become
        // -0.5236.
        m_Joint->setTwistMotion(pair.upper != pair.lower ? Physics3D::kD6Limited : Physics3D::kD6Locked);
        m_Joint->setTwistLimit(pair);
    }
    else
        m_Joint->setLimit(pair);
    WakeActors();
}

// A revolute joint has a flag for its limit. A D6 joint has its twist motion changed instead, and
// switching limits off frees it.
void HingeJoint::ApplyUseLimits()
{
    if (!IsLive())
        return;
    if (m_UsesD6)
    {
        if (m_UseLimits)
        {
            const Physics3D::JointAngularLimitPair pair = ComputeLimitPair();
            m_Joint->setTwistMotion(pair.upper != pair.lower ? Physics3D::kD6Limited : Physics3D::kD6Locked);
        }
        else
            m_Joint->setTwistMotion(Physics3D::kD6Free);
    }
    else
        m_Joint->setRevoluteJointFlag(Physics3D::kRevoluteLimitEnabled, m_UseLimits);
    WakeActors();
}

void HingeJoint::ApplySpring()
{
    if (!IsLive() || !m_UsesD6)
        return;
    Physics3D::D6JointDrive drive;
    drive.stiffness = m_Spring.spring;
    drive.damping = m_Spring.damper;
    // The largest float leaves the spring's force practically unlimited.
    drive.forceLimit = 3.4028235e38f;
    m_Joint->setTwistDrive(drive);
    // A quaternion holds half the angle, here about the x axis. A target of 90 degrees gives half
    // = -0.7854 and the rotation (-0.7071, 0, 0, 0.7071).
    const float half = -m_Spring.targetPosition * kHingeDegrees * 0.5f;
    m_Joint->setDrivePosition(Physics3D::Pose{Physics3D::Vec3{}, Physics3D::Quat{std::sin(half), 0.0f, 0.0f, std::cos(half)}});
    WakeActors();
}

void HingeJoint::ApplyUseMotor()
{
    if (!IsLive() || m_UsesD6)
        return;
    m_Joint->setRevoluteJointFlag(Physics3D::kRevoluteDriveEnabled, m_UseMotor);
    WakeActors();
}

void HingeJoint::ApplyMotor()
{
    if (!IsLive() || m_UsesD6)
        return;
    // 90 degrees per second becomes -1.5708 radians per second, with the same sign change as the
    // limits, so both agree on direction.
    m_Joint->setDriveVelocity(-m_Motor.targetVelocity * kHingeDegrees);
    m_Joint->setDriveForceLimit(m_Motor.force);
    m_Joint->setRevoluteJointFlag(Physics3D::kRevoluteDriveFreeSpin, m_Motor.freeSpin != 0);
    WakeActors();
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    NormalizeJointLimits(m_Limits);
    if (IsLive())
    {
        // The order matters for a D6 joint: ApplyLimits sets the twist to limited or locked even
        // when limits are off, and ApplyUseLimits then frees it again.
        ApplyLimits();
        ApplyUseLimits();
    }
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (IsLive())
        ApplyUseLimits();
}

void HingeJoint::ApplyFrames(int flags)
{
    // The null test goes first because GetGameObject is called right after it. An inactive object
    // or a joint that isn't live skips the frame setup.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && IsLive())
        SetupFrames(flags);
}
} // namespace Dorod

void RegisterClass_HingeJoint()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Dorod::HingeJoint>(59, "HingeJoint", "Dorod", false, true);
    RegisterEngineClass(desc);
}
