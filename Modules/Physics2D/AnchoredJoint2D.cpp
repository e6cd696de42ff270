/*
 * Holds the two anchor points of a joint and turns them into the body-frame points the solver
 * works with. Values enter through the setters, which refuse numbers that are not finite, or
 * through Transfer, whose result CheckConsistency can repair. GetLocalAnchors scales them and,
 * when automatic configuration is on and still open, also writes m_ConnectedAnchor, so it is more
 * than a getter. Both bodies must exist for the connected anchor to be derived in the connected
 * body's frame.
 */
#include "Modules/Physics2D/AnchoredJoint2D.h"

#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(AnchoredJoint2D)

namespace
{
// One bad component drops the whole point: (NaN, 2) becomes (0, 0), not (0, 2).
Vector2f FiniteAnchor(const Vector2f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) ? p : Vector2f(0.0f, 0.0f);
}

Vector2f AnchoredJointLossyScale(const Dorod::Component* component)
{
    Transform* transform = component != nullptr && component->GetGameObjectPtr() != nullptr
                               ? component->GetGameObject().QueryTransform()
                               : nullptr;
    if (transform == nullptr)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetLossyScale();
    return Vector2f(scale.x, scale.y);
}
} // namespace

AnchoredJoint2D::AnchoredJoint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_AutoConfigureConnectedAnchor(true), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = true;
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Anchor = FiniteAnchor(m_Anchor);
    m_ConnectedAnchor = FiniteAnchor(m_ConnectedAnchor);
}

namespace
{
// An anchor that is not finite makes the joint's constraint one; it is
// refused as the stored form's check refuses it.
bool RefuseNonFiniteAnchor(const AnchoredJoint2D& joint, const char* operation, const Vector2f& anchor)
{
    if (std::isfinite(anchor.x) && std::isfinite(anchor.y))
        return false;
    core::string message = Format("AnchoredJoint2D.%s was given a value that is not finite; it is ignored.", operation);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, joint.GetInstanceID());
    return true;
}
} // namespace

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    if (RefuseNonFiniteAnchor(*this, "anchor", anchor))
        return;
    m_Anchor = anchor;
    // A live joint took its anchors when it was made, so a new one is needed to use the new point.
    // Without a joint the value just waits for the next creation.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    if (RefuseNonFiniteAnchor(*this, "connectedAnchor", anchor))
        return;
    // GetLocalAnchors uses this value only if automatic configuration is off or m_Configured is
    // set; otherwise it derives the anchor again and overwrites it.
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

// Example of configuring: body A lies unrotated at (2, 0) with scale 2 and anchor (1, 0), so
// anchorA is (2, 0) and the world point (4, 0). With body B unrotated at (1, 0) and scale (3, 1),
// anchorB is (3, 0) and m_ConnectedAnchor is stored as (1, 0).
void AnchoredJoint2D::GetLocalAnchors(rb2Vec2& anchorA, rb2Vec2& anchorB)
{
    const Vector2f scaleA = AnchoredJointLossyScale(this);
    anchorA = rb2Vec2(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    Rigidbody2D* connected = GetConnectedRigidbody();
    // Without a connected body the anchor is a world position, which no scale may change.
    const Vector2f scaleB = connected != nullptr ? AnchoredJointLossyScale(connected) : Vector2f(1.0f, 1.0f);
    const rb2Body* bodyA = GetBodyA();
    if (!m_AutoConfigureConnectedAnchor || m_Configured || bodyA == nullptr)
    {
        anchorB = rb2Vec2(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
        return;
    }
    const rb2Vec2 world = bodyA->GetWorldPoint(anchorA);
    const rb2Body* bodyB = connected != nullptr ? GetBodyB() : nullptr;
    if (bodyB == nullptr)
    {
        anchorB = world;
        m_ConnectedAnchor = Vector2f(world.x, world.y);
        return;
    }
    anchorB = bodyB->GetLocalPoint(world);
    // The scale is divided out because the branch above multiplies it in again on later calls. An
    // axis with scale 0 stores 0, since dividing would give an infinite or NaN anchor.
    m_ConnectedAnchor = Vector2f(scaleB.x != 0.0f ? anchorB.x / scaleB.x : 0.0f, scaleB.y != 0.0f ? anchorB.y / scaleB.y : 0.0f);
}

// Expects anchors as GetLocalAnchors returns them, already scaled. World points (0, 0) and (3, 4)
// give 5; a missing body gives 0.
float AnchoredJoint2D::GetAnchorDistance(const rb2Vec2& anchorA, const rb2Vec2& anchorB) const
{
    const rb2Body* bodyA = GetBodyA();
    const rb2Body* bodyB = GetBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return 0.0f;
    const rb2Vec2 a = bodyA->GetWorldPoint(anchorA), b = bodyB->GetWorldPoint(anchorB);
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        // Data of version 3 or older turns automatic configuration off whatever was read above, so
        // its stored connected anchor is kept.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            if (transfer.IsVersionAtMost(3))
                m_AutoConfigureConnectedAnchor = false;
    }
}
DOROD_IMPLEMENT_SERIALIZE(AnchoredJoint2D)
template void AnchoredJoint2D::Transfer(JSONObjectReader& transfer);

void RegisterClass_AnchoredJoint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnchoredJoint2D>(229, "AnchoredJoint2D", "", true);
    RegisterEngineClass(desc);
}
