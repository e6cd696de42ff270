// PhysicsManager2D: the one object of the 2D physics module. It owns the
// solver world with its static ground body and contact filter, steps it once
// per fixed time step (changed Transforms pushed in first, simulated poses
// written back after), interpolates or extrapolates bodies between steps, and
// turns the contacts the solver reports into the collision and trigger
// messages that scripts receive. Main thread only.
#pragma once

#include "Modules/Physics2D/IPhysics2D.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/DenseHashMap.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <vector>

class Collider2D;
class Joint2D;
class MessageIdentifier;
namespace Dorod
{
class Component;
}
class Rigidbody2D;
class rb2Body;
class rb2Fixture;
class rb2World;

// The ordered pair key: the collider with the smaller instance ID first.
struct ColliderPairKey
{
    int32_t idA;
    int32_t idB;
    bool operator==(const ColliderPairKey& other) const { return idA == other.idA && idB == other.idB; }
};

// The first four rounds of the 32-bit integer mix, the second ID entering in
// the second round.
inline uint32_t HashColliderPair(const ColliderPairKey& key)
{
    uint32_t h = (uint32_t(key.idA) + 0x7ED55D16u) + (uint32_t(key.idA) << 12);
    h = h ^ 0xC761C23Cu ^ (h >> 19) ^ uint32_t(key.idB);
    h = (h + 0x165667B1u) + (h << 5);
    h = (h + 0xD3A2646Cu) ^ (h << 9);
    return h;
}

// An open-addressing table keyed by ordered collider pairs: a power-of-two
// bucket count of at least 32, at most half full (live and deleted buckets
// together), probing with steps 1, 2, 3 ... from the hashed bucket.
template<class Value>
class ColliderPairTable
{
public:
    static constexpr uint32_t kMinimumBuckets = 32;
    enum BucketState : uint8_t
    {
        kBucketEmpty = 0,
        kBucketUsed = 1,
        kBucketDeleted = 2
    };

    Value* Find(const ColliderPairKey& key)
    {
        if (m_Keys.empty())
            return nullptr;
        const uint32_t mask = uint32_t(m_Keys.size()) - 1;
        uint32_t index = HashColliderPair(key) & mask;
        for (uint32_t step = 1; m_States[index] != kBucketEmpty; ++step)
        {
            if (m_States[index] == kBucketUsed && m_Keys[index] == key)
                return &m_Values[index];
            index = (index + step) & mask;
        }
        return nullptr;
    }

    // The value for key, inserted default-constructed when absent.
    Value& Insert(const ColliderPairKey& key, bool* inserted = nullptr)
    {
        if (Value* found = Find(key))
        {
            if (inserted != nullptr)
                *inserted = false;
            return *found;
        }
        if ((m_Used + m_Deleted + 1) * 2 > m_Keys.size())
            Rehash(m_Used + 1);
        const uint32_t mask = uint32_t(m_Keys.size()) - 1;
        uint32_t index = HashColliderPair(key) & mask;
        for (uint32_t step = 1; m_States[index] == kBucketUsed; ++step)
            index = (index + step) & mask;
        if (m_States[index] == kBucketDeleted)
            --m_Deleted;
        m_States[index] = kBucketUsed;
        m_Keys[index] = key;
        m_Values[index] = Value();
        ++m_Used;
        if (inserted != nullptr)
            *inserted = true;
        return m_Values[index];
    }

    bool Erase(const ColliderPairKey& key)
    {
        Value* found = Find(key);
        if (found == nullptr)
            return false;
        EraseAt(uint32_t(found - m_Values.data()));
        return true;
    }

    void EraseAt(uint32_t index)
    {
        m_States[index] = kBucketDeleted;
        m_Values[index] = Value();
        --m_Used;
        ++m_Deleted;
    }

    void Clear()
    {
        m_Keys.clear();
        m_Values.clear();
        m_States.clear();
        m_Used = m_Deleted = 0;
    }

    uint32_t GetBucketCount() const { return uint32_t(m_Keys.size()); }
    bool IsUsed(uint32_t index) const { return m_States[index] == kBucketUsed; }
    const ColliderPairKey& KeyAt(uint32_t index) const { return m_Keys[index]; }
    Value& ValueAt(uint32_t index) { return m_Values[index]; }
    uint32_t GetCount() const { return m_Used; }

private:
    void Rehash(uint32_t wanted)
    {
        uint32_t buckets = kMinimumBuckets;
        while (buckets < wanted * 2)
            buckets *= 2;
        std::vector<ColliderPairKey> keys(buckets);
        std::vector<Value> values(buckets);
        std::vector<uint8_t> states(buckets, kBucketEmpty);
        for (size_t i = 0; i < m_Keys.size(); ++i)
        {
            if (m_States[i] != kBucketUsed)
                continue;
            uint32_t index = HashColliderPair(m_Keys[i]) & (buckets - 1);
            for (uint32_t step = 1; states[index] == kBucketUsed; ++step)
                index = (index + step) & (buckets - 1);
            states[index] = kBucketUsed;
            keys[index] = m_Keys[i];
            values[index] = std::move(m_Values[i]);
        }
        m_Keys.swap(keys);
        m_Values.swap(values);
        m_States.swap(states);
        m_Deleted = 0;
    }

    std::vector<ColliderPairKey> m_Keys;
    std::vector<Value> m_Values;
    std::vector<uint8_t> m_States;
    uint32_t m_Used = 0;
    uint32_t m_Deleted = 0;
};

// One touching fixture pair of a collider pair, from the step's last
// pre-solve. The normal points from collider B towards collider A.
struct ContactManifold2D
{
    bool ended = false;
    bool enabled = false;
    rb2Fixture* fixtureA = nullptr;
    rb2Fixture* fixtureB = nullptr;
    int32_t childA = 0;
    int32_t childB = 0;
    int32_t pointCount = 0;
    Vector2f normal = Vector2f(0.0f, 0.0f);
    Vector2f points[2] = {};
    Vector2f relativeVelocities[2] = {};
    float separations[2] = {};
    float normalImpulses[2] = {};
    float tangentImpulses[2] = {};
};

// The contact record of one ordered collider pair; collision messages carry
// a copy of it.
struct ContactPair2D
{
    enum State : int32_t
    {
        kStateNone = 0,
        kStateEntered = 1,
        kStateExited = 2,
        kStateEnteredAndExited = 3,
        kStateStaying = 4
    };

    std::vector<ContactManifold2D> manifolds;
    int32_t state = kStateNone;
    int32_t liveCount = 0;
    Rigidbody2D* bodyA = nullptr;
    Rigidbody2D* bodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    bool enabled = false;
    bool trigger = false;
    bool recheck = false;
    Collider2D* receivingCollider = nullptr;
};

// The records of one delivery of contact messages. A deque, so that records
// appended by callbacks leave the ones being delivered where they are; kept
// from step to step with its records' manifold storage, so that a step with
// the same contacts as the last allocates nothing for its messages.
struct ContactMessageList2D
{
    // Bit d of a record's receivers: its delivery d goes out (collider A,
    // A's body, collider B, B's body). An exit is kept from the sides that
    // never heard the enter it closes.
    static constexpr uint8_t kAllReceivers = 0xF;

    std::deque<ContactPair2D> records;
    std::deque<uint8_t> receivers;
    size_t count = 0;

    ContactPair2D& Append(const ContactPair2D& pair, uint8_t to = kAllReceivers)
    {
        if (count < records.size())
        {
            records[count] = pair;
            receivers[count] = to;
        }
        else
        {
            records.push_back(pair);
            receivers.push_back(to);
        }
        return records[count++];
    }
};

// The values the managed collision object receives, from the point of view of
// the receiving collider.
struct Collision2DFields
{
    int32_t collider;
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    Vector2f relativeVelocity;
    int32_t enabled;
};

class PhysicsManager2D final : public IPhysics2D, public rb2ContactListener
{
public:
    static constexpr int kDepthListCount = 64;

    PhysicsManager2D();
    ~PhysicsManager2D() override;

    // The module object while the module runs, else null.
    static PhysicsManager2D* Get();
    // The module callbacks: CreateModule fills the IPhysics2D slot,
    // DestroyModule empties it.
    static void CreateModule();
    static void DestroyModule();
    // The settings class's registration hooks: the world, the scene-unload
    // reset and the two player-loop steps; and their removal.
    static void InstallWorldHooks();
    static void RemoveWorldHooks();

    // IPhysics2D.
    void FixedUpdate() override;
    void Interpolate() override;
    void* CreateCollision2D(const MessageData& data) override;
    bool IsRigidbodyKinematic(const Rigidbody2D& body) const override;
    Vector3f GetRigidbodyVelocity(const Rigidbody2D& body) const override;
    GameObject* RaycastTry2D(const Vector3f& origin, const Vector3f& direction, float distance,
                             uint32_t layerMask) override;
    void QueryParticleCollisions(float deltaTime, const ParticleCollisionBlock2D* blocks, int32_t particleCount,
                                 const ParticleCollisionParameters2D& parameters,
                                 ParticleCollisionResults2D& results) override;
    void FindParticleTriggers(ParticleTriggerBlock2D* blocks, size_t blockCount,
                              const std::vector<Collider2D*>& colliders) override;
    void ApplyColliderForces(const ParticleColliderForce* records, size_t count) override;
    void SyncTransformsIfAuto() override;

    // Queries.
    PhysicsQuery2D& GetPhysicsQuery() { return m_PhysicsQuery; }
    // The first collider a 3D ray meets where it crosses the collider's z
    // plane; false for none.
    bool GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask,
                            RaycastHit2D& hit);
    // The GameObject a pointer hit reaches: the collider's body's, else the
    // collider's own; null without a collider.
    static GameObject* GetHitGameObject(const RaycastHit2D& hit);
    void SetAutoSyncTransforms(bool flag) override;
    bool GetAutoSyncTransforms() const override;

    // The collision object's fields for record as its receiving collider sees it.
    static Collision2DFields GetCollision2DFields(const ContactPair2D& record);

    // World.
    void CreateWorld(const Vector2f& gravity);
    void DestroyWorld();
    void ResetWorldIfEmpty();
    bool IsWorldEmpty() const;
    rb2World* GetWorld() const { return m_World; }
    rb2Body* GetGroundBody() const { return m_GroundBody; }

    // Step: false (with a warning) for a negative length or a call from a
    // physics callback; true otherwise.
    bool Simulate(float stepLength);
    void SyncTransforms();
    void ClearTransformChanges();

    // Bodies.
    void RegisterRigidbody(Rigidbody2D& body);
    void UnregisterRigidbody(Rigidbody2D& body);
    void LinkRigidbodyByDepth(Rigidbody2D& body);
    void UnlinkRigidbody(Rigidbody2D& body);

    // Colliders.
    void AddColliderTransformInterest(Collider2D& collider);
    void RemoveColliderTransformInterest(Collider2D& collider);
    // The enabled colliders of a GameObject that are in the manager.
    int32_t GetColliderInterestCount(int32_t gameObjectID) const
    {
        const int32_t* count = m_ColliderInterest.Find(gameObjectID);
        return count != nullptr ? *count : 0;
    }
    void UpdateContacts(Collider2D* collider, bool dispatch);
    void MarkColliderContactsEnded(Collider2D& collider);
    void RemoveColliderContacts(Collider2D& collider);
    void RemoveIgnoredCollisions(Collider2D& collider);
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool IsCollisionIgnored(Collider2D* a, Collider2D* b);

    // Joints whose break force or torque is finite, checked after each step
    // in the order they joined. Adding a listed joint does nothing.
    void AddBreakableJoint(Joint2D& joint);
    void RemoveBreakableJoint(Joint2D& joint);
    const std::vector<Joint2D*>& GetBreakableJoints() const { return m_BreakableJoints; }
    // Sends "OnJointBreak2D" to every listed joint whose reaction for the
    // step exceeds its limits and destroys it after the handlers.
    void BreakJoints(float stepLength);

    // Particle forces: force and point (x and y) applied to a dynamic body.
    typedef ParticleForce2D ParticleForce;
    void ApplyParticleCollisionForces(const ParticleForce* records, size_t count);

    // Sees every delivery of a contact message (target component, message,
    // parameter) just before it is sent; null for none. For tools and tests
    // that watch the messages without scripts.
    typedef void (*ContactMessageObserver)(Dorod::Component& target, const MessageIdentifier& message,
                                           const MessageData& data);
    void SetContactMessageObserver(ContactMessageObserver observer) { m_Observer = observer; }

    bool IsSimulating() const { return m_Simulating; }
    bool IsDispatching() const { return m_Dispatching; }
    uint32_t GetContactPairCount() const { return m_ContactPairs.GetCount(); }

    // rb2ContactListener.
    void BeginContact(rb2Contact* contact) override;
    void EndContact(rb2Contact* contact) override;
    void PreSolve(rb2Contact* contact, const rb2Manifold* oldManifold) override;
    void PostSolve(rb2Contact* contact, const rb2ContactImpulse* impulse) override;

    // The filter the world consults before two fixtures make a contact.
    class WorldContactFilter2D final : public rb2ContactFilter
    {
    public:
        bool ShouldCollide(rb2Fixture* fixtureA, rb2Fixture* fixtureB) override;
    };

    static void OnRigidbodyHierarchyChanged(const TransformNodeRef* nodes, uint32_t count);
    static void OnColliderHierarchyChanged(const TransformNodeRef* nodes, uint32_t count);

private:
    struct PairLookup
    {
        ColliderPairKey key;
        Collider2D* colliderA;
        Collider2D* colliderB;
        rb2Fixture* fixtureA;
        rb2Fixture* fixtureB;
        int32_t childA;
        int32_t childB;
    };
    static PairLookup LookupPair(rb2Contact* contact);
    static ContactManifold2D* FindManifold(ContactPair2D& pair, const PairLookup& lookup);
    void DispatchContactMessages(ContactMessageList2D& list);
    // The records of the list being delivered that involve the collider
    // deliver nothing more (its pairs were dropped without messages).
    void StopDeliveringRecords(const Collider2D& collider);
    // A collection run from a callback for collider: its records join the
    // list being delivered, after the records still to come, so that every
    // pending enter goes out before the exit that closes it. The record
    // being delivered, when it involves the collider, is stopped (which ends
    // its remaining deliveries under m_ChangeStopsCallbacks); an exit that
    // closes that record's enter then goes only to the sides that heard it.
    void JoinNestedMessages(const Collider2D* collider, const ContactMessageList2D& nested);
    void WriteBackBodies();
    void WriteBackBodyPose(Rigidbody2D& body);
    void RebuildInterpolationList();

    PhysicsQuery2D m_PhysicsQuery;
    ColliderPairTable<uint8_t> m_IgnoredPairs;
    rb2World* m_World = nullptr;
    rb2Body* m_GroundBody = nullptr;
    WorldContactFilter2D* m_ContactFilter = nullptr;
    ColliderPairTable<ContactPair2D> m_ContactPairs;
    std::vector<Rigidbody2D*> m_DepthLists[kDepthListCount];
    std::vector<Rigidbody2D*> m_InterpolationList;
    double m_LastStepTime = 0.0;
    float m_LastStepLength = 0.0f;
    bool m_InterpolationListDirty = true;
    bool m_Simulating = false;
    bool m_Dispatching = false;
    // The list being delivered, so that a collection run from a callback adds
    // its records to it instead of losing them.
    ContactMessageList2D* m_DeliveringList = nullptr;
    // The record of that list being delivered, and which of its four
    // deliveries.
    size_t m_DeliveringRecord = 0;
    int m_DeliveringReceiver = 0;
    // The list of the outermost collection, reused.
    ContactMessageList2D m_StepMessages;
    TransformChangeSystemHandle m_PositionSystem = kInvalidTransformChangeSystem;
    TransformChangeSystemHandle m_RotationSystem = kInvalidTransformChangeSystem;
    TransformChangeSystemHandle m_ScaleSystem = kInvalidTransformChangeSystem;
    TransformChangeSystemHandle m_AnimationSystem = kInvalidTransformChangeSystem;
    TransformChangeSystemHandle m_ColliderSystem = kInvalidTransformChangeSystem;
    TransformHierarchyChangeSystemHandle m_BodyHierarchySystem = -1;
    TransformHierarchyChangeSystemHandle m_ColliderHierarchySystem = -1;
    // GameObject instance ID -> its enabled colliders in the manager.
    struct ColliderInterestEqual
    {
        bool operator()(int32_t a, int32_t b) const { return a == b; }
    };
    DenseHashMap<int32_t, int32_t, InstanceIDHashFunctor, ColliderInterestEqual> m_ColliderInterest{0, INT32_MIN};
    ContactMessageObserver m_Observer = nullptr;
    std::vector<Joint2D*> m_BreakableJoints;
};

// Registers the module's lifecycle callbacks.
class ModuleLifecycleCallbacks;
void RegisterPhysics2DModule(ModuleLifecycleCallbacks& callbacks);
