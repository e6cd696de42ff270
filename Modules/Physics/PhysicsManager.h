// PhysicsManager (ClassID 55, global manager 9): the 3D physics settings and
// the owner of the one simulating world (Platform/Physics3D). The world
// exists from class initialisation to class clean-up; the manager's settings
// are pushed into it when the manager is loaded or reset. It filters pairs
// by the layer matrix and the colliders' ignore lists, steps the world at the
// fixed step, writes poses back, turns the world's reports into the trigger
// and collision messages, and interpolates bodies between steps. Main thread
// except PhysicsFilterShader, which runs wherever the step runs.
#pragma once

#include "Modules/Physics/PhysicsQueries.h"

#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Collider;
class Rigidbody;
class Object;

// A warning a collider queues for the next step (logged once per text).
struct DeferredPhysicsWarning
{
    std::string message;
    Object* object = nullptr;
    bool warning = true;
    bool queued = false;
};

// One contact point of a collision record.
struct PhysicsContactPoint
{
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f position;
    Vector3f normal;
    float separation = 0.0f;
};

// The data of OnCollisionEnter/Stay/Exit.
struct PhysicsCollisionRecord
{
    uint32_t events = 0;
    uint8_t receiverSide = 0;
    Rigidbody* body0 = nullptr;
    Rigidbody* body1 = nullptr;
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f impulse;
    Vector3f relativeVelocity;
    std::vector<PhysicsContactPoint> points;
};

class PhysicsManager : public GlobalGameManager, private Physics3D::EventCallback
{
    DOROD_DECLARE_OBJECT(PhysicsManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(PhysicsManager)
public:
    PhysicsManager(MemLabel label, ObjectCreationMode mode);

    // Starts the world and installs the three steps and the unload callback;
    // clean-up releases them in reverse order.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void CleanupBeforeDestroy() override;

    // Settings.
    Vector3f m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    InstanceID m_DefaultMaterial = kInstanceIDNone;
    uint32_t m_DefaultSolverIterations = 6;
    uint32_t m_DefaultSolverVelocityIterations = 1;
    std::vector<uint32_t> m_LayerCollisionMatrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    bool m_EnablePCM = true;
    bool m_QueriesHitBackfaces = false;
    bool m_AutoSimulation = true;
    bool m_AutoSyncTransforms = true;

    void SetDefaultContactOffset(float value);
    void SetGravity(const Vector3f& gravity);
    // True when the two layers do not collide; a layer outside 0..31 logs
    // an error and answers false.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void SetIgnoreLayerCollision(int layer1, int layer2, bool ignore);
    static bool IsIgnoredPair(const Physics3D::FilterData& data0, const Physics3D::FilterData& data1);
    static void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore);

    void RegisterColliderTransform(Collider& collider, bool add);
    void SetRigidbodyTransformInterest(Rigidbody& body, bool on);
    int32_t GetColliderCount(InstanceID gameObject) const;

    // The step and its parts.
    void FixedUpdate();
    void Simulate(float step);
    void SyncTransforms();
    void SyncTransformsIfAuto();
    void Interpolate();
    // The same at a given time-manager time (Interpolate passes the current one).
    void InterpolateAt(double now);
    void ResetInterpolation();
    void RecreateScene();

    // Scene queries (PhysicsQueries.cpp). direction must be unit length;
    // maxDistance +infinity reaches as far as the world does.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit* hit, uint32_t layerMask,
                 int32_t triggerInteraction, float maxDistance);
    bool RaycastTest(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask, int32_t triggerInteraction,
                     float maxDistance);
    // Every hit along the ray, in the order met; the array is the manager's
    // and the next call overwrites it.
    const std::vector<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask,
                                              int32_t triggerInteraction, float maxDistance);
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     RaycastHit* hit, uint32_t layerMask, int32_t triggerInteraction, float maxDistance);
    void OverlapBoxWithCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                                uint32_t layerMask, int32_t triggerInteraction, OverlapCallback* callback);
    // The trigger policy of a query's trigger interaction.
    bool QueriesHitTriggers(int32_t triggerInteraction) const;

    void SetRigidbodyDepth(Rigidbody& body, int depth);
    void RemoveRigidbodyDepth(Rigidbody& body);
    void AddInterpolation(Rigidbody& body);
    void RemoveInterpolation(Rigidbody& body);
    void QueueWarning(DeferredPhysicsWarning& warning);
    void UnqueueWarning(DeferredPhysicsWarning& warning);

    void PromoteTriggerPairsForRigidbody(Rigidbody& body);
    void PromoteTriggerPairsForCollider(Collider& collider);
    void RemoveTriggerPairsForRigidbody(Rigidbody& body);
    void RemoveTriggerPairsForCollider(Collider& collider);

    bool IsInSimulation() const { return m_InSimulation; }
    double GetLastStepTime() const { return m_LastStepTime; }
    float GetLastStepLength() const { return m_LastStepLength; }
    // For tests: the step time and length the interpolation divides by.
    void SetLastStep(double time, float length)
    {
        m_LastStepTime = time;
        m_LastStepLength = length;
    }
    // For tests: the trigger-stay and silent set sizes.
    size_t GetTriggerStayCount() const { return m_TriggerStay.size(); }
    size_t GetSilentTriggerCount() const { return m_SilentTriggers.size(); }

    // The change systems of colliders (scale, pose) and bodies (pose, animation).
    TransformChangeSystemHandle GetColliderScaleSystem() const { return s_Systems[0]; }
    TransformChangeSystemHandle GetColliderPoseSystem() const { return s_Systems[1]; }
    TransformChangeSystemHandle GetBodyPoseSystem() const { return s_Systems[2]; }
    TransformChangeSystemHandle GetBodyAnimationSystem() const { return s_Systems[3]; }

    static constexpr int kDepthBuckets = 64;

    // While it lives, the filter shader reads this manager's settings without
    // looking the manager up (the step holds one around the world's step).
    class FilterScope
    {
    public:
        explicit FilterScope(const PhysicsManager& manager);
        ~FilterScope();
        FilterScope(const FilterScope&) = delete;
        FilterScope& operator=(const FilterScope&) = delete;

    private:
        const PhysicsManager* m_Previous;
    };

private:
    void OnTrigger(const Physics3D::TriggerPairReport* pairs, uint32_t count) override;
    void OnConstraintBreak(Physics3D::Joint* const* joints, uint32_t count) override;
    // "OnJointBreak" (with the joint's linear force) to each broken joint's
    // active game object, then the joint destroyed.
    void ProcessJointBreaks();
    std::vector<InstanceID> m_BrokenJoints;
    void OnContact(Physics3D::Actor* actor0, Physics3D::Actor* actor1, const Physics3D::ContactPairReport* pairs,
                   uint32_t count) override;
    void ApplyDefaultMaterial();
    void ProcessTriggerEnterExits();
    void ProcessTriggerStays();
    void ProcessCollisions();
    void EraseRemovedTriggerPairs();
    void ClearTransformChanges();
    void LogDeferredWarnings();
    void ClearTriggerSets();
    void PadLayerMatrix();

    // Keys of the trigger sets: the creation serials of the two shapes, so
    // that the order is the same from run to run.
    using TriggerKey = std::pair<uint64_t, uint64_t>;
    struct TriggerEntry
    {
        bool removed = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
        Physics3D::Shape* triggerShape = nullptr;
        Physics3D::Shape* otherShape = nullptr;
    };
    struct TriggerEvent
    {
        uint32_t status = 0;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    void MarkRemoved(std::map<TriggerKey, TriggerEntry>& set, std::vector<TriggerKey>& queue, const TriggerKey& key);
    bool WantsTriggerStay(const Collider& trigger, const Collider& other) const;

    std::vector<TriggerEvent> m_TriggerEvents;
    std::vector<PhysicsCollisionRecord> m_Collisions;
    std::map<TriggerKey, TriggerEntry> m_TriggerStay;
    std::map<TriggerKey, TriggerEntry> m_SilentTriggers;
    std::vector<TriggerKey> m_StayEraseQueue;
    std::vector<TriggerKey> m_SilentEraseQueue;
    std::vector<Rigidbody*> m_Interpolation;
    std::vector<Rigidbody*> m_DepthBuckets[kDepthBuckets];
    std::vector<DeferredPhysicsWarning*> m_Warnings;
    // The query buffers: 128 touches and the all-hits result array.
    friend const std::vector<RaycastHit>& SceneRaycastAll(PhysicsManager*, const Vector3f&, const Vector3f&, uint32_t,
                                                          int32_t, float);
    std::vector<Physics3D::QueryHit> m_QueryTouches = std::vector<Physics3D::QueryHit>(128);
    std::vector<RaycastHit> m_QueryResults;
    std::unordered_map<InstanceID, int32_t> m_ColliderCounts;
    bool m_InterpolationEnabled = true;
    double m_LastStepTime = 0.0;
    float m_LastStepLength = 0.0f;
    bool m_InSimulation = false;

    static TransformChangeSystemHandle s_Systems[4];
    static TransformHierarchyChangeSystemHandle s_HierarchySystem;
    static void CreateScene(bool adaptiveForce, bool pcm);
    static void ReleaseScene();
    static void OnHierarchyChanged(const TransformNodeRef* nodes, uint32_t count);
    friend class PhysicsModule;
};

// The manager (game-manager entry 9), or null when it is not loaded.
PhysicsManager* GetPhysicsManagerPtr();
// The world, null before class initialisation and after clean-up.
Physics3D::DynamicsWorld3D* GetPhysicsScene();

// The world's filter shader over the layer matrix, the ignore lists and the
// shapes' filter words.
uint32_t PhysicsFilterShader(uint32_t attributes0, const Physics3D::FilterData& data0, uint32_t attributes1,
                             const Physics3D::FilterData& data1, uint32_t* pairFlags);
