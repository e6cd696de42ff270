/*
 * Runs one particle system's playback: starting, stopping, stepping by hand, culling and catching
 * up, and the script and serialization entry points around it. Play fills the runtime state and
 * puts the system on the manager's list; Simulate steps it in place and leaves it paused and off
 * that list. Cull takes a procedural system off the list and notes the time, and Resume simulates
 * the missed span. The flags needRestart, stopEmitting and playState carry decisions between these
 * methods. The update job shares the particle storage, so the script entry points call SyncJobs
 * before they touch it.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemInternal.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemMessages.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

DOROD_IMPLEMENT_OBJECT(ParticleSystem)

ParticleSystemRuntimeState::ParticleSystemRuntimeState()
    : simulationLocalToWorld(Matrix4x4f::identity)
    , emitterMatrix(Matrix4x4f::identity)
    , currentLocalToWorld(Matrix4x4f::identity)
    , simulationWorldToLocal(Matrix4x4f::identity)
    , emitterRotation(Matrix3x3f::identity)
    , boundsMin(INFINITY, INFINITY, INFINITY)
    , boundsMax(-INFINITY, -INFINITY, -INFINITY)
    , proceduralBatches(kMemParticles)
    , physicsQueries(kMemParticles)
{
}

ParticleSystem::ParticleSystem(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Modules(nullptr)
    , m_Particles(nullptr)
    , m_CollisionQuality(0)
    , m_CollisionInterval(0)
    , m_CollisionCountdown(0)
    , m_RaycastBudget(0)
    , m_ManagerIndex(-1)
    , m_JobPending(false)
    , m_ShapeMeshUser(this)
    , m_TransformInterest(false)
    , m_StateChanged(false)
    , m_ScalingModeChanged(false)
{
    // Both pointers are null until this call fills them. Other methods dereference m_Modules and
    // m_Particles without a check, so they must stay valid until the destructor releases them.
    CreateParticleSystemData(m_Modules, m_Particles);
}

ParticleSystem::~ParticleSystem()
{
    // The state and the settings go with the object; the storage reference
    // is released last.
    ReleaseParticleSystemData(m_Modules, m_Particles);
}

namespace
{
// The shape's mesh changed: the update job must not read the tables while
// they are rebuilt.
void ParticleSystemOnShapeMeshModified(Object* receiver, int, MessageData*)
{
    // The cast holds because InitializeClass registers this handler for ParticleSystem receivers.
    ParticleSystem* system = static_cast<ParticleSystem*>(receiver);
    system->SyncJobs(false);
    system->GetModules().shape.OnMeshModified();
}

// Needs the same wait as the modify handler: a job still in flight may be reading tables built
// from the mesh that is going away.
void ParticleSystemOnShapeMeshDeleted(Object* receiver, int, MessageData*)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(receiver);
    system->SyncJobs(false);
    system->GetModules().shape.OnMeshDeleted();
}
} // namespace

// Runs once as the registration hook set in RegisterClass_ParticleSystem. The delete handler is
// bound to Mesh alone, while the modify handler is registered with no type filter. The field
// rename lets data that stored the value as "speed" load into simulationSpeed.
void ParticleSystem::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<ParticleSystem>(), kOnDidModifyMesh, &ParticleSystemOnShapeMeshModified, nullptr);
    handler.SetMessageCallback(TypeOf<ParticleSystem>(), kOnDidModifyMeshDelete, &ParticleSystemOnShapeMeshDeleted,
                               TypeOf<Mesh>());
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");
    InitializeParticleSystemPropertyBinding();
    InitializeParticleSystemManager();
}

// Tears down in the reverse order of InitializeClass: the manager goes first, then the property
// binding that was set up before it.
void ParticleSystem::CleanupClass()
{
    CleanupParticleSystemManager();
    CleanupParticleSystemPropertyBinding();
}

void ParticleSystem::CleanupBeforeDestroy()
{
    // No job may still run on a destroyed system, and no list keep it.
    if (m_JobPending)
    {
        // Waits on the job directly instead of through SyncJobs, which could also run PostUpdate
        // and so send collision and trigger messages from an object that is being destroyed.
        m_JobPending = false;
        JobScheduler::WaitForJobGroup(m_UpdateJob);
    }
    // The list entry goes before the mesh data and lights are released, so the manager no longer
    // holds a system whose resources are gone. The base class cleanup comes last.
    GetParticleSystemManager().RemoveSystem(*this);
    m_Modules->shape.ReleaseMeshData();
    m_Modules->lights.ReleaseLights();
    m_ShapeMeshUser.Unlink();
    Super::CleanupBeforeDestroy();
}

void ParticleSystem::Reset()
{
    // A system needs a renderer beside it to be drawn, so a missing one is added here. A failed
    // add is logged and the reset carries on.
    Super::Reset();
    if (GameObject* go = GetGameObjectPtr(); go != nullptr && go->QueryComponent<ParticleSystemRenderer>() == nullptr)
    {
        core::string error;
        if (AddComponent<ParticleSystemRenderer>(*go, &error) == nullptr)
        {
            char message[512];
            // The error text is passed as an argument, not as the format, so a percent sign in it
            // stays literal. Text beyond 511 characters is cut.
            snprintf(message, sizeof(message), "%s", error.c_str());
            LogStringToConsole(message, 0, __FILE__, __LINE__, 0, 0, 0, nullptr);
        }
    }
    m_Settings.Reset();
    // The seed is drawn after m_Settings.Reset, which would otherwise overwrite it.
    m_Settings.randomSeed = GetParticleSystemManager().NextRandom();
    m_Modules->Reset();
}

size_t ParticleSystem::GetParticleCount() const
{
    return m_Particles->count();
}

void ParticleSystem::GetTextureSheetTiles(int& x, int& y) const
{
    // The result is at least 1 on both axes, so callers can divide by it. A disabled module gives
    // 1 by 1, and a tile value of 0 or below also gives 1.
    x = m_Modules->uv.enabled ? std::max(1, static_cast<int>(m_Modules->uv.tilesX)) : 1;
    y = m_Modules->uv.enabled ? std::max(1, static_cast<int>(m_Modules->uv.tilesY)) : 1;
}

// ---- Object model ---------------------------------------------------------------------

void ParticleSystem::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (awakeMode == 16 || awakeMode == 0 || GetGameObjectPtr() == nullptr || !IsActive())
        return;
    // The caches and flags are rebuilt before Play, because Play may already simulate a prewarm
    // that samples the shape mesh. The mesh user is unlinked first so that RefreshMeshCache can
    // link it to the current mesh.
    RefreshPerPlayback();
    m_ShapeMeshUser.Unlink();
    m_Modules->shape.RefreshMeshCache(m_ShapeMeshUser);
    m_State.maxParticleSize = 0.0f;
    m_State.proceduralBlocked = false;
    m_State.force3DRotation = false;
    m_State.force3DSize = false;
    if (IsWorldPlaying() && m_Settings.playOnAwake)
        Play(true);
    // Particles that survived the load keep the system on the list even when it is not playing, so
    // that they go on ageing.
    if (m_Particles->count() != 0 || IsPlayingOrWouldLive())
        GetParticleSystemManager().AddSystem(*this);
}

void ParticleSystem::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // Jobs, including the geometry ones, must be finished before ClearParticles changes the
    // storage they read. The stopEmitting flag must also be set before that call, since it is what
    // moves the state to stopped. With needRestart set, the next Play begins a new playback.
    SyncJobs(true);
    m_State.needRestart = true;
    m_State.stopEmitting = true;
    m_State.stopTime = ParticleSystemNow();
    ClearParticles();
    GetParticleSystemManager().RemoveSystem(*this);
    SetTransformInterest(false);
}

// ---- Playback -------------------------------------------------------------------------

void ParticleSystem::StartNewSeed()
{
    // With automatic seeding off the stored seed is kept, so each playback draws from the same
    // seed.
    if (m_Settings.autoRandomSeed)
        m_Settings.randomSeed = GetParticleSystemManager().NextRandom();
}

void ParticleSystem::RefreshPerPlayback()
{
    // The per-playback caches: the initial and shape modules' generators,
    // and the noise's scroll.
    m_Modules->initial.ResetSeed(m_Settings.randomSeed);
    // These generators restart from the same seed as the initial module, so a caller that wants a
    // fresh seed must call StartNewSeed first, as Play does.
    m_Modules->shape.ResetSeed(m_Settings.randomSeed);
    m_Modules->force.ResetSeed(m_Settings.randomSeed);
    m_Modules->collision.ResetSeed(m_Settings.randomSeed);
    m_Modules->lights.ResetSeed(m_Settings.randomSeed);
    m_Modules->noise.ResetScrollOffset();
}

void ParticleSystem::RefreshTransformState()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    if (Transform* transform = GetGameObject().QueryComponent<Transform>())
        UpdateTransformState(*transform, false);
}

void ParticleSystem::SetTransformInterest(bool on)
{
    // Both change channels and the hierarchy channel follow the flag.
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    // Without a transform or a hierarchy there is nothing to register with, and
    // m_TransformInterest keeps its former value.
    if (transform == nullptr)
        return;
    const TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return;
    const ParticleTransformHandles& handles = GetParticleTransformHandles();
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    // The hierarchy channel stands in for all the channels, since they are switched together
    // below. If its handle is invalid the state can't be asked for, and the flag is written to the
    // change channels each time.
    if (handles.hierarchy != kInvalidHierarchyChangeSystem &&
        hierarchy.IsSystemInterested(*node.hierarchy, node.nodeIndex, handles.hierarchy) == on)
        return;
    m_TransformInterest = on;
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    for (const int32_t channel : {handles.frameStart, handles.late})
        if (channel != kInvalidTransformChangeSystem)
            changes.SetSystemInterested(*node.hierarchy, node.nodeIndex, channel, on);
    if (handles.hierarchy != kInvalidHierarchyChangeSystem)
        hierarchy.SetSystemInterested(*node.hierarchy, node.nodeIndex, handles.hierarchy, on);
}

// Asks for the capacity, then checks the arrays that are present, because a failed allocation
// shows only as a capacity below the request. One array that falls short makes the result false.
// The error is logged once per system, so a failure that repeats does not flood the log.
bool ParticleSystem::ReserveCapacity(size_t capacity)
{
    ParticleSystemParticles& ps = *m_Particles;
    ps.SetCapacity(capacity);
    bool ok = true;
    ps.ForEachPresentArray([&](auto& a) { ok = ok && a.capacity() >= capacity; });
    if (!ok && !m_State.reservationFailureLogged)
    {
        m_State.reservationFailureLogged = true;
        char message[160];
        snprintf(message, sizeof(message), "ParticleSystem: room for %zu particles could not be reserved", capacity);
        LogString(message, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
    return ok;
}

// Starts, restarts or continues playback. Whether it restarts depends on needRestart: StopEmitting
// and Deactivate set it, while Simulate clears it, so Play after a manual simulation carries on
// from where that ended. Does nothing without an active game object.
void ParticleSystem::Play(bool allowPrewarm)
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    // Storage is reserved up front from the estimate, capped by the particle limit. With an
    // estimate of 60000 and a limit of 1000 the request is based on 1000; a negative limit counts
    // as 0.
    const size_t estimate = static_cast<size_t>(std::min(50000, EstimateMaxParticles()));
    const size_t limit = static_cast<size_t>(std::max(0, m_Modules->initial.maxNumParticles));
    ReserveCapacity(RoundUpParticleCount(std::min(limit, estimate), 32));

    if (m_State.isSubEmitter)
    {
        // A sub-emitter that already plays is left alone, so a repeated Play neither reseeds it
        // nor registers it again. It also skips the delay, prewarm and transform setup below.
        if (m_State.playState == kPlayStatePlaying)
            return;
        m_State.playState = kPlayStatePlaying;
        m_State.needRestart = true;
        GetParticleSystemManager().AddSystem(*this);
        StartNewSeed();
        return;
    }

    if (m_State.needRestart)
    {
        StartNewSeed();
        m_State.playState = kPlayStatePlaying;
        if (m_Settings.prewarm)
        {
            // This call comes back into Play with allowPrewarm false, which is what ends the
            // recursion. The else below belongs to the prewarm test, so a system with prewarm set
            // takes no start delay, even when it doesn't loop.
            if (allowPrewarm && m_Settings.looping)
                Simulate(kStepUseFixedTimeStep | kSimulateRestart, 0.0f);
        }
        else
            m_State.startDelayRemaining = m_Settings.startDelay.Evaluate(0.0f, ParticleRandomFactor(m_Settings.randomSeed, 0));
        m_State.cycleTime = 0.0f;
        m_State.loopCount = 0;
        m_State.proceduralBlocked = false;
        m_State.force3DRotation = false;
        m_State.force3DSize = false;
        // The choice is made once per restart from the current settings. A later change by script
        // does not recompute it but sets proceduralBlocked, which overrides it until the next
        // restart clears that flag.
        m_State.isProcedural = ComputeProcedural();
        m_State.accumulatedTime = 0.0f;
        m_State.emission.Clear(m_Settings.randomSeed);
        RefreshPerPlayback();
        ParticleSystemUpdateContext context;
        FillSubEmitters(*this, context);
        // The list may contain this system itself, whose caches were refreshed just above.
        for (int32_t i = 0; i < context.subEmitterCount; ++i)
            if (context.subEmitters[i] != this)
                context.subEmitters[i]->RefreshPerPlayback();
    }

    m_State.playState = kPlayStatePlaying;
    m_State.stopEmitting = false;
    m_State.firstUpdate = true;
    RefreshTransformState();
    SetTransformInterest(true);

    if (m_State.needRestart && m_State.isProcedural && !m_State.proceduralBlocked)
        UpdateBounds();

    // A culled procedural system needs no updates, because its state can be caught up later.
    // Calling Cull again moves cullTime to now, so that Resume counts the missed time from this
    // Play and not from the earlier culling.
    if (!m_State.culled || !m_State.isProcedural || m_State.proceduralBlocked)
        GetParticleSystemManager().AddSystem(*this);
    else
        Cull(); // stays culled; the renderer takes the new bounds when it draws

}

// Ends emission, and lets living particles run out if keepParticles is set. With nothing alive and
// no procedural batches there is nothing to wait for, so the system is cleared and stopped at
// once. The flags are set first because ClearParticles reads stopEmitting.
void ParticleSystem::StopEmitting(bool keepParticles)
{
    m_State.needRestart = true;
    m_State.stopEmitting = true;
    m_State.stopTime = ParticleSystemNow();
    if (!keepParticles || (m_Particles->count() == 0 && m_State.proceduralBatches.empty()))
        ClearParticles();
}

// Empties the storage, and stops the system only if emission has already been ended. While it
// still emits, the play state stays as it is and new particles can follow.
void ParticleSystem::ClearParticles()
{
    m_Particles->Clear();
    if (m_State.stopEmitting)
    {
        m_State.playState = kPlayStateStopped;
        if (m_Modules->lights.enabled)
            m_Modules->lights.RecycleUnusedLights();
    }
    UpdateBounds();
}

// Spends the time step on the remaining start delay and leaves in t what is left for simulation. A
// delay of 0.5 and a step of 2 give delay 0 and t 1.5; a delay of 2 and a step of 0.5 give delay
// 1.5 and t 0.
void ParticleSystem::ConsumeDelay(float& delay, float& t)
{
    if (delay > 0.0f)
    {
        delay -= t;
        t = delay < 0.0f ? -delay : 0.0f;
    }
    if (delay < 0.0f)
        delay = 0.0f;
}

// Performs one whole update on the calling thread, in the order prepare, step, post-update. The
// old emitter position must be taken before RefreshTransformState overwrites the matrix it comes
// from, or the emitter would seem not to have moved. Sub-emitter meshes are released last, once
// the step no longer reads them.
void ParticleSystem::StepSynchronously(uint32_t flags, float t)
{
    ParticleSystemUpdateContext context;
    m_State.previousEmitterPosition = m_State.simulationLocalToWorld.GetPosition();
    RefreshTransformState();
    PrepareUpdate(context);
    UpdateStep(context, flags, 0, t);
    PostUpdate();
    ReleaseSubEmitterMeshes(context);
}

// Advances the system by t at once, either from where it is or, with kSimulateRestart, from the
// beginning. It always ends paused, with needRestart cleared and the system off the manager's
// list, so a caller that wants it to go on must call Play, as Resume does.
void ParticleSystem::Simulate(uint32_t flags, float t)
{
    const uint32_t fixed = flags & kStepUseFixedTimeStep;
    ParticleSystemUpdateContext context;
    FillSubEmitters(*this, context);
    if ((flags & kSimulateRestart) != 0)
    {
        RefreshPerPlayback();
        for (int32_t i = 0; i < context.subEmitterCount; ++i)
            if (context.subEmitters[i] != this)
                context.subEmitters[i]->RefreshPerPlayback();
        // ClearParticles needs stopEmitting set to reach the stopped state, and Play needs
        // needRestart set to reset the clock, delay and emission. Passing false keeps Play from
        // starting a prewarm of its own.
        m_State.needRestart = true;
        m_State.stopEmitting = true;
        m_State.stopTime = ParticleSystemNow();
        ClearParticles();
        Play(false);
        // A looping system with a nonzero t warms up from 0 here and is stepped by t further down.
        // Otherwise t goes into the warmup itself: without looping, t 3 and a delay of 1 leave 2
        // for ComputeWarmup, and the second step is skipped.
        float start = (t == 0.0f || !m_Settings.looping) ? t : 0.0f;
        if (m_State.cycleTime == 0.0f)
            ConsumeDelay(m_State.startDelayRemaining, start);
        float warmup = 0.0f;
        if (!ComputeWarmup(warmup, start))
        {
            // When ComputeWarmup returns false no step is taken, and the system is emptied as if
            // it had been stopped now.
            m_State.needRestart = true;
            m_State.stopEmitting = true;
            m_State.stopTime = ParticleSystemNow();
            ClearParticles();
        }
        else
        {
            // The procedural flag goes with the warmup step alone; the step by t below is
            // simulated without it.
            const uint32_t procedural = (m_State.isProcedural && !m_State.proceduralBlocked) ? kStepProcedural : 0u;
            StepSynchronously(fixed | procedural, warmup);
            if (t != 0.0f && m_Settings.looping)
                StepSynchronously(fixed, t);
        }
    }
    else
    {
        m_State.playState = kPlayStatePlaying;
        StepSynchronously(fixed, t);
    }
    m_State.playState = kPlayStatePaused;
    m_State.needRestart = false;
    GetParticleSystemManager().RemoveSystem(*this);
    if (m_Modules->sub.enabled)
        for (int32_t i = 0; i < context.subEmitterCount; ++i)
            if (context.subEmitters[i] != this)
                context.subEmitters[i]->UpdateBounds();
}

// The time noted here is what WouldLive and Resume measure from. Outside play mode nothing is
// culled, since editing has no running clock to catch up with.
void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State.culled = true;
    m_State.cullTime = ParticleSystemNow();
    GetParticleSystemManager().RemoveSystem(*this);
}

// Restricted to procedural playback, whose missed time can be made up later. A renderer with a
// negative scene handle is not in a scene, so its invisibility says nothing and the system keeps
// running.
void ParticleSystem::CullIfInvisible()
{
    if (m_State.culled || !m_State.isProcedural || m_State.proceduralBlocked)
        return;
    ParticleSystemRenderer* renderer =
        GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer == nullptr || renderer->GetSceneHandle() < 0)
        return;
    Cull();
}

// Brings a culled system up to the present by simulating the time it missed, then puts it back on
// the manager's list. If it would have died in the meantime, it is cleared and stopped without
// simulating.
void ParticleSystem::Resume()
{
    if (!m_State.culled)
        return;
    // Must be cleared before the calls below: Play would otherwise cull a procedural system again
    // straight away.
    m_State.culled = false;
    if (!IsPlayingOrWouldLive() || !IsWorldPlaying())
        return;
    const double now = ParticleSystemNow();
    if (!WouldLive(now))
    {
        m_State.needRestart = true;
        m_State.stopEmitting = true;
        m_State.stopTime = now;
        ClearParticles();
        return;
    }
    // Simulate and Play both overwrite these flags, so the values are kept and put back at the
    // end. Without that, a system that was running out its last particles would start to emit
    // again.
    const bool needRestart = m_State.needRestart;
    const bool stopEmitting = m_State.stopEmitting;
    const double stopTime = m_State.stopTime;
    const double elapsed = now - m_State.cullTime;
    const float length = m_Settings.lengthInSec;
    // A looping system repeats, so whole loops are dropped: with a length of 5, a gap of 13
    // seconds is simulated as 3. A system that does not loop gets the full gap.
    auto reduce = [&](double v) { return static_cast<float>(m_Settings.looping ? std::fmod(v, double(length)) : v); };
    // Emission ended while the system was culled, so the gap is split there. Culled at 10, stopped
    // at 12 and resumed at 15, it simulates 2 seconds with emission and then 3 seconds without.
    if (m_State.stopTime > m_State.cullTime)
    {
        m_State.stopEmitting = false;
        const double g = m_State.stopTime - m_State.cullTime;
        Simulate(kStepUseFixedTimeStep, reduce(g));
        m_State.stopEmitting = true;
        Simulate(kStepUseFixedTimeStep, reduce(elapsed - g));
    }
    else if (elapsed > 0.0)
        Simulate(kStepUseFixedTimeStep, reduce(elapsed));
    // Keeps Play from restarting, which would throw away the time just simulated.
    m_State.needRestart = false;
    Play(true);
    m_State.needRestart = needRestart;
    m_State.stopEmitting = stopEmitting;
    m_State.stopTime = stopTime;
}

// Tells whether a culled system would still have particles at time t, without simulating. For a
// length of 5, a lifetime of 2 and culling at time 10 with cycleTime 1, a system that does not
// loop is over once t passes 16. After a stop it is over once the lifetime has passed since
// stopTime. The lifetime is the curve's scalar.
bool ParticleSystem::WouldLive(double t) const
{
    const double lifetime = m_Modules->initial.startLifetime.scalar;
    if (!m_Settings.looping && t - m_State.cullTime + m_State.cycleTime > m_Settings.lengthInSec + lifetime)
        return false;
    if (m_State.stopEmitting && t - m_State.stopTime > lifetime)
        return false;
    return true;
}

bool ParticleSystem::IsAlive() const
{
    // While culled, the stored play state is frozen and can be out of date, so the clock decides
    // first. IsPlayingOrWouldLive and IsFinished make the same correction.
    if (m_State.culled && !WouldLive(ParticleSystemNow()))
        return false;
    return m_State.playState != kPlayStateStopped || m_Particles->count() != 0;
}

bool ParticleSystem::IsPlayingOrWouldLive() const
{
    if (m_State.culled)
        return WouldLive(ParticleSystemNow()) && m_State.playState == kPlayStatePlaying;
    return m_State.playState == kPlayStatePlaying;
}

bool ParticleSystem::IsFinished() const
{
    if (m_State.culled)
        return !WouldLive(ParticleSystemNow()) || m_State.playState == kPlayStateStopped;
    return m_State.playState == kPlayStateStopped;
}

// Searches depth first and returns at the first live system found. Sub-emitters are asked even
// when withChildren is false, because they need not be children of this transform. Null children
// are skipped.
bool ParticleSystem::IsAliveInHierarchy(Transform& transform, bool withChildren)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go != nullptr)
        if (ParticleSystem* system = go->QueryComponent<ParticleSystem>())
        {
            if (system->IsAlive())
                return true;
            ParticleSystemUpdateContext context;
            FillSubEmitters(*system, context);
            for (int32_t i = 0; i < context.subEmitterCount; ++i)
                if (context.subEmitters[i] != system && context.subEmitters[i]->IsAlive())
                    return true;
        }
    if (withChildren)
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            if (Transform* child = transform.GetChild(i); child != nullptr && IsAliveInHierarchy(*child, true))
                return true;
    return false;
}

void ParticleSystem::EndPlaybackIfFinished()
{
    // The test for the stopped state keeps EndPlayback, and with it the stop action, from running
    // again for a playback that has already ended.
    if (m_Particles->count() != 0 || !m_State.stopEmitting || m_State.playState == kPlayStateStopped)
        return;
    EndPlayback();
}

void ParticleSystem::EndPlayback()
{
    m_State.playState = kPlayStateStopped;
    if (m_Modules->lights.enabled)
        m_Modules->lights.RecycleUnusedLights();
    // The system leaves the list before its stop action runs, as that action may deactivate or
    // destroy the object. Sub-emitters and systems outside play mode never reach the action.
    GetParticleSystemManager().RemoveSystem(*this);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        if (ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>())
            renderer->SetRenderingEnabled(false);
    if (m_State.isSubEmitter || !IsWorldPlaying() || go == nullptr)
        return;
    if (m_Settings.stopAction == kStopActionDisable)
        go->SetActive(false);
    else if (m_Settings.stopAction == kStopActionDestroy)
        DestroyObjectDelayed(go, -100.0f);
}

// Descends through children that have a particle system themselves. A child without one ends that
// branch, so systems further below it keep their own setting.
void ParticleSystem::SetPlayOnAwakeRecursive(bool value)
{
    m_Settings.playOnAwake = value;
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* go = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr)
            system->SetPlayOnAwakeRecursive(value);
    }
}

void ParticleSystem::OnHierarchyChanged()
{
    SetPlayOnAwakeRecursive(m_Settings.playOnAwake);
}

// Upper estimate for the reservation in Play: continuous emission plus the densest group of
// bursts. With a lifetime of 5 and a rate of 10 the first part is 50. Bursts of 30, 20 and 40 at
// times 0, 1 and 6 give windows of 50, 60 and 40, so the result is 50 + 60 = 110.
int ParticleSystem::EstimateMaxParticles() const
{
    const float maxLifetime = m_Modules->initial.startLifetime.GetRange().second;
    const float rate = m_Modules->emission.rateOverTime.GetRange().second +
                       m_Modules->emission.rateOverDistance.GetRange().second;
    // Clamped in float first: a huge or NaN product must not reach the
    // integer conversion.
    float product = std::ceil(maxLifetime * rate);
    // NaN fails the comparison and becomes 0, as does a negative product.
    product = product >= 0.0f ? std::min(product, 50000.0f) : 0.0f;
    int64_t n = static_cast<int64_t>(product);
    const EmissionModule& emission = m_Modules->emission;
    const int bursts = std::clamp(static_cast<int>(emission.m_BurstCount), 0, EmissionModule::kMaxNumBursts);
    int64_t largest = 0;
    for (int i = 0; i < bursts; ++i)
    {
        int64_t sum = 0;
        // Sums the bursts whose particles can be alive together with those of burst i. The loop
        // ends at the first burst outside the window, so it relies on the bursts being sorted by
        // time.
        for (int j = i; j < bursts && emission.m_Bursts[j].time <= emission.m_Bursts[i].time + maxLifetime; ++j)
        {
            const float c = emission.m_Bursts[j].countCurve.scalar;
            sum += c > 0.0f ? static_cast<int64_t>(std::min(c, 50000.0f)) : 0;
        }
        largest = std::max(largest, sum);
    }
    // Added in 64 bits and capped before narrowing, so the sum can't overflow an int.
    return static_cast<int>(std::min<int64_t>(n + largest, 1 << 30));
}

namespace
{
// Tells whether a curve can be used in procedural mode. Constants always can; a curve must pass
// PolynomialCurve::Check, and a missing curve counts as fitting. The minimum curve is looked at
// only in the two-curve state.
bool IsConvertible(const MinMaxCurve& curve)
{
    const MinMaxCurveState state = curve.GetState();
    if (state == kMMCScalar || state == kMMCTwoConstants)
        return true;
    const auto fits = [](const OptimizableCurve* holder) {
        return holder == nullptr || PolynomialCurve::Check(holder->editorCurve) == 0;
    };
    return fits(curve.maxCurvePtr()) && (state != kMMCTwoCurves || fits(curve.minCurvePtr()));
}
} // namespace

// Decides whether the playback can be treated as procedural. One unsuitable setting is enough to
// refuse: a simulation space other than local, a stop action, emission over distance, one of the
// listed modules being enabled, or a curve that IsConvertible rejects. A new module or option that
// depends on earlier frames needs a test here too.
bool ParticleSystem::ComputeProcedural() const
{
    const ParticleSystemModules& m = *m_Modules;
    if (m_Settings.moveWithTransform != kSimulationSpaceLocal || m_Settings.stopAction != kStopActionNone ||
        m.emission.rateOverDistance.scalar != 0.0f)
        return false;
    if (m.externalForces.enabled || m.clampVelocity.enabled || m.rotationBySpeed.enabled || m.collision.enabled ||
        m.trigger.enabled || m.sub.enabled || m.noise.enabled || m.trail.enabled)
        return false;
    if (m.initial.enabled && m.initial.gravityModifier.GetState() != kMMCScalar)
        return false;
    if (m.shape.enabled && (m.shape.radius.mode != 0 || m.shape.arc.mode != 0))
        return false;
    if (m.rotation.enabled &&
        (!IsConvertible(m.rotation.curve) || (m.rotation.separateAxes && (!IsConvertible(m.rotation.x) || !IsConvertible(m.rotation.y)))))
        return false;
    if (m.velocity.enabled && (!IsConvertible(m.velocity.x) || !IsConvertible(m.velocity.y) || !IsConvertible(m.velocity.z)))
        return false;
    if (m.force.enabled &&
        (!IsConvertible(m.force.x) || !IsConvertible(m.force.y) || !IsConvertible(m.force.z) || m.force.randomizePerFrame))
        return false;
    return true;
}

// Call before reading or changing state that the update job uses. It waits for a pending job and
// then runs PostUpdate, so messages to scripts can be sent from inside this call. Pass true when
// the particle storage itself will be touched, so that the geometry jobs are waited for as well.
void ParticleSystem::SyncJobs(bool withGeometry)
{
    if (m_JobPending)
    {
        // Lowered before the wait, so a nested call made from a message handler does not wait for
        // the same job group again.
        m_JobPending = false;
        JobScheduler::WaitForJobGroup(m_UpdateJob);
    }
    const TimeManager* time = GetTimeManager();
    const float dt = time == nullptr ? 0.0f
                                     : (m_Settings.useUnscaledTime ? time->GetUnscaledDeltaTime() : time->GetDeltaTime());
    // A paused frame runs no post-update; the geometry jobs may still read
    // the storage that the caller is about to change, so they are waited
    // for all the same.
    if (dt != 0.0f)
        PostUpdate();
    if (withGeometry)
        GetParticleSystemManager().WaitForGeometry();
}

void ParticleSystem::PostUpdate()
{
    m_Modules->shape.ReleaseMeshData();
    ParticleSystemParticles& ps = *m_Particles;
    GameObject* self = GetGameObjectPtr();
    // Message handlers run script code, and immediate destruction from there would pull this
    // system away while the loops below still use it. The former restrictions are put back once
    // the messages are sent.
    const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
    if (m_Modules->collision.enabled && m_Modules->collision.collisionMessages && self != nullptr)
    {
        // One pair of messages per run of records with the same target.
        InstanceID previous = kInstanceIDNone;
        // Needed because the first record may itself hold kInstanceIDNone, which would look like a
        // repeat of the initial value. Targets 7, 7, 9, 7 give three pairs of messages, since only
        // neighbouring records are merged.
        bool first = true;
        for (size_t e = 0; e < ps.collisionEvents.size(); ++e)
        {
            const InstanceID id = ps.collisionEvents[e].messageTargetInstanceID;
            if (!first && id == previous)
                continue;
            first = false;
            // Stored before the lookup, so a run of records whose target no longer exists is
            // looked up once and then skipped.
            previous = id;
            auto* collider = ObjectCast<Dorod::Component>(FindObjectInRegistry(id));
            GameObject* other = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
            if (other == nullptr)
                continue;
            MessageData toSelf, toOther;
            toSelf.SetData(other, TypeOf<GameObject>());
            toOther.SetData(self, TypeOf<GameObject>());
            self->SendMessageAny(kOnParticleCollision, &toSelf);
            other->SendMessageAny(kOnParticleCollision, &toOther);
        }
    }
    if (m_Modules->trigger.enabled)
    {
        if (self != nullptr)
            self->SendMessageAny(kOnParticleTrigger, nullptr);
        // A script may have changed the ages.
        for (size_t i = 0; i < ps.count(); ++i)
            ps.agePercent[i] = std::min(ps.agePercent[i], kParticleMaxAgePercent);
    }
    SetExecutionRestrictions(restrictions);
    for (dynamic_array<int32_t>& list : ps.triggerLists)
        list.clear();
    // The game object is fetched again and not taken from self, since the messages above may have
    // changed what the system is attached to.
    if (GameObject* go = GetGameObjectPtr())
        if (ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>())
        {
            renderer->BoundsChanged();
            if (!m_State.culled && !renderer->IsVisibleInScene())
                CullIfInvisible();
            renderer->SetRenderingEnabled(true);
        }
    if (m_Modules->lights.enabled)
    {
        LightCullingCallbackArray& lights = GlobalCallbacks::Get().lightCulling;
        // The callback is static and shared by all systems, so it is registered only if no other
        // system has done so.
        if (!lights.IsRegistered(&ParticleSystemManager::AddParticleLights))
            lights.Register(&ParticleSystemManager::AddParticleLights);
    }
    if (IsFinished())
        SetTransformInterest(false);
}

// ---- Internal calls ---------------------------------------------------------------------

float ParticleSystem::GetStartSpeedForScripts()
{
    SyncJobs(true);
    return m_Modules->initial.startSpeed.scalar;
}

void ParticleSystem::SetStartSpeedForScripts(float value)
{
    SyncJobs(true);
    m_Modules->initial.startSpeed.SetScalar(value);
    // Takes the system off the procedural path until Play restarts it or AwakeAfterLoad clears the
    // flag.
    m_State.proceduralBlocked = true;
}

float ParticleSystem::GetStartSizeForScripts()
{
    SyncJobs(true);
    return m_Modules->initial.startSize.scalar;
}

void ParticleSystem::SetStartSizeForScripts(float value)
{
    SyncJobs(true);
    m_Modules->initial.startSize.SetScalar(value);
}

int32_t ParticleSystem::GetMaxParticlesForScripts()
{
    SyncJobs(true);
    return m_Modules->initial.maxNumParticles;
}

void ParticleSystem::SetParticlesForScripts(ParticleSystemParticleRecord* records, int32_t arrayLength, int32_t size)
{
    SyncJobs(true);
    const int32_t length = records != nullptr ? std::max(arrayLength, 0) : 0;
    // A negative or too large size means the whole array: with 10 records, sizes of -1 and 25 both
    // give 10, and 4 gives 4. A null array gives 0, which leaves no records to read.
    const int32_t count = (size < 0 || size > length) ? length : size;
    const ParticleRecordWriteResult result =
        ::SetParticles(*m_Particles, records, static_cast<size_t>(count), m_State.maxParticleSize);
    // These flags are only ever raised here, so a later write with plain records does not drop the
    // 3D layout that earlier ones asked for. Play clears them on a restart.
    m_State.force3DRotation = m_State.force3DRotation || result.force3DRotation;
    m_State.force3DSize = m_State.force3DSize || result.force3DSize;
    m_State.maxParticleSize = result.maxParticleSize;
    m_State.proceduralBlocked = true;
    UpdateBounds();
}

int32_t ParticleSystem::GetParticlesForScripts(ParticleSystemParticleRecord* records, int32_t arrayLength)
{
    SyncJobs(true);
    if (records == nullptr || arrayLength <= 0)
        return 0;
    // Copies no more than the array holds or the system has, whichever is less, and returns that
    // number.
    const size_t count = std::min(static_cast<size_t>(arrayLength), m_Particles->count());
    ::GetParticles(*m_Particles, records, count);
    return static_cast<int32_t>(count);
}

bool ParticleSystem::IsAliveForScripts(bool withChildren)
{
    SyncJobs(true);
    if (GetGameObjectPtr() == nullptr)
        return false;
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    return transform != nullptr && IsAliveInHierarchy(*transform, withChildren);
}

// The order and the names are the stored format, so moving or renaming an entry changes how
// existing data is read. The settings must be transferred first, because the emission check uses
// lengthInSec. The checks run on writing too, so values out of range are corrected in memory
// before later use.
template <class TransferFunction>
void ParticleSystem::TransferModules(TransferFunction& transfer)
{
    ParticleSystemModules& m = *m_Modules;
    // The modules in their stored order (the trail after the lights), each
    // followed by its validation where it has one.
    transfer.Transfer(m.initial, "InitialModule");
    m.initial.CheckConsistency();
    transfer.Transfer(m.shape, "ShapeModule");
    m.shape.CheckConsistency();
    transfer.Transfer(m.emission, "EmissionModule");
    m.emission.CheckConsistency(m_Settings.lengthInSec);
    transfer.Transfer(m.size, "SizeModule");
    transfer.Transfer(m.rotation, "RotationModule");
    transfer.Transfer(m.color, "ColorModule");
    transfer.Transfer(m.uv, "UVModule");
    m.uv.CheckConsistency();
    transfer.Transfer(m.velocity, "VelocityModule");
    transfer.Transfer(m.inheritVelocity, "InheritVelocityModule");
    m.inheritVelocity.CheckConsistency();
    transfer.Transfer(m.force, "ForceModule");
    transfer.Transfer(m.externalForces, "ExternalForcesModule");
    transfer.Transfer(m.clampVelocity, "ClampVelocityModule");
    m.clampVelocity.CheckConsistency();
    transfer.Transfer(m.noise, "NoiseModule");
    m.noise.CheckConsistency();
    transfer.Transfer(m.sizeBySpeed, "SizeBySpeedModule");
    m.sizeBySpeed.CheckConsistency();
    transfer.Transfer(m.rotationBySpeed, "RotationBySpeedModule");
    m.rotationBySpeed.CheckConsistency();
    transfer.Transfer(m.colorBySpeed, "ColorBySpeedModule");
    m.colorBySpeed.CheckConsistency();
    transfer.Transfer(m.collision, "CollisionModule");
    m.collision.CheckConsistency();
    transfer.Transfer(m.trigger, "TriggerModule");
    m.trigger.CheckConsistency();
    transfer.Transfer(m.sub, "SubModule");
    transfer.Transfer(m.lights, "LightsModule");
    m.lights.CheckConsistency();
    transfer.Transfer(m.trail, "TrailModule");
    m.trail.CheckConsistency();
    transfer.Transfer(m.customData, "CustomDataModule");
    m.customData.CheckConsistency();
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    // JSON input carries the settings and modules alone, so the base class fields are left out for
    // it.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    transfer.SetVersion(5);
    // Taken before the settings are read, so the comparison at the end can tell whether the load
    // changed the scaling mode.
    const int32_t scalingModeBefore = m_Settings.scalingMode;
    m_Settings.Transfer(transfer);
    m_Settings.CheckConsistency();
    TransferModules(transfer);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Data of version 1 kept the share of the emitter's velocity in the
        // initial module.
        if (transfer.IsVersionAtMost(1) && m_Modules->initial.legacyInheritVelocity > 0.0f)
        {
            // The old share becomes a constant curve in its own module, which is enabled because
            // data of that version had no such module to switch on. A share of 0 leaves it as it
            // is.
            m_Modules->inheritVelocity.enabled = true;
            m_Modules->inheritVelocity.m_Curve.Reset(kMMCScalar, m_Modules->initial.legacyInheritVelocity);
        }
    }
    if constexpr (TransferFunction::IsReading())
    {
        m_StateChanged = true;
        m_ScalingModeChanged = m_Settings.scalingMode != scalingModeBefore;
    }
}

namespace
{
// Presents a system as a plain nested value, so that its data can be written inline under a field
// name. It holds a reference, so it must not outlive the system.
struct ParticleSystemField
{
    ParticleSystem& system;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        system.Transfer(transfer);
    }
};
} // namespace

template <class TransferFunction>
void ParticleSystem::TransferAsField(TransferFunction& transfer, const char* name)
{
    ParticleSystemField field{*this};
    transfer.Transfer(field, name);
}

DOROD_IMPLEMENT_SERIALIZE(ParticleSystem)
// Data builders give a system's main settings and modules in JSON.
template void ParticleSystem::Transfer(JSONObjectReader& transfer);
// The template bodies live in this source file, so each transfer type that other code uses with
// TransferAsField needs its instantiation here, or linking fails.
template void ParticleSystem::TransferAsField(StreamedBinaryWriter& transfer, const char* name);
template void ParticleSystem::TransferAsField(StreamedBinaryReader& transfer, const char* name);
template void ParticleSystem::TransferAsField(TypeTreeGenerator& transfer, const char* name);
template void ParticleSystem::TransferAsField(SafeBinaryReader& transfer, const char* name);
template void ParticleSystem::TransferAsField(PPtrRemapper& transfer, const char* name);

void RegisterClass_ParticleSystem()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleSystem>(198, "ParticleSystem", "", false, true);
    // The hooks must be set before RegisterEngineClass receives the description; they connect the
    // message handlers, property binding and manager to the class's startup and shutdown.
    desc.initializeClass = &ParticleSystem::InitializeClass;
    desc.cleanupClass = &ParticleSystem::CleanupClass;
    RegisterEngineClass(desc);
}
