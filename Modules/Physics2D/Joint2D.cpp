/*
 * Controls when a joint component has a solver joint and when the manager watches it for breaking.
 * Most changes go through ReCreate, which calls the virtual DestroyJoint and then CreateJoint; a
 * concrete kind fills in its definition there and passes it to CreateJointFromDef, which adds the
 * bodies and creates the joint. m_Joint is null whenever no solver joint exists, and the reaction
 * queries then return zero. The forget flag, passed down to DestroyJoint, tells a kind whether
 * state saved from the old joint may be carried over to the next.
 */
#include "Modules/Physics2D/Joint2D.h"

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2Joint.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <limits>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Joint2D)

const char* const kJoint2DConnectsToItself = "Cannot create 2D joint on '%s' as it connects to itself.\n";

namespace
{
float ClampBreakThreshold(float value)
{
    // NaN and negative values become 0, the most fragile setting, at which a reaction above zero
    // breaks the joint. Infinity passes through unchanged and means unbreakable.
    return std::isnan(value) || value <= 0.0f ? 0.0f : value;
}

// A body that starts asleep is left alone; a static body is put to sleep.
void WakeJointBody(rb2Body* body)
{
    if (body == nullptr || (body->GetFlags() & rb2Body::e_startAsleepFlag) != 0)
        return;
    body->SetAwake(body->GetType() != rb2_staticBody);
}
} // namespace

Joint2D::Joint2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    SetJoint2DDefaults();
}

Joint2D::~Joint2D()
{
    // Cleanup before destroy has normally taken the joint off the list on the
    // main thread already; only a joint deleted without it is still listed.
    LeaveBreakableList();
}

void Joint2D::LeaveBreakableList()
{
    if (!m_InBreakableList)
        return;
    // Cleared even when the manager is already gone. CleanupBeforeDestroy and the destructor both
    // call this, and the second call then returns at the test above.
    m_InBreakableList = false;
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->RemoveBreakableJoint(*this);
}

void Joint2D::SetJoint2DDefaults()
{
    m_EnableCollision = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    // Infinity is the "off" value: UpdateBreakRegistration and ShouldBreak compare against exactly
    // this.
    m_BreakForce = std::numeric_limits<float>::infinity();
    m_BreakTorque = std::numeric_limits<float>::infinity();
}

void Joint2D::Reset()
{
    Super::Reset();
    SetJoint2DDefaults();
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_BreakForce = ClampBreakThreshold(m_BreakForce);
    m_BreakTorque = ClampBreakThreshold(m_BreakTorque);
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    return m_ConnectedRigidBody;
}

rb2Body* Joint2D::GetBodyA() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Rigidbody2D* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
    if (body == nullptr)
        return nullptr;
    // Despite being const, this can create the solver body. GetBody is read again afterwards, so
    // callers still have to check for null.
    if (body->GetBody() == nullptr)
        body->CreateBody();
    return body->GetBody();
}

rb2Body* Joint2D::GetBodyB() const
{
    Rigidbody2D* body = GetConnectedRigidbody();
    // This branch also catches a reference that is set but does not resolve. CanCreateJoint
    // rejects that case beforehand, so that the joint is not tied to the ground by mistake.
    if (body == nullptr)
    {
        const PhysicsManager2D* manager = PhysicsManager2D::Get();
        return manager != nullptr ? manager->GetGroundBody() : nullptr;
    }
    if (body->GetBody() == nullptr)
        body->CreateBody();
    return body->GetBody();
}

void Joint2D::DestroyJoint(bool forget)
{
    (void)forget;
    if (m_Joint == nullptr)
        return;
    m_Configured = false;
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    // Without a world there is nothing to remove the joint from, and only the pointer is dropped.
    // The breakable-list entry is not touched here; it depends on the thresholds.
    if (manager != nullptr && manager->GetWorld() != nullptr)
        manager->GetWorld()->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ReCreate(bool forget)
{
    DestroyJoint(forget);
    // The enabled state is tested here and not in CanCreateJoint, so code that calls CreateJoint
    // directly has to check it itself.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        CreateJoint();
}

bool Joint2D::CanCreateJoint() const
{
    const PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr || manager->GetWorld() == nullptr || GetGameObjectPtr() == nullptr ||
        !GetGameObject().IsActive())
        return false;
    // The stored ID tells two cases apart: no ID means a joint to the ground and is fine, while an
    // ID whose body cannot be found fails below.
    if (m_ConnectedRigidBody.GetInstanceID() == kInstanceIDNone)
        return true;
    const Rigidbody2D* connected = GetConnectedRigidbody();
    return connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObject().IsActive();
}

void Joint2D::CreateJointFromDef(rb2JointDef& def)
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr || manager->GetWorld() == nullptr || GetGameObjectPtr() == nullptr ||
        !GetGameObject().IsActive())
        return;
    rb2Body* bodyA = GetBodyA();
    rb2Body* bodyB = GetBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    // Happens when the connected body is the component's own Rigidbody2D. The joint is refused
    // with a warning, and m_Joint is left as it was.
    if (bodyA == bodyB)
    {
        const core::string message = Format("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // GetBodyA returns the component's own body whatever the kind; only the definition is swapped.
    // A kind that returns true from ConnectedBodyIsBodyA must therefore fill in per-body values,
    // such as local anchors, in the swapped order too.
    def.bodyA = ConnectedBodyIsBodyA() ? bodyB : bodyA;
    def.bodyB = ConnectedBodyIsBodyA() ? bodyA : bodyB;
    def.collideConnected = m_EnableCollision;
    def.userData = this;
    // Overwrites m_Joint, so an earlier joint has to be destroyed first, as ReCreate does;
    // otherwise it would stay in the world with nothing here pointing to it.
    m_Joint = manager->GetWorld()->CreateJoint(&def);
    if (m_Joint == nullptr)
        return;
    WakeJointBody(bodyA);
    WakeJointBody(bodyB);
    UpdateBreakRegistration();
    m_Configured = true;
}

void Joint2D::UpdateBreakRegistration()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr)
        return;
    const float infinity = std::numeric_limits<float>::infinity();
    // One finite threshold is enough to be listed. The decision does not look at m_Joint, so a
    // threshold set before the solver joint exists already registers the component.
    if (m_BreakForce != infinity || m_BreakTorque != infinity)
    {
        manager->AddBreakableJoint(*this);
        m_InBreakableList = true;
    }
    else
        LeaveBreakableList();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    if (!CanSetConnectedBody())
    {
        const core::string message = Format("The connected body for the '%s' type cannot be set.", GetType()->className);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = body;
    // Recorded now so that a later AwakeAfterLoad sees no change of body and does not throw away
    // the saved state again.
    m_LastConnectedBody = m_ConnectedRigidBody.GetInstanceID();
    // Comes before ReCreate because the new joint may measure from the bodies' current poses, as a
    // hinge does for its reference angle.
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->SyncTransformsIfAuto();
    ReCreate(true);
}

void Joint2D::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    // The solver receives this setting only through the joint definition, so a live joint has to
    // be rebuilt. Passing false keeps saved state, since the bodies stay the same.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void Joint2D::SetBreakForce(float force)
{
    // No rebuild is needed: the thresholds are compared in ShouldBreak and are never given to the
    // solver.
    m_BreakForce = ClampBreakThreshold(force);
    UpdateBreakRegistration();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = ClampBreakThreshold(torque);
    UpdateBreakRegistration();
}

Vector2f Joint2D::GetReactionForce(float dt) const
{
    // Guards the division below: a dt of 0 would give an infinite inverse step. A step of 0.02
    // passes 50 to the solver.
    if (dt < 0.0001f || m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    const rb2Vec2 force = m_Joint->GetReactionForce(1.0f / dt);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float dt) const
{
    if (dt < 0.0001f || m_Joint == nullptr)
        return 0.0f;
    return m_Joint->GetReactionTorque(1.0f / dt);
}

bool Joint2D::ShouldBreak(float dt) const
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (m_BreakForce != infinity)
    {
        const Vector2f force = GetReactionForce(dt);
        // The comparison is strict: a force of (3, 4) has length 5, which holds at a threshold of
        // 5 and breaks at 4.9. Without a solver joint the force is zero and cannot exceed a
        // clamped threshold.
        if (std::sqrt(force.x * force.x + force.y * force.y) > m_BreakForce)
            return true;
    }
    return m_BreakTorque != infinity && GetReactionTorque(dt) > m_BreakTorque;
}

void Joint2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    const InstanceID connected = m_ConnectedRigidBody.GetInstanceID();
    // The joint is rebuilt for mode 0 or when bit 4 is set: 16 only records the connected body, 20
    // rebuilds.
    if (awakeMode != 0 && (awakeMode & 4) == 0)
    {
        m_LastConnectedBody = connected;
        return;
    }
    // Cleared explicitly because DestroyJoint returns before doing so when there is no solver
    // joint.
    m_Configured = false;
    // Saved state is dropped only if the connected body differs from the last one seen, so that ID
    // must be updated after this call.
    ReCreate(connected != m_LastConnectedBody);
    m_LastConnectedBody = connected;
    if (awakeMode == 0)
    {
        GameObject* gameObject = GetGameObjectPtr();
        if (Rigidbody2D* own = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody2D>() : nullptr)
            own->RefreshColliderFilters();
        if (Rigidbody2D* other = GetConnectedRigidbody())
            other->RefreshColliderFilters();
    }
}

void Joint2D::Deactivate(int deactivateMode)
{
    m_Configured = false;
    // Modes 1 and 2 drop saved state; with other modes a later re-creation can pick it up.
    DestroyJoint(deactivateMode == 1 || deactivateMode == 2);
    Super::Deactivate(deactivateMode);
}

void Joint2D::CleanupBeforeDestroy()
{
    LeaveBreakableList();
    Super::CleanupBeforeDestroy();
}

void Joint2D::AddToManager()
{
    // Together with RemoveFromManager this preserves a hinge's reference angle: removal destroys
    // with false and saves the angle, and the DestroyJoint inside this ReCreate finds no joint and
    // leaves it alone.
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    // JSON takes just the enabled flag in place of the whole base transfer.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    transfer.SetVersion(4);
    // A remap pass needs only the object reference. The full transfer below visits the same field
    // in its place within the stored order.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    else
    {
        transfer.Transfer(m_EnableCollision, "m_EnableCollision");
        transfer.Align();
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
        transfer.Transfer(m_BreakForce, "m_BreakForce", 1);
        transfer.Transfer(m_BreakTorque, "m_BreakTorque", 1);
    }
}
DOROD_IMPLEMENT_SERIALIZE(Joint2D)
template void Joint2D::Transfer(JSONObjectReader& transfer);

void Joint2D::InitializeClass()
{
}

void Joint2D::CleanupClass()
{
}

void RegisterClass_Joint2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Joint2D>(230, "Joint2D", "", true);
    desc.initializeClass = &Joint2D::InitializeClass;
    desc.cleanupClass = &Joint2D::CleanupClass;
    RegisterEngineClass(desc);
}
