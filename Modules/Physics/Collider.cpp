/*
 * Ties a collider component to one physics shape, which sits on a static actor of its own or on
 * the actor of the nearest active Rigidbody at or above its object. Create picks the actor,
 * CreateShape fills in the flags and filter data, and Cleanup releases the result. The actor's
 * userData tells the two cases apart: null means static, otherwise it is the Rigidbody. m_Shape is
 * null while no shape exists; setters then only store their value, and the next creation reads the
 * trigger flag and contact offset from the members. Loading, enabling and deactivation drive this
 * cycle and keep the registration with the physics manager in step.
 */
#include "Modules/Physics/Collider.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMessages.h"
#include "Modules/Physics/PhysicsScene3D.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Collider)

namespace
{
RendererLocalBoundsFunction s_RendererLocalBounds = nullptr;

// Message IDs wrap at 32, so ID 35 gives bit 3 and shares it with ID 3. A message that is negative
// or does not use the mask gives 0, which matches nothing.
uint32_t ColliderMessageBit(const MessageIdentifier& message)
{
    if (message.messageID < 0 || !message.HasOption(MessageIdentifier::kUseMessageMask))
        return 0;
    return 1u << (message.messageID % 32);
}

Physics3D::Quat ToQuat(const Quaternionf& q)
{
    return Physics3D::Quat{q.x, q.y, q.z, q.w};
}

Physics3D::Vec3 ToVec(const Vector3f& v)
{
    return Physics3D::Vec3{v.x, v.y, v.z};
}

bool FinitePose(const Vector3f& p, const Quaternionf& q)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
           std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

void SetRendererLocalBoundsFunction(RendererLocalBoundsFunction function)
{
    s_RendererLocalBounds = function;
}

RendererLocalBoundsFunction GetRendererLocalBoundsFunction()
{
    return s_RendererLocalBounds;
}

// The contact offset is taken once, here, and is not part of Transfer. A later change of the
// manager's default does not reach this collider.
Collider::Collider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->m_DefaultContactOffset;
}

// The result lies above the low byte, so it can be combined with a layer in word0. The stay value
// holds the enter and exit bits plus 0x800, which is why stay is tested first.
uint32_t Collider::ContactReportBits(uint32_t mask)
{
    if ((mask & ColliderMessageBit(kOnCollisionStay)) != 0)
        return 0x21c00;
    if ((mask & (ColliderMessageBit(kOnCollisionEnter) | ColliderMessageBit(kOnCollisionExit))) != 0)
        return 0x21400;
    return 0;
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the settings but no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    // No physics-material class exists: the reference is kept as a plain ID.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The alignment after the two bools lets whatever a subclass transfers next start on an
        // aligned offset.
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(Collider)
template void Collider::Transfer(JSONObjectReader& transfer);

Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->GetActor()->userData);
}

// Walks from the collider's own object up to the root, so the nearest body wins. Bodies on
// inactive objects are passed over, and so is the one given as ignore, which lets a caller find
// the body that would take over without it.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignore) const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    for (Transform* t = GetGameObject().QueryTransform(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() == nullptr)
            continue;
        Rigidbody* body = t->GetGameObject().QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignore && t->GetGameObject().IsActive())
            return body;
    }
    return nullptr;
}

void Collider::Create(const Physics3D::Geometry& geometry, Rigidbody* ignore)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    // Checked before any actor is made, so hitting the limit leaves nothing to undo. With 262142
    // shapes one more still fits.
    if (scene->GetShapeCount() >= 262143)
    {
        LogString("Could not create Collider. You cannot have more than 262143 Colliders enabled in total, including Tree "
                  "Colliders. Try to disable some Colliders or merge adjacent Colliders together.",
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (body == nullptr)
    {
        // The order matters. userData is cleared first because CreateShape reads it as the body,
        // the shape must exist before UpdateStaticActorPose does anything, and the pose is set
        // before the actor enters the scene so that it never appears at the origin.
        m_StaticActor = scene->CreateStatic(Physics3D::Pose{});
        m_StaticActor->userData = nullptr;
        CreateShape(*m_StaticActor, geometry, 0, false);
        UpdateStaticActorPose();
        scene->AddActor(m_StaticActor);
        MessageMaskChanged(GetGameObject().GetMessageMask());
        return;
    }
    // The body's actor has to exist before a shape can be put on it. If there is still none,
    // m_Shape stays null and the collider acts as one without a shape.
    body->Create(true);
    if (body->GetActor() == nullptr)
    {
        LogString("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", __FILE__,
                  __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    CreateShape(*body->GetActor(), geometry, body->m_CollisionDetection, !body->GetDetectCollisions());
    // If no finite local pose can be computed, the shape keeps the pose it was created with.
    Physics3D::Pose local;
    if (Transform* bodyTransform = body->GetGameObject().QueryTransform(); bodyTransform != nullptr &&
                                                                             ComputeLocalPose(*bodyTransform, &local))
        m_Shape->SetLocalPose(local);
    // Runs last so that the mass is worked out with the new shape already at its local pose.
    body->UpdateMassDistribution();
}

// The caller must have set the actor's userData, since the message mask below depends on it. Both
// sets of filter data are built here from scratch.
void Collider::CreateShape(Physics3D::Actor& actor, const Physics3D::Geometry& geometry, int mode, bool detectionOff)
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    // Every shape gets the world's default material: no physics-material class exists.
    m_Shape = scene->CreateShape(&actor, geometry, 11);
    m_Shape->userData = this;
    m_Shape->SetMaterial(0);
    ApplyTriggerFlags();
    // A handler on the body's object counts as well as one on the collider's own, so either can
    // turn contact reports on.
    uint32_t mask = GetGameObject().GetMessageMask();
    if (Rigidbody* body = static_cast<Rigidbody*>(actor.userData); body != nullptr && body->GetGameObjectPtr() != nullptr)
        mask |= body->GetGameObject().GetMessageMask();
    const uint64_t address = uint64_t(uintptr_t(this));
    Physics3D::FilterData simulation;
    // Layer 5 with a stay handler gives 0x21C05. The collider's address is split over word1 (low
    // half) and word3 (high half), so the filter data alone identifies the collider.
    simulation.word0 = (GetGameObject().GetLayer() & 0xFF) | ContactReportBits(mask);
    simulation.word1 = uint32_t(address);
    simulation.word2 = actor.IsDynamic() ? 2u : 1u;
    simulation.word3 = uint32_t(address >> 32);
    Physics3D::FilterData query = simulation;
    query.word2 = 0;
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(query);
    m_Shape->SetRestOffset(0.0f);
    m_Shape->SetContactOffset(m_ContactOffset);
    // These two read the stored simulation data, change their bits of word2 and write it back, so
    // they must come after the data is set above.
    SetDetectCollisionsBit(detectionOff);
    SetCollisionDetectionBits(mode);
}

// Simulation and trigger are never set together: the one not wanted is cleared before the other is
// added. Scene queries stay on in both cases, and unrelated flags are kept.
void Collider::ApplyTriggerFlags()
{
    if (m_Shape == nullptr)
        return;
    uint32_t flags = m_Shape->GetFlags();
    if (m_IsTrigger)
        flags = (flags & ~uint32_t(Physics3D::kShapeSimulation)) | Physics3D::kShapeSceneQuery | Physics3D::kShapeTrigger;
    else
        flags = (flags & ~uint32_t(Physics3D::kShapeTrigger)) | Physics3D::kShapeSceneQuery | Physics3D::kShapeSimulation;
    m_Shape->SetFlags(flags);
}

// Both bits are cleared first so that a lower mode does not keep a bit of a higher one. A dynamic
// shape, with word2 at 2, becomes 0xE for mode 2, 6 for mode 1 and 2 for other modes.
void Collider::SetCollisionDetectionBits(int mode)
{
    if (m_Shape == nullptr)
        return;
    Physics3D::FilterData data = m_Shape->GetSimulationFilterData();
    data.word2 &= ~0xCu;
    if (mode == 2)
        data.word2 |= 0xC;
    else if (mode == 1)
        data.word2 |= 0x4;
    m_Shape->SetSimulationFilterData(data);
}

// Uses bit 0x10 of word2, apart from the detection mode bits, so the two settings can change in
// any order.
void Collider::SetDetectCollisionsBit(bool off)
{
    if (m_Shape == nullptr)
        return;
    Physics3D::FilterData data = m_Shape->GetSimulationFilterData();
    if (off)
        data.word2 |= 0x10;
    else
        data.word2 &= ~0x10u;
    m_Shape->SetSimulationFilterData(data);
}

// Replaces only the low byte of word0, so 0x21C05 moved to layer 8 becomes 0x21C08. The query data
// receives the same word0, while each keeps its own word2.
void Collider::UpdateLayerFilterData()
{
    if (m_Shape == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Physics3D::FilterData simulation = m_Shape->GetSimulationFilterData();
    Physics3D::FilterData query = m_Shape->GetQueryFilterData();
    const uint32_t word0 = (simulation.word0 & ~0xFFu) | (GetGameObject().GetLayer() & 0xFF);
    const uint64_t address = uint64_t(uintptr_t(this));
    for (Physics3D::FilterData* data : {&simulation, &query})
    {
        data->word0 = word0;
        data->word1 = uint32_t(address);
        data->word3 = uint32_t(address >> 32);
    }
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(query);
}

// Handles only colliders on a static actor. A shape on a body is left alone, because its report
// bits also depend on the mask of the body's object, which is not part of the mask passed in.
void Collider::MessageMaskChanged(uint32_t mask)
{
    if (m_Shape == nullptr || m_Shape->GetActor()->userData != nullptr)
        return;
    const uint32_t bits = ContactReportBits(mask);
    if ((mask & ColliderMessageBit(kOnTriggerStay)) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->PromoteTriggerPairsForCollider(*this);
    Physics3D::FilterData data = m_Shape->GetSimulationFilterData();
    // The old report bits are dropped, not merged, so removing the last handler also ends the
    // reports. The layer byte is kept.
    data.word0 = (data.word0 & 0xFF) | bits;
    m_Shape->SetSimulationFilterData(data);
}

// The mass is updated after the flags, so the body sees the shape in its new role. Without a shape
// the value waits for CreateShape.
void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    ApplyTriggerFlags();
    UpdateRigidbodyMass();
}

// Only the stored ID changes; an existing shape is given material 0 whatever the ID is.
void Collider::SetMaterial(InstanceID material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterial(0);
}

// Edits this collider's list only, so the other side needs its own call. A collider cannot ignore
// itself, and adding a present entry or removing an absent one changes nothing.
void Collider::SetIgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    if (m_Shape != nullptr)
        m_Shape->SetSimulationFilterData(m_Shape->GetSimulationFilterData());
    // The list is kept sorted by pointer. Inserting at the lower bound preserves that order, which
    // the binary search in IsIgnoring relies on.
    auto place = std::lower_bound(m_IgnoreList.begin(), m_IgnoreList.end(), &other);
    const bool present = place != m_IgnoreList.end() && *place == &other;
    if (ignore && !present)
        m_IgnoreList.insert(place, &other);
    else if (!ignore && present)
        m_IgnoreList.erase(place);
}

bool Collider::IsIgnoring(const Collider& other) const
{
    return std::binary_search(m_IgnoreList.begin(), m_IgnoreList.end(), const_cast<Collider*>(&other));
}

// Without a shape the result is a point: zero extents at the transform's position, or at the
// origin if there is no transform.
void Collider::GetBounds(Vector3f* center, Vector3f* extents)
{
    if (m_Shape == nullptr)
    {
        Transform* t = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
        *center = t != nullptr ? t->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        *extents = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    // Called before the bounds are read so that transform changes it applies are included in them.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SyncTransformsIfAuto();
    // From min 1 and max 4 on an axis come centre 2.5 and extent 1.5, which is half the size.
    const Physics3D::Bounds bounds = m_Shape->GetWorldBounds(1.0f);
    *center = Vector3f((bounds.min.x + bounds.max.x) * 0.5f, (bounds.min.y + bounds.max.y) * 0.5f,
                       (bounds.min.z + bounds.max.z) * 0.5f);
    *extents = Vector3f((bounds.max.x - bounds.min.x) * 0.5f, (bounds.max.y - bounds.min.y) * 0.5f,
                        (bounds.max.z - bounds.min.z) * 0.5f);
}

// Needs a game object with a transform and checks for neither. Subclasses override it when the
// shape does not sit at the transform itself, and both the static and the body path take their
// pose from here.
void Collider::GetShapeWorldPose(Vector3f* position, Quaternionf* rotation) const
{
    Transform* t = GetGameObject().QueryTransform();
    t->GetPositionAndRotation(*position, *rotation);
}

// A static collider moves its whole actor and leaves the shape's local pose alone; a collider on a
// body does the opposite.
void Collider::UpdateStaticActorPose()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(&position, &rotation);
    m_Shape->GetActor()->SetGlobalPose(Physics3D::Pose{ToVec(position), ToQuat(rotation)}, true);
}

// Returns false and leaves the output untouched if the result is not finite, so callers must not
// use the pose then.
bool Collider::ComputeLocalPose(const Transform& bodyTransform, Physics3D::Pose* pose) const
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(&position, &rotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    const_cast<Transform&>(bodyTransform).GetPositionAndRotation(bodyPosition, bodyRotation);
    const Quaternionf inverse = Inverse(bodyRotation);
    // Scale plays no part, so offsets stay in world units. For an unrotated body at (10, 0, 0), a
    // collider at (12, 1, 0) gets the local position (2, 1, 0).
    const Vector3f localPosition = RotateVectorByQuat(inverse, position - bodyPosition);
    const Quaternionf localRotation = inverse * rotation;
    if (!FinitePose(localPosition, localRotation))
    {
        std::string path;
        // Each parent's name is put in front while walking up, so the path reads from the root
        // down, as in Root/Arm/Hand.
        for (Transform* t = GetGameObject().QueryTransform(); t != nullptr; t = t->GetParent())
        {
            const char* name = t->GetGameObjectPtr() != nullptr ? t->GetGameObject().GetName() : "";
            path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
        }
        const std::string text = "Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                                 "Collider. Scene hierarchy path \"" +
                                 path + "\"";
        LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    *pose = Physics3D::Pose{ToVec(localPosition), ToQuat(localRotation)};
    return true;
}

// The caller must make sure that a shape exists. A dynamic body in the world is woken so that it
// reacts to its changed form even if it was asleep; kinematic bodies are left as they are.
void Collider::SetShapeLocalPose(const Physics3D::Pose& pose)
{
    m_Shape->SetLocalPose(pose);
    Physics3D::Actor* actor = m_Shape->GetActor();
    if (actor->IsDynamic() && actor->IsInWorld() && !actor->IsKinematic())
        actor->WakeUp();
}

void Collider::TransformChanged(bool forceMassUpdate)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = static_cast<Rigidbody*>(m_Shape->GetActor()->userData);
    if (body == nullptr)
    {
        UpdateStaticActorPose();
        return;
    }
    Physics3D::Pose local;
    if (Transform* bodyTransform = body->GetGameObject().QueryTransform(); bodyTransform != nullptr &&
                                                                             ComputeLocalPose(*bodyTransform, &local))
        SetShapeLocalPose(local);
    // A collider on the body's own object moves along with it, so its mass is normally unchanged
    // by a move. The caller forces the update when something else, such as the shape's size, has
    // changed.
    if (body->GetGameObjectPtr() != GetGameObjectPtr() || forceMassUpdate)
        UpdateRigidbodyMass();
}

void Collider::UpdateRigidbodyMass()
{
    if (m_Shape == nullptr)
        return;
    if (auto* body = static_cast<Rigidbody*>(m_Shape->GetActor()->userData))
        body->UpdateMassDistribution();
}

void Collider::ForceRecreate()
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        CreateForClass(nullptr);
}

// Can be called repeatedly, since a null m_Shape ends it at once. The actor and body are read from
// the shape before it is released.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    Physics3D::Actor* actor = m_Shape->GetActor();
    Rigidbody* body = static_cast<Rigidbody*>(actor->userData);
    Physics3D::Shape* shape = m_Shape;
    // Cleared before the scene check, so the collider drops its pointer even when the scene is
    // already gone.
    m_Shape = nullptr;
    if (scene == nullptr)
        return;
    if (body != nullptr)
    {
        // On a body only this shape goes, because the actor belongs to the Rigidbody and may carry
        // other colliders. The body is then woken, as it may have lost what it was resting on.
        scene->ReleaseShape(shape);
        if (actor->IsDynamic() && actor->IsInWorld() && !actor->IsKinematic())
            actor->WakeUp();
    }
    else
    {
        // A static actor exists for this one collider, so it is released whole and the shape is
        // not released separately.
        scene->ReleaseActor(actor);
        if (actor == m_StaticActor)
            m_StaticActor = nullptr;
    }
}

// Replaces an existing shape only; a collider without one stays without. CreateIfActive covers the
// opposite case.
void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    CreateForClass(nullptr);
}

void Collider::CreateIfActive()
{
    if (m_Shape == nullptr && GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_Enabled)
        CreateForClass(nullptr);
}

// Compares the body the shape sits on with the one a fresh search finds, null standing for static.
// The shape is rebuilt only if they differ, since it stays tied to the actor it was created on.
void Collider::RecreateIfBodyChanged()
{
    if (m_Shape == nullptr)
        return;
    if (GetAttachedRigidbody() != FindNewAttachedRigidbody(nullptr))
        Recreate();
}

// May run again on a collider that already has a shape, so each step copes with work that is
// already done.
void Collider::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Comes before the activity check, so inactive and disabled colliders are registered too. The
    // matching removal is in CleanupBeforeDestroy, not in Deactivate.
    PhysicsScene3D::Register(this);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // m_Registered keeps the calls in pairs: one registration, then one removal by SetEnabled,
    // Deactivate or CleanupBeforeDestroy.
    if (!m_Registered && manager != nullptr)
    {
        manager->RegisterColliderTransform(*this, true);
        m_Registered = true;
    }
    // CreateIfActive skips a collider that has a shape, so loaded settings are pushed into the
    // existing one here.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfActive();
    UpdateRigidbodyMass();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Set before CreateIfActive runs, which reads it: after disabling, the shape is removed and no
    // new one is made.
    m_Enabled = enabled;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (enabled)
    {
        if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && !m_Registered && manager != nullptr)
        {
            manager->RegisterColliderTransform(*this, true);
            m_Registered = true;
        }
    }
    else
    {
        if (m_Registered && manager != nullptr)
            manager->RegisterColliderTransform(*this, false);
        m_Registered = false;
        if (manager != nullptr)
            manager->RemoveTriggerPairsForCollider(*this);
    }
    Cleanup();
    CreateIfActive();
}

// Trigger pairs are removed while the shape still exists, then the shape is released. The scene
// registration stays, so the collider can be activated again.
void Collider::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Registered && manager != nullptr && GetGameObjectPtr() != nullptr)
        manager->RegisterColliderTransform(*this, false);
    m_Registered = false;
    if (manager != nullptr)
        manager->RemoveTriggerPairsForCollider(*this);
    Cleanup();
}

// The ignore lists hold raw pointers, so the colliders listed here are told to drop their entry
// for this one before it goes. The shape and both registrations are given up before the base class
// cleans up.
void Collider::CleanupBeforeDestroy()
{
    const std::vector<Collider*> ignoring = m_IgnoreList;
    for (Collider* other : ignoring)
        other->SetIgnoreCollision(*this, false);
    m_IgnoreList.clear();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
    {
        if (m_Registered)
            manager->RegisterColliderTransform(*this, false);
        manager->RemoveTriggerPairsForCollider(*this);
    }
    m_Registered = false;
    Cleanup();
    PhysicsScene3D::Unregister(this);
    Super::CleanupBeforeDestroy();
}

namespace
{
void ColliderOnLayersChanged(Object* receiver, int, MessageData*)
{
    static_cast<Collider*>(receiver)->UpdateLayerFilterData();
}

void ColliderForceRecreate(Object* receiver, int, MessageData*)
{
    static_cast<Collider*>(receiver)->ForceRecreate();
}
} // namespace

// The callbacks are registered for the Collider type and cast the receiver to it without a check.
void Collider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Collider>(), kOnLayersChanged, &ColliderOnLayersChanged, nullptr);
    handler.SetMessageCallback(TypeOf<Collider>(), kForceRecreateCollider, &ColliderForceRecreate, nullptr);
}

void Collider::CleanupClass()
{
}

void RegisterClass_Collider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Collider>(56, "Collider", "", true);
    // Both hooks are set before the description is handed over for registration.
    desc.initializeClass = &Collider::InitializeClass;
    desc.cleanupClass = &Collider::CleanupClass;
    RegisterEngineClass(desc);
}
