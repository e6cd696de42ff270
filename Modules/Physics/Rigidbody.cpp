/*
 * Binds a body's stored settings to a Physics3D actor and keeps the two in step. AwakeAfterLoad
 * builds the actor through Create, pushes settings and Transform pose into it and registers with
 * the PhysicsManager; Deactivate normally swaps it for one outside the world, and
 * CleanupBeforeDestroy releases it. Most setters store their field first and then forward it if an
 * actor exists, so they also work before creation. Mass, center of mass, inertia and constraints
 * meet in UpdateMassDistribution, which ends in ApplyConstraints when axes are frozen. Kinematic
 * bodies are moved through a kinematic target, dynamic ones by writing pose or velocity.
 */
#include "Modules/Physics/Rigidbody.h"

#include "Modules/Physics/MeshCollider.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMessages.h"
#include "Runtime/Animation/AnimationMessages.h"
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

#include <algorithm>
#include <cmath>
#include <vector>

DOROD_IMPLEMENT_OBJECT(Rigidbody)

namespace
{
Physics3D::Vec3 BodyVec(const Vector3f& v)
{
    return Physics3D::Vec3{v.x, v.y, v.z};
}

Vector3f BodyVector(const Physics3D::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Physics3D::Quat BodyQuat(const Quaternionf& q)
{
    return Physics3D::Quat{q.x, q.y, q.z, q.w};
}

Quaternionf BodyQuaternion(const Physics3D::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Accepts a quaternion whose length is within 0.01 of one: length 0.995 passes, 1.02 is refused.
// Non-finite components are refused first.
bool IsValidRotation(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    return std::fabs(Magnitude(q) - 1.0f) < 0.01f;
}

// Tells whether a Transform pose is far enough from an actor pose to be worth writing. The
// position limit is a squared distance, so 1e-10 means an offset of 1e-5 units.
bool PosesDiffer(const Vector3f& p, const Quaternionf& q, const Physics3D::Pose& pose)
{
    const Vector3f d = p - BodyVector(pose.position);
    if (Dot(d, d) > 1e-10f)
        return true;
    const Quaternionf other = BodyQuaternion(pose.rotation);
    // q and -q describe the same rotation, so a match with either sign counts as equal. The
    // negated form makes a NaN rotation count as different.
    return !(SqrMagnitude(q - other) <= 1e-10f || SqrMagnitude(q + other) <= 1e-10f);
}

// The record an animator sends with "OnAnimatorMoveBuiltin".
struct BodyRootMotion3D
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool applied;
};

// Message callback for root motion. The applied flag in the shared record lets one receiver take
// the motion: later ones see it set and leave. A body without an actor leaves the flag clear, so
// the record still reads as not applied.
void RigidbodyOnAnimatorMove(Object* receiver, int, MessageData* data)
{
    auto* motion = data != nullptr ? data->GetData<BodyRootMotion3D*>() : nullptr;
    if (motion == nullptr || motion->applied)
        return;
    auto* body = static_cast<Rigidbody*>(receiver);
    if (body->GetActor() == nullptr)
        return;
    body->ApplyRootMotion(motion->deltaPosition, motion->targetRotation, motion->gravityWeight);
    motion->applied = true;
}

// Depth first, parent before children. The child count is read again on each pass, so a handler
// that changes the hierarchy affects which children are still visited.
void SendToHierarchy(Transform& transform, const MessageIdentifier& message)
{
    if (transform.GetGameObjectPtr() != nullptr)
        transform.GetGameObject().SendMessageAny(message, nullptr);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        SendToHierarchy(*transform.GetChild(i), message);
}
} // namespace

Rigidbody::Rigidbody(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// The order of the calls is the stored field order, so moving or inserting one changes the data
// layout. Mass, drag and the other values hold no object references, which is why a
// reference-remapping transfer skips them.
template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the settings but no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_Drag, "m_Drag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        // Pads after the small flag fields so that the constraint mask starts on an aligned
        // offset. Reader and writer must both do this.
        transfer.Align();
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Version 1 stored a single bool instead of a mask. A stored true becomes
            // kFreezeRotation, a stored false becomes 0, and no position axis is frozen.
            if (transfer.IsVersionAtMost(1))
            {
                bool freeze = false;
                transfer.Transfer(freeze, "m_FreezeRotation");
                m_Constraints = freeze ? kFreezeRotation : 0;
            }
            else
                transfer.Transfer(m_Constraints, "m_Constraints");
        }
        else
            transfer.Transfer(m_Constraints, "m_Constraints");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }
}
DOROD_IMPLEMENT_SERIALIZE(Rigidbody)
template void Rigidbody::Transfer(JSONObjectReader& transfer);

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN, which fails every comparison, is also raised to
    // the minimum, along with zero and negative masses.
    if (!(m_Mass >= 1e-7f))
        m_Mass = 1e-7f;
}

// Without an actor the defaults go straight into the fields. With one they go through the setters,
// so that the live actor changes too and not just the stored values.
void Rigidbody::Reset()
{
    Super::Reset();
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_DetectCollisions = true;
    }
    else
    {
        SetMass(1.0f);
        SetDrag(0.0f);
        SetAngularDrag(0.05f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    m_Interpolate = 0;
}

// ---- Actor ---------------------------------------------------------------------

void Rigidbody::Create(bool addToScene)
{
    // Makes the actor, or replaces it when the body has to move in or out of the world. A body
    // outside the world still owns an actor, so its settings have somewhere to live. Without a
    // physics scene nothing happens and m_Actor keeps its value, so callers must still check it
    // for null.
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (scene == nullptr)
        return;
    // An actor already in the requested state is kept, which makes repeated calls with the same
    // argument cheap and preserves the simulation state.
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    // The pose here is only a placeholder: AwakeAfterLoad pushes the Transform's pose into the
    // actor of an active body, and a replacement takes over the old actor's pose below.
    Physics3D::Actor* actor = scene->CreateDynamic(Physics3D::Pose{});
    const uint32_t iterations = manager != nullptr ? manager->m_DefaultSolverIterations : 6;
    const uint32_t velocityIterations = manager != nullptr ? manager->m_DefaultSolverVelocityIterations : 1;
    actor->SetSolverIterations(iterations, velocityIterations);
    actor->SetSleepThreshold(manager != nullptr ? manager->m_SleepThreshold : 0.005f);
    actor->userData = this;
    actor->SetContinuous(m_CollisionDetection != 0);
    // First creation: there are no shapes to derive inertia from yet, so a unit tensor stands in
    // until UpdateMassDistribution runs. Fields are written directly because there is no earlier
    // state to compare with.
    if (m_Actor == nullptr)
    {
        m_InScene = addToScene;
        m_Actor = actor;
        actor->SetMassSpaceInertiaTensor(Physics3D::Vec3{1.0f, 1.0f, 1.0f});
        actor->SetMass(m_Mass);
        actor->SetLinearDamping(m_Drag);
        actor->SetAngularDamping(m_AngularDrag);
        actor->SetGravityEnabled(m_UseGravity);
        actor->SetKinematic(m_IsKinematic);
        // SetContinuous was already called with this mode above, so the mode is recorded as
        // applied.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    else
    {
        // Replacing the actor: carry its state over.
        Physics3D::Actor* old = m_Actor;
        // Everything worth keeping has to be read before ReleaseActor, because the old actor is
        // gone after it.
        const Physics3D::Pose com = old->GetCenterOfMassLocalPose();
        const Physics3D::Vec3 tensor = old->GetMassSpaceInertiaTensor();
        const Vector3f velocity = BodyVector(old->GetLinearVelocity());
        const Vector3f angular = BodyVector(old->GetAngularVelocity());
        const uint32_t positionIterations = old->GetPositionIterations();
        const uint32_t oldVelocityIterations = old->GetVelocityIterations();
        const float sleep = old->GetSleepThreshold();
        const float maxAngular = old->GetMaxAngularVelocity();
        const float maxDepenetration = old->GetMaxDepenetrationVelocity();
        const Physics3D::Pose pose = old->GetGlobalPose();
        // Colliders are rebuilt inside this call, while m_Actor is still null and m_InScene is
        // false. The new actor is stored only afterwards.
        ReleaseActor(true);
        m_Actor = actor;
        m_InScene = addToScene;
        actor->SetGlobalPose(pose, false);
        // The rotation of the center of mass pose holds the axes of the inertia tensor. An
        // explicit tensor is therefore restored together with that rotation, and the position is
        // handled separately below. Values still marked implicit are not copied, since they are
        // derived again.
        if (!m_ImplicitTensor)
        {
            actor->SetCenterOfMassLocalPose(Physics3D::Pose{actor->GetCenterOfMassLocalPose().position, com.rotation});
            actor->SetMassSpaceInertiaTensor(tensor);
        }
        if (!m_ImplicitCenterOfMass)
            actor->SetCenterOfMassLocalPose(Physics3D::Pose{com.position, actor->GetCenterOfMassLocalPose().rotation});
        // Keeps both counts in range: 0 becomes 1 and 300 becomes 255.
        actor->SetSolverIterations(std::clamp<uint32_t>(positionIterations, 1, 255),
                                   std::clamp<uint32_t>(oldVelocityIterations, 1, 255));
        actor->SetSleepThreshold(sleep);
        const bool kinematic = m_IsKinematic;
        m_IsKinematic = !kinematic;
        actor->SetMass(m_Mass);
        // The setter compares with the actor's own state, so a new actor that disagrees is
        // switched over although the body's setting has not changed.
        SetIsKinematic(kinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        actor->SetGravityEnabled(m_UseGravity);
        // No real mode is passed as -1 here, so the setter gets past its equality check and
        // reaches the new actor and its shapes. The negated flag below does the same for collision
        // detection on or off.
        m_AppliedCollisionDetection = -1;
        SetCollisionDetectionMode(m_CollisionDetection);
        m_AppliedDetectCollisions = !m_DetectCollisions;
        SetDetectCollisions(m_DetectCollisions);
        // Velocities go in after the kinematic state and constraints are settled, through the
        // setters, so that components on frozen axes are zeroed again.
        SetVelocity(velocity);
        SetAngularVelocity(angular);
        actor->SetMaxAngularVelocity(maxAngular);
        actor->SetMaxDepenetrationVelocity(maxDepenetration);
    }
    // Joining the world comes last, when pose, mass and damping are in place, so the scene
    // receives a fully configured actor. The message mask is then applied to whatever shapes the
    // actor carries.
    if (addToScene)
    {
        scene->AddActor(actor);
        if (GetGameObjectPtr() != nullptr)
            MessageMaskChanged(GetGameObject().GetMessageMask());
    }
    // Needs the final m_InScene: interpolation is registered only for bodies in the world, and
    // ReleaseActor dropped any earlier registration.
    UpdateInterpolationRecord();
}

// Cleans up the colliders attached to the actor, releases it and clears the registrations that
// depend on it. With recreateColliders the same colliders are built again afterwards; destruction
// passes false.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    std::vector<Collider*> colliders;
    if (m_Actor != nullptr && scene != nullptr)
    {
        // A local copy of the shape list, so that cleaning up a collider cannot disturb the
        // iteration. Shapes without a collider in userData are passed over.
        const std::vector<Physics3D::Shape*> shapes = m_Actor->GetShapes();
        for (Physics3D::Shape* shape : shapes)
            if (auto* collider = static_cast<Collider*>(shape->userData))
            {
                colliders.push_back(collider);
                collider->Cleanup();
            }
        scene->ReleaseActor(m_Actor);
    }
    m_Actor = nullptr;
    m_InScene = false;
    // Runs after m_Actor has been cleared, so a collider being rebuilt cannot pick up the released
    // actor from this body. Disabled colliders and those on inactive objects stay cleaned up.
    if (recreateColliders)
        for (Collider* collider : colliders)
            if (collider->GetGameObjectPtr() != nullptr && collider->GetGameObject().IsActive() && collider->GetEnabled())
                collider->CreateForClass(this);
    m_HasInterpolation = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->RemoveInterpolation(*this);
        manager->RemoveRigidbodyDepth(*this);
    }
    // Marks the current settings as applied. A later setter call with the same value is then a
    // no-op unless the applied value is first made to differ, as Create and AwakeAfterLoad do.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
}

// Derives whichever of center of mass and inertia tensor is still implicit from the attached
// shapes, and leaves explicit ones as the user set them. Needs m_Mass, m_IsKinematic and
// m_Constraints to be up to date, so setters store their field before calling it.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body gets just its mass. Its inertia is worked out when SetIsKinematic turns it
    // dynamic.
    if (m_IsKinematic)
    {
        m_Actor->SetMass(m_Mass);
        return;
    }
    if (!m_ImplicitTensor && !m_ImplicitCenterOfMass)
        return;
    // Trigger shapes don't count as mass. A body whose only collider is a trigger takes the
    // fallback at the end, just like one without shapes.
    bool anySolid = false;
    for (Physics3D::Shape* shape : m_Actor->GetShapes())
        anySolid |= (shape->GetFlags() & Physics3D::kShapeTrigger) == 0;
    if (anySolid)
    {
        // Read before the update, which overwrites the tensor and its axes. An explicit center is
        // passed in so that the inertia is computed around it; null asks for a derived center.
        const Physics3D::Pose com = m_Actor->GetCenterOfMassLocalPose();
        const Physics3D::Vec3 tensor = m_Actor->GetMassSpaceInertiaTensor();
        const Physics3D::Vec3 center = com.position;
        m_Actor->UpdateMassAndInertia(m_Mass, m_ImplicitCenterOfMass ? nullptr : &center);
        if (!m_ImplicitTensor)
        {
            m_Actor->SetCenterOfMassLocalPose(Physics3D::Pose{m_Actor->GetCenterOfMassLocalPose().position, com.rotation});
            m_Actor->SetMassSpaceInertiaTensor(tensor);
        }
        // The recomputed tensor has lost the zeros that mark frozen rotation axes, so they have to
        // be put back.
        if (m_Constraints != 0)
            ApplyConstraints();
        return;
    }
    // No solid shape to measure: an implicit center falls back to the body's origin and an
    // implicit tensor to (1, 1, 1).
    if (m_ImplicitCenterOfMass)
        m_Actor->SetCenterOfMassLocalPose(Physics3D::Pose{Physics3D::Vec3{}, m_Actor->GetCenterOfMassLocalPose().rotation});
    if (m_ImplicitTensor)
    {
        m_Actor->SetMassSpaceInertiaTensor(Physics3D::Vec3{1.0f, 1.0f, 1.0f});
        m_Actor->SetMass(m_Mass);
        if (m_Constraints != 0)
            ApplyConstraints();
    }
}

// Enforces the frozen axes on the actor. Frozen position axes are taken back to where the
// Transform places the center of mass, and frozen rotation axes get zero inertia and zero spin.
// Takes its values from the actor and the Transform, so both should be current.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = GetGameObject().QueryTransform();
    if (transform == nullptr)
        return;
    const Physics3D::Pose com = m_Actor->GetCenterOfMassLocalPose();
    Vector3f transformPosition;
    Quaternionf transformRotation;
    transform->GetPositionAndRotation(transformPosition, transformRotation);
    const Physics3D::Pose pose = m_Actor->GetGlobalPose();
    Vector3f velocity = BodyVector(m_Actor->GetLinearVelocity());
    const Vector3f comLocal = BodyVector(com.position);
    // The comparison is made at the world position of the center of mass, once from the Transform
    // and once from the actor. With no rotation and a zero center, a Transform at (1, 2, 3) and an
    // actor at (1.5, 2, 3.2) with X frozen give (1, 2, 3.2).
    const Vector3f fromTransform = transformPosition + RotateVectorByQuat(transformRotation, comLocal);
    const Quaternionf actorRotation = BodyQuaternion(pose.rotation);
    Vector3f fromActor = BodyVector(pose.position) + RotateVectorByQuat(actorRotation, comLocal);
    const int32_t axes[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & axes[axis]) != 0)
        {
            fromActor[axis] = fromTransform[axis];
            velocity[axis] = 0.0f;
        }
    // Velocity is written to dynamic bodies only; a kinematic one is driven by its target.
    if (!m_IsKinematic)
        m_Actor->SetLinearVelocity(BodyVec(velocity), false);
    // True when at least one rotation axis is frozen, as the constant is used as a mask.
    if ((m_Constraints & kFreezeRotation) != 0)
    {
        // Combines the actor's rotation with the tensor's axes. The world angular velocity is
        // turned into this frame because the tensor components, and thus the bits tested here,
        // refer to its axes.
        const Quaternionf frame = actorRotation * BodyQuaternion(com.rotation);
        Vector3f angular = RotateVectorByQuat(Inverse(frame), BodyVector(m_Actor->GetAngularVelocity()));
        Physics3D::Vec3 tensor = m_Actor->GetMassSpaceInertiaTensor();
        float* components[3] = {&tensor.x, &tensor.y, &tensor.z};
        const int32_t rotationAxes[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
        bool changed = false;
        // A zero component marks the axis as frozen: tensor (2, 3, 4) with Y frozen becomes (2, 0,
        // 4). Axes that are already zero don't count as a change, so the tensor isn't written
        // again for them.
        for (int axis = 0; axis < 3; ++axis)
            if ((m_Constraints & rotationAxes[axis]) != 0 && *components[axis] > 0.0f)
            {
                *components[axis] = 0.0f;
                angular[axis] = 0.0f;
                changed = true;
            }
        // Also covers axes frozen by an earlier call, whose inertia was already zero but which may
        // have gained spin since.
        for (int axis = 0; axis < 3; ++axis)
            if ((m_Constraints & rotationAxes[axis]) != 0)
                angular[axis] = 0.0f;
        if (changed)
            m_Actor->SetMassSpaceInertiaTensor(tensor);
        if (!m_IsKinematic)
            m_Actor->SetAngularVelocity(BodyVec(RotateVectorByQuat(frame, angular)), changed);
    }
    // Goes back from the corrected center of mass to the actor's origin by removing the rotated
    // local center. The rotation itself is left as it was.
    const Vector3f origin = fromActor - RotateVectorByQuat(actorRotation, comLocal);
    m_Actor->SetGlobalPose(Physics3D::Pose{BodyVec(origin), pose.rotation}, false);
}

// ---- Setters -------------------------------------------------------------------

void Rigidbody::SetMass(float mass)
{
    // NaN fails both comparisons of a clamp: it becomes the smallest mass.
    if (!(mass >= 1e-7f))
        mass = 1e-7f;
    // The upper limit also catches infinity: both 5e9 and infinity end up as 1e9.
    m_Mass = std::min(mass, 1e9f);
    if (m_Actor == nullptr)
        return;
    // An implicit tensor scales with the mass and has to be derived again. An explicit one stays
    // as it is, and only the mass changes.
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(m_Mass);
}

float Rigidbody::GetMass() const
{
    // Reads the actor's live value when there is one, which can differ from the stored field.
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Tests for bits that were set and are now cleared. Going from 110 to 010 releases one axis
    // and wakes the body, so that it can start to move along it; adding a constraint does not wake
    // it.
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    // Compares with the actor rather than the field, so a field changed by loading still reaches
    // an actor in the other state.
    if (m_Actor == nullptr || m_Actor->IsKinematic() == kinematic)
        return;
    m_Actor->SetKinematic(kinematic);
    UpdateInterpolationRecord();
    // Depends on the new m_IsKinematic: a body turned dynamic needs real inertia, one turned
    // kinematic just its mass.
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->IsKinematic();
    m_KinematicPosePushed = false;
    if (!m_IsKinematic)
        WakeUp();
    // Copy: each rebuild relinks its collider.
    const std::vector<MeshCollider*> colliders = m_NonConvexColliders;
    for (MeshCollider* collider : colliders)
        collider->CreateForClass(nullptr);
}

// Keeps each collider in the list once, so SetIsKinematic rebuilds it once. The pointers are not
// owned; CleanupBeforeDestroy clears the colliders' links back to this body.
void Rigidbody::AddNonConvexMeshCollider(MeshCollider& collider)
{
    if (std::find(m_NonConvexColliders.begin(), m_NonConvexColliders.end(), &collider) == m_NonConvexColliders.end())
        m_NonConvexColliders.push_back(&collider);
}

void Rigidbody::RemoveNonConvexMeshCollider(MeshCollider& collider)
{
    m_NonConvexColliders.erase(std::remove(m_NonConvexColliders.begin(), m_NonConvexColliders.end(), &collider),
                               m_NonConvexColliders.end());
}

void Rigidbody::SetUseGravity(bool gravity)
{
    // A sleeping body would otherwise hang in place after gravity is turned on. Turning gravity
    // off needs no waking.
    if (gravity && !m_UseGravity)
        WakeUp();
    if (m_Actor != nullptr)
        m_Actor->SetGravityEnabled(gravity);
    m_UseGravity = gravity;
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    // Compares with the mode last applied, not the stored one, because loading can change
    // m_CollisionDetection without touching the actor.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    m_Actor->SetContinuous(mode != 0);
    for (Physics3D::Shape* shape : m_Actor->GetShapes())
        if (auto* collider = static_cast<Collider*>(shape->userData))
            collider->SetCollisionDetectionBits(mode);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    if (m_Actor == nullptr)
        return;
    // The collider's bit has the opposite sense, hence the negation: it is set when collisions are
    // off.
    for (Physics3D::Shape* shape : m_Actor->GetShapes())
        if (auto* collider = static_cast<Collider*>(shape->userData))
            collider->SetDetectCollisionsBit(!detect);
}

// Makes the center explicit, so later mass updates no longer derive it. The rotation part is kept
// because it belongs to the inertia tensor, and an implicit tensor is then computed around the new
// center.
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    m_StoredCenterOfMass = center;
    m_ImplicitCenterOfMass = false;
    if (m_Actor != nullptr)
        m_Actor->SetCenterOfMassLocalPose(Physics3D::Pose{BodyVec(center), m_Actor->GetCenterOfMassLocalPose().rotation});
    UpdateMassDistribution();
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitTensor = false;
    // The negated test refuses NaN as well as zero and negative components: (1, 0, 1) logs an
    // error and the actor keeps its tensor.
    if (!(tensor.x > 1.1920929e-7f && tensor.y > 1.1920929e-7f && tensor.z > 1.1920929e-7f))
    {
        LogString("Inertia tensor must be larger then zero in all coordinates.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertiaTensor(BodyVec(tensor));
}

// The tensor's axes live in the rotation of the center of mass pose, so the position is read back
// and kept.
void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_ImplicitTensor = false;
    if (m_Actor != nullptr)
        m_Actor->SetCenterOfMassLocalPose(Physics3D::Pose{m_Actor->GetCenterOfMassLocalPose().position, BodyQuat(rotation)});
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationRecord();
}

// ---- Motion --------------------------------------------------------------------

void Rigidbody::SetPosition(const Vector3f& position)
{
    // Teleports the body. Contrast MovePosition, which gives a kinematic body a target to travel
    // to.
    if (m_Actor == nullptr)
        return;
    Physics3D::Pose pose = m_Actor->GetGlobalPose();
    pose.position = BodyVec(position);
    if (m_IsKinematic)
    {
        // The kinematic target is moved along with the pose; a target left at the old place would
        // pull the body back in the next step. A pending target keeps its rotation, so an earlier
        // MoveRotation is not lost.
        if (m_InScene)
        {
            Physics3D::Pose target;
            if (!m_Actor->GetKinematicTarget(&target))
                target = m_Actor->GetGlobalPose();
            target.position = pose.position;
            m_Actor->SetKinematicTarget(target);
        }
        // Records that the pose came from a direct call and not from the Transform.
        m_KinematicPosePushed = false;
    }
    else if (m_HasInterpolation)
        m_Interpolation.reset = true;
    m_Actor->SetGlobalPose(pose, true);
}

// The counterpart of SetPosition: it replaces the rotation and keeps the position of a pending
// target. An invalid quaternion is logged and changes nothing.
void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsValidRotation(rotation))
    {
        LogString("Rotation quaternions must be unit length.", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    Physics3D::Pose pose = m_Actor->GetGlobalPose();
    pose.rotation = BodyQuat(rotation);
    if (m_IsKinematic)
    {
        if (m_InScene)
        {
            Physics3D::Pose target;
            if (!m_Actor->GetKinematicTarget(&target))
                target = m_Actor->GetGlobalPose();
            target.rotation = pose.rotation;
            m_Actor->SetKinematicTarget(target);
        }
        m_KinematicPosePushed = false;
    }
    else if (m_HasInterpolation)
        m_Interpolation.reset = true;
    m_Actor->SetGlobalPose(pose, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // Sets a target and leaves the current pose alone, so the body gets there during the next
    // step. Outside the world there is no step to carry it out, and the call is ignored.
    if (m_IsKinematic)
    {
        if (!m_InScene)
            return;
        Physics3D::Pose target;
        // With a pending target, only its position is replaced, so MovePosition and MoveRotation
        // can be combined before one step. Otherwise Transform changes are synced first, since the
        // rotation is taken from the actor's pose and could be stale.
        if (!m_Actor->GetKinematicTarget(&target))
        {
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->SyncTransformsIfAuto();
            target = m_Actor->GetGlobalPose();
        }
        target.position = BodyVec(position);
        m_Actor->SetKinematicTarget(target);
        m_KinematicPosePushed = false;
        return;
    }
    // A dynamic body is placed at once. Unlike SetPosition, this doesn't ask for an interpolation
    // reset.
    Physics3D::Pose pose = m_Actor->GetGlobalPose();
    pose.position = BodyVec(position);
    m_Actor->SetGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!IsValidRotation(rotation))
    {
        LogString("Rotation quaternions must be unit length.", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    // Same scheme as MovePosition, with the position taken from the pending target or the synced
    // pose.
    if (m_IsKinematic)
    {
        if (!m_InScene)
            return;
        Physics3D::Pose target;
        if (!m_Actor->GetKinematicTarget(&target))
        {
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->SyncTransformsIfAuto();
            target = m_Actor->GetGlobalPose();
        }
        target.rotation = BodyQuat(rotation);
        m_Actor->SetKinematicTarget(target);
        m_KinematicPosePushed = false;
        return;
    }
    Physics3D::Pose pose = m_Actor->GetGlobalPose();
    pose.rotation = BodyQuat(rotation);
    m_Actor->SetGlobalPose(pose, true);
}

// Frozen axes are dropped in world space: with Y frozen, (3, 5, 1) is applied as (3, 0, 1).
// Without an actor the velocity is not remembered.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f v = velocity;
    const int32_t axes[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & axes[axis]) != 0)
            v[axis] = 0.0f;
    m_Actor->SetLinearVelocity(BodyVec(v), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f w = velocity;
    const int32_t axes[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
    for (int axis = 0; axis < 3; ++axis)
        if ((m_Constraints & axes[axis]) != 0)
            w[axis] = 0.0f;
    m_Actor->SetAngularVelocity(BodyVec(w), true);
}

// Ignored for kinematic bodies and those outside the world. A zero force returns early too, so it
// has no effect on a sleeping body.
void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (m_Actor == nullptr || !m_InScene || m_IsKinematic || (force.x == 0.0f && force.y == 0.0f && force.z == 0.0f))
        return;
    switch (mode)
    {
    case 1:
        m_Actor->AddForce(BodyVec(force), Physics3D::kImpulse, true);
        break;
    // A velocity change independent of mass, expressed as an impulse: at mass 2, a value of 3
    // becomes an impulse of 6, which again changes the velocity by 3. Mode 5 does the same with an
    // acceleration and a continuous force.
    case 2:
        m_Actor->AddForce(BodyVec(force * m_Mass), Physics3D::kImpulse, true);
        break;
    case 5:
        m_Actor->AddForce(BodyVec(force * m_Mass), Physics3D::kForce, true);
        break;
    default:
        m_Actor->AddForce(BodyVec(force), Physics3D::kForce, true);
        break;
    }
}

Vector3f Rigidbody::GetPosition() const
{
    // Before an actor exists the Transform is the only source of a pose; without one the origin is
    // returned.
    if (m_Actor == nullptr)
    {
        Transform* t = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
        return t != nullptr ? t->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    }
    // Brings pending Transform changes into the actor first, where automatic syncing is on, so the
    // result reflects them.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SyncTransformsIfAuto();
    return BodyVector(m_Actor->GetGlobalPose().position);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
    {
        Transform* t = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
        return t != nullptr ? t->GetRotation() : Quaternionf::identity;
    }
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SyncTransformsIfAuto();
    return BodyQuaternion(m_Actor->GetGlobalPose().rotation);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? BodyVector(m_Actor->GetLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? BodyVector(m_Actor->GetAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

// Wakes only a sleeping dynamic actor that is in the world, so setters can call this without
// checking the state themselves.
void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr && m_Actor->IsInWorld() && !m_Actor->IsKinematic() && m_Actor->IsSleeping())
        m_Actor->WakeUp();
}

// Writes the Transform's pose without comparing, as AwakeAfterLoad needs for a new actor.
// SyncTransformToActor is the variant that skips small differences.
void Rigidbody::PushTransformToActor()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform* t = GetGameObject().QueryTransform();
    Vector3f position;
    Quaternionf rotation;
    t->GetPositionAndRotation(position, rotation);
    const Physics3D::Pose pose{BodyVec(position), BodyQuat(rotation)};
    // The target is set to the same pose, so that the next step holds the body there.
    if (m_IsKinematic && m_InScene)
    {
        m_Actor->SetKinematicTarget(pose);
        m_KinematicPosePushed = true;
    }
    m_Actor->SetGlobalPose(pose, true);
}

// Carries a Transform change over to the actor. A caller that already has the Transform can pass
// it in and save the lookup; null looks it up.
void Rigidbody::SyncTransformToActor(bool alsoSetPose, Transform* transform)
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform* t = transform != nullptr ? transform : GetGameObject().QueryTransform();
    if (t == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    t->GetPositionAndRotation(position, rotation);
    const Physics3D::Pose pose{BodyVec(position), BodyQuat(rotation)};
    if (m_IsKinematic)
    {
        Physics3D::Pose target;
        // Compared with the pending target if there is one, as that is where the body is heading.
        // An offset of 1e-6 is below the limit and leaves the target untouched.
        if (!m_Actor->GetKinematicTarget(&target))
            target = m_Actor->GetGlobalPose();
        if (PosesDiffer(position, rotation, target) && m_InScene)
            m_Actor->SetKinematicTarget(pose);
        m_KinematicPosePushed = true;
    }
    else if (m_HasInterpolation)
        m_Interpolation.reset = true;
    if (alsoSetPose && PosesDiffer(position, rotation, m_Actor->GetGlobalPose()))
        m_Actor->SetGlobalPose(pose, true);
}

// Keeps one rule: a record is registered exactly while interpolation is on and the body is in the
// world. An existing record is left alone, so repeated calls don't lose its state; a new one
// starts from defaults.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate == 0 || !m_InScene)
    {
        m_HasInterpolation = false;
        if (manager != nullptr)
            manager->RemoveInterpolation(*this);
        return;
    }
    if (!m_HasInterpolation)
    {
        m_HasInterpolation = true;
        m_Interpolation = InterpolationRecord();
        if (manager != nullptr)
            manager->AddInterpolation(*this);
    }
}

// Applies an animator's movement for one step. A kinematic body is placed directly, while a
// dynamic one gets a velocity that covers the delta, so collisions can still act on it.
void Rigidbody::ApplyRootMotion(const Vector3f& delta, const Quaternionf& target, float gravityWeight)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_IsKinematic)
    {
        // The delta is added to the actor's pose, which therefore has to include pending Transform
        // changes.
        if (manager != nullptr)
            manager->SyncTransformsIfAuto();
        SetPosition(BodyVector(m_Actor->GetGlobalPose().position) + delta);
        SetRotation(target);
        return;
    }
    const TimeManager* time = GetTimeManager();
    // Turns a distance per step into a velocity: 0.1 units at 50 steps per second is 5 units per
    // second. Without a time manager the factor is 0 and the delta adds nothing.
    const float inverseStep = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    const Quaternionf rotation = BodyQuaternion(m_Actor->GetGlobalPose().rotation);
    const Vector3f v = RotateVectorByQuat(Inverse(rotation), delta * inverseStep);
    const Vector3f current = RotateVectorByQuat(Inverse(rotation), BodyVector(m_Actor->GetLinearVelocity()));
    // Blends along the body's own Y axis, which is why both velocities were turned into local
    // space. With a weight of 0.25, a current Y of -4 and an animated Y of 2 the result is -1 +
    // 1.5 = 0.5. X and Z come from the animation alone.
    const Vector3f local(v.x, current.y * gravityWeight + v.y * (1.0f - gravityWeight), v.z);
    if (m_Actor->IsGravityEnabled() && manager != nullptr)
        AddForce(manager->m_Gravity * -(1.0f - gravityWeight), 0);
    SetVelocity(RotateVectorByQuat(rotation, local));
    MoveRotation(target);
}

// ---- Life cycle ----------------------------------------------------------------

void Rigidbody::MessageMaskChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const uint32_t bits = Collider::ContactReportBits(mask);
    const MessageIdentifier& stay = kOnTriggerStay;
    // A negative ID has no bit to test. The mask has 32 bits, so the ID is folded: 35 tests bit 3.
    if (stay.messageID >= 0 && (mask & (1u << (stay.messageID % 32))) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->PromoteTriggerPairsForRigidbody(*this);
    for (Physics3D::Shape* shape : m_Actor->GetShapes())
    {
        Physics3D::FilterData data = shape->GetSimulationFilterData();
        // The low byte is kept and the rest replaced by the report bits: 0x1203 with bits 0x500
        // becomes 0x503. Clearing the old upper bits first lets a report be switched off as well
        // as on.
        data.word0 = (data.word0 & 0xFF) | bits;
        shape->SetSimulationFilterData(data);
    }
}

// Brings actor, pose and manager registrations in line with the loaded fields and the active
// state. The order matters: the actor must exist before settings are pushed, and the pose push
// depends on m_IsKinematic and m_InScene.
void Rigidbody::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    if (manager != nullptr)
        manager->SetRigidbodyTransformInterest(*this, active);
    Create(active);
    // Create keeps an actor that is already in the right state, so one that existed before the
    // load still has old values. The settings are pushed again here, with the applied values made
    // to differ so that the setters don't return early.
    if ((awakeMode & 0x1) == 0 && m_Actor != nullptr)
    {
        const bool kinematic = m_IsKinematic;
        SetIsKinematic(kinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        m_Actor->SetGravityEnabled(m_UseGravity);
        const int32_t mode = m_CollisionDetection;
        m_AppliedCollisionDetection = -1;
        SetCollisionDetectionMode(mode);
        m_AppliedDetectCollisions = !m_DetectCollisions;
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationRecord();
    if (active)
        PushTransformToActor();
    if (!m_IsKinematic)
        m_KinematicPosePushed = false;
    // Sends the recreate message to this object and everything below it, since colliders on
    // children can belong to this body too.
    if ((awakeMode & 0x8) != 0 && GetGameObjectPtr() != nullptr)
        if (Transform* t = GetGameObject().QueryTransform())
            SendToHierarchy(*t, kForceRecreateCollider);
    if (manager != nullptr)
    {
        // Removed first and then added again, so a changed hierarchy depth replaces the old entry.
        // Bodies outside the world have none.
        manager->RemoveRigidbodyDepth(*this);
        if (m_InScene)
            if (Transform* t = GetGameObject().QueryTransform())
                manager->SetRigidbodyDepth(*this, t->GetDepth());
    }
}

// Trigger pairs are removed while the current actor still exists. Except in mode 2, the actor is
// then replaced by one outside the world that carries over velocity, mass and the other state for
// a later activation.
void Rigidbody::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
    {
        manager->RemoveTriggerPairsForRigidbody(*this);
        manager->SetRigidbodyTransformInterest(*this, false);
    }
    if (deactivateMode != 2)
        Create(false);
    if (manager != nullptr)
        manager->RemoveRigidbodyDepth(*this);
}

void Rigidbody::CleanupBeforeDestroy()
{
    // The colliders outlive this list, so their pointers to this body are cleared before it goes
    // away.
    for (MeshCollider* collider : m_NonConvexColliders)
        collider->m_NonConvexBody = nullptr;
    m_NonConvexColliders.clear();
    ReleaseActor(false);
    Super::CleanupBeforeDestroy();
}

// Hooks the root motion callback up for the class as a whole; RegisterClass_Rigidbody hands this
// function to the type registration.
void Rigidbody::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<Rigidbody>(), kOnAnimatorMoveBuiltin, &RigidbodyOnAnimatorMove, nullptr);
}

void Rigidbody::CleanupClass()
{
}

void RegisterClass_Rigidbody()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Rigidbody>(54, "Rigidbody", "", false, true);
    desc.initializeClass = &Rigidbody::InitializeClass;
    desc.cleanupClass = &Rigidbody::CleanupClass;
    RegisterEngineClass(desc);
}
