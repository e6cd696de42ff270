/*
 * Keeps one solver body in step with the component's serialized settings: the body is built from
 * the fields, changed by the setters and torn down on deactivation. AwakeAfterLoad creates the
 * body first, then has the colliders below attach to it and the child bodies relink; Deactivate
 * deals with child links, colliders and joints before the body goes. A null m_Body is a normal
 * state, before creation and after destruction. Colliders and joint components are not stored here
 * but found through the user data of the body's fixtures and joints. m_MotionState carries the
 * synced pose and the angular velocity that MoveRotation borrows until RestoreAngularVelocity
 * returns it.
 */
#include "Modules/Physics2D/Rigidbody2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2WheelJoint.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(Rigidbody2D)

namespace
{
// Bounds mass, drags, gravity scale and position coordinates alike.
constexpr float kBodyLimit = 1000000.0f;

// A body value within its range; one that is not a number takes the given
// value, so the solver never sees it.
float ClampBodyValue(float value, float lo, float hi, float ifNaN)
{
    // Infinities need no case of their own, since they clamp to lo or hi.
    return std::isnan(value) ? ifNaN : Clamp(value, lo, hi);
}
// A value that is not finite handed to a body setter is refused with a
// warning: one such value in the solver spreads through the body's whole
// island within a step.
bool RefuseNonFinite(const Rigidbody2D& body, const char* operation, float x, float y)
{
    // True means refused. Callers with several conditions test this last, so the warning appears
    // when the value would otherwise have been used. MoveRotation has a single value and passes 0
    // for y.
    if (std::isfinite(x) && std::isfinite(y))
        return false;
    core::string message = Format("Rigidbody2D.%s was given a value that is not finite; it is ignored.", operation);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, body.GetInstanceID());
    return true;
}
constexpr float kBodyDegreesToRadians = 0.017453292f;
constexpr float kBodyRadiansToDegrees = 57.29578f;

// Anything that is neither dynamic nor kinematic ends up static, so SetBodyType and
// CheckConsistency replace out-of-range values beforehand.
rb2BodyType SolverBodyType(int32_t type)
{
    return type == Rigidbody2D::kDynamic ? rb2_dynamicBody : type == Rigidbody2D::kKinematic ? rb2_kinematicBody : rb2_staticBody;
}

// Descent stops at the first body on a branch. Bodies deeper down have that one as a nearer
// ancestor, so their parent link does not depend on the starting transform. The starting object's
// own body is not collected.
void CollectChildBodies(Transform& transform, std::vector<Rigidbody2D*>& out)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = *transform.GetChild(i);
        if (Rigidbody2D* body = child.GetGameObject().QueryComponent<Rigidbody2D>())
            out.push_back(body);
        else
            CollectChildBodies(child, out);
    }
}

// An inactive object is left out together with its whole subtree. A nested Rigidbody2D does not
// stop the walk, so colliders below another body are in the list too.
void CollectColliders(Transform& transform, std::vector<Collider2D*>& out)
{
    GameObject& gameObject = transform.GetGameObject();
    if (!gameObject.IsActive())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Collider2D* collider = dynamic_cast<Collider2D*>(gameObject.GetComponentAtIndex(i)))
            out.push_back(collider);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(*transform.GetChild(i), out);
}
} // namespace

// The search starts at the object itself, so its own body wins over an ancestor's. The excluded
// body and bodies on inactive objects are passed over and the climb goes on; null when nothing is
// left.
Rigidbody2D* FindAttachedRigidbody2D(GameObject& gameObject, const Rigidbody2D* excluded)
{
    for (Transform* t = gameObject.QueryTransform(); t != nullptr; t = t->GetParent())
    {
        Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != excluded && t->GetGameObject().IsActive())
            return body;
    }
    return nullptr;
}

// A turn by a about z has z = sin(a/2) and w = cos(a/2), so twice the arctangent gives a in
// radians. A quaternion and its negative are the same rotation; flipping to w >= 0 picks the short
// angle. With z = 0.7071 and w = -0.7071 the result is -pi/2, where the unflipped values would
// give 3*pi/2.
float QuaternionTo2DAngle(const Quaternionf& rotation)
{
    const float z = rotation.w < 0.0f ? -rotation.z : rotation.z;
    const float w = rotation.w < 0.0f ? -rotation.w : rotation.w;
    return 2.0f * std::atan2(z, w);
}

// Collapses the interpolation span onto the synced pose, so nothing blends from a pose that no
// longer applies. A pending MoveRotation and its saved velocity are left as they are.
void Rigidbody2D::MotionState::ResetToSynced()
{
    interpolationValid = false;
    previousPosition = currentPosition = syncedPosition;
    previousRotation = currentRotation = syncedRotation;
}

Rigidbody2D::Rigidbody2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    SetDefaults();
}

Rigidbody2D::~Rigidbody2D() = default;

// Writes the fields and nothing else; a live body keeps its values until they are pushed to it.
void Rigidbody2D::SetDefaults()
{
    m_BodyType = kDynamic;
    m_Simulated = true;
    m_UseFullKinematicContacts = false;
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Material = PPtr<Object>();
    m_Interpolate = 0;
    // Mode 1 lets the body sleep but starts it awake; CreateBody reads 0 as not allowed to sleep
    // and 2 as starting asleep.
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    SetDefaults();
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A body type outside the three kinds would become a solver-static body
    // that the rest of physics takes for a moving one.
    if (m_BodyType < kDynamic || m_BodyType > kStatic)
    {
        core::string message = Format("Rigidbody2D body type %d is not valid; the body is made dynamic.", int(m_BodyType));
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        m_BodyType = kDynamic;
    }
    // Mass has a floor above zero, unlike the drags, so its inverse stays finite. A mass that is
    // not a number drops to that floor, while such a gravity scale returns to its default of 1.
    m_Mass = ClampBodyValue(m_Mass, 0.0001f, kBodyLimit, 0.0001f);
    m_LinearDrag = ClampBodyValue(m_LinearDrag, 0.0f, kBodyLimit, 0.0f);
    m_AngularDrag = ClampBodyValue(m_AngularDrag, 0.0f, kBodyLimit, 0.0f);
    m_GravityScale = ClampBodyValue(m_GravityScale, -kBodyLimit, kBodyLimit, 1.0f);
    // Modes outside their range fall back to the values SetDefaults gives.
    if (m_Interpolate < 0 || m_Interpolate >= 3)
        m_Interpolate = 0;
    if (m_SleepingMode < 0 || m_SleepingMode >= 3)
        m_SleepingMode = 1;
    if (m_CollisionDetection < 0 || m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
}

void Rigidbody2D::CreateBody()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    // An existing body makes this a no-op, so a second call cannot replace or leak it.
    if (m_Body != nullptr || manager == nullptr || manager->GetWorld() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    rb2BodyDef def;
    def.type = SolverBodyType(m_BodyType);
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    // Of the constraints, the rotation freeze alone is a body flag; the position freezes are
    // joints made in UpdateConstraints.
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.active = m_Simulated;
    def.userData = this;
    def.massOverride = this;
    // A static body does not move, so it starts asleep whatever the sleeping mode says.
    if (def.type == rb2_staticBody)
    {
        def.allowSleep = true;
        def.awake = false;
    }
    else
    {
        def.allowSleep = m_SleepingMode != 0;
        def.awake = m_SleepingMode != 2;
    }
    // On an inactive object the pose is not read: the synced pose keeps what it held and the
    // definition its default placement.
    if (GetGameObject().IsActive())
    {
        Transform& transform = *GetGameObject().QueryTransform();
        transform.GetPositionAndRotation(m_MotionState.syncedPosition, m_MotionState.syncedRotation);
        def.position = rb2Vec2(m_MotionState.syncedPosition.x, m_MotionState.syncedPosition.y);
        def.angle = QuaternionTo2DAngle(m_MotionState.syncedRotation);
    }
    m_Body = manager->GetWorld()->CreateBody(&def);
    if (m_Body == nullptr)
        return;
    m_Body->ResetMassData();
    // Comes after the synced pose was read above, so previous and current start out equal to it.
    m_MotionState.ResetToSynced();
    manager->LinkRigidbodyByDepth(*this);
    manager->RegisterRigidbody(*this);
    FindParentBody(nullptr);
}

void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    // Removes the freeze joints and clears their pointers while the body still exists; destroying
    // the body would free the joints and leave the pointers dangling.
    UpdateConstraints(true);
    // The world frees the body's joints with it: their components forget
    // them first.
    DestroyConnectedJoints(false);
    if (manager != nullptr && manager->GetWorld() != nullptr)
        manager->GetWorld()->DestroyBody(m_Body);
    m_Body = nullptr;
    if (manager != nullptr)
    {
        manager->UnlinkRigidbody(*this);
        manager->UnregisterRigidbody(*this);
    }
}

// With a live body the bits of awakeMode choose the work. Mode 0 or 16 pushes the settings and
// refreshes material, filters and parent link; mode 4 skips the settings, reattaches the colliders
// and then does the same refresh; mode 1 or 2 does nothing here.
void Rigidbody2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Without the module's world (tools that only load scenes) there is
    // nothing to make.
    const PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr || manager->GetWorld() == nullptr)
        return;
    // The body has to exist before the colliders attach to it. Child bodies relink because this
    // one may now be their nearest ancestor. CreateBody has taken the settings from the fields, so
    // the update below is not needed.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Body == nullptr)
    {
        CreateBody();
        AttachCollidersInChildren();
        UpdateChildBodyLinks(nullptr);
        return;
    }
    if (m_Body == nullptr)
        return;
    if ((awakeMode & (1 | 2 | 4)) == 0)
    {
        m_Body->SetActive(m_Simulated);
        // Loading has already written m_BodyType, so SetBodyType sees no change; without force it
        // would return early and leave the solver body on its old type.
        SetBodyType(m_BodyType, true);
        // SetMass refuses with a warning under auto-mass, so that case goes to the solver
        // directly.
        if (m_UseAutoMass)
            m_Body->ResetMassData();
        else
            SetMass(m_Mass);
        m_Body->m_linearDamping = m_LinearDrag;
        // MoveRotation holds the damping at 0 while its turn is pending, so the drag is written
        // when none is.
        if (!m_MotionState.moveRotationPending)
            m_Body->m_angularDamping = m_AngularDrag;
        SetGravityScale(m_GravityScale);
        m_MotionState.ResetToSynced();
        m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepMode(m_SleepingMode);
    }
    if ((awakeMode & 4) != 0)
    {
        AttachCollidersInChildren();
        UpdateChildBodyLinks(nullptr);
    }
    if (awakeMode == 0 || (awakeMode & (4 | 16)) != 0)
    {
        // The field already holds this material; the call is made so that the attached colliders
        // reapply it.
        SetMaterial(m_Material);
        RefreshColliderFilters();
        FindParentBody(nullptr);
    }
}

void Rigidbody2D::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    if (m_Body == nullptr)
        return;
    // This body is still in the hierarchy, so it is passed as excluded to make the child bodies
    // link past it.
    if (deactivateMode != 2)
        UpdateChildBodyLinks(this);
    // Gathered while the body exists: the list is read from its fixtures and would be empty
    // afterwards.
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    for (Collider2D* collider : colliders)
    {
        // On an object that is still active the colliders outlive this component and are
        // recreated; otherwise they take the deactivation path.
        if (active)
            collider->Recreate(this);
        else
            collider->RecreateFixtures(Collider2D::kRecreateDeactivate, deactivateMode != 2);
    }
    // DestroyBody makes the same call with false, so this one has to come first for the joints to
    // see forget set in modes 1 and 2.
    DestroyConnectedJoints(deactivateMode == 1 || deactivateMode == 2);
    DestroyBody();
}

// Needs the body to exist already, which is why AwakeAfterLoad calls it after CreateBody. Disabled
// colliders are skipped.
void Rigidbody2D::AttachCollidersInChildren()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    CollectColliders(*GetGameObject().QueryTransform(), colliders);
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && collider->IsActive())
            collider->ReattachToBody();
}

// Without a body the transform answers. With one, the manager gets the chance to sync transforms
// first, so a transform moved just before can show in the result.
Vector2f Rigidbody2D::GetPosition()
{
    if (m_Body == nullptr)
    {
        const Vector3f p = GetGameObject().QueryTransform()->GetPosition();
        return Vector2f(p.x, p.y);
    }
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->SyncTransformsIfAuto();
    return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    // Each coordinate is clamped into the world's range; a coordinate that
    // is not a number has no place in it.
    if (m_Body == nullptr || RefuseNonFinite(*this, "position", position.x, position.y))
        return;
    // A finite coordinate beyond the range is moved to its edge: 2000000 becomes 1000000. The
    // angle is kept.
    const rb2Vec2 p(Clamp(position.x, -kBodyLimit, kBodyLimit), Clamp(position.y, -kBodyLimit, kBodyLimit));
    m_Body->SetTransform(p, m_Body->GetAngle());
    SetAsleep(false);
    // This is a jump, so the drawn pose must not glide over from the old place.
    m_MotionState.interpolationValid = false;
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr || m_Body->GetType() == rb2_staticBody)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

// The finite test comes first here, so a bad value is reported even without a body.
void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (RefuseNonFinite(*this, "velocity", velocity.x, velocity.y))
        return;
    if (m_Body != nullptr && m_Body->GetType() != rb2_staticBody)
        m_Body->SetLinearVelocity(rb2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr || m_Body->GetType() == rb2_staticBody)
        return 0.0f;
    const float w = m_MotionState.moveRotationPending ? m_MotionState.savedAngularVelocity : m_Body->GetAngularVelocity();
    return w * kBodyRadiansToDegrees;
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        LogString("Mass cannot be set on the rigid-body when it is using auto-mass.", __FILE__, __LINE__,
                  kLogModeWarning, GetInstanceID());
        return;
    }
    // The clamped mass is kept even without a body, ready for a later CreateBody.
    m_Mass = ClampBodyValue(mass, 0.0001f, kBodyLimit, 0.0001f);
    if (m_Body != nullptr)
        m_Body->ResetMassData();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampBodyValue(scale, -kBodyLimit, kBodyLimit, 1.0f);
    // A difference of up to 0.000001 leaves the body alone, so setting the same scale again does
    // not wake it.
    if (m_Body == nullptr || std::fabs(m_Body->GetGravityScale() - m_GravityScale) <= 0.000001f)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // With a scale of 0 gravity no longer pulls, so there is no reason to wake a sleeping body.
    if (m_GravityScale != 0.0f && !std::isnan(m_GravityScale))
        SetAsleep(false);
}

void Rigidbody2D::SetBodyType(int32_t type, bool force)
{
    if (type < kDynamic || type > kStatic)
        type = kDynamic;
    // Compared before the field is overwritten, or no change would be seen.
    const bool changed = type != m_BodyType;
    m_BodyType = type;
    if (m_Body == nullptr || (!changed && !force))
        return;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    // Done before SetType, while the body still has the contacts made under its old type.
    for (Collider2D* collider : colliders)
        if (manager != nullptr)
            manager->MarkColliderContactsEnded(*collider);
    const rb2BodyType solverType = SolverBodyType(type);
    m_Body->SetType(solverType);
    // Leftover motion is cleared so that a later change back to a moving type does not resume it.
    if (solverType == rb2_staticBody)
    {
        m_Body->SetLinearVelocity(rb2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
    // Works from the list gathered above, because recreating colliders can change the body's
    // fixture list during a walk.
    for (Collider2D* collider : colliders)
        collider->Recreate(nullptr);
    m_MotionState.ResetToSynced();
    // Ends a pending MoveRotation under the new type. A static body gets its damping back but not
    // the saved velocity.
    RestoreAngularVelocity();
    UpdateConstraints(false);
    RefreshColliderFilters();
    // A static body has no parent link, so a change of type can add or drop it.
    FindParentBody(nullptr);
}

void Rigidbody2D::SetSleepMode(int32_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(mode != 0);
    // A body that may not sleep must not stay asleep from an earlier mode.
    if (mode == 0)
        SetAsleep(false);
    if (mode == 2)
        m_Body->m_flags |= rb2Body::e_startAsleepFlag;
    else
        m_Body->m_flags &= uint16_t(~rb2Body::e_startAsleepFlag);
    // Mode 2 puts the body to sleep at once if it is practically still, so one in motion is not
    // stopped midway. The linear test uses the squared speed: 0.0003 squares to 0.00000009 and
    // passes, 0.0004 squares to 0.00000016 and does not.
    const rb2Vec2 v = m_Body->GetLinearVelocity();
    if (mode == 2 && v.x * v.x + v.y * v.y < 1.1920929e-7f && std::fabs(m_Body->GetAngularVelocity()) < 1.1920929e-7f)
        m_Body->SetAwake(false);
}

// A static body is put to sleep for either argument. A body that is already awake is not touched
// by a wake request.
void Rigidbody2D::SetAsleep(bool asleep)
{
    if (m_Body == nullptr)
        return;
    if (asleep || m_Body->GetType() == rb2_staticBody)
        m_Body->SetAwake(false);
    else if (!m_Body->IsAwake())
        m_Body->SetAwake(true);
}

// A missing body counts as not sleeping.
bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::AddForce(const Vector2f& force, int32_t mode)
{
    if (m_BodyType != kDynamic || m_Body == nullptr || m_Body->GetType() != rb2_dynamicBody ||
        RefuseNonFinite(*this, "AddForce", force.x, force.y))
        return;
    if (!m_Body->IsAwake())
        m_Body->SetAwake(true);
    // Mode 0 leaves the force to the solver's next step. Other modes change the velocity at once
    // by the force times the inverse mass: (10, 0) on a mass of 2 adds 5 to the x velocity.
    if (mode == 0)
        m_Body->ApplyForceToCenter(rb2Vec2(force.x, force.y), true);
    else
    {
        const float invMass = m_Body->GetInverseMass();
        const rb2Vec2 v = m_Body->GetLinearVelocity();
        m_Body->SetLinearVelocity(rb2Vec2(v.x + force.x * invMass, v.y + force.y * invMass));
    }
}

// Gives the body the velocity that covers the distance in one fixed step, so the solver sees it
// move there instead of jumping. Going from x = 1 to x = 2 with a step of 0.02 takes a velocity of
// 50.
void Rigidbody2D::MovePosition(const Vector2f& position)
{
    if (m_Body == nullptr || m_Body->GetType() == rb2_staticBody ||
        RefuseNonFinite(*this, "MovePosition", position.x, position.y))
        return;
    // Transform changes are synced first, because the distance below is measured from the body's
    // pose.
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->SyncTransformsIfAuto();
    const TimeManager* time = GetTimeManager();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    // No velocity covers a distance in a step of zero length, and the division below needs a
    // positive step.
    if (step <= 0.0f)
        return;
    const rb2Vec2 p = m_Body->GetPosition();
    m_Body->SetLinearVelocity(rb2Vec2((position.x - p.x) / step, (position.y - p.y) / step));
    m_Body->SetAwake(true);
}

// Turns the body through a borrowed angular velocity. The body's own velocity is put aside and its
// damping set to 0 until RestoreAngularVelocity brings both back.
void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_BodyType == kStatic)
    {
        LogString("Cannot use 'MoveRotation' on a static body.", __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (m_Body == nullptr || RefuseNonFinite(*this, "MoveRotation", degrees, 0.0f))
        return;
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->SyncTransformsIfAuto();
    const float target = degrees * kBodyDegreesToRadians;
    float delta = target - m_Body->GetAngle();
    // Wraps the difference into -pi to pi so the body takes the short way. From 350 to 10 degrees
    // the raw difference is -340, the wrapped one 20.
    delta = std::atan2(std::sin(delta), std::cos(delta));
    // Saved on the first call of a pending turn alone; a second call would otherwise save the
    // borrowed velocity as the body's own.
    if (!m_MotionState.moveRotationPending)
        m_MotionState.savedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != rb2_staticBody && !m_Body->IsFixedRotation())
    {
        const TimeManager* time = GetTimeManager();
        const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
        // A quarter turn with a step of 0.02 gives 1.5708 / 0.02, about 78.5 radians per second.
        m_Body->m_angularVelocity = step > 0.0f ? delta / step : 0.0f;
        if (m_Body->m_angularVelocity != 0.0f)
            m_Body->SetAwake(true);
    }
    // Drag would slow the turn and leave it short of the target.
    m_Body->m_angularDamping = 0.0f;
    m_MotionState.moveRotationPending = true;
}

// Does nothing unless a MoveRotation is pending.
void Rigidbody2D::RestoreAngularVelocity()
{
    if (!m_MotionState.moveRotationPending || m_Body == nullptr)
        return;
    m_MotionState.moveRotationPending = false;
    if (m_Body->GetType() != rb2_staticBody && !m_Body->IsFixedRotation())
    {
        m_Body->m_angularVelocity = m_MotionState.savedAngularVelocity;
        if (m_MotionState.savedAngularVelocity != 0.0f)
            m_Body->SetAwake(true);
    }
    // Taken from the field, so a drag changed during the turn is the one that applies.
    m_Body->m_angularDamping = m_AngularDrag;
}

void Rigidbody2D::ResetNonFiniteBody()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(rb2Vec2(0.0f, 0.0f), 0.0f);
    m_Body->SetLinearVelocity(rb2Vec2(0.0f, 0.0f));
    m_Body->SetAngularVelocity(0.0f);
    // The gathered force and torque are cleared too, or a non-finite rest of them would enter the
    // velocity in the next step.
    m_Body->m_force = rb2Vec2(0.0f, 0.0f);
    m_Body->m_torque = 0.0f;
}

// Without a body the collider list is empty and the field alone changes.
void Rigidbody2D::SetMaterial(PPtr<Object> material)
{
    m_Material = material;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->ReapplyMaterial();
}

void Rigidbody2D::RefreshColliderFilters()
{
    if (m_Body == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    // Disabled colliders and those used by an effector keep their filters as they are. The body is
    // then woken so that it is simulated under the new ones.
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->m_UsedByEffector)
            collider->RefilterFixtures();
    SetAsleep(false);
}

// Drops the freeze joints and, unless destroyOnly is set, makes them anew for the current
// constraints, so they hold the body where it is now and not where it was frozen before.
void Rigidbody2D::UpdateConstraints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    rb2World* world = m_Body->GetWorld();
    if (m_FreezeX != nullptr)
        world->DestroyJoint(m_FreezeX);
    if (m_FreezeY != nullptr)
        world->DestroyJoint(m_FreezeY);
    m_FreezeX = m_FreezeY = nullptr;
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    // A static body needs no holding, and a locked world is in the middle of a step, when joints
    // cannot be made.
    if (destroyOnly || m_BodyType == kStatic || manager == nullptr || world->IsLocked())
        return;
    const int32_t bits[2] = {kFreezePositionX, kFreezePositionY};
    // A wheel joint leaves its axis free and holds the body across it, so freezing x takes the y
    // axis and freezing y the x axis. Rotation stays free.
    const rb2Vec2 axes[2] = {rb2Vec2(0.0f, 1.0f), rb2Vec2(1.0f, 0.0f)};
    rb2Joint** joints[2] = {&m_FreezeX, &m_FreezeY};
    for (int i = 0; i < 2; ++i)
    {
        if ((m_Constraints & bits[i]) == 0)
            continue;
        rb2WheelJointDef def;
        // The ground body is shared; without this flag the joint would switch off collisions
        // between it and this body.
        def.collideConnected = true;
        def.dampingRatio = 0.7f;
        def.Initialize(manager->GetGroundBody(), m_Body, m_Body->GetWorldCenter(), axes[i]);
        *joints[i] = world->CreateJoint(&def);
    }
}

void Rigidbody2D::ApplyBodyConstraints(rb2Body* body, bool skipJoints)
{
    (void)body;
    (void)skipJoints;
    UpdateConstraints(false);
}

// Links to the nearest body above, starting from the parent. Unlike FindAttachedRigidbody2D it
// also accepts a body on an inactive object. Static bodies get no link.
void Rigidbody2D::FindParentBody(const Rigidbody2D* excluded)
{
    m_ParentBody = nullptr;
    if (m_BodyType == kStatic || GetGameObjectPtr() == nullptr)
        return;
    for (Transform* t = GetGameObject().QueryTransform()->GetParent(); t != nullptr; t = t->GetParent())
    {
        Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != excluded)
        {
            m_ParentBody = body;
            return;
        }
    }
}

// With nullptr the nearest bodies below may link to this one; with this body as excluded they look
// further up.
void Rigidbody2D::UpdateChildBodyLinks(const Rigidbody2D* excluded)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    std::vector<Rigidbody2D*> bodies;
    CollectChildBodies(*GetGameObject().QueryTransform(), bodies);
    for (Rigidbody2D* body : bodies)
        body->FindParentBody(excluded);
}

// Appends to out and returns how many colliders were added; entries already in out keep their
// place.
size_t Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& out) const
{
    if (m_Body == nullptr)
        return 0;
    const size_t first = out.size();
    for (rb2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (fixture->GetUserData() != nullptr)
            out.push_back(static_cast<Collider2D*>(fixture->GetUserData()));
    // A collider has one fixture per piece, so one made of three polygons comes up three times.
    // Sorting puts the repeats side by side for unique and gives an order that does not depend on
    // the fixture list.
    std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    out.erase(std::unique(out.begin() + std::ptrdiff_t(first), out.end()), out.end());
    return out.size() - first;
}

// Applies one animation step's motion once: the applied flag, set at the end, turns later calls
// with the same record away.
void Rigidbody2D::ApplyRootMotion(RootMotionData& record)
{
    if (m_Body == nullptr || m_BodyType == kStatic || record.applied)
        return;
    // A kinematic body is placed directly: the position moves by the delta, while the rotation is
    // an absolute target.
    if (m_BodyType == kKinematic)
    {
        const rb2Vec2 p = m_Body->GetPosition();
        m_Body->SetTransform(rb2Vec2(p.x + record.deltaPosition.x, p.y + record.deltaPosition.y),
                             QuaternionTo2DAngle(record.targetRotation));
    }
    else
    {
        const Quaternionf rotation = GetGameObject().QueryTransform()->GetRotation();
        const rb2Vec2 v = m_Body->GetLinearVelocity();
        const TimeManager* time = GetTimeManager();
        // Turns the frame's movement into a velocity; without a time manager the animated part is
        // 0.
        const float k = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const float weight = record.gravityWeight;
        if (m_GravityScale > 0.0f)
            if (const Physics2DSettings* settings = GetPhysics2DSettings())
            {
                // Cancels the share of gravity that the weight does not ask for. With mass 2,
                // gravity scale 1, weight 0.25 and gravity -9.81 the factor is -1.5 and the force
                // 14.715 upwards, three quarters of the body's weight.
                const float scale = m_GravityScale * m_Mass * -(1.0f - weight);
                AddForce(Vector2f(settings->m_Gravity.x * scale, settings->m_Gravity.y * scale), 0);
            }
        if (m_Body->GetType() != rb2_staticBody)
        {
            const Vector3f t = record.deltaPosition * k;
            const Quaternionf inverse = Inverse(rotation);
            Vector3f local = RotateVectorByQuat(inverse, t);
            const Vector3f localVelocity = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
            // Blended in the object's own frame, so up follows its rotation. Weight 1 keeps the
            // body's vertical velocity and 0 takes the animation's: at 0.25, a body at -4 and an
            // animation at 2 give 0.5.
            local.y = weight * localVelocity.y + (1.0f - weight) * local.y;
            const Vector3f world = RotateVectorByQuat(rotation, local);
            m_Body->SetLinearVelocity(rb2Vec2(world.x, world.y));
            if (world.x != 0.0f || world.y != 0.0f)
                m_Body->SetAwake(true);
        }
        // MoveRotation takes degrees, so the angle in radians is converted first.
        MoveRotation(QuaternionTo2DAngle(record.targetRotation) * kBodyRadiansToDegrees);
    }
    SetAsleep(false);
    record.applied = true;
}

namespace
{
void Rigidbody2DOnAnimatorMove(Object* receiver, int, MessageData* data)
{
    // A message without a record is ignored.
    if (data != nullptr && data->GetData<RootMotionData*>() != nullptr)
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*data->GetData<RootMotionData*>());
}

// A layer change can alter what the body collides with, so a sleeping body is woken to take part
// again.
void Rigidbody2DOnLayersChanged(Object* receiver, int, MessageData*)
{
    static_cast<Rigidbody2D*>(receiver)->SetAsleep(false);
}
} // namespace

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    transfer.SetVersion(4);
    // A pass that remaps references needs the material alone, the one reference among these
    // fields.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Material, "m_Material");
        return;
    }
    else
    {
        transfer.Transfer(m_BodyType, "m_BodyType");
        transfer.Transfer(m_Simulated, "m_Simulated");
        transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
        transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
        // Three single-byte flags come before this; the padding puts the following floats back on
        // a four-byte boundary. Field order and padding are part of the stored layout.
        transfer.Align();
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Transfer(m_Constraints, "m_Constraints");
        // Older data is handled after the current fields, so its values replace what was read
        // above. Version 1 data goes through both blocks.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(1))
            {
                bool fixedAngle = false;
                transfer.Transfer(fixedAngle, "m_FixedAngle");
                // The old flag sets or clears the rotation bit and leaves the other constraint
                // bits alone.
                m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
            }
            if (transfer.IsVersionAtMost(3))
            {
                bool isKinematic = false;
                transfer.Transfer(isKinematic, "m_IsKinematic");
                // The old flag knows two kinds, so data up to version 3 does not yield a static
                // body.
                m_BodyType = isKinematic ? kKinematic : kDynamic;
            }
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(Rigidbody2D)
template void Rigidbody2D::Transfer(JSONObjectReader& transfer);

void Rigidbody2D::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<Rigidbody2D>(), kOnLayersChanged, &Rigidbody2DOnLayersChanged, nullptr);
    GetMessageHandler().SetMessageCallback(TypeOf<Rigidbody2D>(), kOnAnimatorMoveBuiltin, &Rigidbody2DOnAnimatorMove,
                                           nullptr);
}

void Rigidbody2D::CleanupClass()
{
}

void RegisterClass_Rigidbody2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Rigidbody2D>(50, "Rigidbody2D", "", false, true);
    // The message callbacks are set through this hook, not during registration itself.
    desc.initializeClass = &Rigidbody2D::InitializeClass;
    desc.cleanupClass = &Rigidbody2D::CleanupClass;
    RegisterEngineClass(desc);
}

namespace
{
// The joint components with a solver joint on body (the constraint joints
// carry no component).
std::vector<Joint2D*> JointComponentsOnBody(rb2Body* body)
{
    // Gathered into a list of its own because the callers destroy or recreate the joints, which
    // changes the edge list they would be walking. Each component is listed once, and a null body
    // gives an empty list.
    std::vector<Joint2D*> joints;
    if (body == nullptr)
        return joints;
    for (rb2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = static_cast<Joint2D*>(edge->joint->GetUserData()))
            if (std::find(joints.begin(), joints.end(), joint) == joints.end())
                joints.push_back(joint);
    return joints;
}
} // namespace

void Rigidbody2D::RecreateConnectedJoints()
{
    for (Joint2D* joint : JointComponentsOnBody(m_Body))
        joint->ReCreate(false);
}

void Rigidbody2D::DestroyConnectedJoints(bool forget)
{
    for (Joint2D* joint : JointComponentsOnBody(m_Body))
        joint->DestroyJoint(forget);
}
