// The stand-in kit's runtime: systems and probe sets solved by an update
// manager. A system is a set of input points (position, normal, cluster)
// whose clusters carry albedo and emission; each point has precomputed form
// factors to the clusters of its own system and a sky visibility; a probe
// has a transfer from clusters to nine spherical-harmonics coefficients and
// a sky transfer. One solver pass:
//   direct(p)  = the sum over lights of colour x max(0, n . -l) x falloff
//                (spot: x the cone), no occlusion;
//   D(c)       = the mean direct light of the cluster's points;
//   R(c)       = the mean of the last pass's irradiance of its points;
//   B(c)       = albedo(c) x (D(c) + R(c)) x bounce scale + emission(c);
//   E(p)       = sum F(p, c) B(c) + sky(p) x the environment's irradiance
//                (the mean of its texels);
//   output(p)  = E(p) x the indirect output scale, written into each texel
//                that maps to p; the directionality is the flux-weighted
//                mean direction towards the clusters, its length in alpha;
//   probe(k)   = (sum T(c, k) B(c) + S(k) x environment) x the output scale,
//                27 floats (nine per channel: red, green, blue).
// Systems are independent, so a pass solves whole systems per thread and its
// result does not depend on scheduling.
//
// The data blocks, as the data builder writes them (all little-endian):
//   iws block 0: uint32 points, uint32 clusters, then per point float3
//     position, float3 normal, uint32 cluster (28 bytes).
//   vis: one float sky visibility per point (may be empty: none).
//   rsc fixed: GUID, uint32 width, uint32 height; block 0: width x height
//     int32 point indices (-1: no point); block 2 (selection bit 4): uint32
//     points, uint32 entries, uint32 offsets[points + 1], then entries of
//     {uint32 cluster, float factor}.
//   rpc fixed: GUID, uint32 probes; block 0 (bit 1): uint32 probes, uint32
//     entries, uint32 offsets[probes + 1], then entries of {GUID system,
//     uint32 cluster, float transfer[9]}; block 2 (bit 2), optional:
//     probes x 9 floats of sky transfer.
// Anything that does not fit its counts is refused when allocated.
//
// Threads: the update manager's operations run on one thread (the caller's
// main thread). The worker runs commands and passes either on its own thread
// (MultithreadCpuUpdateManager started with a worker thread) or at once on
// the caller's; a pass hands the thread group one task record per thread.
#pragma once

#include "Platform/RealtimeGI/GeoGpuTexture.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Platform/RealtimeGI/GeoWorker.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace Enlighten
{
// The creation properties of an update manager, in the kit's order.
struct UpdateManagerProperties
{
    uint64_t m_Reserved0 = 0;
    int32_t m_IrradianceOutputFormat = kIrradianceOutputRGB9E5;
    int32_t m_CubemapOutputFormat = 0;
    int32_t m_OutputFormatByteOrder = 1;
    int32_t m_SolveType = 0;
    int32_t m_Reserved1 = 4;
    void* m_StatsProfile = nullptr;
    IThreadGroup* m_ThreadGroup = nullptr; // owned by the manager once given
    void* m_Limiter = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    uint64_t m_WorkerThreadAffinity = ~uint64_t(0);
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
    bool m_UseProbeSetLod = false;
};
static_assert(sizeof(UpdateManagerProperties) == 80, "the kit's properties are 80 bytes");

struct RemoveInfo
{
    Geo::GeoGuid guid{0, 0};
    int32_t flags = 0;
};
struct UpdateEnvironmentInfo
{
    Geo::GeoGuid guid{0, 0};
    int32_t resolution = 0;
    const float* data = nullptr; // 6 x resolution^2 RGBA floats, copied
};

// A light as the worker keeps it: a copy of the record its command carried.
struct StoredLight
{
    Geo::GeoGuid id{0, 0};
    int32_t kind = kLightKindDirectional;
    DirectionalLight directional;
    Spotlight spot;
    PointLight point;
};

// The normalised distances (distance / range) at which the 16 entries of a
// light's falloff table apply; between two the falloff is interpolated, at
// and beyond the range it is 0. Without a table a light does not fade.
float SampleLightFalloff(const float* table, float normalisedDistance);

// What one pass of a system reads and writes; the worker's.
struct SolveSettings
{
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    const std::vector<StoredLight>* lights = nullptr;
    const std::map<Geo::GeoGuid, std::vector<float>>* environments = nullptr; // guid -> rgb irradiance
    bool forceOutput = false;
};

class CpuSystem : public BaseSystem
{
public:
    explicit CpuSystem(int32_t flags);
    ~CpuSystem() override;

    // Takes the input points and sky visibility (neither owned): false when
    // the workspace holds no valid points.
    bool Init(const InputWorkspace* workspace, const VisibilityData* visibility);
    // What a system core gives a solution: its texel map and form factors,
    // checked against the points (false, with the reason reported, when
    // they do not fit).
    struct Solution
    {
        SystemSolutionSpace* space = nullptr;
        std::vector<int32_t> texelPoints;
        std::vector<uint32_t> factorOffsets;
        std::vector<uint32_t> factorClusters;
        std::vector<float> factors;
    };
    bool PrepareSolution(SystemSolutionSpace* space, const RadSystemCore* core, Solution& solution) const;
    // Takes a prepared solution (the worker's thread); the space is not
    // owned.
    void SetSolution(const Solution& solution);
    SystemSolutionSpace* GetSolutionSpace() const { return m_Space; }

    int32_t GetPointCount() const { return int32_t(m_Points.size()); }
    int32_t GetClusterCount() const { return m_ClusterCount; }
    // The solve's outputs: a cluster's radiance and a point's irradiance
    // before the output scale (rgb).
    const float* GetClusterRadiance(int32_t cluster) const;
    const float* GetPointIrradiance(int32_t point) const;

    // The direct light of each point (rgba floats) of the last pass, and
    // whether a pass has filled it.
    const std::vector<float>& GetInputLightingBuffer() const { return m_InputLighting; }
    bool IsInputLightingBufferReady() const { return m_InputLightingReady; }

    // -1: solved every pass; n > 0: n more passes; 0: not solved.
    void SetUpdateCounter(int32_t counter) { m_UpdateCounter = counter; }
    int32_t GetUpdateCounter() const { return m_UpdateCounter; }
    int32_t GetSolveCount() const { return m_SolveCount; }

    // One pass (the worker's thread, or a solving thread).
    void Solve(const SolveSettings& settings);

protected:
    // Called after each pass of the system, on the thread that solved it.
    virtual void OnSystemSolved() {}

private:
    struct Point
    {
        float position[3];
        float normal[3];
        uint32_t cluster;
    };
    std::vector<Point> m_Points;
    int32_t m_ClusterCount = 0;
    std::vector<float> m_Sky;
    Solution m_Solution;
    std::vector<float> m_ClusterCentre;
    std::vector<int32_t> m_ClusterPoints;
    std::vector<float> m_Radiance;
    std::vector<float> m_Irradiance;
    std::vector<float> m_InputLighting;
    std::vector<float> m_LastOutput;
    SystemSolutionSpace* m_Space = nullptr;
    int32_t m_UpdateCounter = -1;
    int32_t m_SolveCount = 0;
    bool m_InputLightingReady = false;
};

class CpuProbeSet : public BaseProbeSet
{
public:
    // Null when the core does not fit or the output is smaller than its
    // probes' 27 floats each.
    static CpuProbeSet* Create(const RadProbeSetCore* core, float* output, int32_t outputBytes);
    int32_t GetProbeCount() const { return m_ProbeCount; }
    // Moves each pass whose output differs from the last.
    int32_t GetUpdateCount() const { return m_UpdateCount.load(std::memory_order_acquire); }
    void SetUpdateCounter(int32_t counter) { m_UpdateCounter = counter; }
    void Solve(const SolveSettings& settings, const BaseWorker& worker);

private:
    explicit CpuProbeSet(const Geo::GeoGuid& id) : BaseProbeSet(id) {}
    struct Transfer
    {
        Geo::GeoGuid system;
        uint32_t cluster;
        float transfer[9];
    };
    int32_t m_ProbeCount = 0;
    std::vector<uint32_t> m_Offsets;
    std::vector<Transfer> m_Transfers;
    std::vector<float> m_SkyTransfer;
    float* m_Output = nullptr;
    std::atomic<int32_t> m_UpdateCount{0};
    int32_t m_UpdateCounter = -1;
};

// The worker of an update manager: the lights, environments, settings and
// the pass, run by whichever thread runs its commands.
class UpdateManagerWorker : public BaseWorker
{
public:
    explicit UpdateManagerWorker(IThreadGroup* threads) : m_Threads(threads) {}

    void UpdateLight(const LightUpdateInfo& info) override;
    void CopyInputLightingBuffer(const CopyInputLightingBufferInfo& info) override;
    bool RunTask(int32_t threadIndex) override;

    // Worker functions the manager's commands reach.
    void DoAddSystem(BaseSystem* const& system);
    void DoAddProbeSet(BaseProbeSet* const& probeSet);
    void DoRemoveSystem(const RemoveInfo& info);
    void DoRemoveProbeSet(const RemoveInfo& info);
    void DoRemoveLight(const Geo::GeoGuid& guid);
    void DoRemoveEnvironment(const Geo::GeoGuid& guid);
    void DoSetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    void DoMarkEverythingForUpdate();
    void DoSetAllUpdateCounters(const int32_t& counter);
    void DoRunPass();
    struct SolutionInfo
    {
        Geo::GeoGuid system{0, 0};
        CpuSystem::Solution solution;
    };
    void DoSetSolution(const SolutionInfo& info);
    struct ReleaseSpacesInfo
    {
        std::vector<SystemSolutionSpace*> spaces;
        int32_t flags = 0;
    };
    void DoReleaseSolutionSpaces(const ReleaseSpacesInfo& info);
    struct EnvironmentInfo
    {
        Geo::GeoGuid guid{0, 0};
        int32_t resolution = 0;
        std::vector<float> texels;
    };
    void DoUpdateEnvironmentTexels(const EnvironmentInfo& info);

    // The systems and probe sets the worker has removed, for the manager to
    // free (any thread).
    void TakeRetired(std::vector<BaseSystem*>& systems, std::vector<BaseProbeSet*>& probeSets);

    // The passes queued or running.
    std::atomic<int32_t> passesPending{0};
    std::atomic<int32_t> passesRun{0};

    const std::vector<StoredLight>& GetLights() const { return m_Lights; }
    const UpdateManagerWorkerProperties& GetProperties() const { return m_Properties; }

private:
    IThreadGroup* m_Threads;
    std::vector<StoredLight> m_Lights;
    std::map<Geo::GeoGuid, std::vector<float>> m_Environments;
    UpdateManagerWorkerProperties m_Properties;
    bool m_ForceOutput = true;
    // The pass in flight: its phase (0 systems, 1 probe sets), settings and
    // the next index of each thread's stripe.
    int m_Phase = 0;
    int m_ThreadCount = 1;
    SolveSettings m_Settings;
    std::vector<int32_t> m_NextIndex;
    bool m_ThreadsStarted = false;
    std::mutex m_RetiredMutex;
    std::vector<BaseSystem*> m_RetiredSystems;
    std::vector<BaseProbeSet*> m_RetiredProbeSets;

    friend class BaseUpdateManager;
};

class BaseUpdateManager
{
public:
    explicit BaseUpdateManager(const UpdateManagerProperties& properties);
    BaseUpdateManager(const BaseUpdateManager&) = delete;
    BaseUpdateManager& operator=(const BaseUpdateManager&) = delete;
    // Stops the worker, frees every system and probe set still held and
    // releases the thread group.
    virtual ~BaseUpdateManager();

    // Destroys the manager (the kit's release).
    virtual void Release() { delete this; }
    // Frees retired objects and queues one pass (or runs it here when the
    // worker does not queue); nothing when the worker is full.
    virtual void Update();
    // Waits until the worker has run everything issued so far.
    void Flush();
    // Frees what the worker has finished with (after a flush).
    void ReleaseRetiredObjects();
    // One pass queued or running.
    bool IsFull() const;

    BaseSystem* FindSystem(const Geo::GeoGuid& guid) const;
    BaseProbeSet* FindProbeSet(const Geo::GeoGuid& guid) const;
    // A new system (CreateSystemObject) over the workspace and visibility,
    // or null when they hold no valid points; not yet added.
    BaseSystem* AllocateSystem(const InputWorkspace* workspace, const VisibilityData* visibility, int32_t flags);
    // Frees a system that was never added.
    void ReleaseSystem(BaseSystem* system);
    CpuProbeSet* AllocateProbeSet(const RadProbeSetCore* core, int32_t flags, const float* positions,
                                  int32_t coefficients, void* output, int32_t outputBytes);
    void ReleaseProbeSet(BaseProbeSet* probeSet);
    // Gives an added system its output (the kit's set-solution-space): false,
    // nothing changed, when the core's texel map or form factors do not fit
    // the system's points. Null detaches it.
    bool SetSystemSolutionSpace(BaseSystem* system, SystemSolutionSpace* space, const RadSystemCore* core);
    // Takes ownership; false (nothing taken) for null or a GUID already held.
    bool AddSystem(BaseSystem* system);
    bool AddProbeSet(BaseProbeSet* probeSet);
    // Retires the object (freed once the worker is done with it).
    void RemoveSystem(const Geo::GeoGuid& guid, int32_t flags);
    void RemoveProbeSet(const Geo::GeoGuid& guid, int32_t flags);
    // Detaches the solution spaces from their systems and frees them.
    void ReleaseSystemSolutionSpaces(SystemSolutionSpace* const* spaces, int32_t count, int32_t flags);
    void RemoveLight(const Geo::GeoGuid& guid);
    void UpdateEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* data);
    void RemoveEnvironment(const Geo::GeoGuid& guid);
    void SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    void MarkEverythingForUpdate();
    void SetAllUpdateCounters(int32_t counter);

    UpdateManagerWorker& GetWorker() { return m_Worker; }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    int32_t GetSystemCount() const { return int32_t(m_Systems.size()); }
    int32_t GetProbeSetCount() const { return int32_t(m_ProbeSets.size()); }
    // What the manager was sent, counted: worker properties, environment
    // updates and removals, update-counter settings.
    struct SentCounts
    {
        int32_t workerProperties = 0;
        int32_t environmentUpdates = 0;
        int32_t environmentRemovals = 0;
        int32_t updateCounters = 0;
    };
    const SentCounts& GetSentCounts() const { return m_Sent; }

protected:
    // The factory of system objects; the engine's subclass supplies its own.
    // A system is destroyed through its Release.
    virtual CpuSystem* CreateSystemObject();
    // Starts the solving threads, and the worker's own thread when asked.
    void StartThreads(bool workerThread);

private:
    // A command with a worker function of the derived worker.
    template<class TParameter>
    void IssueWorkerFunction(void (UpdateManagerWorker::*function)(const TParameter&), const TParameter& parameter);
    void FreeRetired();

    UpdateManagerProperties m_Properties;
    UpdateManagerWorker m_Worker;
    std::map<Geo::GeoGuid, BaseSystem*> m_Systems;
    std::map<Geo::GeoGuid, BaseProbeSet*> m_ProbeSets;
    SentCounts m_Sent;
};

// The points of an input workspace for the debug view: the count (-1 when the
// workspace holds none), a point's position, normal, cluster and index, and
// its lit colour in a copy of the system's input lighting (four floats a
// point, as CopyInputLightingBuffer writes it).
struct InputWorkspaceDebugPoint
{
    float position[4];
    float normal[4];
    int32_t cluster;
    int32_t index;
};
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputWorkspaceDebugPoint& point);
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, int32_t index, const float* inputLighting,
                                    float litColour[3]);

// Solves on the caller's thread (its worker never queues).
class CpuUpdateManager : public BaseUpdateManager
{
public:
    explicit CpuUpdateManager(const UpdateManagerProperties& properties) : BaseUpdateManager(properties) {}
};

// Runs its worker on a thread of its own, so that commands and passes queue;
// without workerThread it behaves like its base (each pass completes inside
// Update, for repeatable runs).
class MultithreadCpuUpdateManager : public CpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, bool workerThread = true);
};
} // namespace Enlighten
