// ParticleSystem (ClassID 198, final): one particle effect. It owns its main
// settings, its module set and its particle storage; the set and the storage
// are shared with the geometry jobs through the storage's reference count.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemMainSettings.h"
#include "Runtime/ParticleSystem/ParticleColliderForce.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

struct ParticleSystemModules;
class ParticleSystemParticles;
class Transform;
struct ParticleSystemUpdateContext;
struct ParticleWindRecord;
struct ParticleSystemParticleRecord;
struct ParticleSimulationSpace;

enum ParticleSystemStopAction : int32_t
{
    kStopActionNone = 0,
    kStopActionDisable = 1,
    kStopActionDestroy = 2,
};

enum ParticleSystemPlayState : int32_t
{
    kPlayStateStopped = 0,
    kPlayStatePlaying = 1,
    kPlayStatePaused = 2,
};

// Flags of a step: the fixed time step, and emission recorded instead of
// simulated (the particles are created in closed form afterwards).
enum ParticleSystemStepFlags : uint32_t
{
    kStepUseFixedTimeStep = 1,
    kStepProcedural = 2,
};

// The second flag of Simulate: begin a new playback first.
constexpr uint32_t kSimulateRestart = 2;

// Emission recorded in procedural mode; its particles are created after the
// steps.
struct ParticleProceduralBatch
{
    float cycleTime;
    float age;
    float phase;
    float spacing;
    uint64_t count;
    uint64_t rateCount;
    // The procedural clock at recording: the steps after it add to the age
    // when the batch is materialized (one subtraction instead of a pass over
    // every batch per step).
    double recordedAt;
};

// What a system's playback and simulation keep between frames.
struct ParticleSystemRuntimeState
{
    ParticleSystemRuntimeState();

    float accumulatedTime = 0.0f;
    float startDelayRemaining = 0.0f;
    int32_t playState = kPlayStateStopped;
    bool needRestart = true;
    bool stopEmitting = false;
    uint64_t raycastBudget = 0;
    // The first particle the next world-collision pass queries.
    size_t collisionWindowStart = 0;
    // Added to a parent particle's seed for the generators of the spawns it
    // drives.
    uint32_t subEmitterSeedOffset = 0;
    bool isSubEmitter = false;
    bool isProcedural = true;
    bool proceduralBlocked = false;
    bool force3DRotation = false;
    bool force3DSize = false;
    bool culled = false;
    bool firstUpdate = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    uint32_t loopCount = 0;
    Matrix4x4f simulationLocalToWorld;
    Matrix4x4f emitterMatrix;
    Matrix4x4f currentLocalToWorld;
    Matrix4x4f simulationWorldToLocal;
    Matrix3x3f emitterRotation;
    Vector3f previousEmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    bool rigidbodyValid = false;
    Vector3f rigidbodyPreviousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f rigidbodyPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f rigidbodyVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f boundsMin;
    Vector3f boundsMax;
    float maxParticleSize = 0.0f;
    float cycleTime = 0.0f;
    dynamic_array<ParticleProceduralBatch> proceduralBatches;
    double proceduralClock = 0.0;
    ParticleSystemEmissionState emission;
    // The forces the collision module's world collisions put on the bodies
    // they hit, written by the update job; the manager hands them to the
    // physics module after the job (ReturnPhysicsQueries).
    dynamic_array<ParticleColliderForce> physicsQueries;
    // A refused reservation is logged once per system.
    bool reservationFailureLogged = false;
};

// The renderer settings the simulation and the bounds read.
struct ParticleSystemRenderSettings
{
    int32_t renderMode = 0;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    Vector3f pivot = Vector3f(0.0f, 0.0f, 0.0f);
    bool usesNoiseSumStream = false;
    bool usesNoiseValueStream = false;
};

class ParticleSystem final : public Dorod::Component
{
    friend class ParticleSystemManager;
    DOROD_DECLARE_OBJECT(ParticleSystem, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(ParticleSystem)
public:
    // Constructed by the class factory (or a subclass) under label with the
    // modules' defaults and an empty storage; not registered. Main thread,
    // or the loading thread for mode 1.
    ParticleSystem(MemLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the "speed" → "simulationSpeed" rename.
    static void InitializeClass();
    static void CleanupClass();

    // The main settings and every module to their defaults; a fresh seed
    // from the global generator.
    void Reset() override;

    // The system's content as a field named name (type name
    // "ParticleSystem"), for callers that embed it in their own data.
    template <class TransferFunction>
    void TransferAsField(TransferFunction& transfer, const char* name);

    const ParticleSystemMainSettings& GetMainSettings() const { return m_Settings; }
    ParticleSystemMainSettings& GetMainSettings() { return m_Settings; }
    const ParticleSystemModules& GetModules() const { return *m_Modules; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    ParticleSystemParticles& GetParticles() { return *m_Particles; }

    const ParticleSystemParticles& GetParticles() const { return *m_Particles; }
    size_t GetParticleCount() const;
    ParticleSystemRuntimeState& GetState() { return m_State; }
    const ParticleSystemRuntimeState& GetState() const { return m_State; }

    // Set by every read; the playback state takes them when it next runs.
    bool GetStateChanged() const { return m_StateChanged; }
    bool GetScalingModeChanged() const { return m_ScalingModeChanged; }

    // ---- Object model
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void CleanupBeforeDestroy() override;

    // ---- Playback (main thread)
    void Play(bool allowPrewarm = true);
    void StopEmitting(bool keepParticles);
    void ClearParticles();
    // flags: kStepUseFixedTimeStep and kSimulateRestart. Leaves the system
    // paused and unlisted.
    void Simulate(uint32_t flags, float t);
    static void ConsumeDelay(float& delay, float& t);
    void Cull();
    void CullIfInvisible();
    void Resume();
    bool IsAlive() const;
    static bool IsAliveInHierarchy(Transform& transform, bool withChildren);
    bool IsPlayingOrWouldLive() const;
    bool WouldLive(double t) const;
    bool IsFinished() const;
    // The late frame step's end of a playback: stopped, unlisted, the stop
    // action applied (never for a sub-emitter, only while the world plays).
    void EndPlaybackIfFinished();
    void SetPlayOnAwakeRecursive(bool value);
    // A parent change pushes the system's playOnAwake below it.
    void OnHierarchyChanged();
    int EstimateMaxParticles() const;
    bool ComputeProcedural() const;

    // Completes the system's update job and runs the post-update step
    // unless the frame's delta time is 0; withGeometry also waits for the
    // geometry jobs that read the storage (whatever the delta time).
    void SyncJobs(bool withGeometry);
    bool IsJobPending() const { return m_JobPending; }
    // After the update job, on the main thread: trigger messages and the
    // age clamp, the renderer's bounds and culling, the transform interest.
    void PostUpdate();
    // The end of a playback whose particles are gone: stopped, unlisted,
    // the renderer off, the stop action applied (never for a sub-emitter,
    // only while the world plays).
    void EndPlayback();
    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int32_t index) { m_ManagerIndex = index; }
    // The world raycasts the next update may cast (set by the manager).
    uint64_t GetRaycastBudget() const { return m_RaycastBudget; }

    // ---- Main-settings access
    bool GetLooping() const { return m_Settings.looping; }
    void SetLooping(bool value) { m_Settings.looping = value; }
    float GetSimulationSpeed() const { return m_Settings.simulationSpeed; }
    void SetSimulationSpeed(float value) { m_Settings.simulationSpeed = value; }
    float GetStartDelay() const { return m_Settings.startDelay.scalar; }
    void SetStartDelay(float value) { m_Settings.startDelay.SetScalar(value); }
    float GetLengthInSec() const { return m_Settings.lengthInSec; }
    int32_t GetScalingMode() const { return m_Settings.scalingMode; }
    void GetTextureSheetTiles(int& x, int& y) const;

    // ---- The internal calls' operations (each syncs first)
    float GetStartSpeedForScripts();
    void SetStartSpeedForScripts(float value);
    float GetStartSizeForScripts();
    void SetStartSizeForScripts(float value);
    int32_t GetMaxParticlesForScripts();
    void SetParticlesForScripts(ParticleSystemParticleRecord* records, int32_t arrayLength, int32_t size);
    int32_t GetParticlesForScripts(ParticleSystemParticleRecord* records, int32_t arrayLength);
    bool IsAliveForScripts(bool withChildren);

    // ---- The simulation step (ParticleSystemUpdate.cpp)
    void PrepareUpdate(ParticleSystemUpdateContext& context);
    // Lets go of the meshes PrepareUpdate held for the sub-emitters that
    // have no job of their own running.
    void ReleaseSubEmitterMeshes(const ParticleSystemUpdateContext& context);
    void UpdateStep(ParticleSystemUpdateContext& context, uint32_t flags, uint64_t raycastBudget, float dt);
    // The job's work: one update with the manager's delta time.
    void UpdateJob(float deltaTime, float unscaledDeltaTime);
    void UpdateJob(ParticleSystemUpdateContext& context, float deltaTime, float unscaledDeltaTime);
    static float GetStepLength(bool useFixed, bool unscaled, float t);
    void UpdateTransformState(Transform& transform, bool keepSimulationMatrix);
    void UpdateRigidbodyVelocity();
    void UpdateBounds();
    // Centre and extents of the bounds in world space.
    void GetWorldBounds(Vector3f& center, Vector3f& extents) const;
    bool ComputeWarmup(float& warmup, float t);
    float GetSubEmitterLifetimeChain(float base) const;
    void RecordProceduralBatch(uint64_t rateCount, uint64_t count, float cycleTime, float step);
    void MaterializeProceduralBatches();
    // Emission on behalf of a parent particle of another system.
    struct SubEmitterRequest
    {
        Vector3f position;
        Vector3f velocity;
        uint64_t count = 0;
        uint64_t spreadCount = 0;
        float step = 0.0f;
        float normalizedTime = 0.0f;
        float interval = 1.0f;
        float accumulator = 0.0f;
        float elapsed = 0.0f;
    };
    void EmitFromSubEmitterRequest(const SubEmitterRequest& request);

    // The renderer settings that simulation and bounds read, as the last
    // refresh (main thread, before each update) found them.
    ParticleSystemRenderSettings GetRenderSettings() const { return m_RenderSettings; }
    void RefreshRenderSettings();
    // Whether the system's renderer uses mesh mode.
    bool UsesMeshRenderMode() const { return GetRenderSettings().renderMode == 4; }

    // The order in which a step calls the module updates, for tests: each
    // place of the module chain reports its number (1 to 11), whether the
    // call is a regular step and its time step (0 for per-particle times).
    using ModuleOrderHook = void (*)(int place, bool regularStep, float dt);
    static void SetModuleOrderHook(ModuleOrderHook hook);

private:
    template <class TransferFunction>
    void TransferModules(TransferFunction& transfer);

    // Stepping for t on the main thread with flags.
    void StepSynchronously(uint32_t flags, float t);
    void RefreshPerPlayback();
    void RefreshTransformState();
    void SetTransformInterest(bool on);
    void StartNewSeed();
    bool ReserveCapacity(size_t capacity);
    bool UsesTrails() const;
    bool SizesNeededWithinSteps() const;
    void StepLoop(ParticleSystemUpdateContext& context, uint32_t flags, float step);
    void SimulateParticles(ParticleSystemUpdateContext& context, size_t from, size_t* newbornCount, float dt);
    // The space the motion modules are given: the simulation matrices and the
    // scale of the current scaling mode.
    ParticleSimulationSpace GetSimulationSpace() const;
    void UpdateModules(ParticleSystemUpdateContext& context, size_t from, size_t to, const float* dt, float uniformDt,
                       bool regularStep);
    void PostStep(ParticleSystemUpdateContext& context, size_t from, float dt);
    void UpdateSizes(size_t from, size_t to);
    void EmitParticles(ParticleSystemUpdateContext& context, uint64_t spreadCount, uint64_t count, float cycleTime,
                       float step, float offset);
    void InitializeNewParticles(ParticleSystemUpdateContext& context, size_t first, const Vector3f& backOffset,
                                const Matrix4x4f& frame, float normalizedTime, float step, float offset,
                                uint64_t spreadCount, size_t& newborns);
    void ApplyStartSpeed(size_t first, const Vector3f& emitterVelocity, float normalizedTime);
    void EnsureAttributes();
    size_t AddParticlesChecked(size_t requested, size_t& granted, size_t& oldCount);

    ParticleSystemMainSettings m_Settings;
    ParticleSystemRuntimeState m_State;
    ParticleSystemModules* m_Modules;
    ParticleSystemParticles* m_Particles;
    int32_t m_CollisionQuality;
    int32_t m_CollisionInterval;
    int32_t m_CollisionCountdown;
    uint64_t m_RaycastBudget;
    int32_t m_ManagerIndex;
    JobGroupHandle m_UpdateJob;
    ParticleSystemRenderSettings m_RenderSettings;
    bool m_JobPending;
    // Membership of the shape module's mesh in its list of users, so that
    // the mesh's changes and deletion reach this system.
    MeshUserListNode<Object> m_ShapeMeshUser;
    bool m_TransformInterest;
    bool m_StateChanged;
    bool m_ScalingModeChanged;
};

// The update context of one step: the system and its sub-emitter ranges.
struct ParticleSystemUpdateContext
{
    ParticleSystem* system = nullptr;
    // Birth, collision and death sub-emitters, in that order.
    ParticleSystem* subEmitters[32] = {};
    int32_t subEmitterProperties[32] = {};
    int32_t subEmitterCount = 0;
    int32_t birthStart = 0, birthCount = 0;
    int32_t collisionStart = 0, collisionCount = 0;
    int32_t deathStart = 0, deathCount = 0;
    // The collision module's planes, in the simulation space.
    ParticleCollisionPlane collisionPlanes[6] = {};
    int32_t collisionPlaneCount = 0;
    // The trigger module's shapes: 3D colliders, then 2D colliders.
    Dorod::Component* triggerShapes3D[6] = {};
    int32_t triggerShapeCount3D = 0;
    Dorod::Component* triggerShapes2D[6] = {};
    int32_t triggerShapeCount2D = 0;
    // The external forces' wind records of this update (owned; freed with
    // the context) and the time they were gathered at.
    ParticleWindRecord* windZones = nullptr;
    int32_t windZoneCount = 0;
    float windTime = 0.0f;

    ParticleSystemUpdateContext() = default;
    ParticleSystemUpdateContext(const ParticleSystemUpdateContext&) = delete;
    ParticleSystemUpdateContext& operator=(const ParticleSystemUpdateContext&) = delete;
    ~ParticleSystemUpdateContext();
};
