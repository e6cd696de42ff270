// The simulating 3D world over Bullet's discrete dynamics world: static and
// dynamic actors carrying box and sphere shapes, each shape with its flags,
// local pose, two filter-data records and a contact offset. A pair of shapes
// meets only when the installed filter shader lets it; its pair flags decide
// whether it is solved and which reports it produces. A pair touches while
// Bullet's manifold holds a point within the two shapes' contact offsets.
//
// Step runs Bullet's step once with the given length (as one task when a
// dispatcher is set); FetchResults then delivers the trigger and contact
// reports of that step on the calling thread. Every list of the world is
// ordered by creation serials, never by addresses, so that runs with the same
// input give the same reports in the same order. Bullet's types stay inside
// this folder. One world per caller; main thread except the filter shader,
// which runs wherever the step runs.
#pragma once

#include "Platform/Physics3D/CollisionWorld3D.h"
#include "Platform/Physics3D/CookedMesh.h"
#include "Platform/Physics3D/PhysicsFoundation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Physics3D
{
struct Pose
{
    Vec3 position;
    Quat rotation;
};

// Four words read by the filter shader (their meaning is the caller's).
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

enum ShapeFlag : uint32_t
{
    kShapeSimulation = 1,
    kShapeSceneQuery = 2,
    kShapeTrigger = 4,
    kShapeVisualization = 8
};

enum PairFlag : uint32_t
{
    kPairSolveContact = 0x1,
    kPairNotifyTouchFound = 0x4,
    kPairNotifyTouchPersists = 0x8,
    kPairNotifyTouchLost = 0x10,
    kPairNotifyContactPoints = 0x200,
    kPairDetectDiscrete = 0x400,
    kPairDetectContinuous = 0x800
};

// The filter shader's answers and the attribute of a trigger shape.
enum : uint32_t
{
    kFilterDefault = 0,
    kFilterSuppress = 2,
    kFilterAttributeTrigger = 0x20
};

enum ForceMode : int32_t
{
    kForce = 0,
    kImpulse = 1
};

enum class GeometryKind : int32_t
{
    kSphere = 0,
    kCapsule = 2,
    kBox = 3,
    kConvexMesh = 4,
    kTriangleMesh = 5
};

struct Geometry
{
    GeometryKind kind = GeometryKind::kBox;
    // Box half extents; the sphere's radius in x; the capsule's radius in x
    // and half height in y (its axis is the shape's local x axis); a mesh's
    // scale.
    Vec3 size{0.5f, 0.5f, 0.5f};
    // The mesh of kConvexMesh or kTriangleMesh; a shape holds a reference
    // while it uses it. Triangle meshes collide only on static and
    // kinematic actors.
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
};

struct Bounds
{
    Vec3 min, max;
};

class Actor;
class Shape;

// ---- Scene queries ---------------------------------------------------------------

enum QueryFlag : uint32_t
{
    kQueryStatic = 1,
    kQueryDynamic = 2,
    kQueryPrefilter = 4,
    kQueryPostfilter = 8,
    kQueryAnyHit = 16
};

enum HitFlag : uint32_t
{
    kHitPosition = 1,
    kHitNormal = 2,
    kHitDistance = 4,
    kHitUV = 8,
    kHitMeshBothSides = 0x80,
    kHitMTD = 0x200
};

// What a filter makes of a shape or a hit.
enum QueryHitType : uint32_t
{
    kQueryHitNone = 0,
    kQueryHitTouch = 1,
    kQueryHitBlock = 2
};

struct QueryHit
{
    Shape* shape = nullptr;
    Actor* actor = nullptr;
    Vec3 position;
    Vec3 normal;
    // 0 for a query that starts inside the shape (the normal then opposes
    // the direction; sweeps with kHitMTD give the penetration depth as a
    // negative distance and its direction as the normal).
    float distance = 0.0f;
    // The cooked triangle of a triangle-mesh hit, else 0xFFFFFFFF.
    uint32_t faceIndex = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;
};

class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual uint32_t preFilter(const FilterData& filterData, const Shape* shape, const Actor* actor,
                               uint32_t& hitFlags) = 0;
    virtual uint32_t postFilter(const FilterData& filterData, const QueryHit& hit) = 0;
};

// The hits of a query: the closest block, and the touches closer than it in
// the caller's buffer; a full buffer is handed to processTouches (answer
// false to stop), and so are the touches left at the end.
class QueryHitCallback
{
public:
    QueryHitCallback(QueryHit* touchBuffer, uint32_t touchCount)
        : touches(touchBuffer), maxNbTouches(touchCount)
    {
    }
    virtual ~QueryHitCallback() = default;
    virtual bool processTouches(const QueryHit* buffer, uint32_t count)
    {
        (void)buffer;
        (void)count;
        return false;
    }
    bool hasBlock = false;
    QueryHit block;
    QueryHit* touches = nullptr;
    uint32_t maxNbTouches = 0;
    uint32_t nbTouches = 0;
};

struct QueryFilterData
{
    FilterData data;
    uint32_t flags = kQueryStatic | kQueryDynamic;
};

// Answers kFilterDefault or kFilterSuppress; on default it sets pairFlags.
using FilterShader = uint32_t (*)(uint32_t attributes0, const FilterData& data0, uint32_t attributes1,
                                  const FilterData& data1, uint32_t* pairFlags);

struct ContactPointReport
{
    Vec3 position;
    // From shape 1 towards shape 0.
    Vec3 normal;
    float separation = 0.0f;
    Vec3 impulse;
};

struct ContactPairReport
{
    Shape* shape0 = nullptr;
    Shape* shape1 = nullptr;
    // kPairNotifyTouchFound, kPairNotifyTouchPersists, kPairNotifyTouchLost.
    uint32_t events = 0;
    // Set when a shape of the pair was removed before the report.
    bool shape0Removed = false, shape1Removed = false;
    bool hasImpulses = false;
    std::vector<ContactPointReport> points;
};

struct TriggerPairReport
{
    // Null for a shape released before the report (its removed flag is set).
    Shape* triggerShape = nullptr;
    Shape* otherShape = nullptr;
    // The two shapes' creation serials, kept when a shape is gone.
    uint64_t triggerSerial = 0, otherSerial = 0;
    // kPairNotifyTouchFound or kPairNotifyTouchLost.
    uint32_t status = 0;
    bool triggerRemoved = false, otherRemoved = false;
};

class EventCallback
{
public:
    virtual ~EventCallback() = default;
    virtual void OnTrigger(const TriggerPairReport* pairs, uint32_t count) = 0;
    // actor0 and actor1 are null when the actor was released before the report.
    virtual void OnContact(Actor* actor0, Actor* actor1, const ContactPairReport* pairs, uint32_t count) = 0;
};

class DynamicsWorld3D
{
public:
    // The version word the layer answers to.
    static constexpr uint32_t kVersion = 0x03030300u;

    DynamicsWorld3D();
    ~DynamicsWorld3D();
    DynamicsWorld3D(const DynamicsWorld3D&) = delete;
    DynamicsWorld3D& operator=(const DynamicsWorld3D&) = delete;

    void SetGravity(const Vec3& gravity);
    Vec3 GetGravity() const;
    void SetBounceThreshold(float velocity);
    void SetFilterShader(FilterShader shader);
    void SetEventCallback(EventCallback* callback);
    // The step's task goes to this dispatcher (null: the calling thread).
    void SetCpuDispatcher(CpuDispatcher* dispatcher);
    TaskManager& GetTaskManager();

    Actor* CreateStatic(const Pose& pose);
    Actor* CreateDynamic(const Pose& pose);
    // Removes the actor from the world (when in it) and frees it with its shapes.
    void ReleaseActor(Actor* actor);
    void AddActor(Actor* actor);
    // Trigger pairs of its shapes are reported lost (with removed flags).
    void RemoveActor(Actor* actor);

    Shape* CreateShape(Actor* actor, const Geometry& geometry, uint32_t flags);
    // Detaches and frees the shape; its trigger pairs are reported lost.
    void ReleaseShape(Shape* shape);
    int32_t GetShapeCount() const;
    int32_t GetDynamicActorCount() const;
    int32_t GetStaticActorCount() const;

    // Starts one step of length seconds: the whole Bullet step is one task,
    // submitted through the task manager's dispatcher, whose continuation is
    // completion (when given). The step is over once completion has run (or,
    // without one, once the task has run); until then the world must not be
    // touched. Without a dispatcher the step runs before this returns.
    void Simulate(float seconds, LightCpuTask* completion);
    // True once the started step has run.
    bool CheckResults() const;
    // Simulate and run: the step on the calling thread (no task).
    void Step(float seconds);
    // Finishes the step (kinematic targets, velocity maxima, the touching
    // pairs) and delivers its reports through the callback; waits by
    // spinning if the step's task has not run yet.
    void FetchResults();

    void* GetNativeWorld() const;

    // Scene queries over the shapes with kShapeSceneQuery, in creation order:
    // each passes the pre-filter (kQueryPrefilter; without it every shape
    // blocks), is met exactly, then passes the post-filter (kQueryPostfilter).
    // True when there was a block or a touch. direction must be unit length;
    // a distance not above 0 or not finite (but +infinity) meets nothing.
    bool Raycast(const Vec3& origin, const Vec3& direction, float distance, QueryHitCallback& hits, uint32_t hitFlags,
                 const QueryFilterData& filter, QueryFilterCallback* callback) const;
    // A sphere or capsule swept from pose along direction.
    bool Sweep(const Geometry& geometry, const Pose& pose, const Vec3& direction, float distance,
               QueryHitCallback& hits, uint32_t hitFlags, const QueryFilterData& filter,
               QueryFilterCallback* callback) const;
    // Shapes overlapping a box, sphere or capsule at pose (distance 0 hits).
    bool Overlap(const Geometry& geometry, const Pose& pose, QueryHitCallback& hits, const QueryFilterData& filter,
                 QueryFilterCallback* callback) const;
    // One shape against a sphere or capsule swept from pose; false for no hit.
    static bool SweepShape(const Shape& shape, const Geometry& geometry, const Pose& pose, const Vec3& direction,
                           float distance, uint32_t hitFlags, QueryHit* hit);

private:
    friend class Actor;
    friend class Shape;
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

class Actor
{
public:
    bool IsDynamic() const { return m_Dynamic; }
    bool IsInWorld() const { return m_InWorld; }
    uint64_t GetSerial() const { return m_Serial; }
    void* userData = nullptr;

    const std::vector<Shape*>& GetShapes() const { return m_Shapes; }

    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose, bool wake = true);

    // Dynamic actors only below; static actors ignore them.
    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return m_Kinematic; }
    void SetKinematicTarget(const Pose& pose);
    bool GetKinematicTarget(Pose* pose) const;
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetMassSpaceInertiaTensor(const Vec3& tensor);
    Vec3 GetMassSpaceInertiaTensor() const { return m_Inertia; }
    void SetCenterOfMassLocalPose(const Pose& pose);
    Pose GetCenterOfMassLocalPose() const { return m_ComPose; }
    // Sets mass and inertia from the simulating shapes (uniform density);
    // the centre of mass at massCenter when given, else at the shapes' centroid.
    void UpdateMassAndInertia(float mass, const Vec3* massCenter);
    void SetLinearDamping(float damping);
    void SetAngularDamping(float damping);
    void SetGravityEnabled(bool enabled);
    bool IsGravityEnabled() const { return m_Gravity; }
    void SetContinuous(bool continuous);
    void SetSolverIterations(uint32_t position, uint32_t velocity);
    uint32_t GetPositionIterations() const { return m_PositionIterations; }
    uint32_t GetVelocityIterations() const { return m_VelocityIterations; }
    void SetSleepThreshold(float threshold);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetMaxAngularVelocity(float value) { m_MaxAngularVelocity = value; }
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxDepenetrationVelocity(float value) { m_MaxDepenetration = value; }
    float GetMaxDepenetrationVelocity() const { return m_MaxDepenetration; }
    Vec3 GetLinearVelocity() const;
    Vec3 GetAngularVelocity() const;
    void SetLinearVelocity(const Vec3& v, bool wake = true);
    void SetAngularVelocity(const Vec3& w, bool wake = true);
    void AddForce(const Vec3& force, ForceMode mode, bool wake = true);
    // At a world position: the force and its torque about the centre of mass.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode, bool wake = true);
    void WakeUp();
    void PutToSleep();
    bool IsSleeping() const;

private:
    friend class DynamicsWorld3D;
    friend class Shape;
    Actor() = default;
    // Through the foundation's allocator.
    static void* operator new(size_t size);
    static void operator delete(void* ptr);
    void RebuildCompound();
    void PlaceTriggerObjects();

    DynamicsWorld3D::Impl* m_World = nullptr;
    uint64_t m_Serial = 0;
    bool m_Dynamic = false;
    bool m_InWorld = false;
    bool m_Kinematic = false;
    bool m_Gravity = true;
    bool m_HasTarget = false;
    Pose m_Target;
    float m_Mass = 1.0f;
    Vec3 m_Inertia{1.0f, 1.0f, 1.0f};
    Pose m_ComPose;
    // The centre-of-mass pose is the identity (poses need no conversion).
    bool m_ComIdentity = true;
    // The actor's pose while it has no Bullet body (static actors keep theirs here).
    Pose m_Pose;
    uint32_t m_PositionIterations = 4, m_VelocityIterations = 1;
    float m_SleepThreshold = 0.005f;
    float m_MaxAngularVelocity = 7.0f, m_MaxDepenetration = 1e32f;
    std::vector<Shape*> m_Shapes;
    // Bullet objects (btRigidBody for dynamic actors, its compound, an empty
    // stand-in while no shape simulates).
    void* m_Body = nullptr;
    void* m_Compound = nullptr;
    void* m_Empty = nullptr;
};

class Shape
{
public:
    void* userData = nullptr;
    uint64_t GetSerial() const { return m_Serial; }
    Actor* GetActor() const { return m_Actor; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags);
    const Geometry& GetGeometry() const { return m_Geometry; }
    // Replaces the geometry in place (the kind stays; a mesh kind may take
    // another mesh).
    void SetGeometry(const Geometry& geometry);
    Pose GetLocalPose() const { return m_LocalPose; }
    void SetLocalPose(const Pose& pose);
    const FilterData& GetSimulationFilterData() const { return m_SimulationFilter; }
    const FilterData& GetQueryFilterData() const { return m_QueryFilter; }
    // Setting the simulation record (even unchanged) filters the shape's pairs anew.
    void SetSimulationFilterData(const FilterData& data);
    void SetQueryFilterData(const FilterData& data) { m_QueryFilter = data; }
    void SetContactOffset(float offset) { m_ContactOffset = offset; }
    float GetContactOffset() const { return m_ContactOffset; }
    void SetRestOffset(float offset) { m_RestOffset = offset; }
    float GetRestOffset() const { return m_RestOffset; }
    // The one material's index (0 is the world's default).
    void SetMaterial(int32_t material) { m_Material = material; }
    int32_t GetMaterial() const { return m_Material; }
    Bounds GetWorldBounds(float inflation = 1.0f) const;
    // Bullet's shape (the layer's).
    void* GetNativeShape() const { return m_Native; }

private:
    friend class DynamicsWorld3D;
    friend class Actor;
    Shape() = default;
    static void* operator new(size_t size);
    static void operator delete(void* ptr);
    bool SimulatesInCompound() const;

    Actor* m_Actor = nullptr;
    uint64_t m_Serial = 0;
    uint32_t m_Flags = 0;
    Geometry m_Geometry;
    Pose m_LocalPose;
    FilterData m_SimulationFilter, m_QueryFilter;
    float m_ContactOffset = 0.02f, m_RestOffset = 0.0f;
    int32_t m_Material = 0;
    // Bullet's geometry, and the object of a static or trigger shape (shapes
    // simulating on a dynamic actor live in its compound).
    void* m_Native = nullptr;
    void* m_Object = nullptr;
};
} // namespace Physics3D
