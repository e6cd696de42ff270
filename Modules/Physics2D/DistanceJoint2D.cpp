/*
 * Keeps the anchors of two bodies at a set distance, or within it. CreateJoint makes a rope joint
 * when m_MaxDistanceOnly is set and a distance joint otherwise, measuring the length first if it
 * is to be configured automatically. Later distance changes go into the live joint, whose own type
 * decides the cast. Values pass through ClampJointDistance before they reach the solver from
 * SetDistance or from automatic configuration.
 */
#include "Modules/Physics2D/DistanceJoint2D.h"

#include "Modules/Physics2D/Solver/rb2DistanceJoint.h"
#include "Modules/Physics2D/Solver/rb2RopeJoint.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <cmath>

DOROD_IMPLEMENT_OBJECT(DistanceJoint2D)

namespace
{
float ClampJointDistance(float distance)
{
    return std::isnan(distance) ? DistanceJoint2D::kMinDistance
                                : Clamp(distance, DistanceJoint2D::kMinDistance, DistanceJoint2D::kMaxDistance);
}
} // namespace

DistanceJoint2D::DistanceJoint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_AutoConfigureDistance(true), m_Distance(1.0f), m_MaxDistanceOnly(false)
{
    m_AutoConfigureConnectedAnchor = false;
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    // Set after Super::Reset, so it holds whatever value the base class gives the flag.
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointDistance(m_Distance);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    rb2Vec2 anchorA, anchorB;
    GetLocalAnchors(anchorA, anchorB);
    // Measures until the joint counts as configured; after that a re-created joint keeps the
    // stored distance. If the anchors are 5 apart and m_Distance is 1, the first creation stores
    // 5.
    if (m_AutoConfigureDistance && !m_Configured)
        m_Distance = ClampJointDistance(GetAnchorDistance(anchorA, anchorB));
    if (m_MaxDistanceOnly)
    {
        rb2RopeJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        // A rope joint limits the length from above and lets the bodies come closer.
        def.maxLength = m_Distance;
        CreateJointFromDef(def);
    }
    else
    {
        rb2DistanceJointDef def;
        def.localAnchorA = anchorA;
        def.localAnchorB = anchorB;
        def.length = m_Distance;
        // A frequency of zero makes the solver's distance joint rigid instead of springy, so the
        // damping ratio has no effect.
        def.frequencyHz = 0.0f;
        def.dampingRatio = 1.0f;
        CreateJointFromDef(def);
    }
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJointDistance(distance);
    if (m_Joint == nullptr)
        return;
    // Asks the joint for its type and not m_MaxDistanceOnly: the flag may have changed since the
    // joint was made, and the cast would then be wrong.
    if (m_Joint->GetType() == e_ropeJoint)
        static_cast<rb2RopeJoint*>(m_Joint)->SetMaxLength(m_Distance);
    else
        static_cast<rb2DistanceJoint*>(m_Joint)->SetLength(m_Distance);
}

void DistanceJoint2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Pushes the loaded distance into a live joint without re-creating it; with no joint it just
    // clamps the field.
    if ((awakeMode & 16) != 0)
        SetDistance(m_Distance);
}

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
        transfer.Align();
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
        transfer.Align();
        // For data of version 3 or below the flag is turned off after reading, so the stored
        // distance stands and is not measured anew.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            if (transfer.IsVersionAtMost(3))
                m_AutoConfigureDistance = false;
    }
}
DOROD_IMPLEMENT_SERIALIZE(DistanceJoint2D)
template void DistanceJoint2D::Transfer(JSONObjectReader& transfer);

void RegisterClass_DistanceJoint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<DistanceJoint2D>(232, "DistanceJoint2D", "", false, true);
    RegisterEngineClass(desc);
}
