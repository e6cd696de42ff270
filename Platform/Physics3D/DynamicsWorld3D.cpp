/*
 * Runs rigid bodies, joints and scene queries on Bullet. A dynamic actor is one btRigidBody whose
 * compound holds its simulating shapes; other shapes have a collision object apiece. Simulate
 * readies bodies and joints and starts Bullet's step as a task, FinishStep waits for it and lets
 * Gather compare the touching pairs with those of the step before, and FetchResults hands the
 * queued reports to the callback. Queries use a broadphase of their own, rebuilt when marked
 * dirty. Actors, shapes and joints draw serials from one counter, which orders stepping, reports
 * and queries.
 */
#include "Platform/Physics3D/DynamicsWorld3D.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <map>
#include <new>
#include <thread>
#include <utility>

namespace Physics3D
{
namespace
{
btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

Vec3 FromBt(const btVector3& v)
{
    return Vec3{float(v.x()), float(v.y()), float(v.z())};
}

btTransform ToBt(const Pose& pose)
{
    btQuaternion q(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
    // A rotation of length zero or with a non-finite part cannot be normalised, so it is replaced
    // by no rotation. Anything else is scaled to unit length, which Bullet's transforms rely on.
    if (q.length2() < 1e-12 || !std::isfinite(q.length2()))
        q = btQuaternion::getIdentity();
    return btTransform(q.normalized(), ToBt(pose.position));
}

Pose FromBt(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return Pose{FromBt(t.getOrigin()), Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}};
}

float SafeSize(float v)
{
    // Negative, infinite and NaN sizes become 0, so that Bullet is not given an extent it cannot
    // work with: 2 stays 2, -2 becomes 0.
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// A capsule along x whose size can change in place (Bullet keeps the radius
// as the collision margin too).
struct ResizableCapsule final : btCapsuleShapeX
{
    ResizableCapsule(float radius, float halfHeight)
        : btCapsuleShapeX(radius, 2.0f * halfHeight)
    {
    }
    void Resize(float radius, float halfHeight)
    {
        // Writes the dimensions as Bullet's own capsule along x stores them: half height first,
        // then the radius twice, times the local scaling. Radius 0.5 and half height 1 give (1,
        // 0.5, 0.5) at scale 1. The margin has to follow the radius, or the capsule would keep its
        // old thickness.
        m_implicitShapeDimensions = btVector3(halfHeight, radius, radius) * m_localScaling;
        m_collisionMargin = radius * m_localScaling.y();
    }
};

Vec3 SafeScale(const Vec3& s)
{
    // A scale of 0 would flatten the mesh and a non-finite one would spoil its bounds, so both
    // count as 1. Negative factors pass: (-2, 0, 3) becomes (-2, 1, 3).
    const auto one = [](float v) { return std::isfinite(v) && v != 0.0f ? v : 1.0f; };
    return Vec3{one(s.x), one(s.y), one(s.z)};
}

// Takes the reference that a shape holds on its mesh. The tests are the same as in ReleaseMesh, so
// a geometry acquired here is released exactly once there; plain kinds and null meshes count
// nothing.
void AcquireMesh(const Geometry& geometry)
{
    if (geometry.kind == GeometryKind::kConvexMesh && geometry.convexMesh != nullptr)
        geometry.convexMesh->acquireReference();
    if (geometry.kind == GeometryKind::kTriangleMesh && geometry.triangleMesh != nullptr)
        geometry.triangleMesh->acquireReference();
}

void ReleaseMesh(const Geometry& geometry)
{
    if (geometry.kind == GeometryKind::kConvexMesh && geometry.convexMesh != nullptr)
        geometry.convexMesh->release();
    if (geometry.kind == GeometryKind::kTriangleMesh && geometry.triangleMesh != nullptr)
        geometry.triangleMesh->release();
}

// Builds the Bullet shape for a geometry; the caller owns the result and deletes it. The mesh must
// already be acquired, since a triangle mesh shape keeps pointing at the mesh's own native shape.
btCollisionShape* MakeGeometry(const Geometry& geometry)
{
    if (geometry.kind == GeometryKind::kConvexMesh || geometry.kind == GeometryKind::kTriangleMesh)
    {
        const Vec3 scale = SafeScale(geometry.size);
        if (geometry.kind == GeometryKind::kConvexMesh && geometry.convexMesh != nullptr)
        {
            const ConvexMesh& mesh = *geometry.convexMesh;
            // Bullet's hull copies the points, stepping by the size of a Vec3 from one to the
            // next. Taking the address of the first vertex needs a mesh that has at least one.
            auto* hull = new btConvexHullShape(&mesh.getVertices()[0].x, int(mesh.getNbVertices()), int(sizeof(Vec3)));
            // The hull takes the absolute scale, so a mirrored scale of (-1, 2, 1) acts as (1, 2,
            // 1). The triangle mesh below keeps the sign.
            hull->setLocalScaling(btVector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)));
            hull->setMargin(mesh.getInflation());
            return hull;
        }
        if (geometry.kind == GeometryKind::kTriangleMesh && geometry.triangleMesh != nullptr)
            return new btScaledBvhTriangleMeshShape(
                static_cast<btBvhTriangleMeshShape*>(geometry.triangleMesh->GetNativeShape()),
                btVector3(scale.x, scale.y, scale.z));
        // No mesh: a shape that touches nothing.
        return new btEmptyShape();
    }
    if (geometry.kind == GeometryKind::kSphere)
        return new btSphereShape(SafeSize(geometry.size.x));
    if (geometry.kind == GeometryKind::kCapsule)
        return new ResizableCapsule(SafeSize(geometry.size.x), SafeSize(geometry.size.y));
    auto* box = new btBoxShape(btVector3(SafeSize(geometry.size.x), SafeSize(geometry.size.y), SafeSize(geometry.size.z)));
    // Keep the box's faces where they are: a margin of 0 (Bullet would
    // otherwise round the corners inside the given extents).
    box->setMargin(0);
    return box;
}

// What a Bullet object stands for: a dynamic actor's body (its compound of
// simulating shapes), or one shape (a static or a trigger shape).
struct ObjectOwner
{
    // One of the two pointers is set: CreateDynamic fills actor for a body, SetFlags fills shape
    // for a shape's own object. AnyShape, SoleShape and ShapeAt look at shape first and go to the
    // actor's list without it.
    Actor* actor = nullptr;
    Shape* shape = nullptr;
};

using PairKey = std::pair<uint64_t, uint64_t>;

// What is remembered of a touching pair from one Gather to the next. shape0 is the shape with the
// lower serial, and pairFlags is the filter's answer from the latest step in which the pair
// touched; a lost touch is judged by it.
struct TouchRecord
{
    Shape* shape0 = nullptr;
    Shape* shape1 = nullptr;
    bool trigger = false;
    uint32_t pairFlags = 0;
};
} // namespace

struct DynamicsWorld3D::Impl
{
    struct Filter final : btOverlapFilterCallback
    {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
        {
            // Bullet stores the collision object in the proxy's client pointer, for bodies as well
            // as for plain objects, so both kinds can go through ObjectsMeet.
            auto* a = static_cast<btCollisionObject*>(proxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(proxy1->m_clientObject);
            return impl->ObjectsMeet(a, b);
        }
    };

    struct Dispatcher final : btCollisionDispatcher
    {
        explicit Dispatcher(btCollisionConfiguration* configuration)
            : btCollisionDispatcher(configuration)
        {
        }
        btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override
        {
            btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
            // Bullet drops a contact point whose gap exceeds the manifold's threshold. Raising the
            // threshold to the sum of the two contact offsets keeps points that Gather still
            // counts as touching; Bullet's own value stays where it is larger.
            manifold->setContactBreakingThreshold(btMax(manifold->getContactBreakingThreshold(), OffsetSum(b0, b1)));
            return manifold;
        }
    };

    // These members are built in the order they stand in: the dispatcher needs the configuration,
    // and the world needs all four before it. They are destroyed in reverse, so the world goes
    // before the parts it points to.
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Filter filter;
    FilterShader shader = nullptr;
    EventCallback* callback = nullptr;
    TaskManager taskManager;
    // The step as one task: Bullet's step of the given length.
    struct StepTask final : LightCpuTask
    {
        Impl* impl = nullptr;
        float seconds = 0.0f;
        std::atomic<uint8_t> done{0};
        // With 0 substeps Bullet advances once by exactly the time given, instead of cutting it
        // into fixed steps and carrying a remainder over.
        void run() override { impl->world.stepSimulation(seconds, 0, seconds); }
        // Done before the continuation's reference goes, so that whoever the
        // continuation wakes already sees the results ready; after the flag
        // nothing of the task is touched, only the continuation held aside.
        void release() override
        {
            // The continuation is copied out and cleared first, because once done is set another
            // thread may finish the step and prepare this same task for the next one. The release
            // store pairs with the acquire loads in CheckResults and FinishStep, so that whoever
            // sees the flag sees the step's results too.
            LightCpuTask* continuation = m_Continuation;
            m_Continuation = nullptr;
            done.store(1, std::memory_order_release);
            if (continuation != nullptr)
                continuation->removeReference();
        }
        const char* getName() const override { return "DynamicsWorld3D.Step"; }
    };
    StepTask stepTask;
    // True from Simulate until FinishStep has worked the results in. While it is set and the task
    // is not done, Bullet's world may be in use by another thread.
    bool stepPending = false;
    std::map<uint64_t, Joint*> joints;
    // Serials and not pointers, so a joint released between the step and the fetch can be left out
    // instead of being handed to the callback.
    std::vector<uint64_t> brokenJoints;
    void FinishStep();
    // Counts up for actors, shapes and joints alike and is not reused, so a lower serial means
    // created earlier. The maps keyed by it are walked in creation order.
    uint64_t nextSerial = 1;
    int32_t shapeCount = 0;
    // The scene queries' broadphase: every shape of an actor in the world in
    // query order (actor serial, then the actor's shape order), the bounds of
    // those on static actors in a tree, and those on dynamic actors (which
    // move every step) listed for a bounds test of their own. Rebuilt on the
    // first query after a change to the set or to a static shape's place.
    btDbvt queryTree;
    std::vector<const Shape*> queryShapes;
    // Positions in queryShapes, not shape pointers, so that dynamic and static candidates can be
    // marked in the same bit list.
    std::vector<uint32_t> queryDynamic;
    std::vector<uint32_t> queryCandidates;
    // One bit per entry of queryShapes. Together with the candidate list and the stack it is
    // scratch memory that queries reuse to avoid allocating; it belongs to the world, so two
    // queries of one world must not fill it at the same time.
    std::vector<uint64_t> queryMarks;
    std::vector<const btDbvtNode*> queryStack;
    bool queryDirty = true;
    int32_t dynamicCount = 0;
    int32_t staticCount = 0;
    // The world owns the actors in here; the destructor releases what is left.
    std::map<uint64_t, Actor*> actors;
    // The pairs found touching by the last Gather, less those ClosePairsOf has taken out.
    // Comparing it with the new step tells a found touch from a lasting one and from a lost one.
    std::map<PairKey, TouchRecord> touching;
    // Reports wait here until FetchResults takes them, and ReleaseShape goes through both lists to
    // clear pointers to a shape about to be deleted.
    std::vector<TriggerPairReport> pendingTriggers;
    std::vector<std::pair<PairKey, ContactPairReport>> pendingContacts;

    Impl()
    {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Makes Bullet process the overlapping pairs in sorted order, so that the outcome does not
        // hang on the order in which the broadphase came upon them.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        // Spheres meet through the general convex test, which keeps points
        // up to the manifold's threshold (the two contact offsets) apart.
        dispatcher.registerCollisionCreateFunc(
            SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
            configuration.getCollisionAlgorithmCreateFunc(CONVEX_SHAPE_PROXYTYPE, CONVEX_SHAPE_PROXYTYPE));
        world.setGravity(btVector3(0, -9.81f, 0));
    }

    static ObjectOwner* OwnerOf(const btCollisionObject* object)
    {
        return static_cast<ObjectOwner*>(object->getUserPointer());
    }

    // Calls visit for each shape a Bullet object carries, without allocating.
    template<class Visit>
    static bool AnyShape(const btCollisionObject* object, Visit visit)
    {
        // Bullet's object leads to its ObjectOwner. An object with a shape of its own visits just
        // that one; a body visits the actor's simulating shapes until visit answers true, which is
        // also the result. A visitor that wants to see them all answers false throughout.
        const ObjectOwner* owner = OwnerOf(object);
        if (owner == nullptr)
            return false;
        if (owner->shape != nullptr)
            return visit(owner->shape);
        for (Shape* shape : owner->actor->m_Shapes)
            if (shape->SimulatesInCompound() && visit(shape))
                return true;
        return false;
    }

    static float OffsetSum(const btCollisionObject* a, const btCollisionObject* b)
    {
        // Adds the largest contact offset on either side. With offsets 0.02 and 0.05 on one body
        // and 0.01 on the other the sum is 0.06, wide enough for the widest pair; Gather then
        // checks each point against the offsets of its two shapes.
        float best0 = 0.0f, best1 = 0.0f;
        AnyShape(a, [&best0](Shape* s) {
            best0 = std::max(best0, s->m_ContactOffset);
            return false;
        });
        AnyShape(b, [&best1](Shape* s) {
            best1 = std::max(best1, s->m_ContactOffset);
            return false;
        });
        return best0 + best1;
    }

    static Actor* ActorOfObject(const btCollisionObject* object)
    {
        const ObjectOwner* owner = OwnerOf(object);
        if (owner == nullptr)
            return nullptr;
        // A shape's own object carries no actor in its owner record, so the actor is reached
        // through the shape.
        return owner->shape != nullptr ? owner->shape->m_Actor : owner->actor;
    }

    static uint32_t Attributes(const Shape* shape)
    {
        return (shape->m_Flags & kShapeTrigger) != 0 ? kFilterAttributeTrigger : 0u;
    }

    // The filter shader's answer for two shapes; false when suppressed.
    bool FilterPair(const Shape* a, const Shape* b, uint32_t* pairFlags) const
    {
        *pairFlags = kPairSolveContact | kPairDetectDiscrete;
        // Without a shader every pair meets, is solved and asks for no notification. With one, its
        // flags replace that default, but not when it suppresses the pair: then the caller keeps
        // the default and must go by the false.
        if (shader == nullptr)
            return true;
        uint32_t flags = 0;
        if (shader(Attributes(a), a->m_SimulationFilter, Attributes(b), b->m_SimulationFilter, &flags) == kFilterSuppress)
            return false;
        *pairFlags = flags;
        return true;
    }

    // Bullet asks about whole objects, the shader about shapes. One accepted pair of shapes is
    // enough to let the two objects through as wholes.
    bool ObjectsMeet(const btCollisionObject* a, const btCollisionObject* b) const
    {
        Actor* actorA = ActorOfObject(a);
        Actor* actorB = ActorOfObject(b);
        // Shapes of the same actor do not collide with each other, so a trigger on a body does not
        // report that body. Objects without an owner are kept apart from everything.
        if (actorA == nullptr || actorB == nullptr || actorA == actorB)
            return false;
        // Two static actors cannot move into each other, and their pairs would only cost time.
        if (!actorA->m_Dynamic && !actorB->m_Dynamic)
            return false;
        return AnyShape(a, [this, b](Shape* sa) {
            return AnyShape(b, [this, sa](Shape* sb) {
                // Two triggers never meet.
                if ((sa->m_Flags & kShapeTrigger) != 0 && (sb->m_Flags & kShapeTrigger) != 0)
                    return false;
                uint32_t flags = 0;
                return FilterPair(sa, sb, &flags);
            });
        });
    }

    // A shape's object (static shapes and triggers) joins or leaves Bullet's world.
    void AddShapeObject(Shape* shape)
    {
        auto* object = static_cast<btCollisionObject*>(shape->m_Object);
        // The broadphase handle exists just while the object is in Bullet's world. Testing it
        // makes a second add do nothing, which SetFlags and AddActor rely on when both reach the
        // same shape.
        if (object == nullptr || object->getBroadphaseHandle() != nullptr)
            return;
        world.addCollisionObject(object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void RemoveShapeObject(Shape* shape)
    {
        auto* object = static_cast<btCollisionObject*>(shape->m_Object);
        if (object != nullptr && object->getBroadphaseHandle() != nullptr)
            world.removeCollisionObject(object);
    }

    // Frees the collision algorithms cached for the object's pairs, and their manifolds with them,
    // so the next step sets them up anew with the present shapes and offsets. An object outside
    // the world has no proxy and thus no pairs.
    void Refilter(btCollisionObject* object)
    {
        if (object != nullptr && object->getBroadphaseHandle() != nullptr)
            world.getPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(), &dispatcher);
    }

    // Pairs of shape still touching are closed: triggers report a removed
    // pair lost; contacts a lost touch with the removed flag (the receiver drops it).
    void ClosePairsOf(const Shape* shape)
    {
        for (auto it = touching.begin(); it != touching.end();)
        {
            TouchRecord& record = it->second;
            if (record.shape0 != shape && record.shape1 != shape)
            {
                ++it;
                continue;
            }
            if (record.trigger)
            {
                // Two triggers do not meet, so at most one side is the trigger. If it is not
                // shape0, it is shape1.
                const bool firstIsTrigger = (record.shape0->m_Flags & kShapeTrigger) != 0;
                TriggerPairReport report;
                report.triggerShape = firstIsTrigger ? record.shape0 : record.shape1;
                report.otherShape = firstIsTrigger ? record.shape1 : record.shape0;
                report.status = kPairNotifyTouchLost;
                // The serials are copied before the pointers are cleared, so the receiver can
                // still tell which shape is meant when its pointer is null.
                report.triggerSerial = report.triggerShape->m_Serial;
                report.otherSerial = report.otherShape->m_Serial;
                report.triggerRemoved = report.triggerShape == shape;
                report.otherRemoved = report.otherShape == shape;
                if (report.triggerRemoved)
                    report.triggerShape = nullptr;
                if (report.otherRemoved)
                    report.otherShape = nullptr;
                // The report goes out only if the pair asked to hear of lost touches; the record
                // is erased either way, so a pair is closed once.
                if ((record.pairFlags & kPairNotifyTouchLost) != 0)
                    pendingTriggers.push_back(report);
            }
            it = touching.erase(it);
        }
    }

    static constexpr uint32_t kReportFlags =
        kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost | kPairNotifyContactPoints;

    // The one shape of an object, null when it carries several (or none).
    static Shape* SoleShape(const btCollisionObject* object)
    {
        // Gather uses this to decide whether a manifold can stand for a single pair of shapes.
        // With two simulating shapes in a body the manifold may mix several pairs, and the answer
        // is null.
        const ObjectOwner* owner = OwnerOf(object);
        if (owner == nullptr)
            return nullptr;
        if (owner->shape != nullptr)
            return owner->shape;
        Shape* found = nullptr;
        for (Shape* shape : owner->actor->m_Shapes)
            if (shape->SimulatesInCompound())
            {
                if (found != nullptr)
                    return nullptr;
                found = shape;
            }
        return found;
    }

    // Finds which shape a contact point belongs to. On a compound the index names a child, whose
    // user pointer RebuildCompound has set. On a static triangle mesh it may name a triangle, but
    // there the owner's shape is returned before the index is looked at.
    Shape* ShapeAt(const btCollisionObject* object, int childIndex) const
    {
        const ObjectOwner* owner = OwnerOf(object);
        if (owner == nullptr)
            return nullptr;
        if (owner->shape != nullptr)
            return owner->shape;
        auto* compound = static_cast<btCompoundShape*>(owner->actor->m_Compound);
        if (object->getCollisionShape() != compound || childIndex < 0 || childIndex >= compound->getNumChildShapes())
        {
            // A body with one simulating shape reports no child index.
            for (Shape* shape : owner->actor->m_Shapes)
                if (shape->SimulatesInCompound())
                    return shape;
            return nullptr;
        }
        return static_cast<Shape*>(compound->getChildShape(childIndex)->getUserPointer());
    }

    void Gather();
};

// ---- Shapes ------------------------------------------------------------------

bool Shape::SimulatesInCompound() const
{
    // This one test decides where a shape lives. A simulating, non-trigger shape of a dynamic
    // actor is a child of the body's compound; any other shape has a collision object of its own.
    // The answer depends on m_Flags and m_Actor, so callers that change either must take the old
    // answer first.
    return m_Actor != nullptr && m_Actor->m_Dynamic && (m_Flags & kShapeTrigger) == 0 && (m_Flags & kShapeSimulation) != 0;
}

// Moves the shape between the compound and an object of its own as the flags ask. A dynamic
// actor's simulating shape that becomes a trigger gets an object, leaves the compound through the
// rebuild, and is then placed and added to the world if the actor is in it.
void Shape::SetFlags(uint32_t flags)
{
    const bool wasCompound = SimulatesInCompound();
    m_Flags = flags;
    DynamicsWorld3D::Impl* impl = m_Actor->m_World;
    auto* object = static_cast<btCollisionObject*>(m_Object);
    const bool needsObject = !SimulatesInCompound();
    if (needsObject && object == nullptr)
    {
        object = new btCollisionObject();
        object->setCollisionShape(static_cast<btCollisionShape*>(m_Native));
        // The owner record is allocated apart from the object and Bullet does not free it, so each
        // place that deletes the object deletes the record first.
        object->setUserPointer(new ObjectOwner{nullptr, this});
        m_Object = object;
    }
    if (object != nullptr)
    {
        int cf = object->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        // Triggers and shapes that do not simulate still produce contact points, which Gather can
        // report, but push nothing.
        if ((flags & kShapeTrigger) != 0 || (flags & kShapeSimulation) == 0)
            cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // On a dynamic actor the object follows the body from step to step, so Bullet must take it
        // for something that moves. On a static actor it stays put.
        cf |= m_Actor->m_Dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        object->setCollisionFlags(cf);
        // Such an object has no motion of its own to wake it, so it is kept from falling asleep.
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!needsObject && object != nullptr)
    {
        // Out of Bullet's world first, then freed: the world and its pairs hold plain pointers to
        // the object.
        impl->RemoveShapeObject(this);
        delete static_cast<ObjectOwner*>(object->getUserPointer());
        delete object;
        m_Object = nullptr;
    }
    // Only a change of membership touches the body. The rebuild takes the shape in or leaves it
    // out by asking SimulatesInCompound again, which already sees the new flags.
    if (wasCompound != SimulatesInCompound() && m_Actor->m_Dynamic)
        m_Actor->RebuildCompound();
    if (m_Actor->m_InWorld && m_Object != nullptr)
    {
        // Placed before it is added, so that the bounds Bullet registers are taken at the actor's
        // pose and not at the origin.
        m_Actor->PlaceTriggerObjects();
        impl->AddShapeObject(this);
        impl->Refilter(static_cast<btCollisionObject*>(m_Object));
    }
}

// Actors come from the layer's allocator. That one answers null on failure, while a throwing
// operator new may not, so null is turned into bad_alloc and a new expression never yields a null
// actor.
void* Actor::operator new(size_t size)
{
    if (void* block = LayerAllocate(size, "Actor"))
        return block;
    throw std::bad_alloc();
}

void Actor::operator delete(void* ptr)
{
    LayerFree(ptr);
}

void* Shape::operator new(size_t size)
{
    if (void* block = LayerAllocate(size, "Shape"))
        return block;
    throw std::bad_alloc();
}

void Shape::operator delete(void* ptr)
{
    LayerFree(ptr);
}

void Shape::SetGeometry(const Geometry& geometry)
{
    m_QueryValid = false;
    // Bounds kept in the query tree belong to the old geometry, so the tree is rebuilt before the
    // next query.
    m_Actor->m_World->queryDirty = true;
    if (m_Geometry.kind == GeometryKind::kConvexMesh || m_Geometry.kind == GeometryKind::kTriangleMesh)
    {
        // A new Bullet shape over the (maybe new) mesh replaces the old one.
        Geometry next = geometry;
        // A shape keeps the kind it was created with: the mesh and the scale are taken from the
        // argument, the kind is not.
        next.kind = m_Geometry.kind;
        // The new reference is taken before the old one is dropped. If both geometries name the
        // same mesh and this shape holds the last reference, the other order would free the mesh
        // in between.
        AcquireMesh(next);
        btCollisionShape* fresh = MakeGeometry(next);
        fresh->setUserPointer(this);
        auto* old = static_cast<btCollisionShape*>(m_Native);
        m_Native = fresh;
        // The object and the compound must both point at the new shape before the old one is
        // deleted, since Bullet keeps plain pointers to it. The mesh is let go last, because the
        // old wrapper points into it.
        if (auto* object = static_cast<btCollisionObject*>(m_Object))
            object->setCollisionShape(fresh);
        if (SimulatesInCompound())
            m_Actor->RebuildCompound();
        delete old;
        ReleaseMesh(m_Geometry);
        m_Geometry = next;
        return;
    }
    // Plain kinds change the size inside the Bullet shape, which keeps its address, so no object
    // has to be pointed elsewhere.
    m_Geometry.size = geometry.size;
    auto* native = static_cast<btCollisionShape*>(m_Native);
    if (m_Geometry.kind == GeometryKind::kSphere)
        static_cast<btSphereShape*>(native)->setUnscaledRadius(SafeSize(geometry.size.x));
    else if (m_Geometry.kind == GeometryKind::kCapsule)
        static_cast<ResizableCapsule*>(native)->Resize(SafeSize(geometry.size.x), SafeSize(geometry.size.y));
    else
        static_cast<btBoxShape*>(native)->setImplicitShapeDimensions(
            btVector3(SafeSize(geometry.size.x), SafeSize(geometry.size.y), SafeSize(geometry.size.z)));
    // A compound caches the bounds of its children, so a child that grew or shrank in place has to
    // be taken in again.
    if (SimulatesInCompound())
        m_Actor->RebuildCompound();
    // Other objects' bounds follow at the next step (it updates every AABB).
}

// A compound child stores its place inside the compound, which calls for a rebuild. A shape with
// an object of its own just has the object's world transform set.
void Shape::SetLocalPose(const Pose& pose)
{
    m_LocalPose = pose;
    m_QueryValid = false;
    m_Actor->m_World->queryDirty = true;
    if (SimulatesInCompound())
        m_Actor->RebuildCompound();
    else
        m_Actor->PlaceTriggerObjects();
}

void Shape::SetSimulationFilterData(const FilterData& data)
{
    m_SimulationFilter = data;
    DynamicsWorld3D::Impl* impl = m_Actor->m_World;
    // Cached pairs may have been set up under the old filter words. For a compound child it is the
    // body that carries the pairs, so the body's are dropped as well.
    impl->Refilter(static_cast<btCollisionObject*>(m_Object));
    if (SimulatesInCompound())
        impl->Refilter(static_cast<btCollisionObject*>(m_Actor->m_Body));
}

Bounds Shape::GetWorldBounds(float inflation) const
{
    // Bounds are taken from the present poses, not from the query cache, so they hold for a moving
    // actor too.
    const btTransform world = ToBt(m_Actor->GetGlobalPose()) * ToBt(m_LocalPose);
    btVector3 lo, hi;
    static_cast<btCollisionShape*>(m_Native)->getAabb(world, lo, hi);
    const btVector3 centre = (lo + hi) * 0.5f;
    // inflation is a factor about the centre, not a distance: 1 leaves the bounds as they are, and
    // 1.1 turns a half size of 2 into 2.2.
    const btVector3 half = (hi - lo) * 0.5f * inflation;
    return Bounds{FromBt(centre - half), FromBt(centre + half)};
}

// ---- Actors ------------------------------------------------------------------

Pose Actor::GetGlobalPose() const
{
    // Static actors have no body and answer the pose they were given.
    if (m_Body == nullptr)
        return m_Pose;
    const auto* body = static_cast<btRigidBody*>(m_Body);
    // Bullet's body frame sits at the centre of mass: body = actor * com, hence actor = body *
    // inverse(com). An unrotated body at height 4 with its centre 1 above the actor's origin gives
    // an actor at 3. The identity case skips the product and its rounding.
    if (m_ComIdentity)
        return FromBt(body->getWorldTransform());
    return FromBt(body->getWorldTransform() * ToBt(m_ComPose).inverse());
}

void Actor::SetGlobalPose(const Pose& pose, bool wake)
{
    // Stored for static actors, whose GetGlobalPose reads it; PlaceTriggerObjects below calls that
    // and so needs it set first.
    m_Pose = pose;
    for (Shape* shape : m_Shapes)
        shape->m_QueryValid = false;
    // Just static shapes have their bounds in the query tree. Those of dynamic actors are computed
    // again in each query.
    if (!m_Dynamic && m_World != nullptr)
        m_World->queryDirty = true;
    if (auto* body = static_cast<btRigidBody*>(m_Body))
    {
        const btTransform t = m_ComIdentity ? ToBt(pose) : ToBt(pose) * ToBt(m_ComPose);
        body->setWorldTransform(t);
        // Bullet interpolates from this second transform. Left at the old place, it would make the
        // jump look like motion.
        body->setInterpolationWorldTransform(t);
        if (wake && !m_Kinematic)
            body->activate(true);
    }
    PlaceTriggerObjects();
}

void Actor::PlaceTriggerObjects()
{
    // Most calls for a body end here when its shapes all sit in the compound, sparing the pose
    // computation in the loops over every actor before and after a step.
    if (std::none_of(m_Shapes.begin(), m_Shapes.end(), [](const Shape* shape) { return shape->m_Object != nullptr; }))
        return;
    // Places every object a shape owns, triggers and static shapes alike, at the actor's pose
    // times the shape's local pose. Bullet does not move these objects, so this has to follow each
    // change of the actor.
    const btTransform actorPose = ToBt(GetGlobalPose());
    for (Shape* shape : m_Shapes)
        if (auto* object = static_cast<btCollisionObject*>(shape->m_Object))
            object->setWorldTransform(actorPose * ToBt(shape->m_LocalPose));
}

// Makes the body's compound match the actor's present list of shapes. It needs m_Flags, m_Native
// and m_ComPose to be up to date already, and does nothing for a static actor.
void Actor::RebuildCompound()
{
    auto* body = static_cast<btRigidBody*>(m_Body);
    auto* compound = static_cast<btCompoundShape*>(m_Compound);
    if (body == nullptr)
        return;
    // Taken off from the end, so no child has to be moved into a gap. The native shapes themselves
    // are not freed; the Shape objects own them.
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    // Children are placed relative to the centre of mass, where the body's frame is. With the
    // centre 1 above the actor's origin, a shape at the origin becomes a child at height -1.
    const btTransform toCom = ToBt(m_ComPose).inverse();
    for (Shape* shape : m_Shapes)
        if (shape->SimulatesInCompound())
        {
            auto* native = static_cast<btCollisionShape*>(shape->m_Native);
            // ShapeAt reads this pointer to get from a child index back to the Shape.
            native->setUserPointer(shape);
            compound->addChildShape(toCom * ToBt(shape->m_LocalPose), native);
        }
    compound->recalculateLocalAabb();
    // A body must have some shape. An actor without simulating shapes gets the empty one, which
    // collides with nothing, instead of a compound without children.
    btCollisionShape* wanted = compound->getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(compound)
                                                                 : static_cast<btCollisionShape*>(m_Empty);
    // The body is taken out and put back around the change, so that its proxy, bounds and pairs
    // are made for the new shape and nothing cached for the old children survives.
    const bool inWorld = body->getBroadphaseHandle() != nullptr;
    if (inWorld)
        m_World->world.removeRigidBody(body);
    body->setCollisionShape(wanted);
    if (inWorld)
        m_World->world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void Actor::SetKinematic(bool kinematic)
{
    if (!m_Dynamic || m_Kinematic == kinematic)
        return;
    m_Kinematic = kinematic;
    // A target set earlier does not carry over a change of mode.
    m_HasTarget = false;
    auto* body = static_cast<btRigidBody*>(m_Body);
    int cf = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
        cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(cf);
    // Bullet sorts a body into its lists when it is added, by whether it is static at that moment.
    // Flags and mass therefore change while the body is out of the world.
    const bool inWorld = body->getBroadphaseHandle() != nullptr;
    if (inWorld)
        m_World->world.removeRigidBody(body);
    // Writes the mass again under the new mode: 0 for Bullet while kinematic, the remembered
    // m_Mass once the body is dynamic again.
    SetMass(m_Mass);
    if (kinematic)
    {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
        body->forceActivationState(ACTIVE_TAG);
    if (inWorld)
        m_World->world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void Actor::SetKinematicTarget(const Pose& pose)
{
    if (!m_Kinematic)
        return;
    // Takes effect in the next Simulate and is used up by the FinishStep after it, so a kinematic
    // actor that is to keep moving needs a new target for each step.
    m_HasTarget = true;
    m_Target = pose;
}

bool Actor::GetKinematicTarget(Pose* pose) const
{
    if (!m_HasTarget)
        return false;
    *pose = m_Target;
    return true;
}

// Pushes mass and inertia to the body together. SetKinematic and the inertia setter come through
// here as well, so m_Mass and m_Inertia keep what the caller asked for even while the body is
// kinematic and Bullet is told 0.
void Actor::SetMass(float mass)
{
    m_Mass = mass;
    if (auto* body = static_cast<btRigidBody*>(m_Body))
    {
        const float invMass = m_Kinematic || !(mass > 0.0f) ? 0.0f : 1.0f / mass;
        const btVector3 inertia = ToBt(m_Inertia);
        body->setMassProps(m_Kinematic ? 0.0f : mass, m_Kinematic ? btVector3(0, 0, 0) : inertia);
        (void)invMass;
        // Bullet turns gravity into a force using the mass, so it is set again after the mass has
        // changed.
        body->setGravity(m_Gravity ? m_World->world.getGravity() : btVector3(0, 0, 0));
        // The world-space inertia is derived from the local one and would otherwise lag behind
        // until it is next refreshed.
        body->updateInertiaTensor();
    }
}

void Actor::SetMassSpaceInertiaTensor(const Vec3& tensor)
{
    m_Inertia = tensor;
    SetMass(m_Mass);
}

void Actor::SetCenterOfMassLocalPose(const Pose& pose)
{
    const bool identity = pose.position.x == 0.0f && pose.position.y == 0.0f && pose.position.z == 0.0f &&
                          pose.rotation.x == 0.0f && pose.rotation.y == 0.0f && pose.rotation.z == 0.0f &&
                          pose.rotation.w == 1.0f;
    if (m_Body == nullptr)
    {
        m_ComPose = pose;
        m_ComIdentity = identity;
        return;
    }
    // The pose has to be read while m_ComPose still belongs to the body's transform. Read after
    // the assignment, the actor would appear shifted by the difference between the two centres.
    const Pose actorPose = GetGlobalPose();
    m_ComPose = pose;
    m_ComIdentity = identity;
    // Puts the body at the new centre while the actor stays where it was, without waking it. The
    // rebuild then moves the children the opposite way within the compound.
    SetGlobalPose(actorPose, false);
    RebuildCompound();
}

// Derives centre, principal axes and inertia from the simulating shapes at uniform density. The
// order at the end matters: m_Inertia is set before SetMass pushes it to the body.
void Actor::UpdateMassAndInertia(float mass, const Vec3* massCenter)
{
    std::vector<Shape*> shapes;
    for (Shape* shape : m_Shapes)
        if (shape->SimulatesInCompound())
            shapes.push_back(shape);
    // Nothing to derive from: unit inertia and the given mass, with the centre of mass left as it
    // was.
    if (shapes.empty())
    {
        m_Inertia = Vec3{1.0f, 1.0f, 1.0f};
        SetMass(mass);
        return;
    }
    // Uniform density: each shape's share of the mass follows its volume.
    btCompoundShape local(false, int(shapes.size()));
    btAlignedObjectArray<btScalar> masses;
    double volume = 0.0;
    std::vector<double> volumes;
    for (Shape* shape : shapes)
    {
        const Vec3& s = shape->m_Geometry.size;
        // Sizes are half extents, hence the 8: (1, 1, 0.5) has a volume of 4. The value is
        // replaced below for the other kinds.
        double v = 8.0 * double(s.x) * s.y * s.z;
        if (shape->m_Geometry.kind == GeometryKind::kConvexMesh || shape->m_Geometry.kind == GeometryKind::kTriangleMesh)
        {
            // Meshes weigh by their bounds.
            btVector3 lo, hi;
            static_cast<btCollisionShape*>(shape->m_Native)->getAabb(btTransform::getIdentity(), lo, hi);
            v = double(hi.x() - lo.x()) * double(hi.y() - lo.y()) * double(hi.z() - lo.z());
        }
        if (shape->m_Geometry.kind == GeometryKind::kSphere)
            v = 4.0 / 3.0 * M_PI * s.x * s.x * s.x;
        else if (shape->m_Geometry.kind == GeometryKind::kCapsule)
            v = 4.0 / 3.0 * M_PI * s.x * s.x * s.x + M_PI * s.x * s.x * 2.0 * s.y;
        volumes.push_back(v);
        volume += v;
        local.addChildShape(ToBt(shape->m_LocalPose), static_cast<btCollisionShape*>(shape->m_Native));
    }
    // Boxes of volume 8 and 4 sharing a mass of 6 get 4 and 2. If every volume is 0, the mass is
    // split evenly, which avoids a division by zero.
    for (size_t i = 0; i < shapes.size(); ++i)
        masses.push_back(btScalar(volume > 0.0 ? mass * volumes[i] / volume : mass / double(shapes.size())));
    btTransform principal;
    btVector3 inertia;
    local.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
    if (massCenter != nullptr)
        principal.setOrigin(ToBt(*massCenter));
    for (int axis = 0; axis < 3; ++axis)
        if (!(inertia[axis] > 0) || !std::isfinite(inertia[axis]))
            inertia[axis] = 1e-7f;
    m_Inertia = FromBt(inertia);
    SetCenterOfMassLocalPose(FromBt(principal));
    SetMass(mass);
}

void Actor::SetLinearDamping(float damping)
{
    if (auto* body = static_cast<btRigidBody*>(m_Body))
        body->setDamping(btClamped(damping, 0.0f, 1.0f), body->getAngularDamping());
}

void Actor::SetAngularDamping(float damping)
{
    if (auto* body = static_cast<btRigidBody*>(m_Body))
        body->setDamping(body->getLinearDamping(), btClamped(damping, 0.0f, 1.0f));
}

void Actor::SetGravityEnabled(bool enabled)
{
    m_Gravity = enabled;
    if (auto* body = static_cast<btRigidBody*>(m_Body))
        body->setGravity(enabled ? m_World->world.getGravity() : btVector3(0, 0, 0));
}

void Actor::SetContinuous(bool continuous)
{
    if (auto* body = static_cast<btRigidBody*>(m_Body))
    {
        // Bullet leaves a threshold of 0 out of continuous collision. Otherwise a body moving
        // farther than 1e-4 in a step is swept as a sphere of radius 0.05 to stop it from passing
        // through thin things.
        body->setCcdMotionThreshold(continuous ? 1e-4f : 0.0f);
        body->setCcdSweptSphereRadius(continuous ? 0.05f : 0.0f);
    }
}

void Actor::SetSolverIterations(uint32_t position, uint32_t velocity)
{
    // Stored only. Simulate reads the position count; Bullet has a single count for the whole
    // world.
    m_PositionIterations = position;
    m_VelocityIterations = velocity;
}

void Actor::SetSleepThreshold(float threshold)
{
    m_SleepThreshold = threshold;
    if (auto* body = static_cast<btRigidBody*>(m_Body))
    {
        // Kinetic energy per unit mass against Bullet's speed thresholds.
        const float speed = threshold > 0.0f ? std::sqrt(2.0f * threshold) : 0.0f;
        body->setSleepingThresholds(speed, speed);
    }
}

Vec3 Actor::GetLinearVelocity() const
{
    return m_Body != nullptr ? FromBt(static_cast<btRigidBody*>(m_Body)->getLinearVelocity()) : Vec3{};
}

Vec3 Actor::GetAngularVelocity() const
{
    return m_Body != nullptr ? FromBt(static_cast<btRigidBody*>(m_Body)->getAngularVelocity()) : Vec3{};
}

void Actor::SetLinearVelocity(const Vec3& v, bool wake)
{
    if (auto* body = static_cast<btRigidBody*>(m_Body))
    {
        body->setLinearVelocity(ToBt(v));
        if (wake && !m_Kinematic)
            body->activate(true);
    }
}

void Actor::SetAngularVelocity(const Vec3& w, bool wake)
{
    if (auto* body = static_cast<btRigidBody*>(m_Body))
    {
        btVector3 value = ToBt(w);
        // Too fast a spin is shortened to the limit and keeps its axis: length 14 against a limit
        // of 7 is halved. A limit of 0 or less means none. FinishStep applies the same limit after
        // each step.
        if (m_MaxAngularVelocity > 0.0f && value.length() > m_MaxAngularVelocity)
            value *= m_MaxAngularVelocity / value.length();
        body->setAngularVelocity(value);
        if (wake && !m_Kinematic)
            body->activate(true);
    }
}

void Actor::AddForce(const Vec3& force, ForceMode mode, bool wake)
{
    auto* body = static_cast<btRigidBody*>(m_Body);
    if (body == nullptr || m_Kinematic)
        return;
    // An impulse changes the velocity at once. A force is gathered on the body and acts over the
    // next step, after which Bullet clears it.
    if (mode == kImpulse)
        body->applyCentralImpulse(ToBt(force));
    else
        body->applyCentralForce(ToBt(force));
    if (wake)
        body->activate(true);
}

void Actor::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode, bool wake)
{
    auto* body = static_cast<btRigidBody*>(m_Body);
    if (body == nullptr || m_Kinematic)
        return;
    // Bullet's body frame is the centre of mass.
    const btVector3 offset = ToBt(position) - body->getCenterOfMassPosition();
    if (mode == kImpulse)
        body->applyImpulse(ToBt(force), offset);
    else
        body->applyForce(ToBt(force), offset);
    if (wake)
        body->activate(true);
}

void Actor::WakeUp()
{
    if (auto* body = static_cast<btRigidBody*>(m_Body))
        body->activate(true);
}

void Actor::PutToSleep()
{
    if (auto* body = static_cast<btRigidBody*>(m_Body); body != nullptr && !m_Kinematic)
    {
        // Velocities are cleared before the state is set, so the body does not resume an old
        // motion when it is woken.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

bool Actor::IsSleeping() const
{
    const auto* body = static_cast<const btRigidBody*>(m_Body);
    return body != nullptr && !m_Kinematic && body->getActivationState() == ISLAND_SLEEPING;
}

// ---- World -------------------------------------------------------------------

DynamicsWorld3D::DynamicsWorld3D()
    : m_Impl(std::make_unique<Impl>())
{
}

DynamicsWorld3D::~DynamicsWorld3D()
{
    // Joints go first, since their constraints point at the bodies. Both loops end because the
    // release calls erase their own map entry; begin() is taken afresh each time for the same
    // reason.
    while (!m_Impl->joints.empty())
        ReleaseJoint(m_Impl->joints.begin()->second);
    while (!m_Impl->actors.empty())
        ReleaseActor(m_Impl->actors.begin()->second);
}

void DynamicsWorld3D::SetGravity(const Vec3& gravity)
{
    m_Impl->world.setGravity(ToBt(gravity));
    // Setting the world's gravity makes Bullet write it into bodies as well, including those whose
    // gravity is switched off. Applying m_Gravity to each body again restores those and also
    // reaches sleeping ones.
    for (auto& entry : m_Impl->actors)
        if (entry.second->m_Body != nullptr)
            entry.second->SetGravityEnabled(entry.second->m_Gravity);
}

Vec3 DynamicsWorld3D::GetGravity() const
{
    return FromBt(m_Impl->world.getGravity());
}

void DynamicsWorld3D::SetBounceThreshold(float velocity)
{
    m_Impl->world.getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

void DynamicsWorld3D::SetFilterShader(FilterShader shader)
{
    m_Impl->shader = shader;
}

void DynamicsWorld3D::SetEventCallback(EventCallback* callback)
{
    m_Impl->callback = callback;
}

void DynamicsWorld3D::SetCpuDispatcher(CpuDispatcher* dispatcher)
{
    m_Impl->taskManager.setCpuDispatcher(dispatcher);
}

TaskManager& DynamicsWorld3D::GetTaskManager()
{
    return m_Impl->taskManager;
}

// Makes the actor and registers it with the world, which owns it from then on. It does not collide
// or show up in queries until AddActor.
Actor* DynamicsWorld3D::CreateStatic(const Pose& pose)
{
    auto* actor = new Actor();
    actor->m_World = m_Impl.get();
    actor->m_Serial = m_Impl->nextSerial++;
    actor->m_Pose = pose;
    m_Impl->actors[actor->m_Serial] = actor;
    return actor;
}

// Starts as a static actor and then gains a body. m_World and the serial are therefore set before
// the body exists, and the actor counts as dynamic before any shape is added.
Actor* DynamicsWorld3D::CreateDynamic(const Pose& pose)
{
    Actor* actor = CreateStatic(pose);
    actor->m_Dynamic = true;
    // Without the internal tree, since an actor's few children are simply gone through in turn.
    auto* compound = new btCompoundShape(false);
    auto* empty = new btEmptyShape();
    // Mass 1 and inertia 1 stand until SetMass or UpdateMassAndInertia is called. No motion state
    // is given, so the pose is read from the body itself, and the empty shape stays until
    // RebuildCompound has children to offer.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, empty, btVector3(1, 1, 1));
    auto* body = new btRigidBody(info);
    body->setUserPointer(new ObjectOwner{actor, nullptr});
    body->setFriction(0.6f);
    body->setRestitution(0.0f);
    body->setDamping(0.0f, 0.05f);
    actor->m_Compound = compound;
    actor->m_Empty = empty;
    actor->m_Body = body;
    // Called once m_Body is assigned, because it writes the pose to the body and skips that step
    // without one.
    actor->SetGlobalPose(pose, false);
    actor->SetSleepThreshold(actor->m_SleepThreshold);
    return actor;
}

void DynamicsWorld3D::AddActor(Actor* actor)
{
    if (actor == nullptr || actor->m_InWorld)
        return;
    // Set before the shapes are added, and tested on entry, so adding an actor twice changes
    // neither the counts nor Bullet's world.
    actor->m_InWorld = true;
    m_Impl->queryDirty = true;
    (actor->m_Dynamic ? m_Impl->dynamicCount : m_Impl->staticCount)++;
    if (auto* body = static_cast<btRigidBody*>(actor->m_Body))
    {
        m_Impl->world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Adding a body makes Bullet give it the world's gravity, so the actor's own choice is
        // applied after it.
        actor->SetGravityEnabled(actor->m_Gravity);
    }
    // The shape objects were last placed when the actor was last moved or its shapes changed. They
    // are brought up to date here, before Bullet takes their bounds.
    actor->PlaceTriggerObjects();
    for (Shape* shape : actor->m_Shapes)
        m_Impl->AddShapeObject(shape);
}

void DynamicsWorld3D::RemoveActor(Actor* actor)
{
    if (actor == nullptr || !actor->m_InWorld)
        return;
    actor->m_InWorld = false;
    m_Impl->queryDirty = true;
    (actor->m_Dynamic ? m_Impl->dynamicCount : m_Impl->staticCount)--;
    for (Shape* shape : actor->m_Shapes)
    {
        // Touches are closed while the shapes are still in place, so triggers hear of the loss
        // now; otherwise the next Gather would first notice that the pair is missing.
        m_Impl->ClosePairsOf(shape);
        m_Impl->RemoveShapeObject(shape);
    }
    if (auto* body = static_cast<btRigidBody*>(actor->m_Body))
        m_Impl->world.removeRigidBody(body);
}

// Frees an actor with everything that hangs on it. The order goes from what points to what is
// pointed at: out of the world, constraints, shapes, body, then the compound and empty shapes the
// body used.
void DynamicsWorld3D::ReleaseActor(Actor* actor)
{
    if (actor == nullptr)
        return;
    RemoveActor(actor);
    // A joint outlives its actors. It loses its constraint and its pointer to this actor and then
    // has no effect, but stays in the map until ReleaseJoint or the world's end.
    for (auto& entry : m_Impl->joints)
    {
        Joint* joint = entry.second;
        if (joint->m_Actors[0] == actor || joint->m_Actors[1] == actor)
        {
            joint->DestroyNative();
            if (joint->m_Actors[0] == actor)
                joint->m_Actors[0] = nullptr;
            if (joint->m_Actors[1] == actor)
                joint->m_Actors[1] = nullptr;
        }
    }
    while (!actor->m_Shapes.empty())
        ReleaseShape(actor->m_Shapes.back());
    if (auto* body = static_cast<btRigidBody*>(actor->m_Body))
    {
        delete static_cast<ObjectOwner*>(body->getUserPointer());
        delete body;
    }
    delete static_cast<btCompoundShape*>(actor->m_Compound);
    delete static_cast<btEmptyShape*>(actor->m_Empty);
    m_Impl->actors.erase(actor->m_Serial);
    delete actor;
}

Shape* DynamicsWorld3D::CreateShape(Actor* actor, const Geometry& geometry, uint32_t flags)
{
    if (actor == nullptr)
        return nullptr;
    auto* shape = new Shape();
    shape->m_Actor = actor;
    shape->m_Serial = m_Impl->nextSerial++;
    shape->m_Geometry = geometry;
    // This reference is the shape's own, next to the creator's, and is returned in ReleaseShape or
    // when SetGeometry replaces the mesh.
    AcquireMesh(geometry);
    shape->m_Native = MakeGeometry(geometry);
    static_cast<btCollisionShape*>(shape->m_Native)->setUserPointer(shape);
    // The shape has to be in the actor's list before SetFlags, since the rebuild of the compound
    // and the placing of objects both go through that list.
    actor->m_Shapes.push_back(shape);
    ++m_Impl->shapeCount;
    m_Impl->queryDirty = true;
    // The flags decide where the shape lives (compound or own object).
    shape->m_Flags = 0;
    shape->SetFlags(flags);
    if (shape->SimulatesInCompound())
        actor->RebuildCompound();
    return shape;
}

// Takes the shape out of everything that may still point to it before freeing it: touch records,
// queued reports, Bullet's world, the actor's list and the compound.
void DynamicsWorld3D::ReleaseShape(Shape* shape)
{
    if (shape == nullptr)
        return;
    Actor* actor = shape->m_Actor;
    m_Impl->ClosePairsOf(shape);
    // Reports not fetched yet lose their pointers to the shape.
    for (TriggerPairReport& report : m_Impl->pendingTriggers)
    {
        if (report.triggerShape == shape)
        {
            report.triggerShape = nullptr;
            report.triggerRemoved = true;
        }
        if (report.otherShape == shape)
        {
            report.otherShape = nullptr;
            report.otherRemoved = true;
        }
    }
    for (auto& entry : m_Impl->pendingContacts)
    {
        ContactPairReport& report = entry.second;
        if (report.shape0 == shape)
        {
            report.shape0 = nullptr;
            report.shape0Removed = true;
        }
        if (report.shape1 == shape)
        {
            report.shape1 = nullptr;
            report.shape1Removed = true;
        }
    }
    m_Impl->RemoveShapeObject(shape);
    // Asked before the shape leaves the list, but the rebuild follows after that, so the compound
    // is filled without this shape and its native shape can then be deleted.
    const bool wasCompound = shape->SimulatesInCompound();
    actor->m_Shapes.erase(std::find(actor->m_Shapes.begin(), actor->m_Shapes.end(), shape));
    if (wasCompound)
        actor->RebuildCompound();
    if (auto* object = static_cast<btCollisionObject*>(shape->m_Object))
    {
        delete static_cast<ObjectOwner*>(object->getUserPointer());
        delete object;
    }
    delete static_cast<btCollisionShape*>(shape->m_Native);
    // The native shape goes before the mesh reference, because a scaled triangle mesh still points
    // into the mesh, which this release may free.
    ReleaseMesh(shape->m_Geometry);
    --m_Impl->shapeCount;
    m_Impl->queryDirty = true;
    delete shape;
}

int32_t DynamicsWorld3D::GetShapeCount() const
{
    return m_Impl->shapeCount;
}

int32_t DynamicsWorld3D::GetDynamicActorCount() const
{
    return m_Impl->dynamicCount;
}

int32_t DynamicsWorld3D::GetStaticActorCount() const
{
    return m_Impl->staticCount;
}

// The blocking form of a step. The dispatcher is set aside during Simulate and put back after it,
// and FinishStep returns once the task is done, so the poses are current on return. The reports
// still wait for FetchResults.
void DynamicsWorld3D::Step(float seconds)
{
    Impl& impl = *m_Impl;
    CpuDispatcher* dispatcher = impl.taskManager.getCpuDispatcher();
    impl.taskManager.setCpuDispatcher(nullptr);
    Simulate(seconds, nullptr);
    impl.taskManager.setCpuDispatcher(dispatcher);
    impl.FinishStep();
}

bool DynamicsWorld3D::CheckResults() const
{
    // Also true when no step is under way, since there is nothing to wait for.
    return !m_Impl->stepPending || m_Impl->stepTask.done.load(std::memory_order_acquire) != 0;
}

// Starts a step and may return before it is over. Until FetchResults has run, the caller should
// leave bodies, shapes and joints alone, because the task works on the same Bullet world.
void DynamicsWorld3D::Simulate(float seconds, LightCpuTask* completion)
{
    Impl& impl = *m_Impl;
    if (impl.stepPending)
    {
        // The previous step's results are finished first (kept for FetchResults).
        DOROD_PHYSICS3D_REPORT(kErrorInvalidOperation, "DynamicsWorld3D::Simulate: the previous step is not fetched.");
        impl.FinishStep();
    }
    // The negated comparison refuses NaN along with zero and negative lengths. No step becomes
    // pending, so FetchResults has nothing new to finish.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
    {
        // Nothing to step; the completion still runs once its owner lets it.
        if (completion != nullptr)
        {
            impl.stepTask.setContinuation(impl.taskManager, completion);
            impl.stepTask.LightCpuTask::release();
        }
        return;
    }
    uint32_t iterations = 1;
    for (auto& entry : impl.actors)
    {
        Actor* actor = entry.second;
        if (!actor->m_InWorld || !actor->m_Dynamic)
            continue;
        // Bullet's solver has one iteration count for the world, so the most demanding actor in it
        // sets the pace for all of them.
        iterations = std::max(iterations, actor->m_PositionIterations);
        auto* body = static_cast<btRigidBody*>(actor->m_Body);
        if (actor->m_Kinematic)
        {
            // A kinematic body moves to its target over the step with the
            // velocity that takes it there.
            if (actor->m_HasTarget)
            {
                const btTransform from = body->getWorldTransform();
                // The target is a pose of the actor, so it is taken to the centre of mass, the
                // frame in which Bullet's velocities are meant. One unit of way in a step of 0.02
                // s gives a speed of 50.
                const btTransform to = ToBt(actor->m_Target) * ToBt(actor->m_ComPose);
                btVector3 linear, angular;
                btTransformUtil::calculateVelocity(from, to, seconds, linear, angular);
                body->setLinearVelocity(linear);
                body->setAngularVelocity(angular);
            }
            else
            {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        // Trigger objects of a moving actor have to stand at its present pose before Bullet looks
        // for contacts.
        actor->PlaceTriggerObjects();
    }
    // The highest position count is doubled and capped at 255: 4 becomes 8, and a world that asks
    // for nothing gets 2.
    impl.world.getSolverInfo().m_numIterations = int(std::min<uint32_t>(iterations * 2u, 255u));
    // Joint limits on force are turned into impulses over this very step, so they have to be set
    // again whenever a step begins.
    for (auto& entry : impl.joints)
        entry.second->Apply(seconds);
    // Everything the task reads is written before its reference is dropped below; from there on it
    // may run. stepPending is set first too, so CheckResults does not take the new step for a
    // finished one.
    impl.stepTask.impl = &impl;
    impl.stepTask.seconds = seconds;
    impl.stepTask.done.store(0, std::memory_order_relaxed);
    impl.stepTask.setContinuation(impl.taskManager, completion);
    impl.stepPending = true;
    impl.stepTask.removeReference();
}

// Waits for the task and carries its results over, once per step: a second call finds stepPending
// cleared and returns. Simulate, Step and FetchResults all come through here.
void DynamicsWorld3D::Impl::FinishStep()
{
    Impl& impl = *this;
    if (!impl.stepPending)
        return;
    // Gives up the time slice while waiting. The acquire load makes what the task has written to
    // the bodies visible to this thread.
    while (impl.stepTask.done.load(std::memory_order_acquire) == 0)
        std::this_thread::yield();
    impl.stepPending = false;
    for (auto& entry : impl.actors)
    {
        Actor* actor = entry.second;
        if (!actor->m_InWorld || !actor->m_Dynamic)
            continue;
        auto* body = static_cast<btRigidBody*>(actor->m_Body);
        if (actor->m_Kinematic)
        {
            if (actor->m_HasTarget)
                body->setWorldTransform(ToBt(actor->m_Target) * ToBt(actor->m_ComPose));
            actor->m_HasTarget = false;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        else if (actor->m_MaxAngularVelocity > 0.0f && body->getAngularVelocity().length() > actor->m_MaxAngularVelocity)
            body->setAngularVelocity(body->getAngularVelocity().normalized() * actor->m_MaxAngularVelocity);
        // The bodies have moved, so the objects of their triggers follow; an overlap test after
        // the step then finds them in the right place.
        actor->PlaceTriggerObjects();
    }
    for (auto& entry : impl.joints)
    {
        Joint* joint = entry.second;
        auto* constraint = static_cast<btTypedConstraint*>(joint->m_Native);
        // Bullet disables a constraint whose impulse went over its threshold. A disabled
        // constraint on a joint not yet marked is thus a fresh break: it is marked once and its
        // serial queued once.
        if (constraint != nullptr && !joint->isBroken() && !constraint->isEnabled())
        {
            joint->m_Flags |= kConstraintBroken;
            impl.brokenJoints.push_back(entry.first);
        }
    }
    impl.Gather();
}

// Builds the list of touching shape pairs from Bullet's manifolds and sets it against the last
// one. New keys give a found touch, common keys a lasting one, missing keys a lost one. It reads
// the bodies after the step and must not run beside it.
void DynamicsWorld3D::Impl::Gather()
{
    // This step's touching shape pairs, keyed by creation serials.
    struct Current
    {
        TouchRecord record;
        ContactPairReport report;
    };
    std::map<PairKey, Current> current;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        if (manifold->getNumContacts() == 0)
            continue;
        // Two objects of one shape each whose pair asks for no report are
        // left to the solver (the usual case: nobody listens).
        {
            Shape* only0 = SoleShape(object0);
            Shape* only1 = SoleShape(object1);
            uint32_t flags = 0;
            // This skips the point loop for plain pairs. Triggers are left out of the shortcut,
            // and so are bodies with several shapes, where one manifold may hold points of
            // different pairs.
            if (only0 != nullptr && only1 != nullptr && FilterPair(only0, only1, &flags) &&
                (flags & kReportFlags) == 0 && ((only0->m_Flags | only1->m_Flags) & kShapeTrigger) == 0)
                continue;
        }
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Shape* shape0 = ShapeAt(object0, point.m_index0);
            Shape* shape1 = ShapeAt(object1, point.m_index1);
            if (shape0 == nullptr || shape1 == nullptr || shape0->m_Actor == shape1->m_Actor)
                continue;
            // The manifold keeps points up to the widest sum of offsets of its two objects. A pair
            // with smaller offsets must not count as touching at that distance: with 0.02 and 0.01
            // a point 0.05 away is passed over.
            if (point.getDistance() > shape0->m_ContactOffset + shape1->m_ContactOffset)
                continue;
            // The lower serial comes first, so a pair has one key whichever way round Bullet holds
            // it. Serials 9 and 4 give the key (4, 9) with swap set.
            bool swap = shape0->m_Serial > shape1->m_Serial;
            Shape* first = swap ? shape1 : shape0;
            Shape* second = swap ? shape0 : shape1;
            const PairKey key(first->m_Serial, second->m_Serial);
            // One pair may turn up in several points and several manifolds. The first point asks
            // the filter and makes the entry, later ones just add to it.
            auto found = current.find(key);
            if (found == current.end())
            {
                uint32_t flags = 0;
                if (!FilterPair(first, second, &flags))
                    continue;
                Current entry;
                entry.record = TouchRecord{first, second, ((first->m_Flags | second->m_Flags) & kShapeTrigger) != 0, flags};
                entry.report.shape0 = first;
                entry.report.shape1 = second;
                found = current.emplace(key, std::move(entry)).first;
            }
            ContactPointReport report;
            // Bullet's normal points from object 1 to object 0 on object 1's surface.
            const btVector3 normal = swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            report.position = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            report.normal = FromBt(normal);
            // Negative when the shapes overlap, positive for a gap within the contact offsets.
            report.separation = float(point.getDistance());
            report.impulse = FromBt(normal * point.getAppliedImpulse());
            found->second.report.hasImpulses = true;
            found->second.report.points.push_back(report);
        }
    }

    std::vector<std::pair<PairKey, ContactPairReport>> contacts;
    auto emit = [this, &contacts](const PairKey& key, const TouchRecord& record, uint32_t event, ContactPairReport* report) {
        if (record.trigger)
        {
            // Triggers hear of entering and leaving, not of staying, and of those only what the
            // pair's flags ask for.
            if (event == kPairNotifyTouchPersists || (record.pairFlags & event) == 0)
                return;
            const bool firstIsTrigger = (record.shape0->m_Flags & kShapeTrigger) != 0;
            TriggerPairReport trigger;
            trigger.triggerShape = firstIsTrigger ? record.shape0 : record.shape1;
            trigger.otherShape = firstIsTrigger ? record.shape1 : record.shape0;
            trigger.triggerSerial = trigger.triggerShape->m_Serial;
            trigger.otherSerial = trigger.otherShape->m_Serial;
            trigger.status = event;
            pendingTriggers.push_back(trigger);
            return;
        }
        if ((record.pairFlags & event) == 0)
            return;
        // A report is made even without points. The points are moved in when the pair asked for
        // them, and a lost touch has none to offer.
        ContactPairReport out;
        out.shape0 = record.shape0;
        out.shape1 = record.shape1;
        out.events = event;
        if (report != nullptr && (record.pairFlags & kPairNotifyContactPoints) != 0)
        {
            out.points = std::move(report->points);
            out.hasImpulses = report->hasImpulses;
        }
        contacts.emplace_back(key, std::move(out));
    };
    for (auto& [key, entry] : current)
    {
        auto before = touching.find(key);
        // The report's points may be moved away here. Just the record is used after this, when
        // touching is filled.
        emit(key, entry.record, before == touching.end() ? kPairNotifyTouchFound : kPairNotifyTouchPersists, &entry.report);
    }
    for (auto& [key, record] : touching)
        if (current.find(key) == current.end())
            emit(key, record, kPairNotifyTouchLost, nullptr);
    // Lost pairs must be emitted before this, since their records exist nowhere else. The new
    // records carry this step's filter flags.
    touching.clear();
    for (auto& [key, entry] : current)
        touching.emplace(key, entry.record);
    // One record per pair, in key order.
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& contact : contacts)
        pendingContacts.push_back(std::move(contact));
}

// Delivers in a fixed order: broken joints, triggers, then contacts one pair a call. The step is
// finished first if it is still pending.
void DynamicsWorld3D::FetchResults()
{
    Impl& impl = *m_Impl;
    impl.FinishStep();
    if (!impl.brokenJoints.empty())
    {
        std::vector<Joint*> broken;
        // Serials are looked up here because a joint may have been released since it broke; such a
        // one is passed over.
        for (uint64_t serial : impl.brokenJoints)
            if (auto it = impl.joints.find(serial); it != impl.joints.end())
                broken.push_back(it->second);
        impl.brokenJoints.clear();
        if (impl.callback != nullptr && !broken.empty())
            impl.callback->OnConstraintBreak(broken.data(), uint32_t(broken.size()));
    }
    std::vector<TriggerPairReport> triggers;
    // The queues are emptied into locals before any callback runs. What a callback causes to be
    // queued waits for the next fetch and does not disturb these loops. Without a callback the
    // reports are dropped.
    triggers.swap(impl.pendingTriggers);
    std::vector<std::pair<PairKey, ContactPairReport>> contacts;
    contacts.swap(impl.pendingContacts);
    if (impl.callback == nullptr)
        return;
    if (!triggers.empty())
        impl.callback->OnTrigger(triggers.data(), uint32_t(triggers.size()));
    for (auto& entry : contacts)
    {
        ContactPairReport& report = entry.second;
        // A pair whose shape is gone reports no actors (they may be gone too).
        Actor* actor0 = report.shape0 != nullptr ? report.shape0->m_Actor : nullptr;
        Actor* actor1 = report.shape1 != nullptr ? report.shape1->m_Actor : nullptr;
        impl.callback->OnContact(actor0, actor1, &report, 1);
    }
}

void* DynamicsWorld3D::GetNativeWorld() const
{
    // The world stays the owner; the pointer is good while this object lives.
    return &m_Impl->world;
}
} // namespace Physics3D

// ---- Scene queries ---------------------------------------------------------------

namespace Physics3D
{
namespace
{
// Rays and sweeps handed to Bullet are cut here (Bullet's casts work on the
// segment's end point).
constexpr float kQueryBulletReach = 1e7f;

// Computed from the live poses at each call, in contrast to QueryShapeAccess::Frame, which reads
// what Bounds has stored.
btTransform QueryShapeWorld(const Shape& shape)
{
    return ToBt(shape.GetActor()->GetGlobalPose()) * ToBt(shape.GetLocalPose());
}
} // namespace

struct QueryShapeAccess
{
    // The shape's world bounds, cached for static actors with its frame.
    static void Bounds(const Shape& shape, btVector3* lo, btVector3* hi)
    {
        // A static shape computes its bounds once and keeps them until a setter clears
        // m_QueryValid. A dynamic one computes them at each call, since stepping moves the body
        // without telling the shape.
        if (!shape.m_QueryValid || shape.GetActor()->IsDynamic())
        {
            const btTransform world = QueryShapeWorld(shape);
            // The basis takes twelve floats (rows padded), the origin three.
            world.getBasis().getOpenGLSubMatrix(shape.m_QueryFrame);
            shape.m_QueryFrame[12] = world.getOrigin().x();
            shape.m_QueryFrame[13] = world.getOrigin().y();
            shape.m_QueryFrame[14] = world.getOrigin().z();
            btVector3 a, b;
            static_cast<const btCollisionShape*>(shape.GetNativeShape())->getAabb(world, a, b);
            shape.m_QueryLo = FromBt(a);
            shape.m_QueryHi = FromBt(b);
            shape.m_QueryValid = true;
        }
        *lo = ToBt(shape.m_QueryLo);
        *hi = ToBt(shape.m_QueryHi);
    }
    // The frame of the last Bounds call.
    static btTransform Frame(const Shape& shape)
    {
        // Puts the transform together from the floats that Bounds stored: 0 to 11 the basis, 12 to
        // 14 the origin. Bounds must have been called for this shape first, in the same query if
        // the actor is dynamic.
        btMatrix3x3 basis;
        basis.setFromOpenGLSubMatrix(shape.m_QueryFrame);
        return btTransform(basis, btVector3(shape.m_QueryFrame[12], shape.m_QueryFrame[13], shape.m_QueryFrame[14]));
    }
};

namespace
{

// The slab test in the box's frame; a ray starting inside hits at 0.
bool QueryRayBox(const btVector3& origin, const btVector3& dir, float reach, const btVector3& half,
                 const btTransform& world, QueryHit* hit)
{
    // Works in the box's own frame, where its faces lie at plus and minus half along the axes.
    // Being rigid, the transform leaves distances along the ray unchanged.
    const btTransform inverse = world.inverse();
    const btVector3 o = inverse * origin;
    const btVector3 d = inverse.getBasis() * dir;
    double enter = -1e300, leave = 1e300;
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to a pair of faces cannot cross them: it misses if it starts outside that
        // slab, and otherwise the slab sets no bound.
        if (std::fabs(d[i]) < 1e-12)
        {
            if (o[i] < -half[i] || o[i] > half[i])
                return false;
            continue;
        }
        // Distances at which the ray crosses the two faces. With half size 1, origin -3 and
        // direction +1 they are 2 and 4, so the ray enters at 2 through the negative face and the
        // normal is -1 on this axis.
        double t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        double s = -1;
        if (t0 > t1)
        {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter)
        {
            enter = t0;
            axis = i;
            sign = s;
        }
        // The ray is inside the box from the latest entry to the earliest exit, so these two are
        // kept across the axes.
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave < 0 || enter > reach)
        return false;
    // Entering at or behind the origin, while the exit lies ahead, means that the ray starts
    // inside or on a face. No face can be named then, so the normal opposes the ray.
    if (enter <= 0 || axis < 0)
    {
        hit->distance = 0.0f;
        hit->position = FromBt(origin);
        hit->normal = FromBt(-dir);
        return true;
    }
    btVector3 n(0, 0, 0);
    n[axis] = btScalar(sign);
    hit->distance = float(enter);
    hit->position = FromBt(origin + dir * btScalar(enter));
    // The normal was found in the box's frame and is turned back into the world's.
    hit->normal = FromBt(world.getBasis() * n);
    return true;
}

bool QueryRaySphere(const btVector3& origin, const btVector3& dir, float reach, float radius, const btVector3& centre,
                    QueryHit* hit)
{
    // Solves |m + t * dir| = radius for a dir of length 1. From (-3, 0, 0) along x to a unit
    // sphere at 0: b = -3, c = 8, the discriminant is 1 and t = 3 - 1 = 2.
    const btVector3 m = origin - centre;
    const double b = m.dot(dir);
    const double c = double(m.length2()) - double(radius) * radius;
    if (c <= 0)
    {
        hit->distance = 0.0f;
        hit->position = FromBt(origin);
        hit->normal = FromBt(-dir);
        return true;
    }
    const double disc = b * b - c;
    // Outside the sphere, a positive b means that the ray leads away from it; a negative
    // discriminant means that it passes by.
    if (b > 0 || disc < 0)
        return false;
    const double t = -b - std::sqrt(disc);
    if (t > reach)
        return false;
    const btVector3 p = origin + dir * btScalar(t);
    hit->distance = float(t);
    hit->position = FromBt(p);
    hit->normal = FromBt((p - centre).normalized());
    return true;
}

struct QueryRayResult final : btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Bullet goes by m_closestHitFraction to skip farther hits and by m_collisionObject to
        // tell whether there was one. An override has to set both, or hasHit would stay false.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace)
            normal = m_collisionObject->getWorldTransform().getBasis() * normal;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

bool QueryRayBullet(const Shape& shape, const btVector3& origin, const btVector3& dir, float reach, uint32_t hitFlags,
                    QueryHit* hit)
{
    // An infinite reach would put the end point at infinity, where fractions mean nothing, so the
    // cast stops at 1e7.
    const float length = std::min(reach, kQueryBulletReach);
    btCollisionObject object;
    const btTransform world = QueryShapeWorld(shape);
    object.setWorldTransform(world);
    auto* native = static_cast<btCollisionShape*>(shape.GetNativeShape());
    object.setCollisionShape(native);
    QueryRayResult result;
    // Back faces of triangles are ignored unless the caller asks for both sides.
    if ((hitFlags & kHitMeshBothSides) == 0)
        result.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(origin);
    to.setOrigin(origin + dir * length);
    btCollisionWorld::rayTestSingle(from, to, &object, native, world, result);
    if (!result.hasHit())
        return false;
    // Bullet answers a fraction of the segment: 0.25 of a length of 20 is a distance of 5.
    hit->distance = result.m_closestHitFraction * length;
    hit->position = FromBt(origin + dir * hit->distance);
    hit->normal = FromBt(result.normal.normalized());
    if (shape.GetGeometry().kind == GeometryKind::kTriangleMesh && result.triangle >= 0)
        hit->faceIndex = uint32_t(result.triangle);
    return true;
}

// A sphere or capsule of the query as a Bullet shape (on the stack).
struct QueryCastShape
{
    // All three shapes are members and one of them is chosen, which avoids an allocation per
    // query. shape points into this very object, so the object must not be copied or moved.
    btSphereShape sphere{0.5f};
    btCapsuleShapeX capsule{0.5f, 1.0f};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    // Stays null for mesh kinds, which cannot be swept or overlapped as query shapes. Callers test
    // it and answer no hit.
    btConvexShape* shape = nullptr;
    explicit QueryCastShape(const Geometry& g)
    {
        if (g.kind == GeometryKind::kSphere)
        {
            // A tiny radius takes the place of 0, so that Bullet's tests work on a shape with some
            // extent.
            sphere.setUnscaledRadius(std::max(SafeSize(g.size.x), 1e-6f));
            shape = &sphere;
        }
        else if (g.kind == GeometryKind::kCapsule)
        {
            capsule = btCapsuleShapeX(std::max(SafeSize(g.size.x), 1e-6f), 2.0f * SafeSize(g.size.y));
            shape = &capsule;
        }
        else if (g.kind == GeometryKind::kBox)
        {
            box = btBoxShape(btVector3(SafeSize(g.size.x), SafeSize(g.size.y), SafeSize(g.size.z)));
            box.setMargin(0);
            shape = &box;
        }
    }
};

struct QueryContactResult final : btCollisionWorld::ContactResultCallback
{
    bool touching = false;
    btVector3 normal{0, 0, 0};
    float depth = 0.0f;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet also reports points with a gap. Only touching or overlapping ones count, and the
        // deepest sets normal and depth: after -0.1 and -0.3 the depth is 0.3.
        if (point.getDistance() <= 0)
        {
            if (!touching || -point.getDistance() > depth)
            {
                depth = -point.getDistance();
                normal = point.m_normalWorldOnB;
            }
            touching = true;
        }
        return 0;
    }
};

// Whether the query shape at pose overlaps the shape; the deepest contact's
// normal (pointing from the shape towards the query) and depth.
bool QueryOverlapShape(const Shape& shape, btConvexShape& query, const btTransform& pose, btVector3* normal,
                       float* depth)
{
    // Two temporary objects carry the poses. They go straight to contactPairTest and are never
    // added to a world.
    btCollisionObject a, b;
    a.setCollisionShape(&query);
    a.setWorldTransform(pose);
    b.setCollisionShape(static_cast<btCollisionShape*>(shape.GetNativeShape()));
    b.setWorldTransform(QueryShapeWorld(shape));
    // contactPairTest needs a world and its dispatcher. One empty set is built at the first call
    // and shared by later ones, so a query does not pay for setting it up.
    static btDefaultCollisionConfiguration configuration;
    static btCollisionDispatcher dispatcher(&configuration);
    static btDbvtBroadphase broadphase;
    static btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    QueryContactResult result;
    world.contactPairTest(&a, &b, result);
    if (normal != nullptr)
        *normal = result.normal;
    if (depth != nullptr)
        *depth = result.depth;
    return result.touching;
}

struct QuerySweepResult final : btCollisionWorld::ConvexResultCallback
{
    btVector3 normal, point;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // As for rays, Bullet reads this fraction to pass over later hits, and hasHit compares it
        // with 1.
        m_closestHitFraction = result.m_hitFraction;
        normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace)
            normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
        point = result.m_hitPointLocal;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// Keeps the hit as the query's block or one of its touches.
struct QueryCollector
{
    QueryHitCallback& hits;
    bool anyHit;
    bool stopped = false;
    bool any = false;
    void Add(const QueryHit& hit, uint32_t type)
    {
        if (type == kQueryHitBlock)
        {
            // Shapes come in query order, not by distance, so the nearest block is found by
            // comparing. At equal distance the first one stays.
            if (!hits.hasBlock || hit.distance < hits.block.distance)
            {
                hits.block = hit;
                hits.hasBlock = true;
            }
            any = true;
            // Any hit will do for such a query, so the first block ends it, near or not.
            if (anyHit)
                stopped = true;
            return;
        }
        // A touch without a buffer to hold it does not count as a hit.
        if (type != kQueryHitTouch || hits.touches == nullptr || hits.maxNbTouches == 0)
            return;
        any = true;
        hits.touches[hits.nbTouches++] = hit;
        // A full buffer is handed over at once and used again: with room for 2, five touches
        // arrive as 2, 2 and then 1 from Finish. A false answer ends the query. Just the touches
        // still in the buffer at the end are measured against the block.
        if (hits.nbTouches == hits.maxNbTouches)
        {
            const bool more = hits.processTouches(hits.touches, hits.nbTouches);
            hits.nbTouches = 0;
            if (!more)
                stopped = true;
        }
    }
    void Finish()
    {
        // Touches beyond the block do not count.
        if (hits.hasBlock && hits.touches != nullptr)
        {
            // Packs the kept touches to the front in their order. With the block at 3, touches at
            // 1, 5 and 3 leave 1 and 3.
            uint32_t kept = 0;
            for (uint32_t i = 0; i < hits.nbTouches; ++i)
                if (hits.touches[i].distance <= hits.block.distance)
                    hits.touches[kept++] = hits.touches[i];
            hits.nbTouches = kept;
        }
        if (hits.nbTouches > 0)
        {
            hits.processTouches(hits.touches, hits.nbTouches);
            hits.nbTouches = 0;
        }
    }
};

// Whether the segment from origin along dir (unit) up to reach meets a box;
// the reciprocal direction is taken once per ray (the tree tests hundreds of
// boxes against one ray).
struct QueryRaySlab
{
    btVector3 o, inv;
    bool flat[3];
    btScalar reach;
    QueryRaySlab(const btVector3& origin, const btVector3& d, float distance)
        : o(origin), reach(btScalar(std::min(distance, 3.4e38f)))
    {
        // A direction component near zero has no useful reciprocal. The axis is marked flat and
        // judged by position alone in Meets.
        for (int i = 0; i < 3; ++i)
        {
            flat[i] = std::fabs(d[i]) < 1e-12f;
            inv[i] = flat[i] ? 0 : 1 / d[i];
        }
    }
    __attribute__((always_inline)) bool Meets(const btVector3& lo, const btVector3& hi) const
    {
        // enter starts at 0 and leave at reach, so boxes behind the origin or beyond the end fail.
        // A box from 2 to 4 along the ray is met with reach 10, while with reach 1 enter is 2,
        // leave is 1, and it is not.
        btScalar enter = 0, leave = reach;
        for (int i = 0; i < 3; ++i)
        {
            if (flat[i])
            {
                if (o[i] < lo[i] || o[i] > hi[i])
                    return false;
                continue;
            }
            btScalar t0 = (lo[i] - o[i]) * inv[i], t1 = (hi[i] - o[i]) * inv[i];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave;
    }
};

// The box a convex shape covers moving from pose along dir (unit) up to
// reach, a little inflated so that touches at the contact tolerance pass.
void QuerySweptBounds(const btConvexShape& shape, const btTransform& pose, const btVector3& dir, float reach,
                      btVector3* lo, btVector3* hi)
{
    shape.getAabb(pose, *lo, *hi);
    // Cut to a finite length, because infinity times a zero direction component would be NaN and
    // spoil the bounds.
    const btScalar length = btScalar(std::min(reach, 1e30f));
    for (int i = 0; i < 3; ++i)
    {
        // Only the side that lies in the direction of travel moves. From -0.5 to 0.5, going 3
        // along +x, the box covers -0.501 to 3.501.
        const btScalar travel = dir[i] * length;
        (travel < 0 ? (*lo)[i] : (*hi)[i]) += travel;
        (*lo)[i] -= 1e-3f;
        (*hi)[i] += 1e-3f;
    }
}
} // namespace

struct QueryBroadphase
{
    // Refills all query lists from the actors in the world. The map and the shape lists give the
    // order, so an index in queryShapes is at once the shape's rank in a query.
    static void Rebuild(DynamicsWorld3D::Impl& impl)
    {
        impl.queryTree.clear();
        impl.queryShapes.clear();
        impl.queryDynamic.clear();
        for (const auto& entry : impl.actors)
        {
            const Actor* actor = entry.second;
            if (!actor->IsInWorld())
                continue;
            for (const Shape* shape : actor->GetShapes())
            {
                const auto index = uint32_t(impl.queryShapes.size());
                impl.queryShapes.push_back(shape);
                // Dynamic shapes are listed without bounds; they move each step and would make the
                // tree out of date.
                if (actor->IsDynamic())
                {
                    impl.queryDynamic.push_back(index);
                    continue;
                }
                btVector3 lo, hi;
                QueryShapeAccess::Bounds(*shape, &lo, &hi);
                btDbvtNode* leaf = impl.queryTree.insert(btDbvtVolume::FromMM(lo, hi), nullptr);
                // The leaf carries the index in place of a pointer, and Candidates reads it back
                // from the same field.
                leaf->dataAsInt = int(index);
            }
        }
        impl.queryTree.optimizeTopDown();
        impl.queryDirty = false;
    }

    // The shapes whose bounds pass meetsBounds, in query order; static
    // shapes outside the tree's boxes are never looked at.
    template<class MeetsBounds>
    static std::vector<uint32_t>& Candidates(DynamicsWorld3D::Impl& impl, const QueryFilterData& filter,
                                                   MeetsBounds meetsBounds)
    {
        if (impl.queryDirty)
            Rebuild(impl);
        // Marks in query order, read out in that order (cheaper than a sort).
        std::vector<uint64_t>& marks = impl.queryMarks;
        // One word for 64 shapes, rounded up, all bits cleared: 70 shapes take 2 words.
        marks.assign((impl.queryShapes.size() + 63) / 64, 0);
        if ((filter.flags & kQueryDynamic) != 0)
            for (uint32_t index : impl.queryDynamic)
                marks[index >> 6] |= uint64_t(1) << (index & 63);
        // The root is null when there are no static shapes.
        if ((filter.flags & kQueryStatic) != 0 && impl.queryTree.m_root != nullptr)
        {
            std::vector<const btDbvtNode*>& stack = impl.queryStack;
            stack.clear();
            stack.push_back(impl.queryTree.m_root);
            while (!stack.empty())
            {
                const btDbvtNode* node = stack.back();
                stack.pop_back();
                // A node whose box fails is dropped with everything below it. The stack takes the
                // place of recursion, and the order of the walk does not matter since it only sets
                // marks.
                if (!meetsBounds(node->volume.Mins(), node->volume.Maxs()))
                    continue;
                if (node->isleaf())
                {
                    const auto index = uint32_t(node->dataAsInt);
                    marks[index >> 6] |= uint64_t(1) << (index & 63);
                    continue;
                }
                stack.push_back(node->childs[1]);
                stack.push_back(node->childs[0]);
            }
        }
        std::vector<uint32_t>& out = impl.queryCandidates;
        out.clear();
        for (size_t word = 0; word < marks.size(); ++word)
            for (uint64_t bits = marks[word]; bits != 0; bits &= bits - 1)
                out.push_back(uint32_t(word * 64 + uint32_t(__builtin_ctzll(bits))));
        return out;
    }

    template<class MeetsBounds, class Meet>
    static bool Each(DynamicsWorld3D::Impl& impl, QueryHitCallback& hits, uint32_t hitFlags,
                    const QueryFilterData& filter, QueryFilterCallback* callback, MeetsBounds meetsBounds, Meet meet)
{
    // The shared course of all three queries: find candidates by bounds, drop shapes not meant for
    // queries, prefilter, exact test, postfilter, collect. Candidates are indices into
    // queryShapes, so the filters must leave the set of shapes as it is.
    hits.hasBlock = false;
    hits.nbTouches = 0;
    QueryCollector collector{hits, (filter.flags & kQueryAnyHit) != 0};
    // Taken out of the scratch while the filters run, so that a filter that
    // queries again gets a list of its own.
    std::vector<uint32_t> candidates = std::move(QueryBroadphase::Candidates(impl, filter, meetsBounds));
    impl.queryCandidates.clear();
    const auto finish = [&] {
        collector.Finish();
        // Gives the list back so that its memory serves the next query.
        impl.queryCandidates = std::move(candidates);
    };
    {
        for (uint32_t index : candidates)
        {
            Shape* shape = const_cast<Shape*>(impl.queryShapes[index]);
            Actor* actor = shape->GetActor();
            if ((shape->GetFlags() & kShapeSceneQuery) == 0)
                continue;
            // Without filters each hit blocks. The prefilter may change the type and also the hit
            // flags, which is why flags is a copy for this shape alone.
            uint32_t type = kQueryHitBlock;
            uint32_t flags = hitFlags;
            if ((filter.flags & kQueryPrefilter) != 0 && callback != nullptr)
                type = callback->preFilter(filter.data, shape, actor, flags);
            if (type == kQueryHitNone)
                continue;
            QueryHit hit;
            hit.shape = shape;
            hit.actor = actor;
            if (!meet(*shape, flags, &hit))
                continue;
            // Runs after the exact test and may overrule the prefilter's type, for it can see
            // where the hit lies.
            if ((filter.flags & kQueryPostfilter) != 0 && callback != nullptr)
                type = callback->postFilter(filter.data, hit);
            if (type == kQueryHitNone)
                continue;
            collector.Add(hit, type);
            // Set by a first block under kQueryAnyHit or by a touch callback that has had enough.
            // Both leave a hit behind, so the answer is true.
            if (collector.stopped)
            {
                finish();
                return true;
            }
        }
    }
    finish();
    return collector.any;
}
};

namespace
{
bool QueryReachOk(float distance)
{
    // Infinity is allowed as a reach; zero, negative values and NaN are not.
    return distance > 0.0f && !std::isnan(distance);
}
} // namespace

bool DynamicsWorld3D::Raycast(const Vec3& origin, const Vec3& direction, float distance, QueryHitCallback& hits,
                              uint32_t hitFlags, const QueryFilterData& filter, QueryFilterCallback* callback) const
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    const btVector3 o = ToBt(origin), d = ToBt(direction);
    // The direction must be a unit vector, since distances are read along it. The negated
    // comparison refuses NaN as well. Results are cleared before this, so a refused query leaves
    // no old hits.
    if (!QueryReachOk(distance) || !std::isfinite(o.length2()) || !(std::fabs(d.length2() - 1) < 1e-3f))
        return false;
    const QueryRaySlab slab(o, d, distance);
    const auto meetsBounds = [&](const btVector3& lo, const btVector3& hi) { return slab.Meets(lo, hi); };
    return QueryBroadphase::Each(*m_Impl, hits, hitFlags, filter, callback, meetsBounds,
                          [&](const Shape& shape, uint32_t flags, QueryHit* hit) {
                              btVector3 lo, hi;
                              // Fills the cached frame that QueryShapeAccess::Frame reads below,
                              // so it has to come first.
                              QueryShapeAccess::Bounds(shape, &lo, &hi);
                              // Dynamic shapes come without a bounds test.
                              if (shape.GetActor()->IsDynamic() && !slab.Meets(lo, hi))
                                  return false;
                              const Geometry& g = shape.GetGeometry();
                              const btTransform world = QueryShapeAccess::Frame(shape);
                              // Boxes and spheres have exact tests of their own; capsules and
                              // meshes go through Bullet's ray cast.
                              if (g.kind == GeometryKind::kBox)
                                  return QueryRayBox(o, d, distance, ToBt(g.size), world, hit);
                              if (g.kind == GeometryKind::kSphere)
                                  return QueryRaySphere(o, d, distance, SafeSize(g.size.x), world.getOrigin(), hit);
                              return QueryRayBullet(shape, o, d, distance, flags, hit);
                          });
}

// The distance between two convex shapes (negative inside, with EPA's depth);
// the normal points from b towards a, the point lies on b.
static bool QueryConvexDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                         btPointCollector* out)
{
    // Closest points by GJK, with EPA taking over once the shapes overlap. The solvers are made
    // anew for each call, so no simplex from an earlier pair is left in them.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    gjk.getClosestPoints(input, *out, nullptr);
    return out->m_hasResult;
}

bool DynamicsWorld3D::SweepShape(const Shape& shape, const Geometry& geometry, const Pose& pose, const Vec3& direction,
                                 float distance, uint32_t hitFlags, QueryHit* hit)
{
    // Sweeps a simple shape against one world shape. direction must have length 1, which Sweep
    // checks before it gets here.
    QueryCastShape cast(geometry);
    if (cast.shape == nullptr || !QueryReachOk(distance))
        return false;
    const btTransform from = ToBt(pose);
    const btVector3 d = ToBt(direction);
    const btTransform world = QueryShapeWorld(shape);
    auto* native = static_cast<btCollisionShape*>(shape.GetNativeShape());
    if (native->isConvex())
    {
        // Conservative advancement: the distance between convex shapes is
        // convex in the travel, so Newton steps from the start never pass
        // the first touch.
        const auto& target = *static_cast<const btConvexShape*>(native);
        const double reach = std::min(distance, 3.4e37f);
        double t = 0.0;
        // A sphere of radius 0.5 heading for a face 5 away has a gap of 4.5 and closes at 1, so t
        // becomes 4.5; there the gap is about 0 and the hit is reported. Curved or slanted pairs
        // take more rounds, and 64 bound them.
        for (int iteration = 0; iteration < 64; ++iteration)
        {
            btTransform at = from;
            at.setOrigin(from.getOrigin() + d * btScalar(t));
            btPointCollector closest;
            if (!QueryConvexDistance(*cast.shape, at, target, world, &closest))
                return false;
            const btScalar gap = closest.m_distance;
            if (gap <= 1e-5f)
            {
                hit->position = FromBt(closest.m_pointInWorld);
                // t is still 0 just in the first round, so this is an overlap at the start and not
                // one reached on the way.
                if (t == 0.0 && gap < 0)
                {
                    // Starting inside: distance 0 against the direction, or
                    // with kHitMTD the depth (negative) along the way out.
                    const bool mtd = (hitFlags & kHitMTD) != 0;
                    hit->normal = FromBt(mtd ? closest.m_normalOnBInWorld : -d);
                    hit->distance = mtd ? float(gap) : 0.0f;
                    return true;
                }
                hit->normal = FromBt(closest.m_normalOnBInWorld);
                hit->distance = float(t);
                return true;
            }
            // The share of the travel that shortens the gap. At 0 or below the shape slides along
            // or moves away, and since the distance is convex in the travel it cannot come nearer
            // later.
            const double closing = -double(d.dot(closest.m_normalOnBInWorld));
            if (closing <= 1e-9)
                return false;
            // Steps as far as the gap would take to close at the present rate. Passing reach on
            // the way means that there is no touch within the sweep.
            t += double(gap) / closing;
            if (t > reach)
                return false;
        }
        return false;
    }
    // Triangle meshes: an overlap at the start, else Bullet's convex cast.
    btVector3 normal;
    float depth = 0.0f;
    // A cast says nothing useful when the shapes already overlap, so that case is settled before
    // it, with the same meaning of kHitMTD as above.
    if (QueryOverlapShape(shape, *cast.shape, from, &normal, &depth))
    {
        hit->position = FromBt(from.getOrigin());
        const bool mtd = (hitFlags & kHitMTD) != 0 && normal.length2() > 0;
        hit->normal = FromBt(mtd ? normal.normalized() : -d);
        // A depth of 0.2 is reported as a distance of -0.2.
        hit->distance = mtd ? -depth : 0.0f;
        return true;
    }
    const float length = std::min(distance, kQueryBulletReach);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + d * length);
    btCollisionObject object;
    object.setWorldTransform(world);
    object.setCollisionShape(native);
    QuerySweepResult result;
    btCollisionWorld::objectQuerySingle(cast.shape, from, to, &object, native, world, result, 0);
    if (!result.hasHit())
        return false;
    hit->distance = result.m_closestHitFraction * length;
    hit->position = FromBt(result.point);
    hit->normal = FromBt(result.normal.normalized());
    if (shape.GetGeometry().kind == GeometryKind::kTriangleMesh && result.triangle >= 0)
        hit->faceIndex = uint32_t(result.triangle);
    return true;
}

bool DynamicsWorld3D::Sweep(const Geometry& geometry, const Pose& pose, const Vec3& direction, float distance,
                            QueryHitCallback& hits, uint32_t hitFlags, const QueryFilterData& filter,
                            QueryFilterCallback* callback) const
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    if (!QueryReachOk(distance) || !(std::fabs(ToBt(direction).length2() - 1) < 1e-3f))
        return false;
    QueryCastShape cast(geometry);
    if (cast.shape == nullptr)
        return false;
    // One box around the whole way is tested against the tree, which is coarse for a long slanted
    // sweep but cannot leave out a shape that the sweep touches. SweepShape then decides.
    btVector3 sweptLo, sweptHi;
    QuerySweptBounds(*cast.shape, ToBt(pose), ToBt(direction), distance, &sweptLo, &sweptHi);
    const auto meetsBounds = [&](const btVector3& lo, const btVector3& hi) {
        return TestAabbAgainstAabb2(sweptLo, sweptHi, lo, hi);
    };
    return QueryBroadphase::Each(*m_Impl, hits, hitFlags, filter, callback, meetsBounds,
                          [&](const Shape& shape, uint32_t flags, QueryHit* hit) {
                              return SweepShape(shape, geometry, pose, direction, distance, flags, hit);
                          });
}

bool DynamicsWorld3D::Overlap(const Geometry& geometry, const Pose& pose, QueryHitCallback& hits,
                              const QueryFilterData& filter, QueryFilterCallback* callback) const
{
    QueryCastShape cast(geometry);
    if (cast.shape == nullptr)
        return false;
    const btTransform at = ToBt(pose);
    btVector3 boxLo, boxHi;
    // A sweep of length 0, used for its bounds at rest with the small tolerance added.
    QuerySweptBounds(*cast.shape, at, btVector3(0, 0, 0), 0.0f, &boxLo, &boxHi);
    const auto meetsBounds = [&](const btVector3& lo, const btVector3& hi) {
        return TestAabbAgainstAabb2(boxLo, boxHi, lo, hi);
    };
    return QueryBroadphase::Each(*m_Impl, hits, 0, filter, callback, meetsBounds,
                          [&](const Shape& shape, uint32_t, QueryHit* hit) {
                              if (!QueryOverlapShape(shape, *cast.shape, at, nullptr, nullptr))
                                  return false;
                              // An overlap has no contact point or travel, so the query's own
                              // position and distance 0 are reported. At distance 0 no touch is
                              // ever beyond a block.
                              hit->position = FromBt(at.getOrigin());
                              hit->distance = 0.0f;
                              return true;
                          });
}
} // namespace Physics3D

// ---- Joints ------------------------------------------------------------------------

namespace Physics3D
{
namespace
{
// Bullet's hinge turns about its frames' z axes; ours about x.
btTransform JointHingeFrame(const Pose& frame)
{
    // Turning by 90 degrees about y carries the z axis onto x, so Bullet's hinge axis lands on the
    // x axis of the given frame.
    return ToBt(frame) * btTransform(btQuaternion(btVector3(0, 1, 0), btScalar(M_PI / 2)));
}

float JointAngleAboutX(const Quat& q)
{
    // For a turn about x alone, x is sin(angle / 2) and w is cos(angle / 2): both 0.7071 give 90
    // degrees. Using both keeps the sign.
    return 2.0f * std::atan2(q.x, q.w);
}
} // namespace

Joint* DynamicsWorld3D::CreateRevoluteJoint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1)
{
    // actor0 must be dynamic because it supplies the first body. A null actor1 stands for the
    // world, and frame1 is then a world pose.
    if (actor0 == nullptr || !actor0->IsDynamic() || (actor1 != nullptr && !actor1->IsDynamic()) || actor0 == actor1)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CreateRevoluteJoint: a joint needs a dynamic actor and another "
                                                       "dynamic actor or the world.");
        return nullptr;
    }
    auto* joint = new Joint();
    joint->m_World = m_Impl.get();
    joint->m_Serial = m_Impl->nextSerial++;
    joint->m_Actors[0] = actor0;
    joint->m_Actors[1] = actor1;
    joint->m_Frames[0] = frame0;
    joint->m_Frames[1] = frame1;
    // The world owns the joint from here on, even if Rebuild finds no bodies to connect.
    m_Impl->joints[joint->m_Serial] = joint;
    joint->Rebuild();
    return joint;
}

Joint* DynamicsWorld3D::CreateD6Joint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1)
{
    Joint* joint = CreateRevoluteJoint(actor0, frame0, actor1, frame1);
    if (joint != nullptr)
    {
        // The joint first comes to life as a hinge; with m_D6 set, Rebuild throws that constraint
        // away and makes the six-axis one.
        joint->m_D6 = true;
        joint->Rebuild();
    }
    return joint;
}

void DynamicsWorld3D::ReleaseJoint(Joint* joint)
{
    if (joint == nullptr)
        return;
    joint->DestroyNative();
    m_Impl->joints.erase(joint->m_Serial);
    // The serial may be waiting to be reported as broken, so it is struck from that list too.
    m_Impl->brokenJoints.erase(std::remove(m_Impl->brokenJoints.begin(), m_Impl->brokenJoints.end(), joint->m_Serial),
                               m_Impl->brokenJoints.end());
    delete joint;
}

void Joint::DestroyNative()
{
    if (auto* constraint = static_cast<btTypedConstraint*>(m_Native))
    {
        // Out of the world before it is freed, and the feedback after the constraint, which writes
        // to it. The pointers are cleared, so calling this twice does nothing.
        m_World->world.removeConstraint(constraint);
        delete constraint;
    }
    delete static_cast<btJointFeedback*>(m_Feedback);
    m_Native = nullptr;
    m_Feedback = nullptr;
}

// Replaces the constraint after a change that Bullet takes at construction only: bodies, frames or
// the collision flag. A broken joint, or one missing a body, is left without a constraint, and the
// other methods treat that as having no effect.
void Joint::Rebuild()
{
    DestroyNative();
    if (isBroken() || m_Actors[0] == nullptr || m_Actors[0]->m_Body == nullptr ||
        (m_Actors[1] != nullptr && m_Actors[1]->m_Body == nullptr))
        return;
    auto* body0 = static_cast<btRigidBody*>(m_Actors[0]->m_Body);
    // Bullet's fixed body stands in for the world. It sits at the origin, so its frame needs no
    // correction for a centre of mass.
    btRigidBody& body1 = m_Actors[1] != nullptr ? *static_cast<btRigidBody*>(m_Actors[1]->m_Body)
                                                : btTypedConstraint::getFixedBody();
    // Frames relative to the bodies' centres of mass.
    const btTransform com0 = ToBt(m_Actors[0]->m_ComPose).inverse();
    const btTransform com1 = m_Actors[1] != nullptr ? ToBt(m_Actors[1]->m_ComPose).inverse() : btTransform::getIdentity();
    btTypedConstraint* constraint = nullptr;
    if (m_D6)
    {
        auto* d6 = new btGeneric6DofSpring2Constraint(*body0, body1, com0 * ToBt(m_Frames[0]), com1 * ToBt(m_Frames[1]));
        // Equal limits of 0 lock the three linear axes; Apply sets the angular ones.
        d6->setLinearLowerLimit(btVector3(0, 0, 0));
        d6->setLinearUpperLimit(btVector3(0, 0, 0));
        constraint = d6;
    }
    else
        constraint = new btHingeConstraint(*body0, body1, com0 * JointHingeFrame(m_Frames[0]),
                                           com1 * JointHingeFrame(m_Frames[1]));
    auto* feedback = new btJointFeedback();
    constraint->setJointFeedback(feedback);
    constraint->enableFeedback(true);
    constraint->setUserConstraintPtr(this);
    m_Native = constraint;
    m_Feedback = feedback;
    // The second argument switches collisions between the two bodies off, so it is the opposite of
    // the flag. It can be given only here, which is why changing the flag calls for a rebuild.
    m_World->world.addConstraint(constraint, (m_Flags & kConstraintCollisionEnabled) == 0);
    // Needs m_Native to be set already. The step length of 1/60 is a stopgap until Simulate
    // applies the real one.
    Apply(1.0f / 60.0f);
}

// Writes the joint's settings into the live constraint. Setters call it so that a change shows at
// once, and Simulate calls it before each step with that step's length.
void Joint::Apply(float seconds)
{
    auto* constraint = static_cast<btTypedConstraint*>(m_Native);
    if (constraint == nullptr || isBroken())
        return;
    // Bullet has one threshold, and it is an impulse. The smaller of force and torque is taken
    // times the step: 100 over 0.02 s is 2. Values near the largest float mean unbreakable and
    // skip the product.
    const float threshold = std::min(m_BreakForce, m_BreakTorque);
    constraint->setBreakingImpulseThreshold(threshold >= 3.4e38f ? SIMD_INFINITY : threshold * seconds);
    if (m_D6)
    {
        auto* d6 = static_cast<btGeneric6DofSpring2Constraint*>(constraint);
        // Swings locked; the twist (x) by its motion.
        d6->setLimit(4, 0, 0);
        d6->setLimit(5, 0, 0);
        if (m_TwistMotion == kD6Locked)
            d6->setLimit(3, 0, 0);
        else if (m_TwistMotion == kD6Limited)
            d6->setLimit(3, m_Limit.lower, m_Limit.upper);
        else
            d6->setLimit(3, 1, -1);
        // With neither stiffness nor damping the spring is switched off, so it cannot hold the
        // twist at an old equilibrium.
        const bool spring = m_TwistDrive.stiffness > 0.0f || m_TwistDrive.damping > 0.0f;
        d6->enableSpring(3, spring);
        if (spring)
        {
            d6->setStiffness(3, m_TwistDrive.stiffness);
            d6->setDamping(3, m_TwistDrive.damping);
            // Just the turn about x of the drive pose is used; the spring pulls the twist towards
            // that angle.
            d6->setEquilibriumPoint(3, JointAngleAboutX(m_DrivePose.rotation));
        }
        return;
    }
    auto* hinge = static_cast<btHingeConstraint*>(constraint);
    if ((m_RevoluteFlags & kRevoluteLimitEnabled) != 0)
        hinge->setLimit(m_Limit.lower, m_Limit.upper);
    else
        hinge->setLimit(1, -1);
    if ((m_RevoluteFlags & kRevoluteDriveEnabled) != 0)
        hinge->enableAngularMotor(true, m_DriveVelocity, std::min(m_DriveForceLimit, 1e30f) * seconds);
    else
        hinge->enableMotor(false);
}

void Joint::getActors(Actor** actor0, Actor** actor1) const
{
    *actor0 = m_Actors[0];
    *actor1 = m_Actors[1];
}

void Joint::setActors(Actor* actor0, Actor* actor1)
{
    // Either actor may be null. Without actor0 the joint has no constraint until actors are set
    // again, and without actor1 it is tied to the world.
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    Rebuild();
}

void Joint::setLocalPose(int index, const Pose& pose)
{
    // The mask keeps any index on one of the two frames. A joint without a constraint just stores
    // the pose for a later rebuild.
    m_Frames[index & 1] = pose;
    if (m_Native != nullptr)
        Rebuild();
}

void Joint::setBreakForce(float force, float torque)
{
    // Not sent to Bullet here; the next Simulate applies it with the length of its step.
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void Joint::getBreakForce(float* force, float* torque) const
{
    *force = m_BreakForce;
    *torque = m_BreakTorque;
}

void Joint::setConstraintFlag(uint32_t flag, bool value)
{
    const uint32_t before = m_Flags;
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
    // The exclusive or shows which flags really changed. Setting a flag to the value it has does
    // not cost a rebuild, and neither do the other flags.
    if (((before ^ m_Flags) & kConstraintCollisionEnabled) != 0 && m_Native != nullptr)
        Rebuild();
}

void Joint::getConstraintForce(Vec3* force, Vec3* torque) const
{
    // What the solver applied to the first actor's body, as Bullet last wrote it. Without a
    // constraint both values are zero.
    const auto* feedback = static_cast<const btJointFeedback*>(m_Feedback);
    *force = feedback != nullptr ? FromBt(feedback->m_appliedForceBodyA) : Vec3{};
    *torque = feedback != nullptr ? FromBt(feedback->m_appliedTorqueBodyA) : Vec3{};
}

void Joint::setLimit(const JointAngularLimitPair& limit)
{
    m_Limit = limit;
    Apply(1.0f / 60.0f);
}

void Joint::setRevoluteJointFlag(uint32_t flag, bool value)
{
    // Sets or clears the given bits and leaves the others. Apply then turns limit and motor on or
    // off in the constraint at once.
    m_RevoluteFlags = value ? (m_RevoluteFlags | flag) : (m_RevoluteFlags & ~flag);
    Apply(1.0f / 60.0f);
}

void Joint::setDriveVelocity(float velocity)
{
    // Stored for the next Apply, so the motor takes it up at the latest when the next step begins.
    m_DriveVelocity = velocity;
}

void Joint::setDriveForceLimit(float limit)
{
    m_DriveForceLimit = limit;
}

float Joint::getAngle() const
{
    // The cast fails for a six-axis joint and for one without a constraint, and both then answer
    // 0.
    if (auto* hinge = dynamic_cast<btHingeConstraint*>(static_cast<btTypedConstraint*>(m_Native)))
        return hinge->getHingeAngle();
    return 0.0f;
}

void Joint::setTwistMotion(D6Motion motion)
{
    m_TwistMotion = motion;
    Apply(1.0f / 60.0f);
}

void Joint::setTwistLimit(const JointAngularLimitPair& limit)
{
    // Shares m_Limit with setLimit. For a six-axis joint it matters only while the twist motion is
    // limited.
    m_Limit = limit;
    Apply(1.0f / 60.0f);
}

void Joint::setTwistDrive(const D6JointDrive& drive)
{
    m_TwistDrive = drive;
    Apply(1.0f / 60.0f);
}

void Joint::setDrivePosition(const Pose& pose)
{
    // The whole pose is kept, though Apply uses only its turn about x, and that only while the
    // drive has stiffness or damping.
    m_DrivePose = pose;
    Apply(1.0f / 60.0f);
}
} // namespace Physics3D
