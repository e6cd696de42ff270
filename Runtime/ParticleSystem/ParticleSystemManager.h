// The list of particle systems that are updated every frame and the
// generator of new seeds. Main thread.
#pragma once

#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Rand.h"

#include <atomic>

class BaseRenderer;
class CullResults;
class JobBatchDispatcher;
class Matrix4x4f;
class ParticleSystem;
struct CameraCullingParameters;
struct LightCullingInput;
struct LightCullingOutput;

// One system of a root's update order: its parent (whose update it waits
// for; null for the root) and its depth below the root. An entry whose
// system is null was replaced by a deeper appearance of the same system.
struct ParticleSystemUpdateOrderEntry
{
    ParticleSystem* system;
    ParticleSystem* parent;
    int32_t depth;
};

class ParticleSystemManager
{
public:
    ParticleSystemManager();
    ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // ---- The frame (main thread)
    // The step before the LateUpdate scripts: prepares every listed system
    // and schedules one update job per system, a sub-emitter's after its
    // parent's, in batches of at most 100 jobs; jobs of systems with world
    // collisions or triggers are waited for before it returns.
    void BeginFrame();
    // The step after the LateUpdate scripts: completes every job and ends
    // the playbacks that finished (stop actions applied).
    void EndFrame();
    // Completes every listed system's job (without waiting for geometry).
    void SyncAll();
    // Waits until the geometry jobs of the last camera pass no longer read
    // any particle storage.
    void WaitForGeometry();
    // Schedules the entries of one root's order; jobs that must finish
    // within the step go to waitList.
    void ScheduleUpdates(const dynamic_array<ParticleSystemUpdateOrderEntry>& order,
                         dynamic_array<ParticleSystem*>& waitList, JobBatchDispatcher& dispatcher, double now);
    // Emitter transforms: every listed system at the frame start, and again
    // before rendering (the simulation keeps its matrix until the next
    // frame then).
    void SyncTransforms();
    void SyncLateTransforms();
    // The collider-force records of the jobs go to their physics modules.
    void ReturnPhysicsQueries();
    float GetDeltaTime() const { return m_DeltaTime; }
    float GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }

    // The batch preparation of renderer type 8 (a GlobalCallbacks entry):
    // geometry jobs for the visible particle renderers of one camera pass.
    static void PrepareRendererBatches(BaseRenderer* const* renderers, int count, const CameraCullingParameters& culling,
                                       const Matrix4x4f& worldToCamera);
    // The light-culling entry (GlobalCallbacks::lightCulling) through which
    // the particle lights of the visible systems join a camera's lights;
    // registered by the post-update of the first system with the lights
    // module enabled, removed at clean-up.
    static void AddParticleLights(const LightCullingInput& input, CullResults& results, LightCullingOutput& output,
                                  int32_t& lightCount, int32_t lightType);
    // Geometry batches scheduled and not yet completed; the completion of
    // a batch counts it down.
    void GeometryBatchScheduled(uint32_t fence);
    void GeometryBatchCompleted();

    // Appends system (nothing when listed) and records its index.
    void AddSystem(ParticleSystem& system);
    // Moves the last system into the freed slot (nothing when unlisted).
    void RemoveSystem(ParticleSystem& system);
    size_t GetSystemCount() const { return m_Systems.size(); }
    ParticleSystem* GetSystem(size_t index) const { return m_Systems[index]; }
    // Clears every listed system's sub-emitter mark, then marks the
    // sub-emitters of the listed systems (and, through unlisted ones, theirs)
    // as sub-emitters that emit only on request. Appends the listed systems
    // left unmarked, in list order, to roots.
    void MarkSubEmitters(dynamic_array<ParticleSystem*>& roots);
    // The update order of root: the root, then depth first its sub-emitters,
    // each after its parent; a system met again deeper down moves there. A
    // system already on the current path is not followed again.
    static void CollectUpdateOrder(ParticleSystem& root, dynamic_array<ParticleSystemUpdateOrderEntry>& order);

    // Spreads this frame's world raycasts over the listed systems with world
    // collisions: high quality queries every particle; medium and low share
    // budget (the current quality level's particleRaycastBudget without an
    // argument), low only every fifth frame.
    void AssignRaycastBudgets();
    void AssignRaycastBudgets(int32_t budget);

    // One step of the seed generator.
    uint32_t NextRandom() { return m_Random.Get(); }
    void SetSeed(uint32_t seed) { m_Random.SetSeed(seed); }
    // The generator's words from a clock reading in seconds: x = seconds,
    // each further word the previous one × 1812433253 + 1.
    void SeedFromClock(uint32_t seconds);

private:
    dynamic_array<ParticleSystem*> m_Systems;
    uint32_t m_GeometryFence = 0;
    std::atomic<uint32_t> m_GeometryBatchesInFlight{0};
    Rand m_Random;
    float m_DeltaTime = 0.0f;
    float m_UnscaledDeltaTime = 0.0f;
};

// The module's start-up and clean-up: the player-loop steps, the batch
// preparation of type 8 and the scene-load update. Main thread.
void InitializeParticleSystemManager();
void CleanupParticleSystemManager();

class ModuleLifecycleCallbacks;
// The module object behind GetParticleSystemModule: created by the engine's
// module start-up, freed at its clean-up.
void RegisterParticlesModule(ModuleLifecycleCallbacks& callbacks);
void CreateParticlesModule();
void DestroyParticlesModule();

// The clock the manager's generator is seeded from, in seconds: the wall
// clock by default (null restores it). Setting it reseeds the manager, so
// that a player on a stepped clock draws the same seeds in every run.
typedef uint32_t (*ParticleSeedClock)();
void SetParticleSeedClock(ParticleSeedClock clock);

// The particle systems' handles in the transform change dispatch (the frame
// start's and the late refresh's channels, each for position, rotation and
// scale) and in the hierarchy-change dispatch: -1 until the class start-up
// registers them and again after its clean-up.
struct ParticleTransformHandles
{
    int32_t frameStart;
    int32_t late;
    int32_t hierarchy;
};
const ParticleTransformHandles& GetParticleTransformHandles();

// The one manager of the process.
ParticleSystemManager& GetParticleSystemManager();
