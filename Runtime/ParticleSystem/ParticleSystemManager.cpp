/*
 * Runs the frame of the listed particle systems, from transform sync through simulation to
 * geometry for drawing. BeginFrame finds the root systems, shares out ray casts and schedules one
 * update job per entry of each root's update order; EndFrame syncs those jobs and drops systems
 * that have run dry. Between them and the renderers stands PrepareRendererBatches, which lays
 * particles and trails out in vertex chunks and starts the geometry jobs. A fence and a counter of
 * batches in flight tie the two halves together: BeginFrame waits on both before new updates
 * start. Code that touches a system's particles must first sync its pending job.
 */
#include "Runtime/ParticleSystem/ParticleSystemManager.h"


#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/LineGeometry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/IParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemInternal.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Threads/JobBatchDispatcher.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Modules/Physics/IPhysics.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/IPhysics2D.h"

#include <algorithm>

#include <ctime>

namespace
{
// Only the low 32 bits of the time are kept, which is enough for a seed.
uint32_t WallClockSeconds()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

// Read when the manager is constructed and again by SetParticleSeedClock, which never leaves it
// null.
ParticleSeedClock g_SeedClock = WallClockSeconds;

// Calls f with every existing system in the sub-emitter list of an enabled
// sub-emitter module.
template <class F>
void ForEachSubEmitter(const ParticleSystem& system, F&& f)
{
    const SubModule& sub = system.GetModules().sub;
    if (!sub.enabled)
        return;
    // Emitters are held as references looked up in the registry, so an entry whose object no
    // longer exists yields null and is passed over. A system entered twice is visited twice.
    for (const SubEmitterData& entry : sub.subEmitters)
        if (ParticleSystem* emitter = ObjectCast<ParticleSystem>(FindObjectInRegistry(entry.emitter)))
            f(*emitter);
}

// The path holds the chain of parents from the start of the walk down to the current system, not
// everything visited. It therefore cuts cycles only: a system reachable through two different
// parents is still reached through both.
bool OnPath(const dynamic_array<const ParticleSystem*>& path, const ParticleSystem* system)
{
    return std::find(path.begin(), path.end(), system) != path.end();
}

// Flags the systems below parent as sub-emitters, which keeps them out of the roots and stops them
// emitting on their own. The flags are set before the recursion test, so a system that is part of
// a cycle is still marked.
void MarkRecursively(ParticleSystem& parent, dynamic_array<const ParticleSystem*>& path)
{
    path.push_back(&parent);
    ForEachSubEmitter(parent, [&](ParticleSystem& sub) {
        ParticleSystemRuntimeState& st = sub.GetState();
        st.stopEmitting = true;
        st.proceduralBlocked = true;
        st.isSubEmitter = true;
        // Systems in the manager's list get their own call from MarkSubEmitters, so only unlisted
        // ones need to be followed from here. The path check ends the recursion when unlisted
        // systems refer to each other in a ring.
        if (sub.GetManagerIndex() < 0 && !OnPath(path, &sub))
            MarkRecursively(sub, path);
    });
    // Push and pop must stay paired, or a sibling walked next would see this system as one of its
    // parents.
    path.pop_back();
}

// Appends the systems below parent in depth-first order, a parent ahead of its own sub-emitters.
// Direct children of the root have depth 0, their children depth 1, and so on.
void CollectBelow(ParticleSystem& parent, int32_t depth, dynamic_array<ParticleSystemUpdateOrderEntry>& order,
                  dynamic_array<const ParticleSystem*>& path)
{
    path.push_back(&parent);
    ForEachSubEmitter(parent, [&](ParticleSystem& sub) {
        if (OnPath(path, &sub))
            return;
        for (ParticleSystemUpdateOrderEntry& entry : order)
            if (entry.system == &sub)
            {
                // A system met again further down moves behind its deeper parent: the old entry is
                // blanked instead of erased, and ScheduleUpdates skips blanks. If the root lists B
                // then A, and A also lists B, the order becomes root, blank, A, B, with the last B
                // at depth 1 and A as its parent.
                if (entry.depth < depth)
                    entry.system = nullptr;
                break;
            }
        order.push_back(ParticleSystemUpdateOrderEntry{&sub, &parent, depth});
        CollectBelow(sub, depth + 1, order, path);
    });
    path.pop_back();
}
} // namespace

ParticleSystemManager::ParticleSystemManager()
    : m_Systems(kMemParticles)
{
    // Room for 32 systems up front spares the first additions a reallocation.
    m_Systems.reserve(32);
    SeedFromClock(g_SeedClock());
}

ParticleSystemManager::~ParticleSystemManager()
{
    // No geometry job may outlive the manager it counts itself down in.
    for (uint32_t n = m_GeometryBatchesInFlight.load(std::memory_order_acquire); n != 0;
         n = m_GeometryBatchesInFlight.load(std::memory_order_acquire))
        m_GeometryBatchesInFlight.wait(n, std::memory_order_acquire);
}

// Spreads one number over the four state words, each derived from the one before. With 0 seconds x
// is 0 but y is 1, so the state is never all zeros.
void ParticleSystemManager::SeedFromClock(uint32_t seconds)
{
    m_Random.x = seconds;
    m_Random.y = m_Random.x * 1812433253U + 1U;
    m_Random.z = m_Random.y * 1812433253U + 1U;
    m_Random.w = m_Random.z * 1812433253U + 1U;
}

// The index stored in the system doubles as its membership mark: negative means not listed. A
// second call for a listed system therefore does nothing.
void ParticleSystemManager::AddSystem(ParticleSystem& system)
{
    if (system.GetManagerIndex() >= 0)
        return;
    system.SetManagerIndex(static_cast<int32_t>(m_Systems.size()));
    m_Systems.push_back(&system);
}

void ParticleSystemManager::RemoveSystem(ParticleSystem& system)
{
    const int32_t index = system.GetManagerIndex();
    // The index is checked against the slot itself, so a system that is not listed here leaves the
    // list untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_Systems.size() || m_Systems[index] != &system)
        return;
    // The last system fills the gap, which keeps removal constant in time but changes the list
    // order. Loops that can trigger a removal must look at the same slot again, as EndFrame and
    // SyncAll do.
    ParticleSystem* last = m_Systems.back();
    m_Systems[index] = last;
    last->SetManagerIndex(index);
    m_Systems.pop_back();
    // This has to come after the index of the moved system is set: when system is itself the last
    // one, both calls go to the same object and -1 must win.
    system.SetManagerIndex(-1);
}

// Rebuilds the sub-emitter flags from scratch and appends the listed systems that nobody refers
// to. Clearing comes in a separate pass, because marking one system may set the flag of another
// anywhere in the list. Systems that only refer to each other in a ring are all flagged, so none
// of them becomes a root.
void ParticleSystemManager::MarkSubEmitters(dynamic_array<ParticleSystem*>& roots)
{
    for (ParticleSystem* system : m_Systems)
        system->GetState().isSubEmitter = false;
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
        MarkRecursively(*system, path);
    for (ParticleSystem* system : m_Systems)
        if (!system->GetState().isSubEmitter)
            roots.push_back(system);
}

// Fills order for one root, discarding what it held, so callers can reuse the array. The root is
// entry 0 and has no parent; ScheduleUpdates relies on that position to tell it from the
// sub-emitters.
void ParticleSystemManager::CollectUpdateOrder(ParticleSystem& root,
                                               dynamic_array<ParticleSystemUpdateOrderEntry>& order)
{
    order.clear();
    order.push_back(ParticleSystemUpdateOrderEntry{&root, nullptr, 0});
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    CollectBelow(root, 0, order, path);
}

// Without quality settings the shared budget is 0, and only systems with collision quality 0 are
// granted rays.
void ParticleSystemManager::AssignRaycastBudgets()
{
    const QualitySettings* quality = GetQualitySettings();
    AssignRaycastBudgets(quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0);
}

// Sets how many rays each listed system may cast this frame. Quality 0 gets one per particle
// outside the budget; the other qualities share the budget.
void ParticleSystemManager::AssignRaycastBudgets(int32_t budget)
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
    {
        const CollisionModule& collision = system->GetModules().collision;
        if (collision.quality != system->m_CollisionQuality)
        {
            system->m_CollisionQuality = collision.quality;
            // Quality 2 casts on one call in five. The countdown starts at 4 and runs 3, 2, 1, 0
            // over four calls without rays; the fifth call finds 0, grants rays and sets it back
            // to 4. Other qualities keep both values at 0 and so qualify on every call.
            system->m_CollisionInterval = system->m_CollisionCountdown = collision.quality == 2 ? 4 : 0;
        }
        // Cleared first, so a system that fails one of the tests below cannot go on using last
        // frame's budget.
        system->m_RaycastBudget = 0;
        const GameObject* go = system->GetGameObjectPtr();
        if (collision.enabled && collision.type == 1 && system->m_CollisionCountdown == 0 && go != nullptr &&
            go->IsActive())
        {
            if (collision.quality == 0)
                system->m_RaycastBudget = system->GetParticleCount();
            else
                shared.push_back(system);
        }
        // The countdown advances for listed systems whether or not they could cast this time, so
        // disabling collision or deactivating the object does not stop the cycle.
        system->m_CollisionCountdown =
            system->m_CollisionCountdown != 0 ? system->m_CollisionCountdown - 1 : system->m_CollisionInterval;
    }
    if (shared.empty())
        return;
    // Equal shares first (no more than a system's particles), then what is
    // left in list order.
    int64_t rest = budget;
    // With a budget of 100 and systems of 10, 50 and 80 particles the share is 33. The first pass
    // gives 10, 33 and 33 and leaves 24; the second adds 0, 17 and 7, for 10, 50 and 40 in total.
    // The empty list has already returned, so the division has a divisor of at least 1.
    const int64_t share = std::max<int64_t>(rest / static_cast<int64_t>(shared.size()), 0);
    for (ParticleSystem* system : shared)
    {
        const uint64_t given = std::min<uint64_t>(static_cast<uint64_t>(share), system->GetParticleCount());
        system->m_RaycastBudget = given;
        // The clamp matters for a negative budget: rest must be 0 or more before the second pass
        // converts it to an unsigned number, where a negative value would become a huge grant.
        rest = std::max<int64_t>(rest - static_cast<int64_t>(given), 0);
    }
    for (ParticleSystem* system : shared)
    {
        // The subtraction cannot wrap, because the first pass gave no system more than its
        // particle count.
        const uint64_t more =
            std::min<uint64_t>(system->GetParticleCount() - system->m_RaycastBudget, static_cast<uint64_t>(rest));
        system->m_RaycastBudget += more;
        rest -= static_cast<int64_t>(more);
    }
}

// Reseeds the manager at once, so the new clock takes effect without a restart. Null brings back
// the wall clock.
void SetParticleSeedClock(ParticleSeedClock clock)
{
    g_SeedClock = clock != nullptr ? clock : WallClockSeconds;
    GetParticleSystemManager().SeedFromClock(g_SeedClock());
}

// The manager is built on the first call and its constructor reads the seed clock at that moment.
ParticleSystemManager& GetParticleSystemManager()
{
    static ParticleSystemManager manager;
    return manager;
}

// ---- The frame --------------------------------------------------------------------------

namespace
{
// One update job's data: the system, its context and the frame's times.
struct ParticleUpdateJobData
{
    ParticleSystem* system;
    ParticleSystemUpdateContext context;
    float deltaTime;
    float unscaledDeltaTime;
};

// The job owns its data block. ScheduleUpdates builds it with placement new, so the destructor is
// called by hand before the memory goes back to the same allocator label.
void ParticleUpdateJob(void* userData)
{
    auto* data = static_cast<ParticleUpdateJobData*>(userData);
    data->system->UpdateJob(data->context, data->deltaTime, data->unscaledDeltaTime);
    data->~ParticleUpdateJobData();
    MemoryFree(data, kMemTempJobAlloc);
}

// Systems with triggers or with collision of type 1 must have their results before BeginFrame
// returns. The rest may keep running until something syncs them, at the latest EndFrame.
bool MustFinishWithinStep(const ParticleSystem& system)
{
    const ParticleSystemModules& m = system.GetModules();
    return m.trigger.enabled || (m.collision.enabled && m.collision.type == 1);
}
} // namespace

void ParticleSystemManager::BeginFrame()
{
    // Start-of-frame transform changes are taken over only while the world plays. Otherwise the
    // frameStart channel is not read here.
    if (IsWorldPlaying())
        SyncTransforms();
    const TimeManager* time = GetTimeManager();
    m_DeltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_UnscaledDeltaTime = time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f;

    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    // Marking comes before scheduling because only roots are scheduled directly; their
    // sub-emitters follow through the update order.
    MarkSubEmitters(roots);
    if (!roots.empty())
    {
        // Physics takes over moved transforms before any update job is scheduled, so queries made
        // during the update meet current colliders. With no root there is nothing to update and
        // the sync is spared.
        if (IPhysics2D* physics = GetPhysicsManager2D())
            physics->SyncTransformsIfAuto();
        if (IPhysics* physics = GetPhysicsModule())
            physics->SyncTransformsIfAuto();
    }
    AssignRaycastBudgets();
    // Geometry jobs of the previous frame still read particle data, so they have to finish before
    // update jobs change it.
    WaitForGeometry();

    dynamic_array<ParticleSystem*> waitList(kMemTempAlloc);
    dynamic_array<ParticleSystemUpdateOrderEntry> order(kMemTempAlloc);
    {
        JobBatchDispatcher dispatcher(0, 100);
        const double now = ParticleSystemNow();
        // The roots are a separate list, which lets ScheduleUpdates add sub-emitters to m_Systems
        // without disturbing this loop.
        for (ParticleSystem* root : roots)
        {
            CollectUpdateOrder(*root, order);
            ScheduleUpdates(order, waitList, dispatcher, now);
        }
        // Everything collected is sent off before the first wait, so the jobs of all roots can run
        // side by side.
        dispatcher.Kick();
        // Going backwards reaches sub-emitters ahead of the parents whose jobs theirs depend on,
        // so the first wait often covers the later ones.
        for (size_t i = waitList.size(); i-- > 0;)
        {
            ParticleSystem& system = *waitList[i];
            // The flag decides who completes a job. A system already finished elsewhere is
            // skipped, and clearing the flag before PostUpdate keeps the same job from being
            // completed twice.
            if (system.m_JobPending)
            {
                system.m_JobPending = false;
                JobScheduler::WaitForJobGroup(system.m_UpdateJob);
                system.PostUpdate();
            }
        }
        ReturnPhysicsQueries();
    }
}

// Schedules one job per live entry of a root's order and collects in waitList the systems
// BeginFrame must wait for. Entries are handled front to back, so a parent's job handle is set
// before its sub-emitters refer to it.
void ParticleSystemManager::ScheduleUpdates(const dynamic_array<ParticleSystemUpdateOrderEntry>& order,
                                            dynamic_array<ParticleSystem*>& waitList, JobBatchDispatcher& dispatcher,
                                            double now)
{
    for (size_t e = 0; e < order.size(); ++e)
    {
        const ParticleSystemUpdateOrderEntry& entry = order[e];
        ParticleSystem* system = entry.system;
        if (system == nullptr)
            continue;
        ParticleSystemRuntimeState& st = system->GetState();
        if (e != 0)
        {
            // A sub-emitter is pulled into playback by its parent: it has to be in the manager's
            // list and watch its transform, or EndFrame would neither sync nor retire it.
            if (st.playState != kPlayStatePlaying)
            {
                st.playState = kPlayStatePlaying;
                st.stopEmitting = true;
                system->SetTransformInterest(true);
                AddSystem(*system);
            }
            // Repeated for sub-emitters already playing, since their particles come from the
            // parent. With stopEmitting set, EndFrame can retire them as soon as they hold no
            // particles.
            st.stopEmitting = true;
            st.stopTime = now;
        }
        // The block must outlive this call, because the job reads it later and frees it itself.
        void* memory = MemoryAllocate(sizeof(ParticleUpdateJobData), alignof(ParticleUpdateJobData), kMemTempJobAlloc,
                                      kAllocateOptionNone, __FILE__, __LINE__);
        auto* data = new (memory) ParticleUpdateJobData{system, ParticleSystemUpdateContext(), m_DeltaTime,
                                                        m_UnscaledDeltaTime};
        system->PrepareUpdate(data->context);
        for (int32_t i = 0; i < data->context.subEmitterCount; ++i)
        {
            ParticleSystem* sub = data->context.subEmitters[i];
            // A sub-emitter may already have a job pending, for example when another root shares
            // it. That job must end before this system's job is scheduled, as both would work on
            // the same sub-emitter.
            if (sub != nullptr && sub != system && sub->m_JobPending)
            {
                LogString("Sub-emitters must be children of the system that spawns them", __FILE__, __LINE__,
                          kLogModeError, system->GetInstanceID());
                sub->m_JobPending = false;
                JobScheduler::WaitForJobGroup(sub->m_UpdateJob);
            }
        }
        // From here until the flag is cleared, other code has to sync before touching the system's
        // particles or records.
        system->m_JobPending = true;
        // The dependency makes the sub-emitter's update start only after its parent's has ended. A
        // root has no parent and may start at once.
        if (entry.parent != nullptr)
            dispatcher.ScheduleJobDepends(system->m_UpdateJob, &ParticleUpdateJob, data, entry.parent->m_UpdateJob);
        else
            dispatcher.ScheduleJob(system->m_UpdateJob, &ParticleUpdateJob, data);
        if (MustFinishWithinStep(*system))
            waitList.push_back(system);
    }
}

void ParticleSystemManager::EndFrame()
{
    for (size_t i = 0; i < m_Systems.size();)
    {
        ParticleSystem* system = m_Systems[i];
        // Syncing can run the post-update, and that may take the system out of the list, hence the
        // test of the slot afterwards.
        system->SyncJobs(false);
        // Culled in its post-update: the next system moved into the slot.
        if (i >= m_Systems.size() || m_Systems[i] != system)
            continue;
        // A system stays while it has particles or may still emit. Only an empty one that has
        // stopped emitting goes on to EndPlayback.
        if (system->GetParticleCount() != 0 || !system->GetState().stopEmitting)
        {
            ++i;
            continue;
        }
        // The system leaves the list: the next one moved into its slot.
        system->EndPlayback();
        if (i < m_Systems.size() && m_Systems[i] == system)
            ++i;
    }
    // Comes after the loop, because the refresh passes over systems whose job is still pending.
    SyncLateTransforms();
}

// Finishes the jobs of the listed systems without ending anyone's playback, unlike EndFrame.
void ParticleSystemManager::SyncAll()
{
    for (size_t i = 0; i < m_Systems.size();)
    {
        ParticleSystem* system = m_Systems[i];
        system->SyncJobs(false);
        // A system culled in its post-update left its slot to the next one.
        if (i < m_Systems.size() && m_Systems[i] == system)
            ++i;
    }
}

namespace
{
// Two separate transform channels let the frame start and the late sync each see the changes since
// their own last query; with a shared one, the first reader would use up the changes of the
// second. They hold the invalid value until InitializeParticleSystemManager registers them.
ParticleTransformHandles g_ParticleTransformHandles = {kInvalidTransformChangeSystem, kInvalidTransformChangeSystem,
                                                       kInvalidHierarchyChangeSystem};

// The transforms that changed in one channel since it was last asked, as
// their transforms (a channel not registered yields none).
void CollectChangedTransforms(int32_t channel, dynamic_array<Transform*>& transforms)
{
    if (channel == kInvalidTransformChangeSystem)
        return;
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(channel, changed);
    for (const TransformNodeRef& node : changed)
        if (Transform* transform = node.hierarchy->owners[node.nodeIndex])
            transforms.push_back(transform);
}

// The system on the transform's game object, when that system may be
// touched now (its job done).
ParticleSystem* IdleSystemOf(Transform* transform)
{
    GameObject* go = transform->GetGameObjectPtr();
    ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
    return system != nullptr && !system->IsJobPending() ? system : nullptr;
}

// Takes the new transform into the system on each object. keepSimulationMatrix is false at the
// frame start and true for late changes, which arrive after the frame's simulation.
void RefreshTransformsOf(dynamic_array<Transform*>& transforms, bool keepSimulationMatrix)
{
    // SyncTransforms can add a transform that is also in the changed list. Duplicates must go,
    // since a second refresh would take previousEmitterPosition from the matrix the first had just
    // updated and the movement would be lost.
    std::sort(transforms.begin(), transforms.end());
    transforms.erase(std::unique(transforms.begin(), transforms.end()), transforms.end());
    for (Transform* transform : transforms)
        if (ParticleSystem* system = IdleSystemOf(transform))
        {
            ParticleSystemRuntimeState& st = system->GetState();
            st.previousEmitterPosition = st.simulationLocalToWorld.GetPosition();
            system->UpdateTransformState(*transform, keepSimulationMatrix);
        }
}

// Structural changes of a watched system's tree: the play-on-awake setting
// reaches the systems below it again.
void ParticleHierarchyChanged(const TransformNodeRef* nodes, uint32_t count)
{
    // A node may have no owner and an object no idle particle system; both are passed over.
    for (uint32_t i = 0; i < count; ++i)
        if (Transform* transform = nodes[i].hierarchy->owners[nodes[i].nodeIndex])
            if (ParticleSystem* system = IdleSystemOf(transform))
                system->OnHierarchyChanged();
}
} // namespace

const ParticleTransformHandles& GetParticleTransformHandles()
{
    return g_ParticleTransformHandles;
}

// Refreshes systems that moved since the last frame start, plus those that depend on another
// object. Systems with a pending job are left alone both here and in RefreshTransformsOf.
void ParticleSystemManager::SyncTransforms()
{
    dynamic_array<Transform*> transforms(kMemTempAlloc);
    CollectChangedTransforms(g_ParticleTransformHandles.frameStart, transforms);
    for (ParticleSystem* system : m_Systems)
    {
        if (system->m_JobPending)
            continue;
        ParticleSystemRuntimeState& st = system->GetState();
        // Done for standing emitters too. One that has just stopped moving is no longer in the
        // changed list, and without this line it would keep its old previous position and seem to
        // be moving still.
        st.previousEmitterPosition = st.simulationLocalToWorld.GetPosition();
        // Emitters whose shape follows another object's mesh, or whose
        // space is another transform, are refreshed whether they moved or not.
        const ShapeModule& shape = system->GetModules().shape;
        const bool meshShape =
            shape.enabled && ((shape.type == kShapeMeshRenderer && FindObjectInRegistry(shape.m_MeshRenderer)) ||
                              (shape.type == kShapeSkinnedMeshRenderer &&
                               FindObjectInRegistry(shape.m_SkinnedMeshRenderer)));
        if (meshShape || system->GetMainSettings().moveWithTransform == kSimulationSpaceCustom)
            if (GameObject* go = system->GetGameObjectPtr())
                if (Transform* transform = go->QueryComponent<Transform>())
                    transforms.push_back(transform);
    }
    RefreshTransformsOf(transforms, false);
}

// Picks up changes made after the frame start, once at the end of the frame and again before a
// camera pass builds its batches. Asking twice costs little, as the channel reports only what
// changed in between.
void ParticleSystemManager::SyncLateTransforms()
{
    dynamic_array<Transform*> transforms(kMemTempAlloc);
    CollectChangedTransforms(g_ParticleTransformHandles.late, transforms);
    RefreshTransformsOf(transforms, true);
}

// Hands the collider forces recorded by finished updates to physics: collision mode 1 goes to the
// 2D side, other modes to the ray cast interface.
void ParticleSystemManager::ReturnPhysicsQueries()
{
    for (ParticleSystem* system : m_Systems)
    {
        // A job still running may be writing its records: they go next frame.
        dynamic_array<ParticleColliderForce>& records = system->GetState().physicsQueries;
        if (records.empty() || system->m_JobPending)
            continue;
        if (system->GetModules().collision.collisionMode == 1)
        {
            if (IPhysics2D* physics = GetPhysicsManager2D())
                physics->ApplyColliderForces(records.data(), records.size());
        }
        else if (IRaycast* raycast = GetRaycastInterface())
            raycast->ApplyParticleColliderForces(records.data(), records.size());
        // Cleared even when no physics took the records, so they neither pile up nor get applied
        // late.
        records.clear();
    }
}

// Goes through the particle renderers a camera sees and lets their lights modules add lights to
// output, passing lightCount along so it runs on across systems.
void ParticleSystemManager::AddParticleLights(const LightCullingInput& input, CullResults& results,
                                              LightCullingOutput& output, int32_t& lightCount, int32_t lightType)
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    // The camera's visible lists are complete once its collection is.
    JobScheduler::WaitForJobGroup(results.jobs[0]);
    JobScheduler::WaitForJobGroup(results.jobs[1]);
    const dynamic_array<int32_t>& visible = results.GetVisibleList(kRendererParticleSystem);
    const int32_t nodeCount = int32_t(scene->GetRendererCount());
    const int32_t intermediateCount = int32_t(scene->GetIntermediateCount());
    for (int32_t position : visible)
    {
        // A visible position counts scene nodes first and intermediate nodes after them. With 100
        // scene nodes, position 103 is intermediate node 3; a position beyond both lists leaves
        // node null and is skipped.
        const SceneNode* node = nullptr;
        if (position >= 0 && position < nodeCount)
            node = &scene->GetNodes()[position];
        else if (position >= nodeCount && position - nodeCount < intermediateCount)
            node = &scene->GetIntermediateNodes()[position - nodeCount];
        // The type test guards the cast below: only a particle renderer may be treated as one.
        // Nodes waiting for removal are skipped as well.
        if (node == nullptr || node->renderer == nullptr || (node->flags & kSceneNodePendingRemoval) != 0 ||
            node->renderer->GetRendererType() != kRendererParticleSystem)
            continue;
        ParticleSystem* system = static_cast<ParticleSystemRenderer*>(node->renderer)->GetParticleSystem();
        if (system == nullptr || !system->GetModules().lights.enabled)
            continue;
        // The records are written by the system's update job.
        if (system->m_JobPending)
            system->SyncJobs(false);
        system->GetModules().lights.CollectVisibleLights(output.lights, input, lightType, lightCount);
    }
}

// Only the newest fence is kept. A pass with both particles and trails calls this twice, and the
// batch counter covers the two of them.
void ParticleSystemManager::GeometryBatchScheduled(uint32_t fence)
{
    m_GeometryFence = fence;
}

// Called from a batch's completion, after its block is freed. Waiters sleep on the counter, so
// each decrement must be followed by a notify.
void ParticleSystemManager::GeometryBatchCompleted()
{
    m_GeometryBatchesInFlight.fetch_sub(1, std::memory_order_acq_rel);
    m_GeometryBatchesInFlight.notify_all();
}

// Returns once no geometry job is in flight. It waits for the device to pass the fence first and
// then for the counter to reach 0; a fence of 0 means none is outstanding.
void ParticleSystemManager::WaitForGeometry()
{
    if (m_GeometryFence != 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->WaitOnCPUFence(m_GeometryFence);
        m_GeometryFence = 0;
    }
    // The wait returns when the counter no longer equals n, which need not be 0: going from 2 to 1
    // wakes it too, so the value is loaded again and tested.
    for (uint32_t n = m_GeometryBatchesInFlight.load(std::memory_order_acquire); n != 0;
         n = m_GeometryBatchesInFlight.load(std::memory_order_acquire))
        m_GeometryBatchesInFlight.wait(n, std::memory_order_acquire);
}

// ---- Batches of a camera pass -----------------------------------------------------------

namespace
{
// The records of one pass behind the device's instructions, freed by the
// batch's completion.
struct ParticleGeometryBatch
{
    uint32_t count;
};

void CompleteParticleGeometryBatch(void* instructions)
{
    // Instructions sit at the start of their block with the records behind them, so this one call
    // frees both. It must precede the count-down, because a waiter may go on as soon as the
    // counter is 0.
    MemoryFree(instructions, kMemTempJobAlloc);
    GetParticleSystemManager().GeometryBatchCompleted();
}

// Works for steps that are not powers of two, as vertex strides often are: 100 with step 36 gives
// 135 / 36 = 3, so 108. A step of 0 returns the value unchanged.
uint64_t RoundUp(uint64_t value, uint64_t step)
{
    return step == 0 ? value : (value + step - 1) / step * step;
}
} // namespace

// Lays out one camera pass. The first loop assigns each renderer its place in the chunk and fills
// an instruction and a record for it; afterwards the batches are scheduled and the chunk handles
// are written back. Particles and trails use separate blocks and chunks, as their primitive types
// differ.
void ParticleSystemManager::PrepareRendererBatches(BaseRenderer* const* renderers, int count,
                                                   const CameraCullingParameters& culling,
                                                   const Matrix4x4f& worldToCamera)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.SyncLateTransforms();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || renderers == nullptr || count <= 0)
        return;
    // count + 1 instructions, then count + 1 records, in one block.
    const size_t instructionBytes = RoundUp(sizeof(DynamicVBOGeometryJobInstruction) * size_t(count + 1), 16);
    // The extra instruction is for the shared quad index list, which no renderer owns. Rounding
    // the instructions up to 16 bytes keeps the records behind them aligned.
    void* block = MemoryAllocate(instructionBytes + sizeof(ParticleGeometryJobData) * size_t(count + 1), 16,
                                 kMemTempJobAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block == nullptr)
        return;
    auto* instructions = static_cast<DynamicVBOGeometryJobInstruction*>(block);
    auto* records = reinterpret_cast<ParticleGeometryJobData*>(static_cast<uint8_t*>(block) + instructionBytes);
    dynamic_array<ParticleSystemRenderer*> drawn(kMemTempAlloc);
    drawn.reserve(size_t(count));
    dynamic_array<ParticleSystemRenderer*> meshDrawn(kMemTempAlloc);

    // These count what is already placed in the chunk: vertices in bytes, indices in numbers of
    // indices. largest is the biggest quad count of a non-mesh system and sizes the shared index
    // list.
    uint64_t vertexOffset = 0, indexOffset = 0, largest = 0;
    int jobs = 0;
    // The trails: their own chunk of strips, count entries then count
    // records, allocated with the first trail.
    void* trailBlock = nullptr;
    DynamicVBOGeometryJobInstruction* trailInstructions = nullptr;
    ParticleTrailJobData* trailRecords = nullptr;
    dynamic_array<ParticleSystemRenderer*> trailDrawn(kMemTempAlloc);
    uint64_t trailOffset = 0;
    int trailJobs = 0;
    for (int i = 0; i < count; ++i)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(renderers[i]);
        if (renderer == nullptr)
            continue;
        ParticleSystemRendererDrawData& draw = renderer->GetDrawData();
        // Reset first, so a renderer that drops out at any later point does not keep the offsets
        // and chunk of an earlier pass.
        draw = ParticleSystemRendererDrawData();
        ParticleSystem* system = renderer->GetParticleSystem();
        if (system == nullptr)
            continue;
        // The particle count and trail data read below are written by the update job, so it has to
        // be finished.
        system->SyncJobs(false);
        const size_t n = system->GetParticleCount();
        draw.particleCount = int32_t(std::min<size_t>(n, INT32_MAX));
        draw.renderMode = renderer->GetRenderMode();
        const TrailModule& trailModule = system->GetModules().trail;
        renderer->SetTrailWord(trailModule.enabled && trailModule.generateLightingData ? ~0u : 0u);
        if (n == 0)
            continue;
        // The trail job (render mode 5 keeps it; a mesh renderer without a
        // usable mesh has none).
        auto addTrails = [&] {
            const TrailModule& trail = system->GetModules().trail;
            const uint64_t trailVertices = trail.enabled ? system->GetParticles().trailVertexCount : 0;
            if (trailVertices > 0)
            {
                const uint32_t trailStride = trail.generateLightingData ? kLineVertexStrideLighting : kLineVertexStridePlain;
                // The offset must be a whole number of vertices from the start of the chunk, and
                // strides can differ between renderers, so each trail starts at the next multiple
                // of its own.
                const uint64_t offset = RoundUp(trailOffset, trailStride);
                if (trailBlock == nullptr)
                {
                    // Sized for count entries; as a renderer adds at most one trail per pass, the
                    // block never has to grow.
                    const size_t entryBytes = RoundUp(sizeof(DynamicVBOGeometryJobInstruction) * size_t(count), 16);
                    trailBlock = MemoryAllocate(entryBytes + sizeof(ParticleTrailJobData) * size_t(count), 16,
                                                kMemTempJobAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                __LINE__);
                    trailInstructions = static_cast<DynamicVBOGeometryJobInstruction*>(trailBlock);
                    trailRecords = reinterpret_cast<ParticleTrailJobData*>(static_cast<uint8_t*>(trailBlock) + entryBytes);
                }
                // When the allocation failed or the trail would pass the chunk's limit, the draw
                // data keeps its reset trail values and only the trail is left out.
                if (trailBlock != nullptr && offset + trailVertices * trailStride <= DynamicVBO::kMaxChunkVertexBytes)
                {
                    ParticleTrailJobData& record = *new (&trailRecords[trailJobs]) ParticleTrailJobData();
                    PrepareParticleTrailJobData(*renderer, *system, worldToCamera, record);
                    // The job runs after this function has returned, so it needs its own reference
                    // to the particle data.
                    system->GetParticles().Retain();
                    DynamicVBOGeometryJobInstruction& in = trailInstructions[trailJobs];
                    in = DynamicVBOGeometryJobInstruction();
                    in.vertexCount = uint32_t(trailVertices);
                    in.stride = trailStride;
                    in.userData = &record;
                    draw.trailVertexByteOffset = uint32_t(offset);
                    draw.trailVertexCount = uint32_t(trailVertices);
                    draw.trailVertexStride = trailStride;
                    trailOffset = offset + trailVertices * trailStride;
                    trailDrawn.push_back(renderer);
                    ++trailJobs;
                }
            }
        };
        if (draw.renderMode == kParticleRenderMesh)
        {
            // Mesh particles: their own vertices and indices, batch by batch.
            ParticleGeometryJobData& record = records[jobs];
            PrepareParticleGeometryJobData(*renderer, *system, culling, worldToCamera, record);
            const ParticleMeshBatchTotals totals = renderer->PrepareMeshBatches(record);
            // Read only after the preparation calls, because draw was reset above and the stride
            // is filled in along the way. A stride of 0 counts as not fitting.
            const uint32_t meshStride = draw.vertexStride;
            const uint64_t offset = meshStride != 0 ? RoundUp(vertexOffset, meshStride) : 0;
            const bool fits = meshStride != 0 &&
                              offset + uint64_t(totals.vertexCount) * meshStride <= DynamicVBO::kMaxChunkVertexBytes;
            if (totals.vertexCount == 0 || totals.indexCount == 0 || !fits)
            {
                if (totals.vertexCount != 0 && !fits)
                    LogString(Format("ParticleSystemRenderer: %zu particles do not fit into one frame's geometry; "
                                     "the system is not drawn",
                                     n)
                                  .c_str(),
                              __FILE__, __LINE__, kLogModeError, renderer->GetInstanceID());
                // Retain has not been called for this record yet, so the pointer is cleared to
                // keep the release from giving back a reference that was never taken. jobs is not
                // advanced, and the next renderer reuses the slot.
                record.particles = nullptr;
                ReleaseParticleGeometryJobData(record);
                draw.particleCount = 0;
                continue;
            }
            record.particles->Retain();
            DynamicVBOGeometryJobInstruction& in = instructions[jobs];
            in = DynamicVBOGeometryJobInstruction();
            in.vertexCount = totals.vertexCount;
            in.indexCount = totals.indexCount;
            in.stride = meshStride;
            in.userData = &record;
            draw.vertexByteOffset = uint32_t(offset);
            // Indices take two bytes each, so after 300 indices the next mesh starts at byte 600.
            draw.indexByteOffset = uint32_t(indexOffset * 2);
            vertexOffset = offset + uint64_t(totals.vertexCount) * meshStride;
            indexOffset += totals.indexCount;
            meshDrawn.push_back(renderer);
            if (renderer->TakeFirstMeshDraw())
                LogString(Format("Particles: %s draws %u mesh batches", renderer->GetName(),
                                 unsigned(draw.meshBatchCount))
                              .c_str(),
                          __FILE__, __LINE__, kLogModeDontExtractStacktrace, renderer->GetInstanceID());
            ++jobs;
            addTrails();
            continue;
        }
        // The layout must be built before the stride and format are read from it.
        renderer->BuildVertexLayout();
        const uint32_t stride = renderer->GetSettings().vertexStride;
        draw.vertexStride = stride;
        draw.vertexFormat = renderer->GetVertexFormat();
        // Added ahead of the checks below, so a renderer that draws no particles itself still
        // shows its trails.
        addTrails();
        if (draw.renderMode == kParticleRenderNone || stride == 0)
            continue;
        // Quads are reserved in groups of four: 10 particles take 12 quads and 48 vertices. The
        // limit check and the next offset use the rounded count, so the room for the padding is
        // accounted for.
        const uint64_t quads = RoundUp(n, 4);
        const uint64_t offset = RoundUp(vertexOffset, stride);
        if (offset + quads * 4 * stride > DynamicVBO::kMaxChunkVertexBytes)
        {
            LogString(Format("ParticleSystemRenderer: %zu particles do not fit into one frame's geometry; the system "
                             "is not drawn",
                             n)
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError, renderer->GetInstanceID());
            draw.particleCount = 0;
            continue;
        }
        ParticleGeometryJobData& record = records[jobs];
        PrepareParticleGeometryJobData(*renderer, *system, culling, worldToCamera, record);
        record.particles->Retain();
        DynamicVBOGeometryJobInstruction& in = instructions[jobs];
        in = DynamicVBOGeometryJobInstruction();
        in.vertexCount = uint32_t(quads * 4);
        in.stride = stride;
        in.userData = &record;
        draw.vertexByteOffset = uint32_t(offset);
        // Advances by the padded size, so the next system starts behind the unused quads as well.
        vertexOffset = offset + quads * 4 * stride;
        largest = std::max(largest, quads);
        drawn.push_back(renderer);
        ++jobs;
    }
    if (largest > 0)
    {
        // The shared quad index list, after every system's own indices.
        DynamicVBOGeometryJobInstruction& in = instructions[jobs];
        in = DynamicVBOGeometryJobInstruction();
        // Six indices make the two triangles of a quad, so a largest system of 12 quads needs 72.
        // The cap limits the list to one draw's worth of quads, however many particles a system
        // has.
        in.indexCount = uint32_t(std::min<uint64_t>(largest, kMaxParticleQuadsPerDraw) * 6);
        in.stride = 1;
        // No record belongs to this instruction; the null user data is what sets it apart from the
        // others.
        in.userData = nullptr;
        // Systems drawn as quads all point at the same list. It starts behind the mesh indices,
        // and its position is known only once the loop has placed every mesh.
        for (ParticleSystemRenderer* renderer : drawn)
            renderer->GetDrawData().indexByteOffset = uint32_t(indexOffset * 2);
        ++jobs;
    }
    // With nothing to schedule no completion will run, so the block is freed here.
    if (jobs == 0)
        MemoryFree(block, kMemTempJobAlloc);
    else
    {
        // Counted before scheduling: the completion may run at once on another thread, and an
        // unsigned counter taken below 0 would wrap and leave WaitForGeometry waiting.
        manager.m_GeometryBatchesInFlight.fetch_add(1, std::memory_order_acq_rel);
        DynamicVBOChunkHandle chunk;
        // From here the block belongs to the jobs; their completion frees it.
        device->ScheduleDynamicVBOGeometryJobs(&ParticleGeometryJob, &CompleteParticleGeometryBatch, instructions,
                                               jobs, kPrimitiveTriangles, &chunk);
        // The chunk handle exists only after scheduling, so it is handed to the renderers in a
        // second step.
        for (ParticleSystemRenderer* renderer : drawn)
            renderer->GetDrawData().chunk = chunk;
        for (ParticleSystemRenderer* renderer : meshDrawn)
            renderer->GetDrawData().chunk = chunk;
        // The fence goes in behind the scheduled batch, so waiting on it covers that batch.
        manager.GeometryBatchScheduled(device->InsertCPUFence());
    }
    if (trailJobs == 0)
    {
        // The block can exist without a job when every trail that got this far was too large for
        // the chunk.
        if (trailBlock != nullptr)
            MemoryFree(trailBlock, kMemTempJobAlloc);
        return;
    }
    manager.m_GeometryBatchesInFlight.fetch_add(1, std::memory_order_acq_rel);
    DynamicVBOChunkHandle trailChunk;
    // Trails are strips built from vertices alone, so this batch has no index instruction. The
    // same completion serves it, since its block also begins with the instructions.
    device->ScheduleDynamicVBOGeometryJobs(&ParticleTrailGeometryJob, &CompleteParticleGeometryBatch, trailInstructions,
                                           trailJobs, kPrimitiveTriangleStrip, &trailChunk);
    for (ParticleSystemRenderer* renderer : trailDrawn)
        renderer->GetDrawData().trailChunk = trailChunk;
    manager.GeometryBatchScheduled(device->InsertCPUFence());
}

// ---- The module -------------------------------------------------------------------------

namespace
{
// The interface other code uses to finish particle jobs without knowing the manager.
class ParticlesModule final : public IParticleSystem
{
public:
    void SyncAllJobs() override { GetParticleSystemManager().SyncAll(); }
};

// Null while no module exists; CreateParticlesModule and DestroyParticlesModule use it to ignore
// repeated calls.
ParticlesModule* g_ParticlesModule = nullptr;

void ParticlesBeginUpdate()
{
    GetParticleSystemManager().BeginFrame();
}

void ParticlesEndUpdate()
{
    GetParticleSystemManager().EndFrame();
}

// Runs one complete frame right after a scene load, so its systems have been updated and their
// jobs synced before this returns.
void ParticlesAfterSceneLoad()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.BeginFrame();
    manager.EndFrame();
}
} // namespace

// Connects the manager to the player loop, the transform dispatchers and the renderer callbacks.
// The checks before registering keep a repeated call from adding a second channel or callback.
void InitializeParticleSystemManager()
{
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    // One bit per kind of change, so moving, rotating or scaling a transform all reach the
    // particle systems.
    const uint64_t kinds =
        (1u << kTransformChangePosition) | (1u << kTransformChangeRotation) | (1u << kTransformChangeScale);
    if (g_ParticleTransformHandles.frameStart == kInvalidTransformChangeSystem)
        g_ParticleTransformHandles.frameStart = changes.RegisterSystem(kinds);
    if (g_ParticleTransformHandles.late == kInvalidTransformChangeSystem)
        g_ParticleTransformHandles.late = changes.RegisterSystem(kinds);
    if (g_ParticleTransformHandles.hierarchy == kInvalidHierarchyChangeSystem)
        g_ParticleTransformHandles.hierarchy =
            GetTransformHierarchyChangeDispatch().RegisterSystem(kHierarchyChangeReparented, &ParticleHierarchyChanged);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots.particlesBeginUpdate = &ParticlesBeginUpdate;
    slots.particlesEndUpdate = &ParticlesEndUpdate;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (!callbacks.rendererTypeCallbacks[kRendererParticleSystem].IsRegistered(
            &ParticleSystemManager::PrepareRendererBatches))
        callbacks.rendererTypeCallbacks[kRendererParticleSystem].Register(
            &ParticleSystemManager::PrepareRendererBatches);
    if (!callbacks.afterSingleSceneLoaded.IsRegistered(&ParticlesAfterSceneLoad))
        callbacks.afterSingleSceneLoaded.Register(&ParticlesAfterSceneLoad);
}

// Jobs and geometry are finished before anything is unhooked, so none of them is still running
// when the callbacks and channels go.
void CleanupParticleSystemManager()
{
    GetParticleSystemManager().SyncAll();
    GetParticleSystemManager().WaitForGeometry();
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    // The slot is cleared only if it still holds this function, so a callback put there by someone
    // else survives.
    if (slots.particlesBeginUpdate == &ParticlesBeginUpdate)
        slots.particlesBeginUpdate = nullptr;
    if (slots.particlesEndUpdate == &ParticlesEndUpdate)
        slots.particlesEndUpdate = nullptr;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.rendererTypeCallbacks[kRendererParticleSystem].Unregister(&ParticleSystemManager::PrepareRendererBatches);
    callbacks.afterSingleSceneLoaded.Unregister(&ParticlesAfterSceneLoad);
    callbacks.lightCulling.Unregister(&ParticleSystemManager::AddParticleLights);
    GetTransformChangeDispatch().UnregisterSystem(g_ParticleTransformHandles.frameStart);
    GetTransformChangeDispatch().UnregisterSystem(g_ParticleTransformHandles.late);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(g_ParticleTransformHandles.hierarchy);
}

void CreateParticlesModule()
{
    if (g_ParticlesModule != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(ParticlesModule), 16, kMemParticles, kAllocateOptionNone, __FILE__, __LINE__);
    // Built with placement new in memory from the particle label; DestroyParticlesModule has to
    // undo both steps by hand.
    g_ParticlesModule = new (memory) ParticlesModule();
    SetParticleSystemModule(g_ParticlesModule);
}

void DestroyParticlesModule()
{
    if (g_ParticlesModule == nullptr)
        return;
    // The published pointer is withdrawn before the object is destroyed, so nobody can fetch a
    // dead module. A different module published in the meantime stays.
    if (GetParticleSystemModule() == g_ParticlesModule)
        SetParticleSystemModule(nullptr);
    g_ParticlesModule->~ParticlesModule();
    MemoryFree(g_ParticlesModule, kMemParticles);
    g_ParticlesModule = nullptr;
}

namespace
{
void ParticlesModuleSecondStage()
{
}
} // namespace

// Ties the module's creation and destruction to the engine's initialize and cleanup stages.
void RegisterParticlesModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&CreateParticlesModule);
    callbacks.reserved.Register(&ParticlesModuleSecondStage);
    callbacks.cleanup.Register(&DestroyParticlesModule);
}
