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

class Joint;

class EventCallback
{
public:
    virtual ~EventCallback() = default;
    // Joints that broke in the step (still alive; their broken flag set).
    virtual void OnConstraintBreak(Joint* const* joints, uint32_t count)
    {
        (void)joints;
        (void)count;
    }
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

    // Joints between a dynamic actor and another dynamic actor or the world
    // (actor1 null); frames are the joints' local frames on each actor (the
    // world frame for a null actor). A revolute joint turns about its frames'
    // x axes; a D6 joint has its linear axes and swings locked and its twist
    // (about x) free until set otherwise.
    Joint* CreateRevoluteJoint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1);
    Joint* CreateD6Joint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1);
    void ReleaseJoint(Joint* joint);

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
    friend class Joint;
    friend struct QueryBroadphase;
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
    friend class Joint;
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

enum ConstraintFlag : uint32_t
{
    kConstraintBroken = 1,
    kConstraintCollisionEnabled = 8,
    kConstraintVisualization = 32,
    kConstraintDisablePreprocessing = 0x200
};

enum RevoluteFlag : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteDriveEnabled = 2,
    kRevoluteDriveFreeSpin = 4
};

enum D6Motion : int32_t
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2
};

struct JointAngularLimitPair
{
    float lower = -1.5707964f, upper = 1.5707964f;
    float restitution = 0.0f, bounceThreshold = 0.0f, contactDistance = 0.1f;
    float stiffness = 0.0f, damping = 0.0f;
};

struct D6JointDrive
{
    float stiffness = 0.0f, damping = 0.0f, forceLimit = 3.4028235e38f;
};

// A joint of the world. Bullet solves it as a hinge (revolute) or a
// six-degree spring constraint (D6); a break threshold turns into Bullet's
// impulse threshold each step. Settings Bullet has no use for (mass and
// inertia scales, response threshold, restitution and contact distance of
// the limit) are kept and answered. Main thread.
class Joint
{
public:
    bool IsD6() const { return m_D6; }
    void* userData = nullptr;
    void getActors(Actor** actor0, Actor** actor1) const;
    void setActors(Actor* actor0, Actor* actor1);
    Pose getLocalPose(int index) const { return m_Frames[index & 1]; }
    void setLocalPose(int index, const Pose& pose);
    void setBreakForce(float force, float torque);
    void getBreakForce(float* force, float* torque) const;
    uint32_t getConstraintFlags() const { return m_Flags; }
    void setConstraintFlag(uint32_t flag, bool value);
    bool isBroken() const { return (m_Flags & kConstraintBroken) != 0; }
    void setMinResponseThreshold(float threshold) { m_MinResponse = threshold; }
    float getMinResponseThreshold() const { return m_MinResponse; }
    void setInvMassScale(int index, float scale) { m_InvMassScale[index & 1] = scale; }
    float getInvMassScale(int index) const { return m_InvMassScale[index & 1]; }
    void setInvInertiaScale(int index, float scale) { m_InvInertiaScale[index & 1] = scale; }
    float getInvInertiaScale(int index) const { return m_InvInertiaScale[index & 1]; }
    // The force and torque the joint applied on actor 0 in the last step.
    void getConstraintForce(Vec3* force, Vec3* torque) const;

    // Revolute joints.
    void setLimit(const JointAngularLimitPair& limit);
    const JointAngularLimitPair& getLimit() const { return m_Limit; }
    void setRevoluteJointFlag(uint32_t flag, bool value);
    uint32_t getRevoluteJointFlags() const { return m_RevoluteFlags; }
    void setDriveVelocity(float velocity);
    float getDriveVelocity() const { return m_DriveVelocity; }
    void setDriveForceLimit(float limit);
    float getDriveForceLimit() const { return m_DriveForceLimit; }
    // The hinge angle of actor 1's frame against actor 0's, about x.
    float getAngle() const;

    // D6 joints (the twist is axis 3).
    void setTwistMotion(D6Motion motion);
    D6Motion getTwistMotion() const { return m_TwistMotion; }
    void setTwistLimit(const JointAngularLimitPair& limit);
    void setTwistDrive(const D6JointDrive& drive);
    const D6JointDrive& getTwistDrive() const { return m_TwistDrive; }
    void setDrivePosition(const Pose& pose);
    Pose getDrivePosition() const { return m_DrivePose; }

private:
    friend class DynamicsWorld3D;
    Joint() = default;
    void Rebuild();
    void Apply(float seconds);
    void DestroyNative();

    DynamicsWorld3D::Impl* m_World = nullptr;
    uint64_t m_Serial = 0;
    bool m_D6 = false;
    Actor* m_Actors[2] = {nullptr, nullptr};
    Pose m_Frames[2];
    uint32_t m_Flags = kConstraintVisualization;
    float m_BreakForce = 3.4028235e38f, m_BreakTorque = 3.4028235e38f;
    float m_MinResponse = 0.0f;
    float m_InvMassScale[2] = {1.0f, 1.0f}, m_InvInertiaScale[2] = {1.0f, 1.0f};
    JointAngularLimitPair m_Limit;
    uint32_t m_RevoluteFlags = 0;
    float m_DriveVelocity = 0.0f, m_DriveForceLimit = 3.4028235e38f;
    D6Motion m_TwistMotion = kD6Free;
    D6JointDrive m_TwistDrive;
    Pose m_DrivePose;
    // Bullet's constraint and its feedback record.
    void* m_Native = nullptr;
    void* m_Feedback = nullptr;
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
    friend struct QueryShapeAccess;
    // The world frame and bounds the queries last used (static actors keep
    // them until the shape or its actor moves).
    mutable float m_QueryFrame[15] = {};
    mutable Vec3 m_QueryLo, m_QueryHi;
    mutable bool m_QueryValid = false;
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
