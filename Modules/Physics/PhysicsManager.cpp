/*
 * Runs the 3D physics world: it owns the one scene, keeps the physics settings and carries poses
 * and events between the engine's objects and the scene. A step goes through Simulate, which
 * pushes changed transforms to the scene, steps it, writes the body poses back and then sends the
 * messages for triggers, collisions and broken joints. The scene's callbacks only queue records;
 * scripts hear of them after the poses are written. Between steps InterpolateAt moves the
 * transforms to smoothed poses, and ResetInterpolation puts them back before the next step.
 * InitializeClass has to create the scene first: while it is null the settings are not reset and
 * nothing is simulated.
 */
#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics/Joint.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsMessages.h"
#include "Modules/Physics/PhysicsScene3D.h"
#include "Modules/Physics/PhysicsSetup.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

DOROD_IMPLEMENT_OBJECT(PhysicsManager)

TransformChangeSystemHandle PhysicsManager::s_Systems[4] = {kInvalidTransformChangeSystem, kInvalidTransformChangeSystem,
                                                            kInvalidTransformChangeSystem, kInvalidTransformChangeSystem};
// A negative handle means that no system is registered; SetHierarchyInterest and ReleaseScene test
// for that.
TransformHierarchyChangeSystemHandle PhysicsManager::s_HierarchySystem = -1;

namespace
{
// Made by CreateScene and deleted by ReleaseScene, not tied to the life of a manager object. A new
// manager only attaches itself to it as event receiver.
Physics3D::DynamicsWorld3D* s_PhysicsScene = nullptr;
// The manager whose step runs, read by the filter shader without a lookup;
// null outside the step.
const PhysicsManager* s_SteppingManager = nullptr;

// The change kinds of the four transform systems: collider scale, collider
// pose, body pose and scale, body animation.
constexpr uint64_t kPhysicsSystemKinds[4] = {4, 3, 7, 64};

// The bit of a message in a game object's message mask, or 0 for messages that take no part in it.
// IDs wrap at 32, so ID 35 gives bit 3, the same as ID 3.
uint32_t MessageBit(const MessageIdentifier& message)
{
    if (message.messageID < 0 || !message.HasOption(MessageIdentifier::kUseMessageMask))
        return 0;
    return 1u << (message.messageID % 32);
}

// Lets callers skip work for messages nobody takes. A message without a mask bit counts as not
// handled, as does a null object.
bool Handles(const GameObject* go, const MessageIdentifier& message)
{
    const uint32_t bit = MessageBit(message);
    return go != nullptr && bit != 0 && (go->GetMessageMask() & bit) != 0;
}

// The cast is unchecked: userData of a shape has to be the Collider pointer itself. A null shape
// or null userData gives null, and callers have to expect it.
Collider* ColliderOfShape(const Physics3D::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Rigidbody* BodyOfActor(const Physics3D::Actor* actor)
{
    return actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}

// A node may have no hierarchy or no owner, so the loops over changed nodes test the result before
// using it.
Transform* TransformOfNode(const TransformNodeRef& node)
{
    return node.hierarchy != nullptr ? node.hierarchy->owners[node.nodeIndex] : nullptr;
}

// Interest is kept per node of a hierarchy, so the hierarchy has to exist first. With an invalid
// handle, as before CreateScene or after ReleaseScene, nothing is noted.
void SetTransformInterest(Transform& transform, TransformChangeSystemHandle handle, bool interested)
{
    if (handle == kInvalidTransformChangeSystem || !transform.EnsureHierarchy())
        return;
    GetTransformChangeDispatch().SetSystemInterested(*transform.GetHierarchy(), transform.GetNodeIndex(), handle, interested);
}

void SetHierarchyInterest(Transform& transform, TransformHierarchyChangeSystemHandle handle, bool interested)
{
    if (handle < 0 || !transform.EnsureHierarchy())
        return;
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*transform.GetHierarchy(), transform.GetNodeIndex(), handle,
                                                              interested);
}

Vector3f ToVector(const Physics3D::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Quaternionf ToQuaternion(const Physics3D::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Turns from one rotation to the other along the shorter arc. For t = 0.5 and an angle of 60
// degrees between the quaternions, both weights are sin 30 / sin 60, about 0.577.
Quaternionf SlerpShortest(const Quaternionf& from, const Quaternionf& to, float t)
{
    Quaternionf target = to;
    float cosine = Dot(from, to);
    // q and -q are the same rotation, so a negative dot product means that the negated target is
    // nearer: a cosine of -0.8 becomes 0.8.
    if (cosine < 0.0f)
    {
        target = -to;
        cosine = -cosine;
    }
    // Below about 1.8 degrees sin(angle) comes close to 0 and would be a poor divisor; a straight
    // blend brought back to unit length is close enough there.
    if (cosine > 0.9995f)
        return NormalizeSafe(from * (1.0f - t) + target * t);
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float s = std::sin(angle);
    return from * (std::sin((1.0f - t) * angle) / s) + target * (std::sin(t * angle) / s);
}

// The three player-loop steps and the scene-unload callback.
void PhysicsPreStep()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const TimeManager* time = GetTimeManager();
    // The transforms return to the simulated poses only when a fixed step follows; in the other
    // frames they keep their smoothed poses.
    if (manager != nullptr && time != nullptr && time->IsFixedStepDue() && IsWorldPlaying())
        manager->ResetInterpolation();
}

void PhysicsFixedStep()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // While the world is not playing nothing is simulated, but moved transforms still reach the
    // scene, so queries find the colliders at their new places.
    if (IsWorldPlaying())
        manager->FixedUpdate();
    else
        manager->SyncTransforms();
}

void PhysicsInterpolationStep()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && IsWorldPlaying())
        manager->Interpolate();
}

// Registered for the unload of scene objects; RecreateScene itself decides whether the scene is
// empty enough to be replaced.
void PhysicsRecreateSceneAfterUnload()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateScene();
}

// The raycast service: cameras' mouse events and the particle systems ask
// the simulating world through it.
class SceneRaycast3D final : public IRaycast
{
public:
    bool Raycast(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask, int32_t triggerInteraction,
                 RaycastHit* hit, float maxDistance) override
    {
        return SceneRaycast(GetPhysicsManagerPtr(), origin, direction, hit, layerMask, triggerInteraction, maxDistance);
    }
    void RaycastAll(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask, int32_t triggerInteraction,
                    std::vector<RaycastHit>& hits, float maxDistance) override
    {
        const std::vector<RaycastHit>& all =
            SceneRaycastAll(GetPhysicsManagerPtr(), origin, direction, layerMask, triggerInteraction, maxDistance);
        // The hits are appended: what the caller's vector already holds stays in it.
        hits.insert(hits.end(), all.begin(), all.end());
    }
    void QueryParticleCollisions(float timeStep, const ParticleBlock4* blocks, size_t particleCount,
                                 const ParticleCollisionSettings& settings, std::vector<ParticleCollisionRecord>& collisions,
                                 std::vector<ParticleColliderForce>& forces) override
    {
        // Colliders moved since the last sync must be at their new places before particles are
        // tested against them. The manager may be missing; the query runs all the same.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->SyncTransformsIfAuto();
        QueryParticleCollisionsInWorld(timeStep, blocks, particleCount, settings, collisions, forces);
    }
    void TestParticleTriggers(ParticleTriggerBlock4* blocks, size_t particleCount, Collider* const* colliders,
                              size_t colliderCount) override
    {
        TestParticleTriggersInWorld(blocks, particleCount, colliders, colliderCount);
    }
    // Each record's force at its point on its body, when the body is in the
    // world, not kinematic and the force is not zero (waking the body).
    void ApplyParticleColliderForces(const ParticleColliderForce* records, size_t count) override
    {
        for (size_t i = 0; records != nullptr && i < count; ++i)
        {
            const ParticleColliderForce& record = records[i];
            // The record names the body by ID, so a body destroyed since it was written resolves
            // to null and its force is dropped.
            auto* body = dynamic_cast<Rigidbody*>(ResolveInstanceID(record.rigidbody));
            Physics3D::Actor* actor = body != nullptr ? body->GetActor() : nullptr;
            if (actor == nullptr || !actor->IsInWorld() || actor->IsKinematic() ||
                (record.force.x == 0.0f && record.force.y == 0.0f && record.force.z == 0.0f))
                continue;
            actor->AddForceAtPosition(Physics3D::Vec3{record.force.x, record.force.y, record.force.z},
                                      Physics3D::Vec3{record.point.x, record.point.y, record.point.z},
                                      Physics3D::kForce, true);
        }
    }
    // The body's object comes before the collider's: for a hit on a child collider of a compound
    // body the answer is the object that holds the Rigidbody, not the child.
    GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        if (hit.collider == nullptr)
            return nullptr;
        if (Rigidbody* body = hit.collider->GetAttachedRigidbody())
            return body->GetGameObjectPtr();
        return hit.collider->GetGameObjectPtr();
    }
};

SceneRaycast3D g_SceneRaycast3D;
} // namespace

// The cast is unchecked, so the slot may hold nothing but a PhysicsManager or null.
PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetGameManager(kPhysicsManager));
}

Physics3D::DynamicsWorld3D* GetPhysicsScene()
{
    return s_PhysicsScene;
}

PhysicsManager::PhysicsManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The newest manager becomes the receiver of the scene's events. Without a scene there is
    // nothing to attach to.
    if (s_PhysicsScene != nullptr)
    {
        ApplyDefaultMaterial();
        s_PhysicsScene->SetEventCallback(nullptr);
        s_PhysicsScene->SetEventCallback(this);
    }
    m_InterpolationEnabled = true;
}

// ---- Settings ------------------------------------------------------------------

void PhysicsManager::Reset()
{
    Super::Reset();
    // Without a scene the defaults below are not written and the members keep what they had.
    if (s_PhysicsScene == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    // One row per layer and one bit per other layer; a set bit means that the two collide, so a
    // fresh matrix lets everything collide.
    m_LayerCollisionMatrix.assign(32, 0xFFFFFFFFu);
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_EnablePCM = true;
    m_QueriesHitBackfaces = false;
    m_AutoSimulation = true;
    m_AutoSyncTransforms = true;
    m_InSimulation = false;
    m_LastStepTime = 0.0;
    // A step length of 0 marks that no step has run yet, and InterpolateAt then uses the full
    // current pose instead of dividing by it.
    m_LastStepLength = 0.0f;
    m_DefaultMaterial = kInstanceIDNone;
    ApplyDefaultMaterial();
    ClearTriggerSets();
}

// Hands the settings the scene keeps its own copies of, gravity and bounce threshold, over to it.
// It has to run after loading and after the scene was recreated, since a new scene starts with
// default gravity.
void PhysicsManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (s_PhysicsScene == nullptr)
        return;
    s_PhysicsScene->SetGravity(Physics3D::Vec3{m_Gravity.x, m_Gravity.y, m_Gravity.z});
    s_PhysicsScene->SetBounceThreshold(m_BounceThreshold);
    if (GetPhysicsManagerPtr() == this)
        ApplyDefaultMaterial();
}

// Bodies and warnings outlive the manager and carry marks that say they are in its lists. The
// marks are reset together with the lists; a body left with its old m_DepthBucket, for example,
// would claim a place in a bucket that no longer holds it.
void PhysicsManager::CleanupBeforeDestroy()
{
    for (Rigidbody* body : m_Interpolation)
        body->GetInterpolationRecord()->linked = false;
    m_Interpolation.clear();
    for (std::vector<Rigidbody*>& bucket : m_DepthBuckets)
    {
        for (Rigidbody* body : bucket)
            body->m_DepthBucket = -1;
        bucket.clear();
    }
    for (DeferredPhysicsWarning* warning : m_Warnings)
        warning->queued = false;
    m_Warnings.clear();
    // The scene lives on, so it must not keep a pointer to this manager as its event receiver.
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->SetEventCallback(nullptr);
    Super::CleanupBeforeDestroy();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // No physics-material class exists: the world's default material keeps
    // friction 0.6 and restitution 0 (the layer's bodies carry them).
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (s_PhysicsScene == nullptr)
        return;
    // Written as a negated comparison so that NaN is refused along with 0 and negative values. The
    // old offset then stays.
    if (!(value > 0.0f))
    {
        LogString("The default contact offset must be greater than zero", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_DefaultContactOffset = value;
}

// The member is set even without a scene; AwakeAfterLoad passes it on once there is one.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->SetGravity(Physics3D::Vec3{gravity.x, gravity.y, gravity.z});
}

void PhysicsManager::PadLayerMatrix()
{
    // The filter shader reads 32 rows; a damaged file with fewer or more
    // rows is brought to 32 (missing rows collide with everything).
    if (m_LayerCollisionMatrix.size() == 32)
        return;
    LogString("The layer collision matrix has the wrong number of rows; it is padded or cut to 32.", __FILE__, __LINE__,
              kLogModeWarning, GetInstanceID());
    // With 30 rows, two rows of all ones are appended; with 40, the last 8 are dropped. The rows
    // that stay keep their bits.
    m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
}

// One function both reads and writes. The order of the fields, their names and the Align calls
// make up the stored layout, so they have to change together with the version.
template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        return;
    }
    else
    {
        transfer.Transfer(m_Gravity, "m_Gravity");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
        // These four go through locals: a read value is clamped or checked below before it reaches
        // the member, and the iteration counts are stored signed while the members are unsigned.
        float sleep = m_SleepThreshold;
        float offset = m_DefaultContactOffset;
        int32_t iterations = int32_t(m_DefaultSolverIterations);
        int32_t velocityIterations = int32_t(m_DefaultSolverVelocityIterations);
        transfer.Transfer(sleep, "m_SleepThreshold");
        transfer.Transfer(offset, "m_DefaultContactOffset");
        transfer.Transfer(iterations, "m_DefaultSolverIterations");
        transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
        transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Data of version 1 or older holds this setting under the name m_RaycastsHitTriggers.
            // Only the safe binary reader can ask for the version of the data.
            if (transfer.IsVersionAtMost(1))
                transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
            else
                transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        }
        else
            transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
        transfer.Transfer(m_EnablePCM, "m_EnablePCM");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        transfer.Align();
        transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
        transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
        if constexpr (TransferFunction::IsReading())
        {
            if (s_PhysicsScene != nullptr)
            {
                m_SleepThreshold = sleep;
                // Clamped while still signed: -5 would turn into a huge number as unsigned but
                // becomes 1 here, and 300 becomes 255.
                m_DefaultSolverIterations = uint32_t(std::clamp(iterations, 1, 255));
                m_DefaultSolverVelocityIterations = uint32_t(std::clamp(velocityIterations, 1, 255));
            }
            // Goes through the setter so that an offset of 0 or less in the data is refused with
            // an error and the current value is kept.
            SetDefaultContactOffset(offset);
            // Run on every read: the filter shader takes its direct path only when the matrix has
            // exactly 32 rows.
            PadLayerMatrix();
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(PhysicsManager)
template void PhysicsManager::Transfer(JSONObjectReader& transfer);

// ---- Layer matrix and pair filter -----------------------------------------------

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "layer numbers must be between 0 and %d", 31);
        LogString(text, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // A missing row means that the layer collides with everything, the same rule PadLayerMatrix
    // follows.
    if (size_t(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    // A set bit means colliding, so the pair is ignored when the bit is clear.
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "layer numbers must be between 0 and %d", 31);
        LogString(text, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Padding first makes sure that both rows exist before they are indexed.
    PadLayerMatrix();
    // Written once for each order of the two layers to keep the matrix symmetric, because the
    // filter looks at one row only. Ignoring layers 8 and 9 clears bit 9 of row 8 and bit 8 of row
    // 9.
    auto set = [this, ignore](int row, int column) {
        if (ignore)
            m_LayerCollisionMatrix[size_t(row)] &= ~(1u << column);
        else
            m_LayerCollisionMatrix[size_t(row)] |= 1u << column;
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

namespace
{
// The collider's address travels in two words, the low half in word1 and the high half in word3:
// 0x7F1234567890 is split into 0x34567890 and 0x7F12. Both words 0 means no collider.
Collider* ColliderOfFilter(const Physics3D::FilterData& data)
{
    const uint64_t address = uint64_t(data.word1) | (uint64_t(data.word3) << 32);
    return reinterpret_cast<Collider*>(uintptr_t(address));
}
} // namespace

// Asking one of the two is enough, because IgnoreCollision notes the pair on both. A side without
// a collider is never ignored.
bool PhysicsManager::IsIgnoredPair(const Physics3D::FilterData& data0, const Physics3D::FilterData& data1)
{
    const Collider* a = ColliderOfFilter(data0);
    const Collider* b = ColliderOfFilter(data1);
    if (a == nullptr || b == nullptr)
        return false;
    return a->IsIgnoring(*b);
}

// The early return checks one side only, which relies on both sides having been changed together.
// Code that calls SetIgnoreCollision on a single collider would break that rule.
void PhysicsManager::IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    if (collider1.IsIgnoring(collider2) == ignore)
        return;
    collider1.SetIgnoreCollision(collider2, ignore);
    collider2.SetIgnoreCollision(collider1, ignore);
}

// Names the manager for the filter shader while a step runs. The previous value is kept and put
// back by the destructor, so scopes can be nested.
PhysicsManager::FilterScope::FilterScope(const PhysicsManager& manager)
    : m_Previous(s_SteppingManager)
{
    s_SteppingManager = &manager;
}

PhysicsManager::FilterScope::~FilterScope()
{
    s_SteppingManager = m_Previous;
}

// Decides for a pair of shapes whether they interact at all and, if so, which events are wanted.
// *pairFlags is written only when the pair is kept.
uint32_t PhysicsFilterShader(uint32_t attributes0, const Physics3D::FilterData& data0, uint32_t attributes1,
                             const Physics3D::FilterData& data1, uint32_t* pairFlags)
{
    // The cheap tests first: detection switched off, then the layer matrix,
    // then the ignore lists (only when both words carry a collider).
    if (((data0.word2 | data1.word2) & 0x10) != 0)
        return Physics3D::kFilterSuppress;
    // Inside a step the manager comes from FilterScope; a call from outside a step takes the
    // lookup instead.
    const PhysicsManager* manager = s_SteppingManager != nullptr ? s_SteppingManager : GetPhysicsManagerPtr();
    if (manager != nullptr)
    {
        // The low byte of word0 is the layer.
        const uint32_t layer0 = data0.word0 & 0xFF, layer1 = data1.word0 & 0xFF;
        const std::vector<uint32_t>& matrix = manager->m_LayerCollisionMatrix;
        // The matrix always holds 32 rows (reading pads it).
        if (layer0 < 32 && layer1 < 32 && matrix.size() == 32)
        {
            // One row is enough since SetIgnoreLayerCollision writes both orders.
            if (((matrix[layer0] >> layer1) & 1u) == 0)
                return Physics3D::kFilterSuppress;
        }
        else if (manager->GetIgnoreLayerCollision(int(layer0), int(layer1)))
            return Physics3D::kFilterSuppress;
    }
    if ((data0.word1 | data0.word3) != 0 && (data1.word1 | data1.word3) != 0 && PhysicsManager::IsIgnoredPair(data0, data1))
        return Physics3D::kFilterSuppress;
    // The bits of word0 above the layer byte are pair flags, and the wishes of both sides are
    // joined: word0 = 0x105 means layer 5 and flag 0x1. If either shape is a trigger the base
    // flags are 0x414 instead of 0x401.
    uint32_t flags = ((data0.word0 | data1.word0) >> 8) |
                     (((attributes0 | attributes1) & Physics3D::kFilterAttributeTrigger) != 0 ? 0x414u : 0x401u);
    // Compares bits of one side's word2 with the bits two places higher on the other side, in both
    // directions. With 0x1 against 0x4, 0x4 >> 2 is 0x1, so the pair matches and 0x801 is added.
    // The mask keeps bits 2, 3 and everything from 14 up out of the comparison.
    if ((((data0.word2 & (data1.word2 >> 2)) | (data1.word2 & (data0.word2 >> 2))) & 0x3ff3) != 0)
        flags |= 0x801;
    *pairFlags = flags;
    return Physics3D::kFilterDefault;
}

// ---- Interests --------------------------------------------------------------------

void PhysicsManager::RegisterColliderTransform(Collider& collider, bool add)
{
    GameObject* go = collider.GetGameObjectPtr();
    if (go == nullptr)
        return;
    const InstanceID id = go->GetInstanceID();
    Transform* transform = go->QueryTransform();
    // Colliders are counted per game object, and the interest changes only with the first and the
    // last one. Two colliders on one object go 1 (interest on), 2, then 1, then erased (interest
    // off).
    if (add)
    {
        auto found = m_ColliderCounts.find(id);
        if (found != m_ColliderCounts.end())
        {
            ++found->second;
            return;
        }
        m_ColliderCounts.emplace(id, 1);
    }
    else
    {
        auto found = m_ColliderCounts.find(id);
        // A removal for an object that was never counted is ignored, so the count cannot fall
        // below zero.
        if (found == m_ColliderCounts.end())
            return;
        if (found->second > 1)
        {
            --found->second;
            return;
        }
        m_ColliderCounts.erase(found);
    }
    // The count is kept up to date even when there is no transform to watch.
    if (transform == nullptr)
        return;
    // Systems 0 and 1 report scale and pose; the hierarchy system reports a new parent, which can
    // change the body the collider belongs to.
    SetTransformInterest(*transform, s_Systems[0], add);
    SetTransformInterest(*transform, s_Systems[1], add);
    SetHierarchyInterest(*transform, s_HierarchySystem, add);
}

// An object without colliders has no entry at all, which reads as 0.
int32_t PhysicsManager::GetColliderCount(InstanceID gameObject) const
{
    auto found = m_ColliderCounts.find(gameObject);
    return found != m_ColliderCounts.end() ? found->second : 0;
}

// Uses systems 2 and 3, separate from the collider systems, so a body and a collider on the same
// object can switch their interests independently.
void PhysicsManager::SetRigidbodyTransformInterest(Rigidbody& body, bool on)
{
    GameObject* go = body.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    SetTransformInterest(*transform, s_Systems[2], on);
    SetTransformInterest(*transform, s_Systems[3], on);
}

// A new parent can mean another attached body. The colliders on each reported node are asked to
// check theirs and decide themselves whether their shape has to be made anew.
void PhysicsManager::OnHierarchyChanged(const TransformNodeRef* nodes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& go = transform->GetGameObject();
        for (int c = 0; c < go.GetComponentCount(); ++c)
            if (auto* collider = dynamic_cast<Collider*>(go.GetComponentAtIndex(c)))
                collider->RecreateIfBodyChanged();
    }
}

// ---- Scene ------------------------------------------------------------------------

void PhysicsManager::CreateScene(bool adaptiveForce, bool pcm)
{
    (void)adaptiveForce;
    (void)pcm;
    // Without the SDK the scene stays null, which the rest of the code reads as physics being
    // switched off.
    if (GetPhysicsSDK() == nullptr)
        return;
    s_PhysicsScene = new Physics3D::DynamicsWorld3D();
    s_PhysicsScene->SetFilterShader(&PhysicsFilterShader);
    s_PhysicsScene->SetCpuDispatcher(&GetPhysicsDispatcher());
    // Only a starting value; AwakeAfterLoad replaces it with the manager's own gravity.
    s_PhysicsScene->SetGravity(Physics3D::Vec3{0.0f, -9.81f, 0.0f});
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    // The index ties the parts together: registration, the interest functions and SyncTransforms
    // all use s_Systems in the order of kPhysicsSystemKinds, so the two arrays must be changed as
    // one.
    for (int i = 0; i < 4; ++i)
        s_Systems[i] = changes.RegisterSystem(kPhysicsSystemKinds[i]);
    s_HierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystem(kHierarchyChangeReparented, &OnHierarchyChanged);
    RecreateControllerManager();
}

// The handles are reset as well as unregistered, so that late calls to SetTransformInterest or
// SyncTransforms return early instead of using a handle that is no longer theirs.
void PhysicsManager::ReleaseScene()
{
    if (s_HierarchySystem >= 0)
        GetTransformHierarchyChangeDispatch().UnregisterSystem(s_HierarchySystem);
    s_HierarchySystem = -1;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    for (TransformChangeSystemHandle& handle : s_Systems)
    {
        if (handle != kInvalidTransformChangeSystem)
            changes.UnregisterSystem(handle);
        handle = kInvalidTransformChangeSystem;
    }
    delete s_PhysicsScene;
    s_PhysicsScene = nullptr;
}

void PhysicsManager::RecreateScene()
{
    if (s_PhysicsScene == nullptr)
        return;
    ClearTriggerSets();
    s_PhysicsScene->FetchResults();
    // The scene is replaced only when it is completely empty. Objects that survive an unload still
    // have actors or shapes in it, and deleting the scene would leave them pointing at nothing.
    if (s_PhysicsScene->GetDynamicActorCount() > 0 || s_PhysicsScene->GetStaticActorCount() > 0 ||
        s_PhysicsScene->GetShapeCount() > 0)
        return;
    s_PhysicsScene->SetEventCallback(nullptr);
    ReleaseScene();
    CreateScene(m_EnableAdaptiveForce, m_EnablePCM);
    s_PhysicsScene->SetEventCallback(nullptr);
    s_PhysicsScene->SetEventCallback(this);
    // The new scene knows only default values, so gravity and bounce threshold are handed over
    // again.
    AwakeAfterLoad(0);
}

// Runs for the class, not for a manager object: it starts the SDK, creates the scene and hooks the
// three steps into the player loop. CleanupClass has to undo whatever is added here.
void PhysicsManager::InitializeClass()
{
    // Old field names, so that older data still finds its members. Two former names lead to
    // m_DefaultSolverVelocityIterations.
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterFieldRename("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");
    // Set before the SDK is started, so the interface is present even when the start fails and the
    // function returns early.
    SetRaycastInterface(&g_SceneRaycast3D);
    if (!InitializePhysicsSdk())
        return;
    if (s_PhysicsScene == nullptr)
        CreateScene(false, true);
    CreateControllerManager();
    PlayerLoopCallbacks& steps = GetPlayerLoopCallbacks();
    steps.physicsPreStep = &PhysicsPreStep;
    steps.physicsFixedStep = &PhysicsFixedStep;
    steps.physicsInterpolation = &PhysicsInterpolationStep;
    GlobalCallbacks::Get().didUnloadSceneObjects.Register(&PhysicsRecreateSceneAfterUnload);
}

// The callbacks go first, so that no step can reach a scene that is about to be deleted. The
// controllers are released before the scene, and the SDK is shut down last.
void PhysicsManager::CleanupClass()
{
    GlobalCallbacks::Get().didUnloadSceneObjects.Unregister(&PhysicsRecreateSceneAfterUnload);
    PlayerLoopCallbacks& steps = GetPlayerLoopCallbacks();
    // A slot is cleared only while it still holds the function from here; a step installed by
    // someone else stays.
    if (steps.physicsPreStep == &PhysicsPreStep)
        steps.physicsPreStep = nullptr;
    if (steps.physicsFixedStep == &PhysicsFixedStep)
        steps.physicsFixedStep = nullptr;
    if (steps.physicsInterpolation == &PhysicsInterpolationStep)
        steps.physicsInterpolation = nullptr;
    ReleaseControllerManager();
    if (s_PhysicsScene != nullptr)
    {
        s_PhysicsScene->SetEventCallback(nullptr);
        ReleaseScene();
    }
    if (GetRaycastInterface() == &g_SceneRaycast3D)
        SetRaycastInterface(nullptr);
    CleanupPhysicsSdk();
    UnregisterFieldRenames("PhysicsManager");
}

// ---- Depth buckets, interpolation list, warnings --------------------------------

void PhysicsManager::SetRigidbodyDepth(Rigidbody& body, int depth)
{
    // Taking the body out of its old bucket first keeps it in one bucket at most, so a step
    // handles it once.
    RemoveRigidbodyDepth(body);
    // Depths 63 and 80 both end up in bucket 63. Within a bucket there is no order by depth, hence
    // the message.
    if (depth >= 63)
    {
        LogString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", __FILE__,
                  __LINE__, kLogModeError, body.GetInstanceID());
        depth = 63;
    }
    if (depth < 0)
        depth = 0;
    m_DepthBuckets[depth].insert(m_DepthBuckets[depth].begin(), &body);
    body.m_DepthBucket = depth;
}

// m_DepthBucket is -1 when the body is in no bucket, which makes a second removal do nothing.
void PhysicsManager::RemoveRigidbodyDepth(Rigidbody& body)
{
    if (body.m_DepthBucket < 0)
        return;
    std::vector<Rigidbody*>& bucket = m_DepthBuckets[body.m_DepthBucket];
    bucket.erase(std::remove(bucket.begin(), bucket.end(), &body), bucket.end());
    body.m_DepthBucket = -1;
}

// The search keeps a body from being listed twice, which would move its transform twice per frame.
void PhysicsManager::AddInterpolation(Rigidbody& body)
{
    if (std::find(m_Interpolation.begin(), m_Interpolation.end(), &body) == m_Interpolation.end())
        m_Interpolation.insert(m_Interpolation.begin(), &body);
}

void PhysicsManager::RemoveInterpolation(Rigidbody& body)
{
    m_Interpolation.erase(std::remove(m_Interpolation.begin(), m_Interpolation.end(), &body), m_Interpolation.end());
}

// The warning is kept by pointer and the queued mark stops it from being added twice. It must stay
// alive until it is logged or taken out with UnqueueWarning.
void PhysicsManager::QueueWarning(DeferredPhysicsWarning& warning)
{
    if (!warning.queued)
    {
        m_Warnings.push_back(&warning);
        warning.queued = true;
    }
}

// Has to be called before a queued warning, or the object it names, goes away: LogDeferredWarnings
// uses both pointers.
void PhysicsManager::UnqueueWarning(DeferredPhysicsWarning& warning)
{
    if (!warning.queued)
        return;
    m_Warnings.erase(std::remove(m_Warnings.begin(), m_Warnings.end(), &warning), m_Warnings.end());
    warning.queued = false;
}

void PhysicsManager::LogDeferredWarnings()
{
    std::vector<DeferredPhysicsWarning*> warnings;
    // Swapped out first, so a warning queued while these are logged goes into the emptied list and
    // waits for the next call.
    warnings.swap(m_Warnings);
    for (DeferredPhysicsWarning* warning : warnings)
    {
        warning->queued = false;
        std::string text = warning->message;
        int32_t id = 0;
        if (warning->object != nullptr)
        {
            id = warning->object->GetInstanceID();
            auto* component = dynamic_cast<Dorod::Component*>(warning->object);
            if (component != nullptr && component->GetGameObjectPtr() != nullptr)
            {
                std::string path;
                // Climbs from the object to the root and puts each name in front: "Hand", then
                // "Arm/Hand", then "Root/Arm/Hand".
                for (Transform* t = component->GetGameObject().QueryTransform(); t != nullptr; t = t->GetParent())
                {
                    const char* name = t->GetGameObjectPtr() != nullptr ? t->GetGameObject().GetName() : "";
                    path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
                }
                text += " Scene hierarchy path \"" + path + "\"";
            }
            if (auto* meshCollider = dynamic_cast<MeshCollider*>(warning->object))
                if (Mesh* mesh = meshCollider->GetSharedMesh())
                    text += std::string(", Mesh name \"") + mesh->GetName() + "\"";
        }
        LogStringOnce(text.c_str(), warning->warning ? kLogModeWarning : kLogModeError, id);
    }
}

// ---- The step ---------------------------------------------------------------------

void PhysicsManager::FixedUpdate()
{
    // With automatic simulation off, the fixed step does nothing and time moves on only through
    // direct calls to Simulate.
    if (!m_AutoSimulation)
        return;
    const TimeManager* time = GetTimeManager();
    Simulate(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
}

void PhysicsManager::SyncTransformsIfAuto()
{
    if (m_AutoSyncTransforms)
        SyncTransforms();
}

// Brings transforms changed since the last call into the scene, bodies first, so that the
// colliders handled afterwards find their bodies already moved. Only nodes with a registered
// interest are reported.
void PhysicsManager::SyncTransforms()
{
    if (s_PhysicsScene == nullptr || s_Systems[0] == kInvalidTransformChangeSystem)
        return;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    dynamic_array<TransformNodeRef> nodes;
    dynamic_array<uint64_t> masks;
    // A system's handle is the number of its bit: handle 5 gives the mask 0x20.
    const uint64_t bodyPose = uint64_t(1) << s_Systems[2];
    const uint64_t bodyAnimation = uint64_t(1) << s_Systems[3];
    changes.GetChangedTransformsAndMasks(bodyPose | bodyAnimation, nodes, masks);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        // The first argument is false when the animation system took part in the change, which
        // lets the body treat animated motion differently from a plain move.
        if (Rigidbody* body = transform->GetGameObject().QueryComponent<Rigidbody>())
            body->SyncTransformToActor((masks[i] & bodyAnimation) == 0, transform);
    }
    const uint64_t scale = uint64_t(1) << s_Systems[0];
    const uint64_t pose = uint64_t(1) << s_Systems[1];
    changes.GetChangedTransformsAndMasks(scale | pose, nodes, masks);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& go = transform->GetGameObject();
        for (int c = 0; c < go.GetComponentCount(); ++c)
            if (auto* collider = dynamic_cast<Collider*>(go.GetComponentAtIndex(c)))
            {
                // One node can report both kinds; the scale is then dealt with before the pose.
                if ((masks[i] & scale) != 0)
                    collider->ScaleChanged();
                if ((masks[i] & pose) != 0)
                    collider->TransformChanged(false);
            }
    }
}

// Called for its effect on the pending changes; the answer is not used. Poses written by physics
// itself would otherwise come back as moves at the next SyncTransforms. System 3, the body
// animation, is left out and keeps its changes.
void PhysicsManager::ClearTransformChanges()
{
    if (s_Systems[0] == kInvalidTransformChangeSystem)
        return;
    GetTransformChangeDispatch().HasChanges((uint64_t(1) << s_Systems[0]) | (uint64_t(1) << s_Systems[1]) |
                                            (uint64_t(1) << s_Systems[2]));
}

void PhysicsManager::Simulate(float step)
{
    // Refuses 0 and NaN as well as negative steps, since none of them is greater than 0.
    if (!(step > 0.0f))
    {
        LogString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation "
                  "was not run.",
                  __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    // Scripts called from the message phase below can ask for another step; it is refused, because
    // the queues and trigger sets are in use at that point.
    if (m_InSimulation)
    {
        LogString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many "
                  "side effects therefore the simulation was not run.",
                  __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    // Placed before the test for an empty scene, so the warnings come out even when there is
    // nothing to simulate.
    LogDeferredWarnings();
    // Without dynamic actors no step runs, no messages are sent and the last step time stays as it
    // was.
    if (s_PhysicsScene == nullptr || s_PhysicsScene->GetDynamicActorCount() == 0)
        return;
    SyncTransforms();
    // The interpolation snapshot: the poses the step starts from.
    for (Rigidbody* body : m_Interpolation)
    {
        Rigidbody::InterpolationRecord* record = body->GetInterpolationRecord();
        if (record == nullptr)
            continue;
        // From here on InterpolateAt moves this body again; a record with reset still set is
        // skipped.
        record->reset = false;
        // Only mode 1 blends from the starting pose. Mode 2 extrapolates from the current pose and
        // needs none.
        if (body->m_Interpolate == 1 && body->GetActor() != nullptr)
        {
            const Physics3D::Pose pose = body->GetActor()->GetGlobalPose();
            record->lastPosition = ToVector(pose.position);
            record->lastRotation = ToQuaternion(pose.rotation);
        }
    }
    m_InSimulation = true;
    const TimeManager* time = GetTimeManager();
    m_LastStepTime = time != nullptr ? time->GetFixedTime() : 0.0;
    m_LastStepLength = step;
    {
        // The scope has to last until the wait below is over, because the filter shader reads
        // s_SteppingManager while the step is running.
        FilterScope filtering(*this);
        CompletionTask& completion = GetPhysicsCompletionTask();
        completion.Prepare(*s_PhysicsScene);
        s_PhysicsScene->Simulate(step, &completion);
        // Gives up this function's own hold on the task before waiting for it; waiting first would
        // mean waiting for a task that is still being held.
        completion.removeReference();
        completion.WaitForCompletion();
    }
    s_PhysicsScene->FetchResults();

    // The buckets go from the root downwards, so a parent's transform is written before its
    // children's. The other way round, moving the parent would carry off a child that was already
    // placed.
    for (std::vector<Rigidbody*>& bucket : m_DepthBuckets)
    {
        // Copy: messages may change the buckets.
        const std::vector<Rigidbody*> bodies = bucket;
        for (Rigidbody* body : bodies)
        {
            Physics3D::Actor* actor = body->GetActor();
            if (actor == nullptr || body->GetGameObjectPtr() == nullptr)
                continue;
            // For a kinematic body the transform leads: its pose is pushed to the actor once more
            // instead of being read back.
            if (body->GetKinematicPosePushed() && body->GetIsKinematic())
            {
                body->SyncTransformToActor(true);
                continue;
            }
            if (actor->IsSleeping())
                continue;
            // Applied before the pose is read, so the transform receives the constrained one.
            if (body->m_Constraints != 0)
                body->ApplyConstraints();
            Transform* transform = body->GetGameObject().QueryTransform();
            if (transform == nullptr)
                continue;
            const Physics3D::Pose pose = actor->GetGlobalPose();
            transform->SetPositionAndRotation(ToVector(pose.position), ToQuaternion(pose.rotation));
            // Checked first so that bodies nobody listens to cost no message.
            if (Handles(body->GetGameObjectPtr(), kOnDidVelocityChange))
            {
                MessageData data;
                // The message carries a pointer to this local, so a receiver may use the velocity
                // only during the call.
                Vector3f velocity = ToVector(actor->GetLinearVelocity());
                data.SetData<Vector3f*>(&velocity, &NonObjectTypes::s_Vector3f);
                body->SendMessageAny(kOnDidVelocityChange, &data);
            }
        }
    }
    // Drops the changes caused by the writes above; they came from the scene and must not be
    // pushed back into it.
    ClearTransformChanges();

    // The three loops below hold plain pointers to colliders and bodies, so handlers may not
    // destroy objects on the spot while they run.
    const uint32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
    ProcessTriggerEnterExits();
    ProcessTriggerStays();
    ProcessCollisions();
    SetExecutionRestrictions(previous);
    // Waits until the messages are out: during the phases above entries are only marked, which
    // keeps the maps intact under the loops that walk them.
    EraseRemovedTriggerPairs();
    ProcessJointBreaks();
    m_InSimulation = false;
}

// ---- Reports ----------------------------------------------------------------------

void PhysicsManager::MarkRemoved(std::map<TriggerKey, TriggerEntry>& set, std::vector<TriggerKey>& queue,
                                 const TriggerKey& key)
{
    // Marks an entry instead of erasing it. The test for an existing mark keeps a key from being
    // queued twice; EraseRemovedTriggerPairs does the erasing later.
    auto found = set.find(key);
    if (found == set.end() || found->second.removed)
        return;
    found->second.removed = true;
    queue.push_back(key);
}

// Breaks are noted by ID and not by pointer, so a joint destroyed before ProcessJointBreaks runs
// is simply not found there.
void PhysicsManager::OnConstraintBreak(Physics3D::Joint* const* joints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (auto* joint = static_cast<Dorod::Joint*>(joints[i]->userData))
            if (ResolveInstanceID(joint->GetInstanceID()) != nullptr)
                m_BrokenJoints.push_back(joint->GetInstanceID());
}

void PhysicsManager::ProcessJointBreaks()
{
    if (m_BrokenJoints.empty())
        return;
    std::vector<InstanceID> broken;
    broken.swap(m_BrokenJoints);
    // The forces are read for all broken joints before the first message goes out, because a
    // handler can destroy other joints of the list. A joint that is gone or inactive keeps 0.
    std::vector<float> forces(broken.size(), 0.0f);
    for (size_t i = 0; i < broken.size(); ++i)
    {
        auto* joint = dynamic_cast<Dorod::Joint*>(ResolveInstanceID(broken[i]));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            Vector3f force, torque;
            joint->GetConstraintForce(&force, &torque);
            forces[i] = Magnitude(force);
        }
    }
    for (size_t i = 0; i < broken.size(); ++i)
    {
        // Looked up again, since the handler of an earlier joint may have destroyed this one. An
        // inactive joint gets no message but is still destroyed below.
        auto* joint = dynamic_cast<Dorod::Joint*>(ResolveInstanceID(broken[i]));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            const uint32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
            MessageData data;
            data.SetData<float>(forces[i], &NonObjectTypes::s_Float);
            joint->GetGameObject().SendMessageAny(kOnJointBreak, &data);
            SetExecutionRestrictions(previous);
        }
        // The joint's own handler has just run, so the pointer from before the message may be
        // stale.
        joint = dynamic_cast<Dorod::Joint*>(ResolveInstanceID(broken[i]));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectHighLevel(joint, true);
    }
}

// Turns the scene's reports into queued events; the messages follow in ProcessTriggerEnterExits
// once the poses are written.
void PhysicsManager::OnTrigger(const Physics3D::TriggerPairReport* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const Physics3D::TriggerPairReport& pair = pairs[i];
        TriggerEvent event;
        event.status = pair.status;
        // When a shape was removed the colliders are not taken from it; they come from the entry
        // that was stored under the two serials when the pair began.
        if (pair.triggerRemoved || pair.otherRemoved)
        {
            const TriggerKey key(pair.triggerSerial, pair.otherSerial);
            bool found = false;
            // Both sets are searched because a promoted pair stands in both, and each entry has to
            // be marked.
            for (auto* set : {&m_TriggerStay, &m_SilentTriggers})
            {
                auto entry = set->find(key);
                if (entry == set->end() || entry->second.removed)
                    continue;
                event.trigger = entry->second.trigger;
                event.other = entry->second.other;
                MarkRemoved(*set, set == &m_TriggerStay ? m_StayEraseQueue : m_SilentEraseQueue, key);
                found = true;
            }
            // A pair that is not tracked, or is already marked as removed, raises no exit.
            if (!found)
                continue;
        }
        else
        {
            event.trigger = ColliderOfShape(pair.triggerShape);
            event.other = ColliderOfShape(pair.otherShape);
        }
        m_TriggerEvents.push_back(event);
    }
}

void PhysicsManager::OnContact(Physics3D::Actor* actor0, Physics3D::Actor* actor1, const Physics3D::ContactPairReport* pairs,
                               uint32_t count)
{
    if (actor0 == nullptr || actor1 == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Physics3D::ContactPairReport& pair = pairs[i];
        // Pairs with a removed shape give no collision record at all, not even an exit.
        if (pair.shape0Removed || pair.shape1Removed)
            continue;
        PhysicsCollisionRecord record;
        record.events = pair.events;
        record.body0 = BodyOfActor(actor0);
        record.body1 = BodyOfActor(actor1);
        record.collider0 = ColliderOfShape(pair.shape0);
        record.collider1 = ColliderOfShape(pair.shape1);
        for (const Physics3D::ContactPointReport& point : pair.points)
        {
            PhysicsContactPoint out;
            out.collider0 = record.collider0;
            out.collider1 = record.collider1;
            out.position = ToVector(point.position);
            out.normal = ToVector(point.normal);
            out.separation = point.separation;
            record.points.push_back(out);
            // The record holds the sum over the points: impulses with y = 1 and y = 2 give 3.
            // Reports without impulses leave it at its starting value.
            if (pair.hasImpulses)
                record.impulse += ToVector(point.impulse);
        }
        const Vector3f v0 = actor0->IsDynamic() ? ToVector(actor0->GetLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f v1 = actor1->IsDynamic() ? ToVector(actor1->GetLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
        // Kept as side 0 minus side 1, with 0 for an actor that is not dynamic. A body falling at
        // y = -2 onto a static floor gives -2 when it is actor0 and 2 when it is actor1.
        record.relativeVelocity = v0 - v1;
        m_Collisions.push_back(std::move(record));
    }
}

// Asks the game objects of both colliders and of both bodies, the possible receivers in
// SendTriggerMessage; one that handles the stay message is enough. The answer is taken when the
// pair begins and decides which set it goes into.
bool PhysicsManager::WantsTriggerStay(const Collider& trigger, const Collider& other) const
{
    const Rigidbody* otherBody = other.GetAttachedRigidbody();
    const Rigidbody* triggerBody = trigger.GetAttachedRigidbody();
    const GameObject* candidates[4] = {other.GetGameObjectPtr(), trigger.GetGameObjectPtr(),
                                       otherBody != nullptr ? otherBody->GetGameObjectPtr() : other.GetGameObjectPtr(),
                                       triggerBody != nullptr ? triggerBody->GetGameObjectPtr() : trigger.GetGameObjectPtr()};
    for (const GameObject* go : candidates)
        if (Handles(go, kOnTriggerStay))
            return true;
    return false;
}

namespace
{
void SendTo(Dorod::Component& receiver, const MessageIdentifier& message, Collider& argument)
{
    MessageData data;
    data.SetData<Object*>(&argument, TypeOf<Collider>());
    receiver.SendMessageAny(message, &data);
}

// Up to four messages for one event: to the trigger, to the other side's body or else its
// collider, to the other collider itself if that is a trigger on a different object than its body,
// and to the trigger's body if it sits on a different object. A trigger on a child of a body
// touching a loose box gives three.
void SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    SendTo(trigger, message, other);
    Rigidbody* otherBody = other.GetAttachedRigidbody();
    Dorod::Component& otherReceiver = otherBody != nullptr ? static_cast<Dorod::Component&>(*otherBody) : other;
    SendTo(otherReceiver, message, trigger);
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendTo(other, message, trigger);
    Rigidbody* triggerBody = trigger.GetAttachedRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendTo(*triggerBody, message, other);
}
} // namespace

void PhysicsManager::ProcessTriggerEnterExits()
{
    std::vector<TriggerEvent> events;
    // Taken out of the member first, so events that arrive while handlers run are not added to the
    // vector being walked.
    events.swap(m_TriggerEvents);
    for (const TriggerEvent& event : events)
    {
        // Handlers of earlier events can have cost a collider its shape, and the key below needs
        // the serials of both.
        if (event.trigger == nullptr || event.other == nullptr || event.trigger->GetShape() == nullptr ||
            event.other->GetShape() == nullptr)
            continue;
        const TriggerKey key(event.trigger->GetShape()->GetSerial(), event.other->GetShape()->GetSerial());
        if (event.status == Physics3D::kPairNotifyTouchLost)
        {
            // Marked before the exit message, so ProcessTriggerStays in the same step sends
            // nothing more for the pair.
            MarkRemoved(m_TriggerStay, m_StayEraseQueue, key);
            MarkRemoved(m_SilentTriggers, m_SilentEraseQueue, key);
            SendTriggerMessage(*event.trigger, *event.other, kOnTriggerExit);
        }
        else if (event.status == Physics3D::kPairNotifyTouchFound)
        {
            // Overwrites an existing entry on purpose: a pair lost and found again in one step
            // becomes live again with removed = false, and EraseRemovedTriggerPairs then leaves it
            // alone although its key is queued.
            TriggerEntry entry{false, event.trigger, event.other, event.trigger->GetShape(), event.other->GetShape()};
            (WantsTriggerStay(*event.trigger, *event.other) ? m_TriggerStay : m_SilentTriggers)[key] = entry;
            SendTriggerMessage(*event.trigger, *event.other, kOnTriggerEnter);
        }
    }
}

void PhysicsManager::ProcessTriggerStays()
{
    // The keys are copied first because handlers can add or mark entries. A pair promoted while
    // the messages go out has to wait for the next step; one that began in this step gets its
    // enter and its first stay together.
    std::vector<TriggerKey> keys;
    for (const auto& entry : m_TriggerStay)
        if (!entry.second.removed)
            keys.push_back(entry.first);
    for (const TriggerKey& key : keys)
    {
        // Looked up anew for each key, as an earlier handler may have removed the pair.
        auto found = m_TriggerStay.find(key);
        if (found == m_TriggerStay.end() || found->second.removed)
            continue;
        TriggerEntry entry = found->second;
        // A collider whose shape was made anew has another pointer than the one stored when the
        // pair began. Such a pair is outdated and is marked instead of reported.
        if (entry.trigger->GetShape() == entry.triggerShape && entry.other->GetShape() == entry.otherShape &&
            entry.triggerShape != nullptr && entry.otherShape != nullptr)
            SendTriggerMessage(*entry.trigger, *entry.other, kOnTriggerStay);
        else
            MarkRemoved(m_TriggerStay, m_StayEraseQueue, key);
    }
}

void PhysicsManager::ProcessCollisions()
{
    std::vector<PhysicsCollisionRecord> records;
    records.swap(m_Collisions);
    for (PhysicsCollisionRecord& record : records)
    {
        auto send = [&record](const MessageIdentifier& message) {
            // Each side hears of the contact once, through its body if it has one and otherwise
            // through its collider. receiverSide tells the reader of the record from which side to
            // present it.
            for (uint8_t side = 0; side < 2; ++side)
            {
                record.receiverSide = side;
                Dorod::Component* receiver = side == 0 ? (record.body0 != nullptr ? static_cast<Dorod::Component*>(record.body0)
                                                                                    : record.collider0)
                                                       : (record.body1 != nullptr ? static_cast<Dorod::Component*>(record.body1)
                                                                                    : record.collider1);
                if (receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
                    continue;
                MessageData data;
                // Only a pointer is sent, and the same record is changed for the second side, so a
                // receiver has to take what it needs during the call.
                data.SetData<PhysicsCollisionRecord*>(&record, &NonObjectTypes::s_Collision);
                receiver->SendMessageAny(message, &data);
            }
        };
        // The events are bits, so one record can send several messages, in the order enter, exit,
        // stay.
        bool stay = (record.events & Physics3D::kPairNotifyTouchPersists) != 0;
        if ((record.events & Physics3D::kPairNotifyTouchFound) != 0)
            send(kOnCollisionEnter);
        if ((record.events & Physics3D::kPairNotifyTouchLost) != 0)
            send(kOnCollisionExit);
        if (stay)
            send(kOnCollisionStay);
    }
}

void PhysicsManager::EraseRemovedTriggerPairs()
{
    for (auto [set, queue] : {std::make_pair(&m_TriggerStay, &m_StayEraseQueue), std::make_pair(&m_SilentTriggers, &m_SilentEraseQueue)})
    {
        for (const TriggerKey& key : *queue)
        {
            auto found = set->find(key);
            // The mark is tested again because a pair can have begun anew after its key was
            // queued; it then stays.
            if (found != set->end() && found->second.removed)
                set->erase(found);
        }
        queue->clear();
    }
}

// Drops the pairs and both queues without exit messages. The queues have to go along, since their
// keys belong to the sets.
void PhysicsManager::ClearTriggerSets()
{
    m_TriggerStay.clear();
    m_SilentTriggers.clear();
    m_StayEraseQueue.clear();
    m_SilentEraseQueue.clear();
}

// For a body whose object starts to handle stay messages after the pair began. The pair is copied
// and also stays in the silent set, which is why exits and removals mark both sets.
void PhysicsManager::PromoteTriggerPairsForRigidbody(Rigidbody& body)
{
    for (auto& [key, entry] : m_SilentTriggers)
        if (!entry.removed && (entry.trigger->GetAttachedRigidbody() == &body || entry.other->GetAttachedRigidbody() == &body))
            m_TriggerStay[key] = TriggerEntry{false, entry.trigger, entry.other, entry.triggerShape, entry.otherShape};
}

// The same promotion, for pairs that contain this collider on either side.
void PhysicsManager::PromoteTriggerPairsForCollider(Collider& collider)
{
    for (auto& [key, entry] : m_SilentTriggers)
        if (!entry.removed && (entry.trigger == &collider || entry.other == &collider))
            m_TriggerStay[key] = TriggerEntry{false, entry.trigger, entry.other, entry.triggerShape, entry.otherShape};
}

// Finds the pairs through the colliders' attached body, so it has to be called while they are
// still attached to it. The entries are only marked, since a loop over the same map may be running
// further up.
void PhysicsManager::RemoveTriggerPairsForRigidbody(Rigidbody& body)
{
    for (auto [set, queue] : {std::make_pair(&m_TriggerStay, &m_StayEraseQueue), std::make_pair(&m_SilentTriggers, &m_SilentEraseQueue)})
        for (auto& [key, entry] : *set)
            if (!entry.removed &&
                (entry.trigger->GetAttachedRigidbody() == &body || entry.other->GetAttachedRigidbody() == &body))
            {
                entry.removed = true;
                queue->push_back(key);
            }
}

// Marks the pairs of the collider in both sets; ProcessTriggerStays skips them from then on, and
// no exit message is sent from here.
void PhysicsManager::RemoveTriggerPairsForCollider(Collider& collider)
{
    for (auto [set, queue] : {std::make_pair(&m_TriggerStay, &m_StayEraseQueue), std::make_pair(&m_SilentTriggers, &m_SilentEraseQueue)})
        for (auto& [key, entry] : *set)
            if (!entry.removed && (entry.trigger == &collider || entry.other == &collider))
            {
                entry.removed = true;
                queue->push_back(key);
            }
}

// ---- Interpolation ----------------------------------------------------------------

void PhysicsManager::Interpolate()
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager the moment of the last step is used, which makes the elapsed time 0.
    InterpolateAt(time != nullptr ? time->GetCurTime() : m_LastStepTime);
}

void PhysicsManager::InterpolateAt(double now)
{
    if (!m_InterpolationEnabled)
        return;
    // Moves made by scripts go to the actors first; otherwise the poses written below would
    // overwrite them unseen.
    SyncTransforms();
    const double difference = now - m_LastStepTime;
    // After a reset the last step length is 0: the bodies stand at their poses.
    double fraction = m_LastStepLength > 0.0f ? difference / double(m_LastStepLength) : 1.0;
    // With the last step at 1.00 and 0.02 long, a frame at 1.015 gives 0.75. Beyond the end of the
    // step it stays at 1, so mode 1 never runs ahead of the simulated pose.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const float elapsed = float(difference);
    std::vector<std::pair<int, Rigidbody*>> ordered;
    for (Rigidbody* body : m_Interpolation)
    {
        Transform* transform = body->GetGameObjectPtr() != nullptr ? body->GetGameObject().QueryTransform() : nullptr;
        ordered.emplace_back(transform != nullptr ? transform->GetDepth() : 0, body);
    }
    // Parents come before their children, as in Simulate, so that a child's world pose is written
    // last. Bodies of the same depth keep their order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, body] : ordered)
    {
        Rigidbody::InterpolationRecord* record = body->GetInterpolationRecord();
        Physics3D::Actor* actor = body->GetActor();
        // Bodies without a snapshot since their reset, and sleeping ones, keep the transform they
        // have.
        if (record == nullptr || record->reset || actor == nullptr || actor->IsSleeping())
            continue;
        Transform* transform = body->GetGameObject().QueryTransform();
        const Physics3D::Pose pose = actor->GetGlobalPose();
        const Vector3f position = ToVector(pose.position);
        const Quaternionf rotation = ToQuaternion(pose.rotation);
        // Mode 2 runs ahead of the last pose by the velocity. It uses the elapsed time as it is,
        // not the clamped fraction: 2 units per second after 0.01 s adds 0.02.
        if (body->m_Interpolate == 2)
        {
            const Vector3f v = ToVector(actor->GetLinearVelocity());
            const Vector3f w = ToVector(actor->GetAngularVelocity());
            const float l = Magnitude(w);
            Quaternionf result = rotation;
            // With almost no spin the division by l is avoided and the rotation is kept.
            if (l > 1e-5f)
            {
                // A quaternion holds half the angle: 2 radians per second over 0.01 s turn by
                // 0.02, so half is 0.01. Dividing w by l below makes the axis a unit vector.
                const float half = l * elapsed * 0.5f;
                const Vector3f axis = w * (std::sin(half) / l);
                Quaternionf delta(axis.x, axis.y, axis.z, std::cos(half));
                const float length = Magnitude(delta);
                delta = length < 1e-5f ? Quaternionf::identity : delta / length;
                result = delta * rotation;
            }
            transform->SetPositionAndRotation(position + v * elapsed, result);
        }
        else if (body->m_Interpolate == 1)
        {
            const float f = float(fraction);
            // At f = 0.75 the position is three quarters of the current pose and one quarter of
            // the one before the step; f = 1 gives the current pose exactly.
            transform->SetPositionAndRotation(position * f + record->lastPosition * (1.0f - f),
                                              SlerpShortest(record->lastRotation, rotation, f));
        }
    }
    // The smoothed poses are for display only. Without this the next SyncTransforms would push
    // them into the actors and disturb the simulation.
    ClearTransformChanges();
}

// Undoes the smoothing before a fixed step, so that the step and the scripts in it start from the
// simulated poses. PhysicsPreStep calls it only when such a step is due.
void PhysicsManager::ResetInterpolation()
{
    if (m_Interpolation.empty())
        return;
    // First lets moves made by scripts since the last sync reach the actors; the poses read back
    // below then include them.
    SyncTransforms();
    for (Rigidbody* body : m_Interpolation)
    {
        Physics3D::Actor* actor = body->GetActor();
        if (actor == nullptr || actor->IsSleeping() || body->GetGameObjectPtr() == nullptr)
            continue;
        const Physics3D::Pose pose = actor->GetGlobalPose();
        if (Transform* transform = body->GetGameObject().QueryTransform())
            transform->SetPositionAndRotation(ToVector(pose.position), ToQuaternion(pose.rotation));
    }
    ClearTransformChanges();
}

void RegisterClass_PhysicsManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PhysicsManager>(55, "PhysicsManager", "");
    // These hooks create and release the scene for the class as a whole, apart from the making of
    // any single manager.
    desc.initializeClass = &PhysicsManager::InitializeClass;
    desc.cleanupClass = &PhysicsManager::CleanupClass;
    RegisterEngineClass(desc);
}
