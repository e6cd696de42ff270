// The simulation step of a particle system: time division, cycle, emission,
// the module chain, the emitter transform state, bounds and the two ways of
// running time forward quickly (warm-up and procedural batches).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Curves/ModuleToSimulationMatrix.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemInternal.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Modules/Physics2D/IPhysics2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

namespace
{
// One pointer serves every particle system in the process. It stays null until SetModuleOrderHook
// installs a function, and a null value turns reporting off.
ParticleSystem::ModuleOrderHook s_ModuleOrderHook = nullptr;

// Place 1 is the shape's loop advance, 2 the initial module, and 3 to 11 the nine entries of the
// table in UpdateModules. The pass over newborn particles reports regularStep as false and a dt of
// 0, because its times differ per particle.
inline void ReportPlace(int place, bool regularStep, float dt)
{
    if (s_ModuleOrderHook != nullptr)
        s_ModuleOrderHook(place, regularStep, dt);
}

// Custom space is neither world nor local. A test written as !IsWorld therefore covers local and
// custom together, while IsLocal excludes custom; the two are not each other's opposite, so don't
// swap one for the other.
inline bool IsWorld(const ParticleSystemMainSettings& settings)
{
    return settings.moveWithTransform == kSimulationSpaceWorld;
}

inline bool IsLocal(const ParticleSystemMainSettings& settings)
{
    return settings.moveWithTransform == kSimulationSpaceLocal;
}

// The largest per-step count a step asks for: beyond it a request is a
// hostile value and is cut to what the storage could ever hold.
constexpr uint64_t kMaxRequest = uint64_t(1) << 31;
} // namespace

// Without a time manager the clock stands at 0 instead of failing.
double ParticleSystemNow()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Outside play, or without a time manager, the step is 0.02 s, so code that divides time by it
// still gets a positive value that doesn't depend on the project's settings.
float ParticleSystemFixedStep()
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr || !IsWorldPlaying())
        return 0.02f;
    return time->GetFixedDeltaTime();
}

// One array holds the three kinds of sub-emitter back to back, and each kind is described by a
// start and a count. With 2 birth, 1 collision and 3 death entries, collision starts at 2 and
// death at 3. This relies on GetSubEmitters writing the entries grouped in that order.
void FillSubEmitters(ParticleSystem& system, ParticleSystemUpdateContext& context)
{
    context.system = &system;
    SubModule::Counts counts;
    // The array's size is passed as the limit, so a long sub-emitter list can't write past the
    // context.
    context.subEmitterCount = system.GetModules().sub.GetSubEmitters(
        &system, context.subEmitters, context.subEmitterProperties,
        static_cast<int32_t>(std::size(context.subEmitters)), counts);
    context.birthStart = 0;
    context.birthCount = counts.birth;
    context.collisionStart = counts.birth;
    context.collisionCount = counts.collision;
    context.deathStart = counts.birth + counts.collision;
    context.deathCount = counts.death;
}

namespace
{
// The kill functions call back through a plain function pointer, so the context travels as a void
// pointer. SimulateParticles and InitializeNewParticles set that pointer and use the hook within
// the same call, which keeps the context alive long enough.
void OnParticleDeath(void* user, const ParticleSystemParticles& ps, size_t index)
{
    EmitDeathSubEmitters(*static_cast<const ParticleSystemUpdateContext*>(user), ps, index);
}
} // namespace

// The new hook replaces the earlier one for all systems; passing null switches the reports off.
void ParticleSystem::SetModuleOrderHook(ModuleOrderHook hook)
{
    s_ModuleOrderHook = hook;
}

// The settings are built in a local copy and assigned whole. A system that has lost its renderer
// thus falls back to the defaults and doesn't keep the values of the old one.
void ParticleSystem::RefreshRenderSettings()
{
    // Read on the main thread: the update job only sees this copy.
    ParticleSystemRenderSettings settings;
    if (GameObject* go = GetGameObjectPtr())
        if (ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>())
        {
            const ParticleRendererSettings& s = renderer->GetSettings();
            settings.renderMode = s.renderMode;
            settings.velocityScale = s.velocityScale;
            settings.lengthScale = s.lengthScale;
            settings.pivot = s.pivot;
            // The noise arrays that the vertex streams read.
            renderer->BuildVertexLayout();
            // EnsureAttributes reads these two flags, and only while the noise module is enabled,
            // to decide which noise arrays the particle buffer needs.
            settings.usesNoiseSumStream = renderer->RequestsNoiseSum();
            settings.usesNoiseValueStream = renderer->RequestsNoiseValue();
        }
    m_RenderSettings = settings;
}

bool ParticleSystem::UsesTrails() const
{
    return m_Modules->trail.enabled;
}

// Chooses between two schedules for UpdateSizes. When true, sizes are refreshed at birth and after
// each sub-step, because a module reads them in between; when false, one pass after StepLoop is
// enough. A new module that reads sizes inside a step has to be added here, or it will see those
// of the previous update.
bool ParticleSystem::SizesNeededWithinSteps() const
{
    const ParticleSystemModules& m = *m_Modules;
    // With a drag of zero, multiplying it by the size changes nothing, so the per-step refresh is
    // spared.
    if (m.clampVelocity.enabled && m.clampVelocity.drag.scalar != 0.0f && m.clampVelocity.multiplyDragByParticleSize)
        return true;
    if (m.collision.enabled || m.trigger.enabled)
        return true;
    if (m.lights.enabled && m.lights.sizeAffectsRange)
        return true;
    if (m.trail.enabled && m.trail.sizeAffectsLifetime)
        return true;
    // One entry with the bit of value 2 set in its properties is enough to ask for the refresh.
    if (m.sub.enabled)
        for (const SubEmitterData& entry : m.sub.subEmitters)
            if ((entry.properties & 2) != 0)
                return true;
    return false;
}

// ---- Update -----------------------------------------------------------------------------

void ParticleSystem::UpdateJob(float deltaTime, float unscaledDeltaTime)
{
    // Builds a context on the stack that holds the sub-emitter ranges. What PrepareUpdate gathers
    // for collision, triggers and wind goes into the context given to it, so a prepared update has
    // to use the overload that takes that context.
    ParticleSystemUpdateContext context;
    FillSubEmitters(*this, context);
    UpdateJob(context, deltaTime, unscaledDeltaTime);
}

// Picks the clock only: the simulation speed is applied later, in UpdateStep, and scaling here as
// well would count it twice. Flags of 0 mean neither the fixed step nor procedural recording.
void ParticleSystem::UpdateJob(ParticleSystemUpdateContext& context, float deltaTime, float unscaledDeltaTime)
{
    UpdateStep(context, 0, m_RaycastBudget, m_Settings.useUnscaledTime ? unscaledDeltaTime : deltaTime);
}

// Collects what the step needs from other objects: renderer settings, rigid body, meshes, the
// template light and wind zones. It has to finish before UpdateStep runs with the same context,
// and the meshes it prepares for sub-emitters are let go by ReleaseSubEmitterMeshes.
void ParticleSystem::PrepareUpdate(ParticleSystemUpdateContext& context)
{
    RefreshRenderSettings();
    UpdateRigidbodyVelocity();
    context.system = this;
    m_Modules->shape.PrepareMeshSource(m_ShapeMeshUser);
    // The matrix handed over is the one left by UpdateTransformState, so the transform state has
    // to be current before this point.
    if (m_Modules->collision.enabled)
        m_Modules->collision.PrepareUpdate(context, IsWorld(m_Settings), m_State.simulationWorldToLocal);
    if (m_Modules->trigger.enabled)
        m_Modules->trigger.PrepareUpdate(context);
    if (m_Modules->lights.enabled)
        m_Modules->lights.RefreshTemplateLight();
    if (m_Modules->externalForces.enabled)
    {
        ExternalForcesModule::PrepareUpdate(context);
        ExternalForcesModule::GatherWindZones(context);
    }
    if (m_Modules->sub.enabled)
    {
        FillSubEmitters(*this, context);
        // This update emits into its sub-emitters with their shapes; one
        // whose own job runs already holds its mesh.
        for (int32_t i = 0; i < context.subEmitterCount; ++i)
        {
            ParticleSystem* sub = context.subEmitters[i];
            // This system is skipped because its own mesh source was prepared above, even if it
            // lists itself as a sub-emitter.
            if (sub != nullptr && sub != this && !sub->m_JobPending)
            {
                // The parent's step writes new particles straight into the sub-emitter's buffer,
                // so the arrays those writes need must exist before the step starts.
                sub->EnsureAttributes();
                sub->m_Modules->shape.PrepareMeshSource(sub->m_ShapeMeshUser);
            }
        }
    }
}

// The counterpart of the sub-emitter loop in PrepareUpdate. It needs the same context and the same
// test: if the two conditions drift apart, meshes are released that weren't prepared here, or
// prepared ones stay held.
void ParticleSystem::ReleaseSubEmitterMeshes(const ParticleSystemUpdateContext& context)
{
    // A sub-emitter with a job of its own lets go after that job.
    for (int32_t i = 0; i < context.subEmitterCount; ++i)
    {
        ParticleSystem* sub = context.subEmitters[i];
        if (sub != nullptr && sub != this && !sub->m_JobPending)
            sub->m_Modules->shape.ReleaseMeshData();
    }
}

// Splits t into equal parts that don't exceed the maximum particle time step. For t = 0.1 and a
// maximum of 0.03, ceil(3.33) gives 4 parts of 0.025. A maximum of zero or less turns the division
// off. With the fixed step t isn't looked at, and StepLoop carries over what doesn't fill a whole
// step.
float ParticleSystem::GetStepLength(bool useFixed, bool unscaled, float t)
{
    (void)unscaled; // the time manager has one fixed step for both clocks
    if (useFixed)
        return ParticleSystemFixedStep();
    const TimeManager* time = GetTimeManager();
    const float m = time != nullptr ? time->GetMaximumParticleTimestep() : 0.03f;
    if (m > 0.0f && t > m)
        return t / std::ceil(t / m);
    return t;
}

// Runs one update in an order later parts depend on: the emitter velocity first, since emission
// reads it; then the attribute arrays, since every later write needs them; then emission over
// distance, the sub-steps, and last the bounds and trail vertex count, which read the final
// positions.
void ParticleSystem::UpdateStep(ParticleSystemUpdateContext& context, uint32_t flags, uint64_t budget, float dt)
{
    ParticleSystemParticles& ps = *m_Particles;
    ParticleSystemRuntimeState& st = m_State;
    // Birth sub-emitters emit from each parent particle, so each particle keeps its own
    // accumulator. At most two are requested, however many birth entries exist.
    if (m_Modules->sub.enabled && context.birthCount > 0)
        ps.SetUsesEmitAccumulators(std::min(context.birthCount, 2));
    // Rounds the ray budget up to a multiple of four: 5 becomes 8, 8 stays 8 and 0 stays 0.
    st.raycastBudget = (budget + 3) / 4 * 4;
    const Vector3f position = st.simulationLocalToWorld.GetPosition();
    if (st.firstUpdate)
    {
        // Taking the present position as the previous one makes the first movement zero; otherwise
        // the distance from a stale position would appear as a burst of emitter speed.
        st.previousEmitterPosition = position;
        // The delay is drawn only for a system at the very start. One whose cycle time was already
        // moved on, as ComputeWarmup does, must not wait again.
        if (st.cycleTime == 0.0f && st.cullTime == 0.0)
            st.startDelayRemaining = m_Settings.startDelay.Evaluate(0.0f, ParticleRandomFactor(m_Settings.randomSeed, 0));
        st.firstUpdate = false;
    }
    // For a tiny dt, or while not playing, the last emitter velocity is kept, which also avoids
    // dividing by a value near zero.
    if (dt > 0.0001f && st.playState == kPlayStatePlaying)
    {
        Vector3f moved = position - st.previousEmitterPosition;
        // With a rigid body, the body's own velocity is used and only the movement relative to the
        // body comes from positions. If the emitter moved 0.3 and the body 0.2 in 0.1 s, and the
        // body reports 2.5, the result is 1 + 2.5 = 3.5.
        if (st.rigidbodyValid)
            st.emitterVelocity =
                (moved - (st.rigidbodyPosition - st.rigidbodyPreviousPosition)) / dt + st.rigidbodyVelocity;
        else
            st.emitterVelocity = moved / dt;
    }
    // Cleared once per update and not per sub-step, so the events of all sub-steps of one update
    // stay together.
    ps.collisionEvents.clear();
    EnsureAttributes();

    // A negative simulation speed counts as zero, so time doesn't run backwards. dt arrives
    // unscaled by the speed, which is why the emitter velocity above is in units per second of the
    // chosen clock.
    const float t = std::max(m_Settings.simulationSpeed, 0.0f) * dt;
    const float step = GetStepLength((flags & kStepUseFixedTimeStep) != 0, m_Settings.useUnscaledTime, t);
    // A step this small, or a time that is infinite or not a number, leaves particles and bounds
    // as they are; StepLoop needs a positive step to make progress.
    if (step >= 0.00001f && std::isfinite(t))
    {
        if (st.playState == kPlayStatePlaying)
        {
            // Holds the time not yet simulated and survives between updates. With a fixed step of
            // 0.02 and t = 0.05, two steps run and about 0.01 waits for the next update.
            st.accumulatedTime += t;
            const EmissionModule& emission = m_Modules->emission;
            // Emission over distance runs once for the whole update, ahead of the sub-steps,
            // because the emitter velocity is known only per update.
            if (!st.stopEmitting && emission.enabled && emission.rateOverDistance.scalar > 0.0f)
            {
                const float length = m_Settings.lengthInSec;
                float c = st.cycleTime + st.accumulatedTime;
                // Estimates where the cycle will stand when the backlog is used up. At cycle time
                // 4.9 with 0.2 pending and a duration of 5, a looping system gets 0.1 and any
                // other gets 5.
                c = m_Settings.looping ? std::fmod(c, length) : std::min(c, length);
                const uint64_t n = emission.EmitOverDistance(st.emission, st.emitterVelocity, c, t, length);
                // Passing n twice makes the whole batch spread over t; none of it is treated as a
                // burst born at the end.
                EmitParticles(context, n, n, c, t, 0.0f);
            }
            StepLoop(context, flags, step);
            // Batches become particles only after the last step, since each batch's age is
            // measured against the final procedural clock.
            if ((flags & kStepProcedural) != 0)
                MaterializeProceduralBatches();
        }
        // Outside the playing test, so a paused system still gets bounds that match its current
        // settings.
        UpdateBounds();
        if (m_Modules->trail.enabled && ps.hasTrailHistory)
        {
            // A trail with history counts two vertices for each point and four more for itself:
            // three points give 10, and a particle without points adds none. The second loop bound
            // covers a history array shorter than the particle count.
            uint64_t vertices = 0;
            for (size_t i = 0; i < ps.count() && i < ps.trailHistory.count.size(); ++i)
                if (ps.trailHistory.count[i] != 0)
                    vertices += 2 * ps.trailHistory.count[i] + 4;
            ps.trailVertexCount = vertices;
        }
    }
}

// Each round picks a step, moves the cycle, simulates the particles already there and then emits.
// Emission comes after simulation because newborns are advanced by their own share of the step in
// InitializeNewParticles; the other order would move them twice.
void ParticleSystem::StepLoop(ParticleSystemUpdateContext& context, uint32_t flags, float step)
{
    ParticleSystemRuntimeState& st = m_State;
    const bool procedural = (flags & kStepProcedural) != 0;
    const float baseStep = step;
    const float length = m_Settings.lengthInSec;
    // The cycle stands still while a start delay remains, so this stays 0 through the whole delay,
    // however many updates it takes. Once the cycle has moved, the delay is no longer consumed.
    const float entryCycle = st.cycleTime;
    float a = st.accumulatedTime;
    while (a >= step)
    {
        // A long backlog is worked off in coarser steps, cut to the duration. With a base step of
        // 0.02 and a duration of 5, a backlog of 8 s runs in steps of 0.2 down to 5 s and then
        // returns to 0.02. One of 12 s keeps steps of 1 s down to 5 s, because the middle branch
        // replaces only steps of 0.2 or less.
        if (a > 10.0f && step <= 1.0f)
            step = std::min(length, 1.0f);
        else if (a > 5.0f && a <= 10.0f && step <= 0.2f)
            step = std::min(length, 0.2f);
        else if (a <= 5.0f)
            step = baseStep;
        // The step may just have changed, so the loop condition is tested again before any state
        // moves.
        if (a < step)
            break;

        // EmitOverTime receives the span from this value to the new cycle time. After a wrap the
        // new time is the smaller of the two.
        const float previous = st.cycleTime;
        if (st.startDelayRemaining == 0.0f)
        {
            st.cycleTime += step;
            if (m_Settings.looping)
            {
                // Reaching the duration exactly doesn't wrap. With a duration of 5, 4.98 plus 0.04
                // becomes 0.02 and counts one more loop.
                if (st.cycleTime > length)
                {
                    st.cycleTime = std::fmod(st.cycleTime, length);
                    ++st.loopCount;
                }
            }
            else
                st.cycleTime = std::min(st.cycleTime, length);
        }
        // A system that doesn't loop stops emitting at the end of its duration, while its living
        // particles go on being simulated by the rounds that follow.
        if (!m_Settings.looping && st.cycleTime >= length && !st.stopEmitting)
            StopEmitting(true);

        // In procedural mode no particle is touched here: the clock alone advances, and recorded
        // batches later derive their age from it.
        if (procedural)
            st.proceduralClock += step;
        else
            SimulateParticles(context, 0, nullptr, step);

        if (!st.stopEmitting)
        {
            // e is the part of the step in which emission may happen. ConsumeDelay takes both
            // values by reference, and a step that leaves e at zero emits nothing.
            float e = step;
            if (entryCycle == 0.0f)
                ConsumeDelay(st.startDelayRemaining, e);
            if (e > 0.0f && m_Modules->emission.enabled)
            {
                uint64_t rateCount = 0;
                // n is the full number to emit, and rateCount goes on as the spread count: the
                // leading particles that are spaced over the step.
                const uint64_t n = m_Modules->emission.EmitOverTime(st.emission, rateCount, previous, st.cycleTime, length);
                // The last argument of EmitParticles is the number of whole steps still to come
                // after this one. With a = 0.1 and steps of 0.025 it is 3, and newborns are placed
                // back along the emitter's path by that much, because the emitter's matrix already
                // describes the end of the update.
                if (procedural)
                    RecordProceduralBatch(rateCount, n, st.cycleTime, e);
                else
                    EmitParticles(context, rateCount, n, st.cycleTime, e, std::max(a / step - 1.0f, 0.0f));
            }
        }
        const float rest = st.accumulatedTime - step;
        if (!(rest < st.accumulatedTime))
        {
            // A backlog so large that a step no longer lowers it in float
            // would never end: it is dropped.
            st.accumulatedTime = 0.0f;
            break;
        }
        st.accumulatedTime = rest;
        a = rest;
        // The wind zones' spherical test reads the bounds: they follow every
        // step that has more to come.
        if (m_Modules->externalForces.enabled && !procedural && a >= step)
            UpdateBounds();
    }
    // No module read the sizes between steps, so one pass over the whole buffer replaces a pass
    // per step.
    if (!SizesNeededWithinSteps())
        UpdateSizes(0, m_Particles->count());
}

// Advances the particles from index from to the end by one uniform step. The regular step passes
// 0; the catch-up for sub-emitter requests passes the first newborn, so older particles aren't
// simulated twice. newbornCount, when given, is updated as particles die. Modules run before
// ageing, since they set the velocities and PostStep works on the survivors.
void ParticleSystem::SimulateParticles(ParticleSystemUpdateContext& context, size_t from, size_t* newbornCount, float dt)
{
    UpdateModules(context, from, m_Particles->count(), nullptr, dt, true);
    ParticleDeathHook hook;
    if (context.deathCount > 0)
        hook = ParticleDeathHook{&OnParticleDeath, &context};
    AgeAndKillParticles(*m_Particles, from, dt, m_Modules->trail.enabled && !m_Modules->trail.dieWithParticles,
                        newbornCount, &hook);
    PostStep(context, from, dt);
}

// Serves two callers. A regular step passes no dt array and one uniformDt; the birth pass passes
// each particle's elapsed time, a uniformDt of 0 and regularStep false. The module order is part
// of the result, because later modules work on the velocities earlier ones wrote.
void ParticleSystem::UpdateModules(ParticleSystemUpdateContext& context, size_t from, size_t to, const float* dt,
                                   float uniformDt, bool regularStep)
{
    ParticleSystemModules& m = *m_Modules;
    // Each place runs its module's update.
    if (regularStep && m.shape.enabled)
    {
        // Runs before the test for an empty range, so the shape's loops keep advancing while no
        // particle is alive. The birth pass skips it; otherwise emission would advance the shape a
        // second time within one step.
        m_Modules->shape.AdvanceLoops(uniformDt, m_State.cycleTime / m_Settings.lengthInSec);
        ReportPlace(1, regularStep, uniformDt);
    }
    if (from >= to)
        return;
    ReportPlace(2, regularStep, uniformDt);
    m.initial.Update(m_Settings, m_State.cycleTime, m_State.simulationWorldToLocal, *m_Particles, from, to, dt, uniformDt,
                     m.rotation.enabled || m.rotationBySpeed.enabled);
    // A position in this table, the case of the switch below and the reported place minus 3 are
    // the same number. Inserting or moving a module means changing the table and the cases
    // together, and it shifts the places seen by the hook.
    const bool enabled[9] = {m.rotation.enabled,       m.velocity.enabled, m.noise.enabled,
                             m.inheritVelocity.enabled, m.force.enabled,    m.externalForces.enabled,
                             m.clampVelocity.enabled,   m.rotationBySpeed.enabled, m.customData.enabled};
    const ParticleSimulationSpace space = GetSimulationSpace();
    const float threshold = m.initial.randomizeRotationDirection;
    ParticleSystemParticles& ps = *m_Particles;
    for (int i = 0; i < 9; ++i)
        if (enabled[i])
        {
            switch (i)
            {
            case 0:
                m.rotation.Update(ps, from, to, threshold);
                break;
            case 1:
                m.velocity.Update(space, ps, from, to);
                break;
            case 2: {
                NoiseUpdateInput in;
                in.dt = uniformDt;
                in.steps = dt;
                in.fullUpdate = regularStep;
                in.systemTime = m_State.cycleTime;
                in.lengthInSec = m_Settings.lengthInSec;
                in.randomSeed = m_Settings.randomSeed;
                m.noise.Update(ps, from, to, in);
                break;
            }
            case 3:
                // While a sub-emitter request is being initialised, emitterVelocity temporarily
                // holds the parent particle's velocity, so this module inherits from the parent.
                m.inheritVelocity.Update(IsWorld(m_Settings), m_State.emitterVelocity, ps, from, to);
                break;
            case 4:
                m.force.Update(space, ps, from, to, dt, uniformDt);
                break;
            case 5:
                m.externalForces.Update(context, ps, from, to, dt, uniformDt, IsWorld(m_Settings),
                                        m_State.simulationWorldToLocal, m_State.boundsMin, m_State.boundsMax);
                break;
            case 6:
                m.clampVelocity.Update(space, ps, from, to, dt, uniformDt);
                break;
            case 7:
                m.rotationBySpeed.Update(ps, from, to, threshold);
                break;
            case 8:
                m.customData.Update(ps, from, to);
                break;
            default:
                break;
            }
            ReportPlace(3 + i, regularStep, uniformDt);
        }
}

// A snapshot of the matrices left by UpdateTransformState, to be taken again after they change.
// Custom space reports systemInWorld as false, like local space.
ParticleSimulationSpace ParticleSystem::GetSimulationSpace() const
{
    ParticleSimulationSpace space;
    space.systemInWorld = IsWorld(m_Settings);
    space.localToWorld = m_State.simulationLocalToWorld;
    space.worldToLocal = m_State.simulationWorldToLocal;
    space.particleScale = m_State.emitterScale;
    return space;
}

// Sizes come first because the modules after them may read them. Most calls cover the particles
// from index from onwards; the lights are the exception and are handed the whole system.
void ParticleSystem::PostStep(ParticleSystemUpdateContext& context, size_t from, float dt)
{
    ParticleSystemParticles& ps = *m_Particles;
    if (SizesNeededWithinSteps())
        UpdateSizes(from, ps.count());
    if (m_Modules->sub.enabled && context.birthCount > 0)
        UpdateSubEmittersBirth(context, ps, from, ps.count(), nullptr, dt);
    if (m_Modules->collision.enabled)
        m_Modules->collision.Update(context, ps, from, dt);
    if (m_Modules->trigger.enabled)
        m_Modules->trigger.Update(context, ps, from, dt);
    if (m_Modules->lights.enabled)
        m_Modules->lights.UpdateLights(*this, ps);
    // The world-space flag is set only when the trail is in world space and the particles aren't.
    // In a world-space system the positions already match, and converting them would apply the
    // matrix wrongly.
    if (m_Modules->trail.enabled)
        m_Modules->trail.Update(ps, from, dt, m_Modules->trail.worldSpace && !IsWorld(m_Settings),
                                m_State.simulationLocalToWorld, GetInstanceID());
    if (!m_Modules->trail.enabled && ps.hasTrailHistory)
        for (size_t i = 0; i < ps.trailHistory.count.size(); ++i)
            ps.trailHistory.count[i] = 0;
}

// The order matters: size over lifetime, then size by speed, then noise. Each later module is told
// whether one ahead of it was enabled, so disabling a module also changes the flags passed on.
void ParticleSystem::UpdateSizes(size_t from, size_t to)
{
    const ParticleSystemModules& m = *m_Modules;
    ParticleSystemParticles& ps = *m_Particles;
    if (m.size.enabled)
        m.size.Update(ps, from, to);
    if (m.sizeBySpeed.enabled)
        m.sizeBySpeed.Update(ps, from, to, m.size.enabled);
    if (m.noise.enabled)
        m.noise.UpdateSize(ps, m.size.enabled || m.sizeBySpeed.enabled, from, to);
}

// Grows the storage before adding, so AddParticles finds room. New particles start at a fresh
// group of four, which can leave a gap after the old ones; callers therefore have to finish with
// CompactAfterAdd, even if nothing was granted.
size_t ParticleSystem::AddParticlesChecked(size_t requested, size_t& granted, size_t& oldCount)
{
    ParticleSystemParticles& ps = *m_Particles;
    const size_t limit = static_cast<size_t>(std::max(0, m_Modules->initial.maxNumParticles));
    granted = std::min<size_t>(requested, kMaxRequest);
    const size_t old = ps.count();
    // Cuts the request to the room left: with 990 alive, a limit of 1000 and 50 requested, 10 are
    // wanted. The comparison comes first because the unsigned subtraction would wrap if the limit
    // had been lowered below the current count.
    const size_t wanted = old < limit ? std::min(granted, limit - old) : 0;
    // Old and new particles are rounded to groups of four separately, then the sum to 32. For 5
    // old and 10 new, 8 + 12 = 20 becomes 32.
    const size_t needed = RoundUpParticleCount(RoundUpParticleCount(old, 4) + RoundUpParticleCount(wanted, 4), 32);
    if (wanted > 0 && needed > ps.capacity() && !ReserveCapacity(needed))
    {
        // When storage can't grow, nothing is granted, but the old count and write index are still
        // filled in, so the caller's compaction works on defined values.
        granted = 0;
        oldCount = old;
        return RoundUpParticleCount(old, 4);
    }
    return AddParticles(ps, limit, granted, oldCount);
}

// Reserves room, initialises what was granted and closes the gap. granted is passed by reference
// and lowered when newborns die at once, so compaction gets the number still alive.
void ParticleSystem::EmitParticles(ParticleSystemUpdateContext& context, uint64_t spreadCount, uint64_t count,
                                   float cycleTime, float step, float offset)
{
    if (count == 0)
        return;
    size_t granted = 0, oldCount = 0;
    const size_t writeIndex = AddParticlesChecked(static_cast<size_t>(std::min(count, kMaxRequest)), granted, oldCount);
    if (granted > 0)
    {
        // In local space the emitter's frame is already the particles' frame, hence identity.
        // World and custom space use emitterMatrix, which for custom space leads into the custom
        // transform's coordinates.
        const Matrix4x4f frame = IsLocal(m_Settings) ? Matrix4x4f::identity : m_State.emitterMatrix;
        // Only in world space does a moving emitter leave its particles behind, so only there are
        // newborns shifted back along its path.
        const Vector3f back = IsWorld(m_Settings) ? m_State.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
        InitializeNewParticles(context, writeIndex, back, frame, cycleTime / m_Settings.lengthInSec, step, offset,
                               spreadCount, granted);
    }
    CompactAfterAdd(*m_Particles, writeIndex, oldCount, granted);
}

// The steps build on each other: start values, a position and direction from the shape, start
// speed, one module pass, then movement and ageing by each particle's own elapsed time. Particles
// whose lifetime is already over are removed last, and newborns is lowered to match.
void ParticleSystem::InitializeNewParticles(ParticleSystemUpdateContext& context, size_t first, const Vector3f& back,
                                            const Matrix4x4f& frame, float normalizedTime, float step, float offset,
                                            uint64_t spreadCount, size_t& newborns)
{
    ParticleSystemParticles& ps = *m_Particles;
    m_Modules->initial.InitializeNewParticles(ps, frame, first, normalizedTime);
    // The held mesh is tried first, and the general Emit runs only if that call reports it did
    // nothing for this shape.
    if (m_Modules->shape.enabled &&
        !m_Modules->shape.EmitOnHeldMesh(ps, first, frame, m_State.shapeScale, true))
        // The burst spread divides by the particles of this call, not by the
        // buffer's spare lanes past them.
        m_Modules->shape.Emit(ps, first, frame, m_State.shapeScale, newborns, m_State.emission.interval,
                              m_State.emission.accumulator, true);
    // Has to follow the shape: until here the velocity is a direction, and this call turns it into
    // a speed.
    ApplyStartSpeed(first, m_State.emitterVelocity, normalizedTime);
    const size_t end = ps.count();
    if (m_Modules->lights.enabled)
        m_Modules->lights.FlagNewParticles(ps, first, end - first);
    const float A = m_State.emission.interval;
    const float B = m_State.emission.accumulator;
    dynamic_array<float> elapsed(kMemParticles);
    elapsed.resize_uninitialized(end - first);
    for (size_t i = first; i < end; ++i)
    {
        const size_t j = i - first;
        // f is the share of the step each particle has already lived. With an interval of 0.25 and
        // an accumulator of 0.4, the first three get 0.1, 0.35 and 0.6; for a step of 0.02 that is
        // 0.002, 0.007 and 0.012 s. Those past spreadCount get 0 and are born at the end of the
        // step.
        const float f = j < spreadCount ? std::clamp(A * (B + static_cast<float>(j)), 0.0f, 1.0f) : 0.0f;
        elapsed[j] = step * f;
    }
    UpdateModules(context, first, end, elapsed.data(), 0.0f, false);
    for (size_t i = first; i < end; ++i)
    {
        const float d = elapsed[i - first];
        // Recovers the share from the elapsed time; a step of zero gives 0 instead of a division
        // by zero.
        const float f = step != 0.0f ? d / step : 0.0f;
        // Age is kept in percent of the lifetime: 0.5 s at an inverse lifetime of 0.5 adds 25.
        ps.agePercent[i] += d * 100.0f * ps.invStartLifetime[i];
        // Time between the particle's birth and the end of the update. With a step of 0.02, an
        // offset of 3 and f = 0.5 it is 0.07 s, so an emitter moving at 10 puts the particle 0.7
        // back. The particle's own motion is added for d only, as later steps still simulate it.
        const float backScale = step * (offset + f);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float b = axis == 0 ? back.x : (axis == 1 ? back.y : back.z);
            ps.position[axis][i] =
                ps.position[axis][i] - b * backScale + (ps.velocity[axis][i] + ps.animatedVelocity[axis][i]) * d;
        }
        if (ps.hasAngularVelocity)
        {
            // The z angle is the one a flat particle turns by; x and y are touched only when the
            // 3D rotation arrays are in use.
            ps.rotation[2][i] += ps.angularVelocity[2][i] * d;
            if (ps.has3DRotation)
            {
                ps.rotation[0][i] += ps.angularVelocity[0][i] * d;
                ps.rotation[1][i] += ps.angularVelocity[1][i] * d;
            }
        }
    }
    if (SizesNeededWithinSteps())
        UpdateSizes(first, end);
    // Each parent has lived a different time, so the elapsed array is passed and the uniform dt is
    // 0.
    if (m_Modules->sub.enabled && context.birthCount > 0)
        UpdateSubEmittersBirth(context, ps, first, end, elapsed.data(), 0.0f);
    ParticleDeathHook hook;
    if (context.deathCount > 0)
        hook = ParticleDeathHook{&OnParticleDeath, &context};
    // A newborn can outlive its lifetime within its first step; it dies here, and the death
    // sub-emitters still run for it.
    KillDeadParticles(ps, first, false, &newborns, &hook);
}

// Computes direction times start speed plus a share of the emitter's velocity. A direction of (0,
// 0, 1), speed 5, emitter velocity (2, 0, 0) and share 0.5 give (1, 0, 5). Calling it twice on the
// same particles would scale them twice.
void ParticleSystem::ApplyStartSpeed(size_t first, const Vector3f& emitterVelocity, float normalizedTime)
{
    ParticleSystemParticles& ps = *m_Particles;
    const size_t end = ps.count();
    const float times[4] = {normalizedTime, normalizedTime, normalizedTime, normalizedTime};
    const InheritVelocityModule& inherit = m_Modules->inheritVelocity;
    const bool inheritInitial = inherit.enabled && IsWorld(m_Settings) && inherit.m_Mode == 0;
    const MinMaxCurveState inheritState = inherit.m_Curve.GetState();
    // A constant share can be settled here, once. For curves the share changes with age, so the
    // emitter's velocity at birth is stored instead and left to the inherit velocity module.
    const bool inheritConstant = inheritState == kMMCScalar || inheritState == kMMCTwoConstants;
    for (size_t q = first; q < end; q += 4)
    {
        // The last group may hold fewer than four particles. Evaluate4 still computes four values,
        // but only the lanes in range read seeds or write results.
        const size_t lanes = std::min<size_t>(4, end - q);
        float randoms[4] = {0, 0, 0, 0};
        float speed[4];
        // The random value depends on the particle's seed and a constant.
        // MaterializeProceduralBatches uses the same constant, so both paths give a particle the
        // same start speed; change them together.
        for (size_t i = 0; i < lanes; ++i)
            randoms[i] = ParticleRandomFactor(ps.randomSeed[q + i], 0x96AA4DE3U);
        m_Modules->initial.startSpeed.Evaluate4(times, randoms, speed);
        float share[4] = {0, 0, 0, 0};
        if (inheritInitial && inheritConstant)
        {
            // A different constant keeps the inherited share from following the start speed's
            // random value.
            for (size_t i = 0; i < lanes; ++i)
                randoms[i] = ParticleRandomFactor(ps.randomSeed[q + i], 3401255U);
            inherit.m_Curve.Evaluate4(times, randoms, share);
        }
        for (size_t i = 0; i < lanes; ++i)
        {
            const size_t p = q + i;
            ps.velocity[0][p] = ps.velocity[0][p] * speed[i] + emitterVelocity.x * share[i];
            ps.velocity[1][p] = ps.velocity[1][p] * speed[i] + emitterVelocity.y * share[i];
            ps.velocity[2][p] = ps.velocity[2][p] * speed[i] + emitterVelocity.z * share[i];
            if (inheritInitial && !inheritConstant && ps.hasBirthEmitterVelocity)
            {
                ps.birthEmitterVelocity[0][p] = emitterVelocity.x;
                ps.birthEmitterVelocity[1][p] = emitterVelocity.y;
                ps.birthEmitterVelocity[2][p] = emitterVelocity.z;
            }
        }
    }
}

// Turns on the optional arrays that the enabled modules and the renderer need, and has to run
// before particles are written. Most are only ever switched on here; 3D size, 3D rotation and the
// trail history flag are also switched off once nothing asks for them.
void ParticleSystem::EnsureAttributes()
{
    ParticleSystemParticles& ps = *m_Particles;
    const ParticleSystemModules& m = *m_Modules;
    const ParticleSystemRenderSettings render = GetRenderSettings();
    if (render.renderMode == 4)
        ps.SetUsesRotationAxis();
    // A separate-axes setting counts only while its module is enabled. Aligning to the shape's
    // direction needs all three angles as well.
    const bool rotation3D = (m.initial.enabled && m.initial.rotation3D) || (m.shape.enabled && m.shape.alignToDirection) ||
                            (m.rotation.enabled && m.rotation.separateAxes) ||
                            (m.rotationBySpeed.enabled && m.rotationBySpeed.separateAxes);
    if (rotation3D)
        ps.SetUses3DRotation(true);
    if (m.rotation.enabled || m.rotationBySpeed.enabled)
        ps.SetUsesAngularVelocity();
    const bool size3D = (m.initial.enabled && m.initial.size3D) || (m.size.enabled && m.size.separateAxes) ||
                        (m.sizeBySpeed.enabled && m.sizeBySpeed.separateAxes);
    if (size3D)
        ps.SetUses3DSize(true);
    if (m.size.enabled || m.sizeBySpeed.enabled)
        ps.SetUsesCurrentSize();
    // Mirrors the curve test in ApplyStartSpeed, which writes the birth velocity only if this
    // array exists. If the two tests differ, that velocity is silently not recorded.
    const MinMaxCurveState inheritState = m.inheritVelocity.m_Curve.GetState();
    if (m.inheritVelocity.enabled && m.inheritVelocity.m_Mode == 0 &&
        (inheritState == kMMCCurve || inheritState == kMMCTwoCurves))
        ps.SetUsesBirthEmitterVelocity();
    if (m.noise.enabled)
    {
        if (render.usesNoiseSumStream)
            ps.SetUsesNoiseSum();
        if (render.usesNoiseValueStream)
            ps.SetUsesNoiseImpulse();
        // Noise that changes the size needs the impulse kept for UpdateSizes and a current size to
        // write to, even if neither size module is enabled.
        if (m.noise.sizeAmount.scalar > 0.0f)
        {
            ps.SetUsesNoiseImpulse();
            ps.SetUsesCurrentSize();
        }
    }
    if (m.trail.enabled)
        ps.SetUsesTrailHistory();
    else
        ps.hasTrailHistory = false;
    if (m.lights.enabled)
        ps.SetUsesLightBits();
    if (m.customData.enabled)
        for (int stream = 0; stream < 2; ++stream)
            if (m.customData.mode[stream] != 0)
                ps.SetUsesCustomData(stream);
    // The force flags keep the 3D arrays alive although no module asks for them; without that test
    // the per-axis values would be dropped at the next update.
    if (!size3D && !m_State.force3DSize && ps.has3DSize)
        ps.SetUses3DSize(false);
    if (!rotation3D && !m_State.force3DRotation && ps.has3DRotation)
        ps.SetUses3DRotation(false);
}

// Runs on the sub-emitter and creates the particles a parent particle asked for, given in world
// space. A request older than the start lifetime is dropped, as its particles would be dead
// already; the negated comparison also drops an elapsed time that is not a number.
void ParticleSystem::EmitFromSubEmitterRequest(const SubEmitterRequest& request)
{
    if (request.count == 0 || !(request.elapsed < m_Modules->initial.startLifetime.scalar))
        return;
    // The look frame along the parent's velocity.
    Vector3f z = request.velocity;
    const float speed = std::sqrt(Dot(z, z));
    Matrix4x4f frame = Matrix4x4f::identity;
    if (speed >= 0.00001f)
    {
        z = z / speed;
        // The helper axis switches to x when the velocity is nearly vertical, since its cross
        // product with a parallel axis would be almost zero. For a velocity along z this gives x =
        // (1, 0, 0) and y = (0, 1, 0), so the frame isn't rotated.
        const Vector3f up = std::fabs(z.y) < 0.99f ? Vector3f(0.0f, 1.0f, 0.0f) : Vector3f(1.0f, 0.0f, 0.0f);
        Vector3f x = Cross(up, z);
        x = x / std::sqrt(Dot(x, x));
        const Vector3f y = Cross(z, x);
        frame.SetPositionAndBasis(request.position, x, y, z);
    }
    else
        frame.SetTranslate(request.position);
    Vector3f velocity = request.velocity;
    // Local and custom systems both need the conversion. The velocity goes through MultiplyVector3
    // so that the matrix's translation doesn't affect it.
    if (!IsWorld(m_Settings))
    {
        frame = m_State.simulationWorldToLocal * frame;
        velocity = m_State.simulationWorldToLocal.MultiplyVector3(velocity);
    }
    // The catch-up step is chosen once from the whole elapsed time. At 7 s it becomes 0.2, which
    // takes about 35 rounds instead of 350 at 0.02.
    float w = GetStepLength(true, m_Settings.useUnscaledTime, request.elapsed);
    if (request.elapsed > 10.0f && w <= 1.0f)
        w = std::min(m_Settings.lengthInSec, 1.0f);
    else if (request.elapsed > 5.0f && w <= 0.2f)
        w = std::min(m_Settings.lengthInSec, 0.2f);
    // The catch-up of particles emitted for a parent drives no sub-emitters
    // of its own: they could lead back into the buffer the parent's update
    // is walking.
    ParticleSystemUpdateContext context;
    context.system = this;
    size_t granted = 0, oldCount = 0;
    const size_t writeIndex = AddParticlesChecked(static_cast<size_t>(std::min(request.count, kMaxRequest)), granted, oldCount);
    if (granted > 0)
    {
        // InitializeNewParticles reads its spacing and emitter velocity from the shared state, so
        // the parent's values are put there for that one call. All three must be restored
        // afterwards, or the system's own emission would continue from the parent's accumulator.
        const ParticleSystemEmissionState saved = m_State.emission;
        m_State.emission.interval = request.interval;
        m_State.emission.accumulator = request.accumulator;
        const Vector3f savedVelocity = m_State.emitterVelocity;
        m_State.emitterVelocity = velocity;
        InitializeNewParticles(context, writeIndex, velocity, frame, request.normalizedTime, request.step, 0.0f,
                               request.spreadCount, granted);
        m_State.emitterVelocity = savedVelocity;
        m_State.emission.interval = saved.interval;
        m_State.emission.accumulator = saved.accumulator;
        float elapsed = request.elapsed;
        // Stops early once the newborns have died. The remainder shorter than w isn't simulated:
        // 0.05 s at 0.02 runs two steps.
        if (w > 0.0001f)
            while (elapsed >= w && m_Particles->count() > writeIndex && granted > 0)
            {
                // Starting at writeIndex leaves the older particles to the system's own update,
                // and granted follows the newborns that die here, for the compaction below.
                SimulateParticles(context, writeIndex, &granted, w);
                elapsed -= w;
            }
    }
    CompactAfterAdd(*m_Particles, writeIndex, oldCount, granted);
}

// ---- Emitter transform, rigid-body velocity and bounds --------------------------------

void ParticleSystem::UpdateTransformState(Transform& transformIn, bool keepSimulationMatrix)
{
    // Derives the matrices and scales the other steps read. emitterMatrix places new particles,
    // the simulation pair converts between particle space and world space, and shapeScale carries
    // any scale that isn't in the matrix. It has to run before PrepareUpdate and UpdateStep for
    // them to see the current transform.
    ParticleSystemRuntimeState& st = m_State;
    Transform* transform = &transformIn;
    int32_t scaling = m_Settings.scalingMode;
    // Emission from a mesh renderer follows that renderer's transform (a
    // skinned one's rendering transform), as in Hierarchy mode.
    const ShapeModule& shape = m_Modules->shape;
    if (shape.enabled && (shape.type == kShapeMeshRenderer || shape.type == kShapeSkinnedMeshRenderer))
    {
        const InstanceID id = shape.type == kShapeMeshRenderer ? shape.m_MeshRenderer : shape.m_SkinnedMeshRenderer;
        if (Renderer* renderer = ObjectCast<Renderer>(FindObjectInRegistry(id)))
        {
            Transform* source = shape.type == kShapeSkinnedMeshRenderer
                                    ? renderer->GetTransformForRendering()
                                    : (renderer->GetGameObjectPtr() != nullptr
                                           ? renderer->GetGameObject().QueryComponent<Transform>()
                                           : nullptr);
            if (source != nullptr)
            {
                transform = source;
                scaling = kScalingModeHierarchy;
            }
        }
    }
    switch (scaling)
    {
    // The full matrix already contains the scale of all parents, so the shape scale must be 1 or
    // it would be applied twice.
    case kScalingModeHierarchy:
        st.currentLocalToWorld = transform->GetLocalToWorldMatrix();
        st.emitterScale = transform->GetLossyScale();
        st.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        break;
    case kScalingModeLocal: {
        const Vector3f s = transform->GetLocalScale();
        st.emitterScale = s;
        st.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        // Starts from a matrix without scale and puts the object's own local scale on its first
        // three columns, so scales of the parents are left out. A local x scale of 2 doubles the
        // first column and leaves the translation alone.
        Matrix4x4f m = transform->GetLocalToWorldMatrixNoScale();
        const float sc[3] = {s.x, s.y, s.z};
        for (int c = 0; c < 3; ++c)
        {
            Vector4f column = m.GetColumn(c);
            column.x *= sc[c];
            column.y *= sc[c];
            column.z *= sc[c];
            column.w *= sc[c];
            m.SetColumn(c, column);
        }
        st.currentLocalToWorld = m;
        break;
    }
    default:
        // In the remaining mode the scale reaches only the shape: the matrix has none, so particle
        // sizes and speeds aren't scaled by it.
        st.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        st.currentLocalToWorld = transform->GetLocalToWorldMatrixNoScale();
        st.shapeScale = transform->GetLossyScale();
        break;
    }
    st.emitterMatrix = st.currentLocalToWorld;
    if (m_Settings.moveWithTransform == kSimulationSpaceCustom)
    {
        // If the custom transform can't be found, identity stays in place and the particles are
        // simulated in world coordinates.
        Matrix4x4f custom = Matrix4x4f::identity;
        if (Transform* t = ObjectCast<Transform>(FindObjectInRegistry(m_Settings.moveWithCustomTransform)))
            custom = t->GetLocalToWorldMatrix();
        Matrix4x4f inverse;
        InvertMatrix4x4_Full(custom, inverse);
        // Has to be computed before the next line replaces currentLocalToWorld. With the emitter
        // at x = 5 and an unrotated, unscaled custom transform at x = 2, the emitter sits at 3 in
        // custom space.
        st.emitterMatrix = inverse * st.currentLocalToWorld;
        st.currentLocalToWorld = custom;
    }
    QuaternionToMatrix(transform->GetLocalRotation(), st.emitterRotation);
    // When the caller keeps the simulation matrix, only the emitter's values move. The inverse is
    // recomputed either way, so the pair stays matched.
    if (!keepSimulationMatrix)
        st.simulationLocalToWorld = st.currentLocalToWorld;
    InvertMatrix4x4_Full(st.simulationLocalToWorld, st.simulationWorldToLocal);
}

// Finds the nearest Rigidbody2D on this object or its parents and records its velocity and
// movement. The valid flag is cleared first, so every way out without a usable body makes
// UpdateStep fall back to the transform's movement.
void ParticleSystem::UpdateRigidbodyVelocity()
{
    ParticleSystemRuntimeState& st = m_State;
    const bool wasValid = st.rigidbodyValid;
    st.rigidbodyValid = false;
    if (!IsWorldPlaying() || !m_Settings.useRigidbodyForVelocity || GetGameObjectPtr() == nullptr)
        return;
    // No 3D body is found while the 3D physics module answers none; then a
    // Rigidbody2D in the parents.
    IPhysics2D* physics2D = GetPhysicsManager2D();
    // A function-local static: the type is looked up on the first call that gets here, and the
    // result is kept for all systems.
    static const TypeRecord* s_Rigidbody2DType = FindTypeByName("Rigidbody2D");
    if (physics2D != nullptr && s_Rigidbody2DType != nullptr)
    {
        for (Transform* t = GetGameObject().QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
        {
            GameObject* go = t->GetGameObjectPtr();
            Dorod::Component* body = go != nullptr ? go->QueryComponentByType(s_Rigidbody2DType) : nullptr;
            if (body == nullptr)
                continue;
            const Rigidbody2D& rigidbody = *reinterpret_cast<const Rigidbody2D*>(body);
            // A kinematic body ends the search with the flag still false; bodies further up aren't
            // considered.
            if (physics2D->IsRigidbodyKinematic(rigidbody))
                break;
            st.rigidbodyVelocity = physics2D->GetRigidbodyVelocity(rigidbody);
            const Vector3f p = t->GetLocalToWorldMatrix().GetPosition();
            // For a body that wasn't valid last time the stored position may be old or unset, so
            // the present one is used and the body's movement is zero for this update.
            st.rigidbodyPreviousPosition = (st.firstUpdate || !wasValid) ? p : st.rigidbodyPosition;
            st.rigidbodyPosition = p;
            st.rigidbodyValid = true;
            break;
        }
    }
    const InheritVelocityModule& inherit = m_Modules->inheritVelocity;
    if (inherit.enabled && inherit.m_Mode == 0)
        m_Particles->SetUsesBirthEmitterVelocity();
}

// Leaves a box in simulation space; GetWorldBounds converts it. Living particles are measured,
// while a procedural system that isn't blocked gets an estimate from its curves, since its
// particles may not exist yet. Both results then grow by a margin for the particle size.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemRuntimeState& st = m_State;
    ParticleSystemParticles& ps = *m_Particles;
    const ParticleSystemModules& m = *m_Modules;
    const ParticleSystemRenderSettings render = GetRenderSettings();
    Vector3f lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    const size_t n = ps.count();
    if (!st.isProcedural || st.proceduralBlocked)
    {
        if (n == 0)
        {
            // An empty system gets a tiny box at the emitter, which is the world position in world
            // space and the origin otherwise. Returning here also means the code below may read
            // element 0.
            const Vector3f centre = IsWorld(m_Settings) ? st.simulationLocalToWorld.GetPosition() : Vector3f(0, 0, 0);
            const Vector3f e(0.00001f, 0.00001f, 0.00001f);
            st.boundsMin = centre - e;
            st.boundsMax = centre + e;
            return;
        }
        float lows[3], highs[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float* p = ps.position[axis].data();
            float l = p[0], h = p[0];
            for (size_t i = 1; i < n; ++i)
            {
                l = std::min(l, p[i]);
                h = std::max(h, p[i]);
            }
            lows[axis] = l;
            highs[axis] = h;
        }
        lo = Vector3f(lows[0], lows[1], lows[2]);
        hi = Vector3f(highs[0], highs[1], highs[2]);
        if (render.renderMode == 1)
            for (size_t i = 0; i < n; ++i)
            {
                const Vector3f p(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
                const Vector3f v(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                                 ps.velocity[2][i] + ps.animatedVelocity[2][i]);
                const float sq = Dot(v, v);
                // The stretched end lies behind the particle. With a speed of 4, velocity scale
                // 0.1, start size 0.5 and length scale 2, the factor is 0.1 + 0.25 = 0.35, so the
                // tail is 1.4 back. The test on sq avoids dividing by a zero speed.
                float scale = render.velocityScale;
                if (sq > 1e-30f)
                    scale += ps.startSize[0][i] * render.lengthScale / std::sqrt(sq);
                const Vector3f tail = p - v * scale;
                lo = Min(lo, tail);
                hi = Max(hi, tail);
            }
        if (m.trail.enabled && ps.hasTrailHistory)
            for (size_t i = 0; i < n && i < ps.trailHistory.count.size(); ++i)
            {
                if (ps.trailHistory.count[i] == 0)
                    continue;
                const size_t ring = ps.trailHistory.ringSize;
                // Each particle owns a stretch of ringSize entries, and the start wraps within it:
                // particle 2 with a ring of 8 and a start of 11 reads 16 + 3 = 19. The max keeps a
                // ring of zero from causing a modulo by zero.
                const size_t index = i * ring + ps.trailHistory.start[i] % std::max<size_t>(ring, 1);
                if (index < ps.trailHistory.entries.size())
                {
                    const ParticleTrailHistoryEntry& entry = ps.trailHistory.entries[index];
                    lo = Min(lo, Vector3f(entry.x, entry.y, entry.z));
                    hi = Max(hi, Vector3f(entry.x, entry.y, entry.z));
                }
            }
    }
    else
    {
        // Without a shape the particles travel along z. Speeds from -1 to 5 and a longest lifetime
        // of 2 give z from -2 to 10; zero is kept inside because particles start there.
        const float maxLifetime = m.initial.startLifetime.GetRange().second;
        const auto speed = m.initial.startSpeed.GetRange();
        lo = Vector3f(0.0f, 0.0f, std::min(0.0f, speed.first * maxLifetime));
        hi = Vector3f(0.0f, 0.0f, std::max(0.0f, speed.second * maxLifetime));
        if (m.shape.enabled)
        {
            float travel[2] = {speed.first * maxLifetime, speed.second * maxLifetime};
            m.shape.EstimateBounds(lo, hi, st.shapeScale, travel);
        }
        // Distance fallen over the longest lifetime, half g times t squared: -10 for 2 s gives
        // -20. The positive part widens the top and the negative part the bottom, so the box
        // covers the whole path and not just its end.
        Vector3f g = m.initial.GetGravity() * (maxLifetime * maxLifetime * 0.5f * m.initial.gravityModifier.scalar);
        if (!IsWorld(m_Settings))
            g = st.simulationWorldToLocal.MultiplyVector3(g);
        hi = hi + Max(g, Vector3f(0, 0, 0));
        lo = lo + Min(g, Vector3f(0, 0, 0));
        // worldToLocal reaches the modules' boxes only for a module in world
        // space, whatever the system's space.
        Vector3f boxLo, boxHi;
        if (m.velocity.enabled)
        {
            m.velocity.GetDisplacementBounds(boxLo, boxHi, st.simulationWorldToLocal, maxLifetime);
            lo = lo + boxLo;
            hi = hi + boxHi;
        }
        if (m.force.enabled)
        {
            m.force.GetDisplacementBounds(boxLo, boxHi, st.simulationWorldToLocal, maxLifetime);
            lo = lo + boxLo;
            hi = hi + boxHi;
        }
        if (render.renderMode == 1)
        {
            const float maxSpeed = std::max(std::fabs(speed.first), std::fabs(speed.second));
            // The direction of travel isn't known in the estimate, so the stretch is added on all
            // sides.
            float grow = maxSpeed * render.velocityScale;
            if (maxSpeed > 0.000001f)
            {
                const float size = (m.initial.size3D ? m.initial.startSizeY : m.initial.startSize).GetRange().second;
                grow += std::fabs(render.lengthScale) * size;
            }
            lo = lo - Vector3f(grow, grow, grow);
            hi = hi + Vector3f(grow, grow, grow);
        }
    }
    float margin = m.initial.startSize.GetRange().second;
    if (m.initial.size3D)
        margin = std::max({margin, m.initial.startSizeY.GetRange().second, m.initial.startSizeZ.GetRange().second});
    // The margin starts from the largest start size and is scaled by the largest value of each
    // size curve: a start size of 2 with a curve reaching 1.5 gives 2 * 0.71 * 1.5 = 2.13. The
    // recorded maxParticleSize then acts as a lower limit.
    margin *= 0.71f;
    if (m.size.enabled)
    {
        float s = m.size.curve.GetRange().second;
        if (m.size.separateAxes)
            s = std::max({s, m.size.y.GetRange().second, m.size.z.GetRange().second});
        margin *= s;
    }
    if (m.sizeBySpeed.enabled)
        margin *= m.sizeBySpeed.curve.GetRange().second;
    margin = std::max(margin, st.maxParticleSize);
    if (m.lights.enabled)
        margin *= std::max(m.lights.rangeCurve.scalar, 1.0f);
    // Only world-space boxes need the emitter's scale here; the others get the simulation matrix's
    // scale in GetWorldBounds.
    if (IsWorld(m_Settings))
        margin *= std::max({st.emitterScale.x, st.emitterScale.y, st.emitterScale.z});
    if (GetGameObjectPtr() != nullptr && GetGameObject().QueryComponent<ParticleSystemRenderer>() != nullptr)
        margin += std::max({std::fabs(render.pivot.x), std::fabs(render.pivot.y), std::fabs(render.pivot.z)});
    st.boundsMin = lo - Vector3f(margin, margin, margin);
    st.boundsMax = hi + Vector3f(margin, margin, margin);
}

void ParticleSystem::GetWorldBounds(Vector3f& center, Vector3f& extents) const
{
    center = (m_State.boundsMin + m_State.boundsMax) * 0.5f;
    extents = (m_State.boundsMax - m_State.boundsMin) * 0.5f;
    if (!IsWorld(m_Settings))
    {
        // The turned box is enclosed in a new axis-aligned one, so the result can be larger than
        // the particles need but still contains the original box.
        const AABB box = TransformAABB(AABB(center, extents), m_State.simulationLocalToWorld);
        center = box.GetCenter();
        extents = box.GetExtent();
    }
}

// ---- Warm-up and procedural batches ---------------------------------------------------

float ParticleSystem::GetSubEmitterLifetimeChain(float base) const
{
    // The current path is carried so that a cycle in the sub-emitter lists
    // ends instead of recursing without bound.
    struct Walker
    {
        std::unordered_set<const ParticleSystem*> path;
        // Returns the longest sum of lifetimes down the sub-emitter tree, b included. A base of 5
        // with a sub-emitter of 2 that has one of 3 gives 10. A system without usable sub-emitters
        // returns 0, so callers have to take the maximum with their own lifetime.
        float Chain(const ParticleSystem& system, float b)
        {
            float result = 0.0f;
            path.insert(&system);
            for (const SubEmitterData& entry : system.GetModules().sub.subEmitters)
            {
                const ParticleSystem* sub = ObjectCast<ParticleSystem>(FindObjectInRegistry(entry.emitter));
                if (sub == nullptr || sub == &system || path.count(sub) != 0)
                    continue;
                const float c = b + sub->GetModules().initial.startLifetime.GetRange().second;
                result = std::max({result, c, Chain(*sub, c)});
            }
            // Removing the system on the way out lets it be reached again through another branch;
            // only a repeat on the same path is cut.
            path.erase(&system);
            return result;
        }
    } walker;
    return walker.Chain(*this, base);
}

// Finds how much of t really needs simulating. Particles born more than one lifetime before the
// end are dead, so that span is skipped and only its effect on cycle and emission is kept. For t =
// 20.1, a step of 0.25 and a lifetime of 5, the remainder is 0.1, the skipped span 15 and the
// warm-up 5.1.
bool ParticleSystem::ComputeWarmup(float& warmup, float t)
{
    const float step = ParticleSystemFixedStep();
    const float length = m_Settings.lengthInSec;
    float L = m_Modules->initial.startLifetime.GetRange().second;
    // A system that doesn't loop has no particle left by then; false tells the caller there is
    // nothing to warm up, and warmup isn't written.
    if (!m_Settings.looping && L + length < t)
        return false;
    if (m_Modules->sub.enabled)
        L = std::max(L, GetSubEmitterLifetimeChain(L));
    const float g = std::fmod(t, step);
    float h = t - L - g;
    float w = g + L;
    // Without prewarm nothing existed before time zero, so the span can't be negative or the
    // warm-up longer than t. With prewarm a negative h stays and is folded into the cycle below.
    if (!m_Settings.prewarm)
    {
        h = std::max(h, 0.0f);
        w = std::min(w, t);
    }
    // UpdateStep multiplies by the simulation speed, so it is divided out here: 5.1 s at speed 2
    // becomes 2.55. The floor avoids dividing by zero.
    w = w / std::max(m_Settings.simulationSpeed, 0.001f);
    float sign = 1.0f;
    // The skipped span ends at u; where it starts in the cycle (h >= 0) the
    // span is (0, h].
    float start = 0.0f;
    float u = h;
    if (h < 0.0f)
    {
        sign = -1.0f;
        const float before = h;
        // Moves a negative start forward by whole durations. With h = -3 and a duration of 5, h
        // becomes 2, u becomes 5, and the replay runs from 2 to 5.
        h = h + length * std::ceil(-h / length);
        u = std::fabs(before) + h;
        start = h;
    }
    m_State.cycleTime = std::fmod(h, length);
    // If adding a step no longer changes these floats, the values are too coarse to step through,
    // and the warm-up is given up with a message.
    if (!(u + step > u) || !(h + step > h))
    {
        LogString("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too "
                  "large value.",
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    // The replay counts emission on a local state and creates no particles; only its accumulator
    // is taken over, so the real emission goes on with the right phase.
    ParticleSystemEmissionState local;
    local.Clear(m_Settings.randomSeed);
    // An unreduced time counts the steps (the reduced one would wrap and never
    // reach u); the count functions get the times reduced to the cycle.
    const double steps = std::ceil((double(u) - double(start)) / double(step)) + 1.0;
    double time = start;
    const EmissionModule& emission = m_Modules->emission;
    for (double i = 0; i < steps && time + 0.0001 < u; ++i)
    {
        const float previous = std::fmod(static_cast<float>(time), length);
        time += step;
        const float current = std::fmod(static_cast<float>(time), length);
        if (emission.enabled)
        {
            emission.EmitOverDistance(local, Vector3f(0, 0, 0), current, step, length);
            uint64_t rate = 0;
            emission.EmitOverTime(local, rate, previous, current, length);
        }
    }
    // When the span began before zero the leftover fraction is mirrored: 0.3 becomes 0.7, plus the
    // small nudge.
    m_State.emission.accumulator = (sign > 0.0f ? local.accumulator : 1.0f - local.accumulator) + 0.0001f;
    warmup = w;
    return true;
}

// Stores a batch's timing in place of its particles. The particle limit applies to all batches
// together: with 90 recorded, a limit of 100 and 30 more requested, 10 are kept. The age starts at
// 0 and recordedAt notes the clock, so no later step has to touch the batch.
void ParticleSystem::RecordProceduralBatch(uint64_t rateCount, uint64_t count, float cycleTime, float step)
{
    uint64_t recorded = 0;
    for (const ParticleProceduralBatch& batch : m_State.proceduralBatches)
        recorded += batch.count;
    const uint64_t limit = static_cast<uint64_t>(std::max(0, m_Modules->initial.maxNumParticles));
    const uint64_t total = std::min(limit, recorded + std::min(count, kMaxRequest));
    if (total <= recorded)
        return;
    ParticleProceduralBatch batch;
    batch.cycleTime = cycleTime;
    batch.age = 0.0f;
    batch.phase = m_State.emission.accumulator;
    batch.spacing = m_State.emission.interval * step;
    batch.count = total - recorded;
    batch.rateCount = std::min(rateCount, batch.count);
    batch.recordedAt = m_State.proceduralClock;
    m_State.proceduralBatches.push_back(batch);
}

// Turns the recorded batches into particles at their final age, in closed form instead of step by
// step. It has to follow the last StepLoop round, and the shape must run before the start speeds
// because it supplies the directions.
void ParticleSystem::MaterializeProceduralBatches()
{
    ParticleSystemRuntimeState& st = m_State;
    if (st.proceduralBatches.empty())
        return;
    ParticleSystemParticles& ps = *m_Particles;
    InitialModule& initial = m_Modules->initial;
    Vector3f g = initial.GetGravity() * initial.gravityModifier.scalar;
    if (!IsWorld(m_Settings))
        g = st.simulationWorldToLocal.MultiplyVector3(g);
    const Matrix4x4f frame = IsLocal(m_Settings) ? Matrix4x4f::identity : st.emitterMatrix;
    const Vector3f back = IsWorld(m_Settings) ? st.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    const float length = m_Settings.lengthInSec;
    uint64_t requested = 0;
    for (const ParticleProceduralBatch& batch : st.proceduralBatches)
        requested += batch.count;
    size_t granted = 0, oldCount = 0;
    const size_t writeIndex = AddParticlesChecked(static_cast<size_t>(std::min(requested, kMaxRequest)), granted, oldCount);
    // Every batch from the initial module, each one's range remembered for
    // its start speeds; then the shape places them all.
    struct Range
    {
        size_t begin, end;
        float normalizedTime;
    };
    dynamic_array<Range> ranges(kMemParticles);
    size_t running = writeIndex;
    // Fewer particles may be granted than requested. Earlier batches fill the room first; the one
    // at the limit is shortened and those after it are dropped.
    const size_t limit = writeIndex + granted;
    for (const ParticleProceduralBatch& batch : st.proceduralBatches)
    {
        if (running >= limit)
            break;
        InitialModule::EmissionBatch record;
        record.emissionTime = batch.cycleTime;
        // A batch recorded at clock 1.0 and read at 3.5 is 2.5 s old.
        record.age = batch.age + static_cast<float>(st.proceduralClock - batch.recordedAt);
        record.indexOffset = batch.phase;
        record.spacing = batch.spacing;
        record.count = std::min<uint64_t>(batch.count, limit - running);
        record.spreadCount = std::min(batch.rateCount, record.count);
        const size_t begin = running;
        // Advances running by what it wrote, which is why the range is taken from begin to running
        // and not from the requested count.
        initial.EmitBatch(m_Settings, ps, frame, back, record, running);
        if (running > begin)
            ranges.push_back({begin, running, batch.cycleTime / length});
    }
    const size_t created = running - writeIndex;
    // Cuts the buffer to the particles actually written, so the shape and the later passes don't
    // reach uninitialised lanes.
    if (granted > 0)
        ps.SetSize(running);
    if (created > 0 && m_Modules->shape.enabled &&
        !m_Modules->shape.EmitOnHeldMesh(ps, writeIndex, frame, st.shapeScale, true))
        m_Modules->shape.Emit(ps, writeIndex, frame, st.shapeScale, created);
    const float gv[3] = {g.x, g.y, g.z};
    for (const Range& range : ranges)
    {
        const float t = range.normalizedTime;
        const float t4[4] = {t, t, t, t};
        for (size_t q = range.begin; q < range.end; q += 4)
        {
            const size_t lanes = std::min<size_t>(4, range.end - q);
            float r4[4] = {0, 0, 0, 0}, s4[4];
            for (size_t i = 0; i < lanes; ++i)
                r4[i] = ParticleRandomFactor(ps.randomSeed[q + i], 0x96AA4DE3U);
            initial.startSpeed.Evaluate4(t4, r4, s4);
            for (size_t i = 0; i < lanes; ++i)
            {
                const size_t p = q + i;
                // The batch gave each particle its age as a share of its
                // lifetime.
                const float a = ps.agePercent[p] * 0.01f / ps.invStartLifetime[p];
                const float speed = s4[i];
                for (int axis = 0; axis < 3; ++axis)
                {
                    // The velocity still holds a direction here, so the position has to be
                    // computed before the next line replaces it. For age 2, gravity -10 and speed
                    // 5 upwards, the particle moves -20 + 10 = -10 and ends with velocity -20 + 5
                    // = -15.
                    ps.position[axis][p] += gv[axis] * a * 0.5f * a + a * speed * ps.velocity[axis][p];
                    ps.velocity[axis][p] = gv[axis] * a + speed * ps.velocity[axis][p];
                }
            }
        }
    }
    // The motion modules in closed form over the particles just created.
    const ParticleSystemModules& m = *m_Modules;
    const ParticleSimulationSpace space = GetSimulationSpace();
    const size_t createdEnd = writeIndex + created;
    // These run after the start speed and gravity, because they add to the position and velocity
    // at the particle's final age.
    if (m.rotation.enabled)
        m.rotation.UpdateProcedural(ps, writeIndex, createdEnd, initial.randomizeRotationDirection);
    if (m.velocity.enabled)
        m.velocity.UpdateProcedural(space, ps, writeIndex, createdEnd);
    if (m.force.enabled)
        m.force.UpdateProcedural(space, ps, writeIndex, createdEnd);
    CompactAfterAdd(ps, writeIndex, oldCount, created);
    // Batches and clock are reset together: the times in recordedAt mean something only against
    // the same clock.
    st.proceduralBatches.clear();
    st.proceduralClock = 0.0;
    // No hook is passed, so particles that expired during the skipped time are removed without a
    // callback to the death sub-emitters.
    KillDeadParticles(ps, 0, false);
    // Sizes come last, over the whole buffer, because the pass at the end of StepLoop ran before
    // these particles existed.
    UpdateSizes(0, ps.count());
}
