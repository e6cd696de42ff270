/*
 * Runs the 2D solver world and carries data between it and the engine. A fixed step goes through
 * Simulate: transform changes are pushed into the solver, the world is stepped, poses are written
 * back, breaking joints are handled and contact messages go out. During the step the solver
 * reports contacts to this object, which gathers them per collider pair; UpdateContacts later
 * turns the pairs into enter, stay and exit records. Between steps, Interpolate moves transforms
 * for display. Transform changes made by these writes are discarded, so they do not come back as
 * edits from outside.
 */
#include "Modules/Physics2D/PhysicsManager2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Set by CreateModule and cleared once DestroyModule has deleted the object. Outside that span
// Get() gives null, which the loop steps check for.
PhysicsManager2D* s_PhysicsManager2D = nullptr;

constexpr uint64_t kPositionKinds = 1u << kTransformChangePosition;
constexpr uint64_t kRotationKinds = 1u << kTransformChangeRotation;
constexpr uint64_t kScaleKinds = 1u << kTransformChangeScale;
constexpr uint64_t kAnimationKinds = 1u << kTransformChangeAnimatePhysics;
// Colliders react alike to a move, a turn or a scaling, so one system watches all three kinds.
// Bodies use a system for each kind because SyncTransforms treats the kinds differently.
constexpr uint64_t kColliderKinds = kPositionKinds | kRotationKinds | kScaleKinds;
// Moves below this in x or y do not teleport an interpolating body.
constexpr float kSyncMoveTolerance = 0.0001f;
// Compared with a squared length, so as a length of the scale difference the tolerance is 0.00001.
constexpr float kRebuildScaleEpsilonSquared = 1e-10f;
constexpr float kRebuildMatrixEpsilon = 0.00001f;

// While the world is not playing no step is run, but transform edits are still passed on, so the
// solver's bodies and shapes stay in line with the scene.
void Physics2DFixedStep()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr)
        return;
    if (IsWorldPlaying())
        manager->FixedUpdate();
    else
        manager->SyncTransforms();
}

void Physics2DInterpolationStep()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager != nullptr && IsWorldPlaying())
        manager->Interpolate();
}

void Physics2DResetWorldIfEmpty()
{
    if (PhysicsManager2D* manager = PhysicsManager2D::Get())
        manager->ResetWorldIfEmpty();
}

void Physics2DReservedCallback()
{
}

// A float with all eight exponent bits set is an infinity or a NaN. For example 1.0 has the bits
// 0x3F800000, which differ from the mask, while infinity is exactly 0x7F800000.
bool IsNonFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}

Collider2D* ColliderOf(const rb2Fixture* fixture)
{
    return static_cast<Collider2D*>(fixture->GetUserData());
}

// Goes by the body that carries the collider's first fixture. The result is null when there are no
// fixtures yet, or when the solver body has no Rigidbody2D as its user data.
Rigidbody2D* BodyOfCollider(const Collider2D* collider)
{
    if (collider == nullptr || collider->GetFixtures().empty())
        return nullptr;
    return static_cast<Rigidbody2D*>(collider->GetFixtures().front()->GetBody()->GetUserData());
}

// A missing body counts as not awake, so a pair whose other side has no Rigidbody2D depends on its
// one body alone.
bool BodyIsAwake(const Rigidbody2D* body)
{
    return body != nullptr && body->GetBody() != nullptr && body->GetBody()->IsAwake();
}

// Linear velocity plus the part that spin adds at this distance from the centre of mass. With v =
// (1, 0), w = 2 and a point 3 units to the right of the centre, the result is (1, 6).
Vector2f VelocityAtPoint(const rb2Body* body, const rb2Vec2& point)
{
    const rb2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const rb2Vec2 c = body->GetWorldCenter();
    return Vector2f(v.x - w * (point.y - c.y), v.y + w * (point.x - c.x));
}

Transform* TransformOfNode(const TransformNodeRef& node)
{
    return node.hierarchy != nullptr ? node.hierarchy->owners[node.nodeIndex] : nullptr;
}

// An invalid handle, or a transform that cannot be given a hierarchy, is passed over without a
// message. Interest is recorded per hierarchy node, which is why the hierarchy has to exist first.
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

// Gives an index that fits m_DepthLists: a negative depth goes to list 0, and depths beyond the
// last list share it.
int32_t DepthListOf(Transform& transform)
{
    const int depth = transform.GetDepth();
    return depth < 0 ? 0 : depth >= PhysicsManager2D::kDepthListCount ? PhysicsManager2D::kDepthListCount - 1 : depth;
}

// Keeps the order of the remaining bodies. A body that is not in the list leaves it unchanged.
void RemoveFromList(std::vector<Rigidbody2D*>& list, Rigidbody2D* body)
{
    list.erase(std::remove(list.begin(), list.end(), body), list.end());
}

// Rotation about z by angle (radians).
Quaternionf RotationAboutZ(float angle)
{
    // A quaternion holds the sine and cosine of half the angle: a half turn gives (0, 0, 1, 0),
    // apart from rounding.
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// Blends along the shorter way. A quaternion and its negation are the same rotation, so a negative
// cosine is cured by flipping the target. From a cosine of 0.95, a difference of about 36 degrees
// or less, a normalized linear blend replaces Slerp.
Quaternionf NlerpOrSlerp(const Quaternionf& from, const Quaternionf& to, float t)
{
    Quaternionf target = to;
    float cosine = Dot(from, to);
    if (cosine < 0.0f)
    {
        target = -to;
        cosine = -cosine;
    }
    if (cosine >= 0.95f)
        return NormalizeSafe(from * (1.0f - t) + target * t);
    return Slerp(from, target, t);
}
} // namespace

PhysicsManager2D::PhysicsManager2D() = default;

// DestroyWorld returns early when there is no world, so the contact pairs are cleared here as
// well. The ignored pairs are cleared nowhere else as a whole: they outlive a world that
// ResetWorldIfEmpty replaces.
PhysicsManager2D::~PhysicsManager2D()
{
    DestroyWorld();
    m_IgnoredPairs.Clear();
    m_ContactPairs.Clear();
}

PhysicsManager2D* PhysicsManager2D::Get()
{
    return s_PhysicsManager2D;
}

// A second call keeps the existing manager. The world is not made here; InstallWorldHooks or
// ResetWorldIfEmpty does that.
void PhysicsManager2D::CreateModule()
{
    if (s_PhysicsManager2D != nullptr)
        return;
    s_PhysicsManager2D = new PhysicsManager2D();
    SetPhysicsManager2D(s_PhysicsManager2D);
}

// The interface slot is emptied first, so nobody reaches a half-destroyed manager through it.
// Get() still returns the object while its destructor takes the world down.
void PhysicsManager2D::DestroyModule()
{
    SetPhysicsManager2D(nullptr);
    delete s_PhysicsManager2D;
    s_PhysicsManager2D = nullptr;
}

void PhysicsManager2D::InstallWorldHooks()
{
    // The module object exists when the engine ran its module start-up; a
    // program that starts only the classes makes the module itself and its
    // world with ResetWorldIfEmpty.
    GlobalCallbacks::Get().didUnloadSceneObjects.Register(&Physics2DResetWorldIfEmpty);
    // The world starts without gravity; ApplyGravity sets the real value when the settings awake
    // after loading.
    if (s_PhysicsManager2D != nullptr)
        s_PhysicsManager2D->CreateWorld(Vector2f(0.0f, 0.0f));
    GetPlayerLoopCallbacks().physics2DFixedStep = &Physics2DFixedStep;
    GetPlayerLoopCallbacks().physics2DInterpolation = &Physics2DInterpolationStep;
}

// A loop slot is emptied only if it still holds this module's function, so a step installed by
// someone else stays. The unload callback goes before the world does, otherwise a later scene
// unload could create a new one.
void PhysicsManager2D::RemoveWorldHooks()
{
    if (GetPlayerLoopCallbacks().physics2DFixedStep == &Physics2DFixedStep)
        GetPlayerLoopCallbacks().physics2DFixedStep = nullptr;
    if (GetPlayerLoopCallbacks().physics2DInterpolation == &Physics2DInterpolationStep)
        GetPlayerLoopCallbacks().physics2DInterpolation = nullptr;
    GlobalCallbacks::Get().didUnloadSceneObjects.Unregister(&Physics2DResetWorldIfEmpty);
    if (s_PhysicsManager2D != nullptr)
        s_PhysicsManager2D->DestroyWorld();
}

void RegisterPhysics2DModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.reserved.Register(&Physics2DReservedCallback);
    callbacks.initialize.Register(&PhysicsManager2D::CreateModule);
    callbacks.cleanup.Register(&PhysicsManager2D::DestroyModule);
}

// ---- World -----------------------------------------------------------------

void PhysicsManager2D::CreateWorld(const Vector2f& gravity)
{
    // An existing world is kept, along with its gravity. A caller that wants a fresh one has to
    // call DestroyWorld first, as ResetWorldIfEmpty does.
    if (m_World != nullptr)
        return;
    m_World = new rb2World(rb2Vec2(gravity.x, gravity.y));
    // From here on the solver calls BeginContact, PreSolve, PostSolve and EndContact on this
    // object.
    m_World->SetContactListener(this);
    m_ContactFilter = new WorldContactFilter2D();
    m_World->SetContactFilter(m_ContactFilter);
    // The ground body counts as one of the world's bodies, and IsWorldEmpty allows for exactly
    // that one.
    rb2BodyDef ground;
    ground.type = rb2_staticBody;
    ground.allowSleep = true;
    ground.awake = false;
    m_GroundBody = m_World->CreateBody(&ground);

    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    // The handles returned here also serve as bit positions: SyncTransforms shifts 1 by a handle
    // to find out from a change mask which kind of change took place.
    m_PositionSystem = changes.RegisterSystem(kPositionKinds);
    m_RotationSystem = changes.RegisterSystem(kRotationKinds);
    m_ScaleSystem = changes.RegisterSystem(kScaleKinds);
    m_AnimationSystem = changes.RegisterSystem(kAnimationKinds);
    m_ColliderSystem = changes.RegisterSystem(kColliderKinds);
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    // Reparenting is handled through callbacks instead of in SyncTransforms, since it changes
    // which body a collider or a child body belongs to.
    m_BodyHierarchySystem = hierarchy.RegisterSystem(kHierarchyChangeReparented, &OnRigidbodyHierarchyChanged);
    m_ColliderHierarchySystem = hierarchy.RegisterSystem(kHierarchyChangeReparented, &OnColliderHierarchyChanged);
}

void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    hierarchy.UnregisterSystem(m_ColliderHierarchySystem);
    hierarchy.UnregisterSystem(m_BodyHierarchySystem);
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    changes.UnregisterSystem(m_ColliderSystem);
    changes.UnregisterSystem(m_AnimationSystem);
    changes.UnregisterSystem(m_ScaleSystem);
    changes.UnregisterSystem(m_RotationSystem);
    changes.UnregisterSystem(m_PositionSystem);
    // Detached before the delete, so that contacts going down with the world are not reported to
    // this object.
    m_World->SetContactListener(nullptr);
    delete m_World;
    m_World = nullptr;
    m_GroundBody = nullptr;
    // The world holds a pointer to the filter, so the filter goes after it.
    delete m_ContactFilter;
    m_ContactFilter = nullptr;
    m_ContactPairs.Clear();
    // The lists hold plain pointers to bodies of the old world. Marking the interpolation list
    // dirty makes the next write-back collect it anew.
    for (std::vector<Rigidbody2D*>& list : m_DepthLists)
        list.clear();
    m_InterpolationList.clear();
    m_InterpolationListDirty = true;
}

bool PhysicsManager2D::IsWorldEmpty() const
{
    if (m_World == nullptr)
        return true;
    // The single body allowed is the ground body. A collider without a Rigidbody2D can hang its
    // fixtures on the ground, so a fixture or joint there also makes the world count as in use.
    return m_World->GetBodyCount() == 1 && m_World->GetJointCount() == 0 && m_GroundBody->GetFixtureList() == nullptr &&
           m_GroundBody->GetJointList() == nullptr;
}

void PhysicsManager2D::ResetWorldIfEmpty()
{
    // A world in use is left alone. With no world at all the code goes on: DestroyWorld does
    // nothing and a world is created, using the settings' gravity or (0, -9.81) without settings.
    if (m_World != nullptr && !IsWorldEmpty())
        return;
    DestroyWorld();
    const Physics2DSettings* settings = GetPhysics2DSettings();
    CreateWorld(settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f));
}

// ---- IPhysics2D ------------------------------------------------------------

void PhysicsManager2D::FixedUpdate()
{
    // m_AutoSimulation is tested on this automatic path only; a direct call of Simulate runs
    // whatever the switch says. Without settings the step runs, and without a time manager it is
    // 0.02 long.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings != nullptr && !settings->m_AutoSimulation)
        return;
    const TimeManager* time = GetTimeManager();
    Simulate(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
}

bool PhysicsManager2D::IsRigidbodyKinematic(const Rigidbody2D& body) const
{
    return body.m_BodyType == Rigidbody2D::kKinematic;
}

Vector3f PhysicsManager2D::GetRigidbodyVelocity(const Rigidbody2D& body) const
{
    const Vector2f v = body.GetVelocity();
    return Vector3f(v.x, v.y, 0.0f);
}

GameObject* PhysicsManager2D::RaycastTry2D(const Vector3f& origin, const Vector3f& direction, float distance,
                                           uint32_t layerMask)
{
    RaycastHit2D hit;
    // The query works with a signed mask; the cast keeps all 32 layer bits.
    return GetRayIntersection(origin, direction, distance, int32_t(layerMask), hit) ? GetHitGameObject(hit) : nullptr;
}

bool PhysicsManager2D::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                          int32_t layerMask, RaycastHit2D& hit)
{
    return m_PhysicsQuery.GetRayIntersection(origin, direction, distance, layerMask, nullptr, &hit, 1) > 0;
}

// Prefers the object of the attached body, so a hit on a collider that sits on a child object
// reports the object with the Rigidbody2D.
GameObject* PhysicsManager2D::GetHitGameObject(const RaycastHit2D& hit)
{
    Collider2D* collider = hit.m_Collider;
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}

void PhysicsManager2D::QueryParticleCollisions(float deltaTime, const ParticleCollisionBlock2D* blocks,
                                               int32_t particleCount, const ParticleCollisionParameters2D& parameters,
                                               ParticleCollisionResults2D& results)
{
    m_PhysicsQuery.FindParticleCollisions(deltaTime, blocks, particleCount, parameters, results);
}

void PhysicsManager2D::FindParticleTriggers(ParticleTriggerBlock2D* blocks, size_t blockCount,
                                            const std::vector<Collider2D*>& colliders)
{
    m_PhysicsQuery.FindParticleTriggers(blocks, blockCount, colliders);
}

void PhysicsManager2D::SyncTransformsIfAuto()
{
    if (GetAutoSyncTransforms())
        SyncTransforms();
}

void PhysicsManager2D::SetAutoSyncTransforms(bool flag)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetAutoSyncTransforms(flag);
}

// Automatic syncing counts as on when there are no settings.
bool PhysicsManager2D::GetAutoSyncTransforms() const
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->m_AutoSyncTransforms;
}

// Presents a record from the receiver's side: collider and rigidbody name the other party,
// otherCollider and otherRigidbody the receiver's own. Objects are given as instance IDs, with 0
// for a missing one.
Collision2DFields PhysicsManager2D::GetCollision2DFields(const ContactPair2D& record)
{
    const bool receiverIsB = record.receivingCollider == record.colliderB;
    const Collider2D* receiver = receiverIsB ? record.colliderB : record.colliderA;
    const Collider2D* other = receiverIsB ? record.colliderA : record.colliderB;
    const Rigidbody2D* receiverBody = receiverIsB ? record.bodyB : record.bodyA;
    const Rigidbody2D* otherBody = receiverIsB ? record.bodyA : record.bodyB;
    Collision2DFields fields;
    fields.collider = other != nullptr ? other->GetInstanceID() : 0;
    fields.otherCollider = receiver != nullptr ? receiver->GetInstanceID() : 0;
    fields.rigidbody = otherBody != nullptr ? otherBody->GetInstanceID() : 0;
    fields.otherRigidbody = receiverBody != nullptr ? receiverBody->GetInstanceID() : 0;
    fields.relativeVelocity = Vector2f(0.0f, 0.0f);
    // The velocity comes from the first point of the first manifold and is stored as B minus A.
    // When B receives, the sign is turned so that it reads other minus receiver: with A at rest
    // and B moving at (-3, 0), A is told (-3, 0) and B (3, 0). A record without manifolds gives
    // (0, 0).
    if (!record.manifolds.empty())
        fields.relativeVelocity = record.manifolds.front().relativeVelocities[0];
    if (receiverIsB)
        fields.relativeVelocity = Vector2f(-fields.relativeVelocity.x, -fields.relativeVelocity.y);
    fields.enabled = record.enabled ? 1 : 0;
    return fields;
}

// ---- Step ------------------------------------------------------------------

bool PhysicsManager2D::Simulate(float stepLength)
{
    // A missing or empty world counts as success, and this test comes first, so a negative step is
    // reported only when there is something to simulate.
    if (m_World == nullptr || IsWorldEmpty())
        return true;
    if (stepLength < 0.0f)
    {
        LogString("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the "
                  "simulation was not run.",
                  "", 1018, kLogModeWarning);
        return false;
    }
    // The flag stays set until the messages at the end have gone out. A script callback that calls
    // Simulate is therefore refused too, not just a call made during the solver's step.
    if (m_Simulating)
    {
        LogString("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can "
                  "cause many side effects therefore the simulation was not run.",
                  "", 1026, kLogModeWarning);
        return false;
    }
    m_Simulating = true;
    // Edits made since the last step have to reach the solver before it moves anything, or the
    // write-back would overwrite them.
    SyncTransforms();
    const TimeManager* time = GetTimeManager();
    m_LastStepTime = time != nullptr ? time->GetFixedTime() : 0.0;
    m_LastStepLength = stepLength;

    // The last step's result becomes the start of the next blend. This has to happen before
    // WriteBackBodies replaces currentPosition. A body linked since the last step is not in the
    // list yet: it joins in this step's write-back and gets a valid blend from the following step
    // on.
    for (Rigidbody2D* body : m_InterpolationList)
    {
        if (!body->m_Simulated)
            continue;
        Rigidbody2D::MotionState& state = body->GetMotionState();
        if (body->m_Interpolate != 0)
        {
            state.previousPosition = state.currentPosition;
            state.previousRotation = state.currentRotation;
            state.interpolationValid = true;
        }
        else
            state.interpolationValid = false;
    }

    const Physics2DSettings* settings = GetPhysics2DSettings();
    // The fallbacks 8 and 3 equal the defaults of Physics2DSettings.
    m_World->Step(stepLength, settings != nullptr ? settings->m_VelocityIterations : 8,
                  settings != nullptr ? settings->m_PositionIterations : 3);

    // When bodies were linked or unlinked, WriteBackBodies fills the list again while it walks the
    // depth lists. The flag may be lowered only after that, because the write-back tests it for
    // each body.
    if (m_InterpolationListDirty)
        m_InterpolationList.clear();
    WriteBackBodies();
    m_InterpolationListDirty = false;
    // The write-back has just changed transforms. Left pending, those changes would reach the next
    // SyncTransforms and set the bodies as if a user had moved them.
    ClearTransformChanges();

    // Joints break before contact messages are sent, and both happen after the write-back, so
    // handlers see the transforms of the finished step.
    BreakJoints(stepLength);
    UpdateContacts(nullptr, true);
    m_Simulating = false;
    return true;
}

void PhysicsManager2D::WriteBackBodies()
{
    // Shallow bodies come first: setting a parent's transform carries its children along, and a
    // child's own pose must then be written after it.
    for (int depth = 0; depth < kDepthListCount; ++depth)
    {
        // Index loop: a write-back may not add bodies, but keep it robust.
        for (size_t i = 0; i < m_DepthLists[depth].size(); ++i)
        {
            Rigidbody2D& body = *m_DepthLists[depth][i];
            rb2Body* solverBody = body.GetBody();
            bool process = body.m_Simulated && solverBody != nullptr;
            // A sleeping body without a parent body has nothing new to write. The exception is a
            // static body outside depth list 0, which is processed even while asleep. A body with
            // a parent body is processed asleep or awake, because the parent's write may have
            // carried its transform along.
            if (process && body.GetParentBody() == nullptr && body.IsSleeping())
                process = body.m_BodyType == Rigidbody2D::kStatic && depth != 0;
            if (process)
            {
                Rigidbody2D* parent = body.GetParentBody();
                // Here the pose flows the other way. A kinematic body under an awake parent body
                // follows its transform, which the parent's write-back has just moved, so the
                // solver body takes over the transform's pose.
                if (body.m_BodyType == Rigidbody2D::kKinematic && parent != nullptr && parent->GetBody() != nullptr &&
                    parent->GetBody()->IsAwake())
                {
                    Transform& transform = *body.GetGameObject().QueryTransform();
                    Vector3f position;
                    Quaternionf rotation;
                    transform.GetPositionAndRotation(position, rotation);
                    solverBody->SetTransform(rb2Vec2(position.x, position.y), QuaternionTo2DAngle(rotation));
                    if (solverBody->GetType() != rb2_staticBody)
                        solverBody->SetAwake(true);
                    else
                        solverBody->SetAwake(false);
                    Rigidbody2D::MotionState& state = body.GetMotionState();
                    state.currentPosition = state.syncedPosition = position;
                    state.currentRotation = state.syncedRotation = rotation;
                }
                else
                    WriteBackBodyPose(body);
            }
            body.RestoreAngularVelocity();
            // Runs whether or not a pose was written, so a sleeping interpolating body gets into
            // the rebuilt list too.
            if (m_InterpolationListDirty && body.m_Interpolate != 0 && body.m_Simulated)
                m_InterpolationList.push_back(&body);
        }
    }
}

// Writes x, y and the turn about z, and keeps what 2D physics does not own: the transform's z and
// its tilt. The turn is applied as a difference: a transform at 30 degrees whose solver body is at
// 50 is turned by 20 about z.
void PhysicsManager2D::WriteBackBodyPose(Rigidbody2D& body)
{
    rb2Body* solverBody = body.GetBody();
    // Has to come before the pose is read below, so that an infinity or NaN is dealt with before
    // it gets into the transform.
    if (IsNonFinite(solverBody->GetPosition().x) || IsNonFinite(solverBody->GetPosition().y) ||
        IsNonFinite(solverBody->GetAngle()))
        body.ResetNonFiniteBody();
    Transform& transform = *body.GetGameObject().QueryTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // With w at zero or above, the angle computed next lies between minus pi and pi.
    if (rotation.w < 0.0f)
        rotation = -rotation;
    const float current = 2.0f * std::atan2(rotation.z, rotation.w);
    const Vector3f newPosition(solverBody->GetPosition().x, solverBody->GetPosition().y, position.z);
    const Quaternionf newRotation = RotationAboutZ(solverBody->GetAngle() - current) * rotation;
    transform.SetPositionAndRotation(newPosition, newRotation);
    Rigidbody2D::MotionState& state = body.GetMotionState();
    // The synced pose records what the manager itself wrote; SyncTransforms compares against it to
    // recognize a move made by someone else.
    state.currentPosition = state.syncedPosition = newPosition;
    state.currentRotation = state.syncedRotation = newRotation;
}

// Takes transform changes into the solver in two passes: first bodies are moved to their
// transforms, then colliders whose shape relative to their body has changed are rebuilt. Without a
// world it does nothing.
void PhysicsManager2D::SyncTransforms()
{
    if (m_World == nullptr)
        return;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    const uint64_t positionBit = uint64_t(1) << m_PositionSystem;
    const uint64_t rotationBit = uint64_t(1) << m_RotationSystem;
    const uint64_t scaleBit = uint64_t(1) << m_ScaleSystem;
    const uint64_t animationBit = uint64_t(1) << m_AnimationSystem;
    dynamic_array<TransformNodeRef> nodes;
    dynamic_array<uint64_t> masks;
    changes.GetChangedTransformsAndMasks(positionBit | rotationBit | scaleBit | animationBit, nodes, masks);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        Rigidbody2D* body = transform != nullptr ? transform->GetGameObject().QueryComponent<Rigidbody2D>() : nullptr;
        if (body == nullptr || body->GetBody() == nullptr)
            continue;
        rb2Body* solverBody = body->GetBody();
        const uint64_t mask = masks[i];
        // The animation kind counts only for bodies that are not static in the solver. It stands
        // for a move and a turn at once, so both tests below include its bit.
        const bool animated = (mask & animationBit) != 0 && solverBody->GetType() != rb2_staticBody;
        const bool positionChanged = (mask & (positionBit | animationBit)) != 0;
        const bool rotationChanged = (mask & (rotationBit | animationBit)) != 0;
        Rigidbody2D::MotionState& state = body->GetMotionState();
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        bool moved = false;
        if (positionChanged)
        {
            // In mode 1 the transform may show a blended pose, not the solver's. Only a distance
            // of more than 0.0001 from the pose last written counts as a real move: from x = 2, a
            // change to 2.00005 leaves the solver body alone and one to 2.001 moves it.
            if (body->m_Interpolate == 1 && state.interpolationValid)
                moved = std::fabs(position.x - state.syncedPosition.x) > kSyncMoveTolerance ||
                        std::fabs(position.y - state.syncedPosition.y) > kSyncMoveTolerance;
            else
                moved = true;
        }
        if (positionChanged || rotationChanged)
        {
            state.syncedPosition = position;
            state.syncedRotation = rotation;
            if (rotationChanged || moved)
            {
                // The part that did not change is taken from the solver body, so a plain turn does
                // not pull the body to the transform's possibly blended position.
                const rb2Vec2 target = positionChanged ? rb2Vec2(position.x, position.y) : solverBody->GetPosition();
                const float angle = rotationChanged ? QuaternionTo2DAngle(rotation) : solverBody->GetAngle();
                solverBody->SetTransform(target, angle);
                body->RefreshColliderFilters();
                body->UpdateConstraints(false);
                // An animated body keeps its motion state, so its blend from the previous to the
                // current pose goes on. Other moves go through ResetToSynced and do not blend
                // across the jump.
                if (!animated)
                {
                    state.ResetToSynced();
                    if (rotationChanged)
                        body->RestoreAngularVelocity();
                }
            }
        }
        // A change of scale alone is enough here, even though it does not set the body's pose.
        if (!animated && (mask & (positionBit | rotationBit | scaleBit)) != 0)
            body->RecreateConnectedJoints();
    }

    // Comes after the body pass, so the solver bodies already have their new poses when shapes are
    // compared and rebuilt.
    nodes.clear();
    changes.GetChangedTransforms(m_ColliderSystem, nodes);
    std::vector<Collider2D*> rebuild;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        if (transform == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Collider2D* collider = dynamic_cast<Collider2D*>(gameObject.GetComponentAtIndex(c));
            if (collider == nullptr || !collider->GetEnabled())
                continue;
            Matrix4x4f relative;
            rb2Body* target = collider->ComputeBodyRelativeMatrix(nullptr, relative);
            const Rigidbody2D* owner = target != nullptr ? static_cast<Rigidbody2D*>(target->GetUserData()) : nullptr;
            // Fixtures on the ground body have no owning Rigidbody2D and are compared with a scale
            // of 1.
            const Vector3f scale =
                owner != nullptr ? owner->GetGameObject().QueryTransform()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
            const Vector3f recorded = collider->GetRecordedBodyScale();
            const float dx = scale.x - recorded.x, dy = scale.y - recorded.y, dz = scale.z - recorded.z;
            // A scale going from 1 to 1.00002 on one axis gives about 4e-10 and forces a rebuild;
            // 1.000005 gives 2.5e-11 and does not. The matrix test then catches a collider that
            // moved within its body, while a body moving as a whole leaves the relative matrix
            // nearly unchanged.
            bool changed = dx * dx + dy * dy + dz * dz > kRebuildScaleEpsilonSquared;
            for (int e = 0; e < 16 && !changed; ++e)
                changed = std::fabs(relative[e] - collider->GetRelativeMatrix()[e]) > kRebuildMatrixEpsilon;
            if (changed)
                rebuild.push_back(collider);
        }
    }
    // Rebuilding waits until the walk is over, so Recreate does not run while the changed nodes
    // and their components are being gone through.
    for (Collider2D* collider : rebuild)
        collider->Recreate(nullptr);
}

// The return value of HasChanges is ignored: the call is made for its effect on the pending
// changes of these systems. Edits that arrived since the last sync are dropped with them, so
// SyncTransforms has to run before any write that ends here.
void PhysicsManager2D::ClearTransformChanges()
{
    if (m_World == nullptr)
        return;
    const uint64_t systems = (uint64_t(1) << m_PositionSystem) | (uint64_t(1) << m_RotationSystem) |
                             (uint64_t(1) << m_ScaleSystem) | (uint64_t(1) << m_AnimationSystem) |
                             (uint64_t(1) << m_ColliderSystem);
    GetTransformChangeDispatch().HasChanges(systems);
}

void PhysicsManager2D::Interpolate()
{
    // The step length test is written as a negation so that NaN also returns; the division below
    // needs a length above zero.
    if (m_World == nullptr || IsWorldEmpty() || m_InterpolationList.empty() || !(m_LastStepLength > 0.0f))
        return;
    // Takes in edits made since the last sync before the transforms are overwritten below.
    SyncTransforms();
    const TimeManager* time = GetTimeManager();
    const double elapsed = (time != nullptr ? time->GetCurTime() : m_LastStepTime) - m_LastStepTime;
    // The share of a step that has passed since the last one. With steps of 0.02 and 0.005
    // elapsed, f is 0.25 and the pose shown lies a quarter of the way from the previous to the
    // current pose. Beyond a full step f stays at 1.
    float f = float(elapsed / double(m_LastStepLength));
    f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    for (Rigidbody2D* body : m_InterpolationList)
    {
        Rigidbody2D::MotionState& state = body->GetMotionState();
        if (!body->m_Simulated || body->m_Interpolate == 0 || !state.interpolationValid || body->IsSleeping())
            continue;
        Transform& transform = *body->GetGameObject().QueryTransform();
        Vector3f position;
        Quaternionf rotation;
        if (body->m_Interpolate == 1)
        {
            position = state.currentPosition * f + state.previousPosition * (1.0f - f);
            rotation = NlerpOrSlerp(state.previousRotation, state.currentRotation, f);
        }
        else
        {
            // Other modes predict forward from the last pose, using the elapsed time itself and
            // not the clamped share: x = 4 at a speed of 3 shows 4.03 after 0.01. The rotation is
            // not predicted.
            const Vector2f velocity = body->GetVelocity();
            position = Vector3f(state.currentPosition.x + float(elapsed) * velocity.x,
                                state.currentPosition.y + float(elapsed) * velocity.y, 0.0f);
            rotation = state.currentRotation;
        }
        // The blend or prediction covers x and y; the depth stays as the transform has it now.
        position.z = transform.GetPosition().z;
        transform.SetPositionAndRotation(position, rotation);
        // currentPosition is left alone, so later frames still blend towards the solver's result.
        // The synced pose records what is shown, and the clearing after the loop keeps that pose
        // from being pushed into the solver.
        state.syncedPosition = position;
        state.syncedRotation = rotation;
    }
    ClearTransformChanges();
}

// ---- Bodies ----------------------------------------------------------------

void PhysicsManager2D::RegisterRigidbody(Rigidbody2D& body)
{
    // Interest is taken per kind of change, which is what lets SyncTransforms tell a move from a
    // turn. It covers the body's own transform node.
    Transform& transform = *body.GetGameObject().QueryTransform();
    for (TransformChangeSystemHandle handle : {m_PositionSystem, m_RotationSystem, m_ScaleSystem, m_AnimationSystem})
        SetTransformInterest(transform, handle, true);
    SetHierarchyInterest(transform, m_BodyHierarchySystem, true);
}

void PhysicsManager2D::UnregisterRigidbody(Rigidbody2D& body)
{
    // With no world the systems were already unregistered by DestroyWorld, so there is no interest
    // left to withdraw.
    if (body.GetGameObjectPtr() == nullptr || m_World == nullptr)
        return;
    Transform& transform = *body.GetGameObject().QueryTransform();
    for (TransformChangeSystemHandle handle : {m_PositionSystem, m_RotationSystem, m_ScaleSystem, m_AnimationSystem})
        SetTransformInterest(transform, handle, false);
    SetHierarchyInterest(transform, m_BodyHierarchySystem, false);
}

// Unlinks first, so that a body sits in one depth list at most and the method can also be used to
// move it after reparenting.
void PhysicsManager2D::LinkRigidbodyByDepth(Rigidbody2D& body)
{
    UnlinkRigidbody(body);
    body.m_DepthList = DepthListOf(*body.GetGameObject().QueryTransform());
    m_DepthLists[body.m_DepthList].push_back(&body);
    m_InterpolationListDirty = true;
}

// The value -1 means the body is in no list, so a repeated call skips the removal. The body leaves
// the interpolation list at once and not at the next rebuild, because Interpolate follows the
// plain pointers in it.
void PhysicsManager2D::UnlinkRigidbody(Rigidbody2D& body)
{
    if (body.m_DepthList >= 0)
        RemoveFromList(m_DepthLists[body.m_DepthList], &body);
    body.m_DepthList = -1;
    RemoveFromList(m_InterpolationList, &body);
    m_InterpolationListDirty = true;
}

void PhysicsManager2D::OnRigidbodyHierarchyChanged(const TransformNodeRef* nodes, uint32_t count)
{
    PhysicsManager2D* manager = Get();
    if (manager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        if (transform == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
            if (Rigidbody2D* body = dynamic_cast<Rigidbody2D*>(gameObject.GetComponentAtIndex(c)))
            {
                // A new place in the hierarchy changes both the parent body and the depth, and
                // WriteBackBodies relies on both: the depth for its order, the parent for the
                // direction in which a pose flows.
                body->FindParentBody(nullptr);
                manager->LinkRigidbodyByDepth(*body);
            }
    }
}

void PhysicsManager2D::OnColliderHierarchyChanged(const TransformNodeRef* nodes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformOfNode(nodes[i]);
        if (transform == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Collider2D* collider = dynamic_cast<Collider2D*>(gameObject.GetComponentAtIndex(c));
            // Disabled colliders, and those not added to the manager, are passed over.
            if (collider != nullptr && collider->GetEnabled() && collider->IsAddedToManager())
                collider->ReattachToBody();
        }
    }
}

// ---- Colliders -------------------------------------------------------------

void PhysicsManager2D::AddColliderTransformInterest(Collider2D& collider)
{
    // Interest is counted per game object, since several colliders can share one transform. With
    // two colliders the first takes the count to 1 and registers, the second to 2 and returns
    // here.
    int32_t* count = m_ColliderInterest.FindOrInsert(collider.GetGameObject().GetInstanceID());
    if (count == nullptr || ++*count > 1)
        return;
    Transform& transform = *collider.GetGameObject().QueryTransform();
    SetTransformInterest(transform, m_ColliderSystem, true);
    SetHierarchyInterest(transform, m_ColliderHierarchySystem, true);
}

// The counterpart of AddColliderTransformInterest: with two colliders the first removal leaves 1
// and returns, the second reaches 0 and withdraws the interest. An object without a count is
// ignored.
void PhysicsManager2D::RemoveColliderTransformInterest(Collider2D& collider)
{
    const int32_t id = collider.GetGameObject().GetInstanceID();
    int32_t* count = m_ColliderInterest.Find(id);
    if (count == nullptr || --*count > 0)
        return;
    m_ColliderInterest.Erase(id);
    Transform& transform = *collider.GetGameObject().QueryTransform();
    SetTransformInterest(transform, m_ColliderSystem, false);
    SetHierarchyInterest(transform, m_ColliderHierarchySystem, false);
}

void PhysicsManager2D::UpdateContacts(Collider2D* collider, bool dispatch)
{
    // A collection run from a callback gathers into a list of its own, which
    // then joins the one being delivered.
    ContactMessageList2D nestedMessages;
    // The step's own list must not be reused while it is being delivered, since setting its count
    // to zero would end the delivery loop early.
    ContactMessageList2D& messages = m_Dispatching ? nestedMessages : m_StepMessages;
    messages.count = 0;
    for (uint32_t index = 0; index < m_ContactPairs.GetBucketCount(); ++index)
    {
        if (!m_ContactPairs.IsUsed(index))
            continue;
        ContactPair2D& pair = m_ContactPairs.ValueAt(index);
        if (collider != nullptr && pair.colliderA != collider && pair.colliderB != collider)
            continue;
        // Settles a pair marked by MarkColliderContactsEnded. If no contact has come back since,
        // the pair has ended; otherwise it goes on as staying, without a fresh enter.
        if (pair.recheck)
        {
            pair.recheck = false;
            if (pair.liveCount == 0)
                pair.state = ContactPair2D::kStateExited;
        }
        // A resting pair sends no stay messages while neither body is awake. The pair remains in
        // the table, so an exit can still be reported later.
        const bool stayWithoutAwakeBody =
            pair.state == ContactPair2D::kStateStaying && !BodyIsAwake(pair.bodyA) && !BodyIsAwake(pair.bodyB);
        if (dispatch && !stayWithoutAwakeBody)
            messages.Append(pair);
        // Ended manifolds are dropped only after the record was appended above, so an enter
        // message can still carry them. The last entry fills the gap, and m does not advance,
        // because the moved entry has to be tested too.
        if (!pair.manifolds.empty() && size_t(pair.liveCount) != pair.manifolds.size())
        {
            for (size_t m = 0; m < pair.manifolds.size();)
            {
                if (pair.manifolds[m].ended)
                {
                    pair.manifolds[m] = pair.manifolds.back();
                    pair.manifolds.pop_back();
                }
                else
                    ++m;
            }
        }
        switch (pair.state)
        {
            // The pair began and ended between two collections. The record just appended is turned
            // into an enter and followed by an exit without manifolds, so receivers get a matched
            // pair of messages.
            case ContactPair2D::kStateEnteredAndExited:
                if (dispatch && !stayWithoutAwakeBody)
                {
                    ContactPair2D& enter = messages.records[messages.count - 1];
                    enter.state = ContactPair2D::kStateEntered;
                    ContactPair2D& exit = messages.Append(enter);
                    exit.state = ContactPair2D::kStateExited;
                    exit.manifolds.clear();
                }
                m_ContactPairs.EraseAt(index);
                break;
            case ContactPair2D::kStateExited:
                m_ContactPairs.EraseAt(index);
                break;
            // An enter is reported once; if the pair lives on, the next collection finds it
            // staying.
            case ContactPair2D::kStateEntered:
                pair.state = ContactPair2D::kStateStaying;
                break;
            default:
                break;
        }
    }
    // Without dispatch the states have still moved on, so changes collected here are not reported
    // later.
    if (!dispatch)
        return;
    // A collection started from within a callback is added to the running delivery, not sent from
    // here, so its messages follow those already waiting.
    if (m_Dispatching)
    {
        JoinNestedMessages(collider, messages);
        return;
    }
    DispatchContactMessages(messages);
}

void PhysicsManager2D::JoinNestedMessages(const Collider2D* collider, const ContactMessageList2D& nested)
{
    if (m_DeliveringList == nullptr)
        return;
    ContactMessageList2D& list = *m_DeliveringList;
    // Only the record in delivery stops: the records still to come go out
    // as collected (an enter among them would otherwise be followed by an
    // exit that closes nothing), then this collection's records.
    ContactPair2D* current = m_DeliveringRecord < list.count ? &list.records[m_DeliveringRecord] : nullptr;
    // A collection for one collider leaves the record in delivery alone when that collider is not
    // part of it.
    if (current != nullptr && collider != nullptr && current->colliderA != collider && current->colliderB != collider)
        current = nullptr;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Applies when the setting stops callbacks on change and the record is an enter: its remaining
    // receivers will not hear that enter.
    const bool cutShort = current != nullptr && settings != nullptr && settings->m_ChangeStopsCallbacks &&
                          current->state == ContactPair2D::kStateEntered;
    // Has one bit for each receiver up to the present one. When receiver 1 is being served, (2 <<
    // 1) - 1 = 3 selects receivers 0 and 1.
    const uint8_t heardTheEnter = uint8_t((2u << m_DeliveringReceiver) - 1u);
    const Collider2D* cutA = cutShort ? current->colliderA : nullptr;
    const Collider2D* cutB = cutShort ? current->colliderB : nullptr;
    if (current != nullptr)
        current->state = ContactPair2D::kStateNone;
    for (size_t i = 0; i < nested.count; ++i)
    {
        const ContactPair2D& record = nested.records[i];
        // The following record of the same pair goes only to those who heard the enter, so no
        // receiver is told of an end to something it was not told had begun.
        const bool closesCut = cutShort && record.colliderA == cutA && record.colliderB == cutB;
        list.Append(record, closesCut ? heardTheEnter : ContactMessageList2D::kAllReceivers);
    }
}

void PhysicsManager2D::StopDeliveringRecords(const Collider2D& collider)
{
    if (m_DeliveringList == nullptr)
        return;
    // Clearing the state takes waiting records out of the delivery, because the loop in
    // DispatchContactMessages skips such records.
    for (size_t i = 0; i < m_DeliveringList->count; ++i)
    {
        ContactPair2D& record = m_DeliveringList->records[i];
        if (record.colliderA == &collider || record.colliderB == &collider)
            record.state = ContactPair2D::kStateNone;
    }
}

void PhysicsManager2D::DispatchContactMessages(ContactMessageList2D& list)
{
    if (m_Dispatching || list.count == 0)
        return;
    // Records and the locals below hold plain pointers to colliders and bodies, so handlers may
    // not destroy objects immediately. The previous restrictions are put back at the end.
    const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
    m_Dispatching = true;
    // The list, the record index and the receiver index together tell JoinNestedMessages and
    // StopDeliveringRecords where the delivery stands.
    m_DeliveringList = &list;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Index loop: callbacks may append records.
    for (size_t i = 0; i < list.count; ++i)
    {
        ContactPair2D& record = list.records[i];
        if (record.state == ContactPair2D::kStateNone)
            continue;
        m_DeliveringRecord = i;
        const uint8_t receivers = list.receivers[i];
        Collider2D* colliderA = record.colliderA;
        Collider2D* colliderB = record.colliderB;
        Rigidbody2D* bodyA = record.bodyA;
        Rigidbody2D* bodyB = record.bodyB;
        // The body's object is an extra receiver only if it differs from the collider's object.
        // With both components on one object a second delivery would reach the same object twice.
        Dorod::Component* extraA = bodyA != nullptr && &bodyA->GetGameObject() != &colliderA->GetGameObject() ? bodyA : nullptr;
        Dorod::Component* extraB = bodyB != nullptr && &bodyB->GetGameObject() != &colliderB->GetGameObject() ? bodyB : nullptr;
        // Read before the first callback, since a nested collection may clear the record's state.
        // The message chosen here holds for the receivers that are still served.
        const int32_t state = record.state;
        const bool trigger = record.trigger;
        const MessageIdentifier& message =
            trigger ? (state == ContactPair2D::kStateEntered  ? kOnTriggerEnter2D
                       : state == ContactPair2D::kStateExited ? kOnTriggerExit2D
                                                              : kOnTriggerStay2D)
                    : (state == ContactPair2D::kStateEntered  ? kOnCollisionEnter2D
                       : state == ContactPair2D::kStateExited ? kOnCollisionExit2D
                                                              : kOnCollisionStay2D);
        struct Delivery
        {
            Dorod::Component* target;
            Collider2D* receiver;
            Collider2D* other;
        };
        // The position in this array is the bit number in the receivers mask, so the order must
        // match what JoinNestedMessages assumes: A, A's body, B, B's body.
        const Delivery deliveries[4] = {
            {colliderA, colliderA, colliderB}, {extraA, colliderA, colliderB}, {colliderB, colliderB, colliderA}, {extraB, colliderB, colliderA}};
        for (int d = 0; d < 4; ++d)
        {
            const Delivery& delivery = deliveries[d];
            // With m_ChangeStopsCallbacks set, a callback that cleared this record ends it for the
            // remaining receivers; without the setting they are still served.
            if (settings != nullptr && settings->m_ChangeStopsCallbacks && record.state == ContactPair2D::kStateNone)
                break;
            if ((receivers & (1u << d)) == 0 || delivery.target == nullptr || delivery.target->GetGameObjectPtr() == nullptr)
                continue;
            m_DeliveringReceiver = d;
            MessageData data;
            if (trigger)
                data.SetData<Object*>(delivery.other, TypeOf<Collider2D>());
            else
            {
                // One record serves all its receivers, so the side being told is set anew before
                // each delivery. GetCollision2DFields reads it to decide who is the other party.
                record.receivingCollider = delivery.receiver;
                data.SetData<ContactPair2D*>(&record, &NonObjectTypes::s_Collision2D);
                if (m_Observer != nullptr)
                    m_Observer(*delivery.target, message, data);
                delivery.target->SendMessageAny(message, &data);
                continue;
            }
            if (m_Observer != nullptr)
                m_Observer(*delivery.target, message, data);
            delivery.target->SendMessageAny(message, &data);
        }
    }
    m_DeliveringList = nullptr;
    m_Dispatching = false;
    SetExecutionRestrictions(restrictions);
}

namespace
{
template<class T>
void WriteCollision2DField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, const T& value)
{
    // Copies raw bytes to the field's offset, so T must have the size and layout of the script
    // field. A class without a field of that name is left unchanged.
    if (ScriptingFieldPtr field = ScriptingClassGetField(klass, name))
        std::memcpy(reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}
} // namespace

// Builds the script object for a collision message and returns null when the data is of another
// type or empty. It reads the record's receiving side, which changes from one delivery to the
// next, so the object belongs to the current one.
void* PhysicsManager2D::CreateCollision2D(const MessageData& data)
{
    if (data.type != &NonObjectTypes::s_Collision2D || data.GetData<ContactPair2D*>() == nullptr)
        return nullptr;
    // The class comes with the 2D physics assembly; without it scripts
    // receive null.
    ScriptingClassPtr klass = FindEngineClassByName("Collision2D");
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    const Collision2DFields fields = GetCollision2DFields(*data.GetData<ContactPair2D*>());
    WriteCollision2DField(object, klass, "m_Collider", fields.collider);
    WriteCollision2DField(object, klass, "m_OtherCollider", fields.otherCollider);
    WriteCollision2DField(object, klass, "m_Rigidbody", fields.rigidbody);
    WriteCollision2DField(object, klass, "m_OtherRigidbody", fields.otherRigidbody);
    WriteCollision2DField(object, klass, "m_RelativeVelocity", fields.relativeVelocity);
    WriteCollision2DField(object, klass, "m_Enabled", fields.enabled);
    return object;
}

// For a collider whose fixtures are about to be replaced. The recheck flag keeps EndContact from
// turning the pair into an exit, and BeginContact counts returning contacts. If the live count
// goes 1, 0, 1, the next UpdateContacts sees a pair that simply stayed; if it ends at 0, it
// reports an exit.
void PhysicsManager2D::MarkColliderContactsEnded(Collider2D& collider)
{
    for (uint32_t index = 0; index < m_ContactPairs.GetBucketCount(); ++index)
    {
        if (!m_ContactPairs.IsUsed(index))
            continue;
        ContactPair2D& pair = m_ContactPairs.ValueAt(index);
        if (pair.colliderA == &collider || pair.colliderB == &collider)
        {
            pair.recheck = true;
            pair.state = ContactPair2D::kStateStaying;
        }
    }
}

// Drops the collider's pairs without an exit message and also silences records already waiting for
// delivery, since both hold pointers to the collider.
void PhysicsManager2D::RemoveColliderContacts(Collider2D& collider)
{
    for (uint32_t index = 0; index < m_ContactPairs.GetBucketCount(); ++index)
    {
        if (!m_ContactPairs.IsUsed(index))
            continue;
        const ContactPair2D& pair = m_ContactPairs.ValueAt(index);
        if (pair.colliderA == &collider || pair.colliderB == &collider)
            m_ContactPairs.EraseAt(index);
    }
    StopDeliveringRecords(collider);
}

void PhysicsManager2D::RemoveIgnoredCollisions(Collider2D& collider)
{
    // Keys hold instance IDs in ascending order, so the collider may stand on either side of a
    // key.
    const int32_t id = collider.GetInstanceID();
    for (uint32_t index = 0; index < m_IgnoredPairs.GetBucketCount(); ++index)
        if (m_IgnoredPairs.IsUsed(index) && (m_IgnoredPairs.KeyAt(index).idA == id || m_IgnoredPairs.KeyAt(index).idB == id))
            m_IgnoredPairs.EraseAt(index);
}

namespace
{
// The lower ID comes first, so both argument orders find one entry: IDs 20 and 12 give the key
// {12, 20}.
ColliderPairKey OrderedKey(const Collider2D* a, const Collider2D* b)
{
    const int32_t idA = a->GetInstanceID();
    const int32_t idB = b->GetInstanceID();
    return idA < idB ? ColliderPairKey{idA, idB} : ColliderPairKey{idB, idA};
}
} // namespace

void PhysicsManager2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const ColliderPairKey key = OrderedKey(a, b);
    // The table is changed before the refilter below, because ShouldCollide consults it when the
    // solver asks about the pair again.
    if (ignore)
        m_IgnoredPairs.Insert(key) = 1;
    else
        m_IgnoredPairs.Erase(key);
    // Refilters in ID order, so the sequence does not depend on which collider was passed first.
    Collider2D* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    Collider2D* second = first == a ? b : a;
    first->RefilterFixtures();
    second->RefilterFixtures();
}

bool PhysicsManager2D::IsCollisionIgnored(Collider2D* a, Collider2D* b)
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.Find(OrderedKey(a, b)) != nullptr;
}

void PhysicsManager2D::ApplyParticleCollisionForces(const ParticleForce* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        rb2Body* body = records[i].body != nullptr ? records[i].body->GetBody() : nullptr;
        if (body == nullptr || body->GetType() != rb2_dynamicBody)
            continue;
        // The body is woken before the force is added, so that the force acts on an awake body.
        if (!body->IsAwake())
            body->SetAwake(true);
        const rb2Vec2 c = body->GetWorldCenter();
        const Vector2f f = records[i].force;
        body->m_force.x += f.x;
        body->m_force.y += f.y;
        // Torque is the lever arm crossed with the force: a force of (0, 5) applied 2 units to the
        // right of the centre adds 10. Records for one body add up.
        body->m_torque += (records[i].point.x - c.x) * f.y - (records[i].point.y - c.y) * f.x;
    }
}

void PhysicsManager2D::ApplyColliderForces(const ParticleColliderForce* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The body is found again by its ID: it may have gone since the job
        // recorded the hit, or be a 3D body.
        Rigidbody2D* body = ObjectCast<Rigidbody2D>(FindObjectInRegistry(records[i].rigidbody));
        if (body == nullptr)
            continue;
        // The z parts of the force and the point are dropped here, as the 2D solver has no use for
        // them.
        const ParticleForce force = {Vector2f(records[i].force.x, records[i].force.y),
                                     Vector2f(records[i].point.x, records[i].point.y), body};
        ApplyParticleCollisionForces(&force, 1);
    }
}

// ---- Contact recording -----------------------------------------------------

PhysicsManager2D::PairLookup PhysicsManager2D::LookupPair(rb2Contact* contact)
{
    PairLookup lookup;
    rb2Fixture* fixtureA = contact->GetFixtureA();
    rb2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* colliderA = ColliderOf(fixtureA);
    Collider2D* colliderB = ColliderOf(fixtureB);
    // Puts the collider with the lower ID on side A and swaps fixtures and child indices with it.
    // The other callbacks thus reach one pair and one manifold whichever way the solver ordered
    // the contact.
    if (colliderA->GetInstanceID() <= colliderB->GetInstanceID())
    {
        lookup = {ColliderPairKey{colliderA->GetInstanceID(), colliderB->GetInstanceID()}, colliderA, colliderB, fixtureA,
                  fixtureB, contact->GetChildIndexA(), contact->GetChildIndexB()};
    }
    else
    {
        lookup = {ColliderPairKey{colliderB->GetInstanceID(), colliderA->GetInstanceID()}, colliderB, colliderA, fixtureB,
                  fixtureA, contact->GetChildIndexB(), contact->GetChildIndexA()};
    }
    return lookup;
}

// A collider pair can touch through several fixtures and children, so a manifold is identified by
// both fixtures and both child indices. The pointer holds only until the manifold vector changes.
ContactManifold2D* PhysicsManager2D::FindManifold(ContactPair2D& pair, const PairLookup& lookup)
{
    for (ContactManifold2D& manifold : pair.manifolds)
        if (manifold.fixtureA == lookup.fixtureA && manifold.fixtureB == lookup.fixtureB &&
            manifold.childA == lookup.childA && manifold.childB == lookup.childB)
            return &manifold;
    return nullptr;
}

void PhysicsManager2D::BeginContact(rb2Contact* contact)
{
    const PairLookup lookup = LookupPair(contact);
    if (lookup.colliderA == nullptr || lookup.colliderB == nullptr)
        return;
    bool inserted = false;
    ContactPair2D& pair = m_ContactPairs.Insert(lookup.key, &inserted);
    pair.trigger = lookup.fixtureA->IsSensor() || lookup.fixtureB->IsSensor();
    // The first contact between two colliders starts the pair as entered. Further contacts of
    // their other fixtures only raise the live count and cause no second enter.
    if (inserted)
    {
        pair.liveCount = 1;
        pair.enabled = contact->IsEnabled();
        pair.state = ContactPair2D::kStateEntered;
        pair.colliderA = lookup.colliderA;
        pair.colliderB = lookup.colliderB;
        pair.bodyA = BodyOfCollider(lookup.colliderA);
        pair.bodyB = BodyOfCollider(lookup.colliderB);
        return;
    }
    ++pair.liveCount;
    // During a recheck the new contact stands in for one that was there before, so it inherits the
    // pair's enabled state. A disabled pair sets the keep-disabled flag, which PreSolve then
    // applies again.
    if (pair.recheck)
    {
        if (pair.enabled)
            contact->m_flags = (contact->m_flags & ~uint32_t(rb2Contact::e_keepDisabledFlag)) | rb2Contact::e_enabledFlag;
        else
            contact->m_flags = (contact->m_flags | rb2Contact::e_keepDisabledFlag) & ~uint32_t(rb2Contact::e_enabledFlag);
        return;
    }
    pair.enabled = contact->IsEnabled();
    // The pair ended and began again before the end was reported, so both cancel out: an
    // unreported exit goes back to staying, and an enter with its exit goes back to a plain enter.
    if (pair.state == ContactPair2D::kStateExited)
        pair.state = ContactPair2D::kStateStaying;
    else if (pair.state == ContactPair2D::kStateEnteredAndExited)
        pair.state = ContactPair2D::kStateEntered;
}

void PhysicsManager2D::PreSolve(rb2Contact* contact, const rb2Manifold* oldManifold)
{
    (void)oldManifold;
    if ((contact->m_flags & rb2Contact::e_keepDisabledFlag) != 0)
        contact->SetEnabled(false);
    const PairLookup lookup = LookupPair(contact);
    ContactPair2D* pair = m_ContactPairs.Find(lookup.key);
    if (pair == nullptr)
        return;
    ContactManifold2D* manifold = FindManifold(*pair, lookup);
    // The first PreSolve for these fixtures adds the manifold; BeginContact creates only the pair.
    // PostSolve and EndContact look for the entry made here.
    if (manifold == nullptr)
    {
        pair->manifolds.emplace_back();
        manifold = &pair->manifolds.back();
        manifold->fixtureA = lookup.fixtureA;
        manifold->fixtureB = lookup.fixtureB;
        manifold->childA = lookup.childA;
        manifold->childB = lookup.childB;
    }
    pair->enabled = contact->IsEnabled();
    manifold->enabled = pair->enabled;
    rb2WorldManifold world;
    contact->GetWorldManifold(&world);
    const bool aIsContactA = lookup.fixtureA == contact->GetFixtureA();
    // The sign follows the order of the pair and not that of the contact, so the stored normal
    // means the same whichever way the solver ordered the two fixtures.
    manifold->normal = aIsContactA ? Vector2f(-world.normal.x, -world.normal.y) : Vector2f(world.normal.x, world.normal.y);
    manifold->pointCount = contact->GetManifold()->pointCount;
    const rb2Body* bodyA = lookup.fixtureA->GetBody();
    const rb2Body* bodyB = lookup.fixtureB->GetBody();
    // Points, separations and velocities are kept for two points at most. The velocities are taken
    // before the contact is solved, so they show the speed of approach.
    for (int32_t p = 0; p < manifold->pointCount && p < 2; ++p)
    {
        manifold->points[p] = Vector2f(world.points[p].x, world.points[p].y);
        manifold->separations[p] = world.separations[p];
        const Vector2f va = VelocityAtPoint(bodyA, world.points[p]);
        const Vector2f vb = VelocityAtPoint(bodyB, world.points[p]);
        // B minus A, in pair order. GetCollision2DFields relies on this when it turns the sign for
        // receiver B.
        manifold->relativeVelocities[p] = Vector2f(vb.x - va.x, vb.y - va.y);
    }
}

void PhysicsManager2D::PostSolve(rb2Contact* contact, const rb2ContactImpulse* impulse)
{
    const PairLookup lookup = LookupPair(contact);
    ContactPair2D* pair = m_ContactPairs.Find(lookup.key);
    ContactManifold2D* manifold = pair != nullptr ? FindManifold(*pair, lookup) : nullptr;
    // Impulses are stored only where PreSolve has left a manifold. The loop takes the smallest of
    // the stored point count, two and the number of impulses.
    if (manifold == nullptr)
        return;
    for (int32_t p = 0; p < manifold->pointCount && p < 2 && p < impulse->count; ++p)
    {
        manifold->normalImpulses[p] = impulse->normalImpulses[p];
        manifold->tangentImpulses[p] = impulse->tangentImpulses[p];
    }
}

void PhysicsManager2D::EndContact(rb2Contact* contact)
{
    // Puts the flags back to enabled, so that a disable carried over by the pair does not stay on
    // the contact.
    contact->m_flags = (contact->m_flags | rb2Contact::e_enabledFlag) & ~uint32_t(rb2Contact::e_keepDisabledFlag);
    const PairLookup lookup = LookupPair(contact);
    ContactPair2D* pair = m_ContactPairs.Find(lookup.key);
    if (pair == nullptr)
        return;
    --pair->liveCount;
    if (!pair->trigger)
    {
        if (ContactManifold2D* manifold = FindManifold(*pair, lookup))
        {
            // The enter has not been reported yet, so the manifold is only marked and stays for
            // that message; UpdateContacts removes it afterwards. In other states it goes at once,
            // with the last entry filling its place.
            if (pair->state == ContactPair2D::kStateEntered || pair->state == ContactPair2D::kStateEnteredAndExited)
                manifold->ended = true;
            else
            {
                *manifold = pair->manifolds.back();
                pair->manifolds.pop_back();
            }
        }
    }
    // Only the last contact of the pair changes its state: with two fixtures touching, the first
    // end takes the count from 2 to 1 and nothing is reported. A pair under recheck waits for
    // UpdateContacts to decide.
    if (pair->liveCount <= 0 && !pair->recheck)
    {
        if (pair->state == ContactPair2D::kStateStaying)
            pair->state = ContactPair2D::kStateExited;
        else if (pair->state == ContactPair2D::kStateEntered)
            pair->state = ContactPair2D::kStateEnteredAndExited;
    }
}

// Decides whether two fixtures may touch. Both colliders have to be present and enabled, the
// bodies must be able to interact, the layers must not be ignored, and finally the pair must not
// be ignored. Without settings the layer rule is skipped.
bool PhysicsManager2D::WorldContactFilter2D::ShouldCollide(rb2Fixture* fixtureA, rb2Fixture* fixtureB)
{
    Collider2D* c1 = ColliderOf(fixtureA);
    Collider2D* c2 = ColliderOf(fixtureB);
    if (c1 == nullptr || c2 == nullptr || !c1->GetEnabled() || !c2->GetEnabled())
        return false;
    const rb2Body* b1 = fixtureA->GetBody();
    const rb2Body* b2 = fixtureB->GetBody();
    // Two bodies that are both not dynamic normally do not touch. They may if a kinematic one asks
    // for full contacts or one of the fixtures is a sensor.
    if (b1->GetType() != rb2_dynamicBody && b2->GetType() != rb2_dynamicBody)
    {
        const Rigidbody2D* r1 = static_cast<const Rigidbody2D*>(b1->GetUserData());
        const Rigidbody2D* r2 = static_cast<const Rigidbody2D*>(b2->GetUserData());
        const bool fullKinematic = (b1->GetType() == rb2_kinematicBody && r1 != nullptr && r1->m_UseFullKinematicContacts) ||
                                   (b2->GetType() == rb2_kinematicBody && r2 != nullptr && r2->m_UseFullKinematicContacts);
        if (!fullKinematic && !fixtureA->IsSensor() && !fixtureB->IsSensor())
            return false;
    }
    if (const Physics2DSettings* settings = GetPhysics2DSettings())
        if (settings->IsLayerPairIgnored(int(c1->GetGameObject().GetLayer()), int(c2->GetGameObject().GetLayer())))
            return false;
    PhysicsManager2D* manager = Get();
    return manager == nullptr || !manager->IsCollisionIgnored(c1, c2);
}

void PhysicsManager2D::AddBreakableJoint(Joint2D& joint)
{
    // Adding a joint twice keeps one entry, so BreakJoints sends one message and
    // RemoveBreakableJoint can stop at the first match.
    if (std::find(m_BreakableJoints.begin(), m_BreakableJoints.end(), &joint) == m_BreakableJoints.end())
        m_BreakableJoints.push_back(&joint);
}

void PhysicsManager2D::RemoveBreakableJoint(Joint2D& joint)
{
    const auto found = std::find(m_BreakableJoints.begin(), m_BreakableJoints.end(), &joint);
    if (found != m_BreakableJoints.end())
        m_BreakableJoints.erase(found);
}

void PhysicsManager2D::BreakJoints(float stepLength)
{
    // A handler may destroy joints, which leave the list: decide first, then
    // send and destroy, finding each joint again by its ID.
    std::vector<InstanceID> breaking;
    for (const Joint2D* joint : m_BreakableJoints)
        if (joint->ShouldBreak(stepLength))
            breaking.push_back(joint->GetInstanceID());
    for (InstanceID id : breaking)
    {
        Joint2D* joint = dynamic_cast<Joint2D*>(ResolveInstanceID(id));
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        // The handler runs with immediate destruction forbidden. The old restrictions come back
        // before the joint is destroyed below, because that is itself an immediate destruction.
        const uint32_t saved = SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
        MessageData data;
        data.SetData(joint, TypeOf<Joint2D>());
        joint->GetGameObject().SendMessageAny(kOnJointBreak2D, &data);
        SetExecutionRestrictions(saved);
        // Looked up again because the handler may have removed the joint in the meantime; then
        // there is nothing left to destroy.
        joint = dynamic_cast<Joint2D*>(ResolveInstanceID(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            Object::DestroyImmediateChecked(joint);
    }
}
