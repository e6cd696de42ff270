/*
 * Keeps the settings of a joint and carries them to a native joint that the derived class makes.
 * Setters store their value first and then push it, either straight into a live joint or through
 * the derived ApplyFrames. Configure is the full push: it expects m_Joint to exist already,
 * applies the stored settings, settles which actors are joined and computes the local frames with
 * SetupFrames. ReleaseJoint undoes this and marks the frames dirty, so the next joint gets fresh
 * ones. Activation, loading and a changed connected body lead to Create, while deactivation and
 * destruction lead to ReleaseJoint.
 */
#include "Modules/Physics/Joint.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"

#include <algorithm>
#include <cmath>

namespace Dorod
{
DOROD_IMPLEMENT_ABSTRACT_OBJECT(Joint)

namespace
{
float JointClampScale(float scale)
{
    // NaN is tested first because std::clamp would hand it back unchanged. Negative scales become
    // 0 and infinity becomes the largest finite float.
    return std::isnan(scale) ? 0.0f : std::clamp(scale, 0.0f, 3.4028235e38f);
}

// The rotation whose columns are axis, normal and axis x normal.
Quaternionf JointFrameRotation(const Vector3f& axis, const Vector3f& normal)
{
    // The third column completes a right-handed basis, which a quaternion needs; axis and normal
    // must already be unit length and perpendicular.
    const Vector3f third = Cross(axis, normal);
    Matrix3x3f m(axis.x, axis.y, axis.z, normal.x, normal.y, normal.z, third.x, third.y, third.z);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return NormalizeSafe(q);
}
} // namespace

Joint::Joint(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

Rigidbody* Joint::GetConnectedBody() const
{
    // An ID that resolves to nothing, or to an object of another type, gives null, which callers
    // treat as a joint to the world.
    return dynamic_cast<Rigidbody*>(ResolveInstanceID(m_ConnectedBody.GetInstanceID()));
}

// A body without an actor makes one here, so a joint can be created before its Rigidbody has been
// set up. Configure passes false to stay quiet about a missing body.
Physics3D::Actor* Joint::OwnActor(bool logMissing)
{
    Rigidbody* body = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
    {
        if (logMissing)
            LogString("A Joint needs a Rigidbody on its game object; no joint is made.", __FILE__, __LINE__,
                      kLogModeError, GetInstanceID());
        return nullptr;
    }
    if (body->GetActor() == nullptr)
        body->Create(true);
    return body->GetActor();
}

// A null result stands for the world. An inactive connected body also gives null, so the joint
// then holds to a fixed place in the world until Configure runs again and finds the actor.
Physics3D::Actor* Joint::ConnectedActor()
{
    Rigidbody* body = GetConnectedBody();
    if (body == nullptr || body->GetGameObjectPtr() == nullptr || !body->GetGameObject().IsActive())
        return nullptr;
    if (body->GetActor() == nullptr)
        body->Create(true);
    return body->GetActor();
}

void Joint::WakeActors()
{
    Physics3D::Actor* a0 = nullptr;
    Physics3D::Actor* a1 = nullptr;
    if (m_Joint == nullptr)
        return;
    m_Joint->getActors(&a0, &a1);
    // Kinematic actors and those outside the world are skipped; the rest are woken so that a
    // sleeping body reacts to a changed joint.
    for (Physics3D::Actor* actor : {a0, a1})
        if (actor != nullptr && actor->IsInWorld() && !actor->IsKinematic())
            actor->WakeUp();
}

void Joint::GetWorldFrame(Vector3f* anchor, Vector3f* axis, Vector3f* normal)
{
    // An axis too short to normalise is replaced by x: length 0.003 squares to 9e-6, below the
    // limit, while 0.004 gives 1.6e-5 and is kept.
    Vector3f a = m_Axis;
    if (SqrMagnitude(a) < 1e-5f)
        a = Vector3f(1.0f, 0.0f, 0.0f);
    Transform& transform = *GetGameObject().QueryTransform();
    *anchor = transform.TransformPoint(m_Anchor);
    // The anchor picks the normal: axis (1,0,0) with anchor (0,1,0) gives (0,0,1). With the
    // default zero anchor, or one along the axis, the product is zero and the normal is left to
    // OrthoNormalize.
    Vector3f n = Cross(a, m_Anchor);
    OrthoNormalize(a, n);
    *axis = transform.TransformDirection(a);
    *normal = transform.TransformDirection(n);
}

Vector3f Joint::ComputeConnectedAnchor(bool autoConfigure)
{
    Rigidbody* body = GetConnectedBody();
    Transform* connected = body != nullptr && body->GetGameObjectPtr() != nullptr ? body->GetGameObject().QueryTransform()
                                                                                  : nullptr;
    // The stored anchor is in the connected body's space, or in world space without a body. For a
    // world anchor (0,2,0) and an unrotated, unscaled body at (0,5,0), it stores (0,-3,0) and
    // returns (0,2,0).
    if (autoConfigure)
    {
        const Vector3f world = GetGameObject().QueryTransform()->TransformPoint(m_Anchor);
        m_ConnectedAnchor = connected != nullptr ? connected->InverseTransformPoint(world) : world;
    }
    return connected != nullptr ? connected->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Bit 1 of flags rewrites the rotations and bit 2 the positions; a part whose bit is clear keeps
// the value the joint already has. Side 0 is the own body, side 1 the connected one.
void Joint::SetupFrames(int flags)
{
    if (m_Joint == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Vector3f anchor, axis, normal;
    GetWorldFrame(&anchor, &axis, &normal);
    const Vector3f connectedAnchor = ComputeConnectedAnchor(m_AutoConfigureConnectedAnchor);
    // Only position and rotation are taken out of the world anchor, not scale, because actor poses
    // have none. At the origin with scale 2, anchor (0,1,0) becomes world (0,2,0), and the local
    // pose keeps (0,2,0).
    const auto frameIn = [&](Transform& t, const Vector3f& worldAnchor, Physics3D::Pose pose) {
        const Quaternionf inverse = Inverse(t.GetRotation());
        if ((flags & 2) != 0)
        {
            const Vector3f p = RotateVectorByQuat(inverse, worldAnchor - t.GetPosition());
            pose.position = Physics3D::Vec3{p.x, p.y, p.z};
        }
        if ((flags & 1) != 0)
        {
            const Quaternionf q = JointFrameRotation(NormalizeSafe(RotateVectorByQuat(inverse, axis)),
                                                     NormalizeSafe(RotateVectorByQuat(inverse, normal)));
            pose.rotation = Physics3D::Quat{q.x, q.y, q.z, q.w};
        }
        return pose;
    };
    // Both sides are built from the same world axis and normal, so the two frames line up in the
    // orientation the objects have at this moment.
    m_Joint->setLocalPose(0, frameIn(*GetGameObject().QueryTransform(), anchor, m_Joint->getLocalPose(0)));
    Rigidbody* body = GetConnectedBody();
    Physics3D::Actor* a0 = nullptr;
    Physics3D::Actor* a1 = nullptr;
    m_Joint->getActors(&a0, &a1);
    // The joint's actual second actor decides, not just the connected body: a body that is set but
    // inactive has no actor here, and side 1 must then be given in world coordinates.
    if (body != nullptr && a1 != nullptr && body->GetGameObjectPtr() != nullptr)
        m_Joint->setLocalPose(1, frameIn(*body->GetGameObject().QueryTransform(), connectedAnchor,
                                         m_Joint->getLocalPose(1)));
    else
    {
        Physics3D::Pose pose = m_Joint->getLocalPose(1);
        if ((flags & 2) != 0)
            pose.position = Physics3D::Vec3{connectedAnchor.x, connectedAnchor.y, connectedAnchor.z};
        if ((flags & 1) != 0)
        {
            const Quaternionf q = JointFrameRotation(axis, normal);
            pose.rotation = Physics3D::Quat{q.x, q.y, q.z, q.w};
        }
        m_Joint->setLocalPose(1, pose);
    }
}

// Call this after the native joint is made and whenever the settings or actors may have changed. A
// broken joint is left untouched.
void Joint::Configure()
{
    if (m_Joint == nullptr || m_Joint->isBroken())
        return;
    // Limits from 3.4e38 up, infinity included, are passed as the largest finite float.
    // SetBreakForce and SetBreakTorque only store their value, so it takes effect here.
    m_Joint->setBreakForce(m_BreakForce >= 3.4e38f ? 3.4028235e38f : m_BreakForce,
                           m_BreakTorque >= 3.4e38f ? 3.4028235e38f : m_BreakTorque);
    // The back pointer leads from the native joint to this component, which is why the joint has
    // to be released before the component goes away.
    m_Joint->userData = this;
    // These setters are given their own stored values; the call serves to push them into the
    // joint.
    SetEnablePreprocessing(m_EnablePreprocessing);
    SetMassScale(m_MassScale);
    SetConnectedMassScale(m_ConnectedMassScale);
    m_Joint->setConstraintFlag(Physics3D::kConstraintCollisionEnabled, m_EnableCollision);
    m_Joint->setConstraintFlag(Physics3D::kConstraintVisualization, true);
    // SetupFrames works from the transforms, so both bodies push theirs to the actors first;
    // otherwise the frames would be computed for poses the actors don't have.
    if (Rigidbody* own = GetGameObject().QueryComponent<Rigidbody>())
        own->PushTransformToActor();
    Physics3D::Actor* a0 = OwnActor(false);
    Physics3D::Actor* a1 = ConnectedActor();
    if (Rigidbody* connected = GetConnectedBody(); connected != nullptr && a1 != nullptr)
        connected->PushTransformToActor();
    Physics3D::Actor* current0 = nullptr;
    Physics3D::Actor* current1 = nullptr;
    m_Joint->getActors(&current0, &current1);
    // The actors differ, for example, once a connected body has been activated or deactivated.
    // Local poses are relative to their actor, so both must be computed again.
    if (current0 != a0 || current1 != a1)
    {
        m_Joint->setActors(a0, a1);
        SetupFrames(3);
    }
    // Covers a new joint that was created with the right actors and so skipped the branch above.
    if (m_FramesDirty)
    {
        SetupFrames(3);
        m_FramesDirty = false;
    }
}

void Joint::SetEnablePreprocessing(bool value)
{
    m_EnablePreprocessing = value;
    if (!IsLive())
        return;
    // The native flag means "disable", hence the negation. The response threshold goes with it: 0
    // with preprocessing, 1e-8 without.
    m_Joint->setConstraintFlag(Physics3D::kConstraintDisablePreprocessing, !value);
    m_Joint->setMinResponseThreshold(value ? 0.0f : 1e-8f);
}

void Joint::SetMassScale(float scale)
{
    m_MassScale = scale;
    if (!IsLive())
        return;
    // Side 0 is the own body. The scale multiplies inverse mass and inertia, so 2 makes the body
    // act half as heavy towards this joint.
    m_Joint->setInvMassScale(0, scale);
    m_Joint->setInvInertiaScale(0, scale);
}

void Joint::SetConnectedMassScale(float scale)
{
    m_ConnectedMassScale = scale;
    if (!IsLive())
        return;
    m_Joint->setInvMassScale(1, scale);
    m_Joint->setInvInertiaScale(1, scale);
}

void Joint::GetConstraintForce(Vector3f* force, Vector3f* torque) const
{
    Physics3D::Vec3 f, t;
    if (m_Joint != nullptr)
        m_Joint->getConstraintForce(&f, &t);
    *force = Vector3f(f.x, f.y, f.z);
    *torque = Vector3f(t.x, t.y, t.z);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The axis affects just the rotation of the frames (bit 1); the anchor setters pass bit 2 for
    // the position.
    ApplyFrames(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyFrames(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyFrames(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyFrames(3);
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    if (IsLive())
        m_Joint->setConstraintFlag(Physics3D::kConstraintCollisionEnabled, value);
}

void Joint::SetConnectedBody(InstanceID body)
{
    // A body on the same game object is refused with an error and the old connection stays. An ID
    // that doesn't resolve is still stored. Create runs in either case while the object is active.
    if (body != m_ConnectedBody.GetInstanceID())
    {
        auto* resolved = dynamic_cast<Rigidbody*>(ResolveInstanceID(body));
        if (resolved != nullptr && GetGameObjectPtr() != nullptr && resolved == GetGameObject().QueryComponent<Rigidbody>())
            LogString("A joint can't connect the body to itself.", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        else
            m_ConnectedBody = PPtr<Rigidbody>(body);
    }
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create();
}

void Joint::ReleaseJoint()
{
    if (m_Joint == nullptr)
        return;
    Physics3D::Actor* a0 = nullptr;
    Physics3D::Actor* a1 = nullptr;
    // The actors must be read before the release, since the joint can't be asked afterwards.
    m_Joint->getActors(&a0, &a1);
    if (Physics3D::DynamicsWorld3D* scene = GetPhysicsScene())
        scene->ReleaseJoint(m_Joint);
    m_Joint = nullptr;
    m_FramesDirty = true;
    // Waking comes after the release: a body asleep while hanging from the joint would otherwise
    // stay in the air.
    for (Physics3D::Actor* actor : {a1, a0})
        if (actor != nullptr && actor->IsInWorld() && !actor->IsKinematic())
            actor->WakeUp();
}

void Joint::CleanupBeforeDestroy()
{
    ReleaseJoint();
    Super::CleanupBeforeDestroy();
}

void Joint::Deactivate(int deactivateMode)
{
    ReleaseJoint();
    Super::Deactivate(deactivateMode);
}

void Joint::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data can name the own body, which is cleared to mean the world. The null test
    // matters: without an own Rigidbody, an ID that doesn't resolve would compare equal, null to
    // null, and be lost.
    if (GetGameObjectPtr() != nullptr && GetConnectedBody() != nullptr &&
        GetConnectedBody() == GetGameObject().QueryComponent<Rigidbody>())
        m_ConnectedBody = PPtr<Rigidbody>();
    m_MassScale = JointClampScale(m_MassScale);
    m_ConnectedMassScale = JointClampScale(m_ConnectedMassScale);
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    GameObjectRendererBounds bounds;
    const RendererLocalBoundsFunction function = GetRendererLocalBoundsFunction();
    // The anchor goes to the top of the renderer's local bounds: center y 0.5 and extent y 1 give
    // (0, 1.5, 0). Without the function or bounds it stays at the origin.
    if (function != nullptr && GetGameObjectPtr() != nullptr && function(GetGameObject(), &bounds))
        m_Anchor = Vector3f(0.0f, bounds.center.y + bounds.extents.y, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    m_MassScale = 1.0f;
    m_ConnectedMassScale = 1.0f;
}
} // namespace Dorod

void RegisterClass_Joint()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Dorod::Joint>(57, "Joint", "Dorod", true);
    RegisterEngineClass(desc);
}
