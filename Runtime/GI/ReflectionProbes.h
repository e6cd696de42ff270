// The engine-wide reflection-probe manager. It keeps the scene's default
// reflection, publishes each frame what the cameras copy into their culling
// snapshots (the default reflection and one entry per registered cube
// probe), and refreshes registered probes: refresh jobs spread over frames,
// a hidden camera rendering into pooled cube render textures, and the mip
// chain filtered. No component of this engine registers a probe; tests and
// later components register ReflectionProbeDesc records, which stay owned by
// their registrar. Main thread only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <deque>

class Camera;
class RenderTexture;
class Texture;
struct ReflectionProbeContext;

struct ReflectionProbePoolEntry
{
    Hash128 key;
    bool free = false;
    // A is rendered into, B is the filter's work texture.
    RenderTexture* textureA = nullptr;
    RenderTexture* textureB = nullptr;
    bool ownsTextures = true;
};

// A probe as its registrar describes it, and the state the manager keeps in
// it while it is registered.
struct ReflectionProbeDesc
{
    // The probe's own id (messages and the published entries) and the game
    // object whose transform places it and whose scene it belongs to.
    InstanceID instanceID = kInstanceIDNone;
    InstanceID gameObject = kInstanceIDNone;
    // 0 cube, 1 card.
    int32_t type = 0;
    // 0 baked, 1 realtime, 2 custom.
    int32_t mode = 1;
    // 1 every frame; with 0 complete refreshes wait for realtime GI.
    int32_t refreshMode = 0;
    // 0 all faces at once, 1 individual faces, 2 none.
    int32_t timeSlicingMode = 0;
    int32_t resolution = 128;
    int16_t importance = 1;
    Vector3f boxSize = Vector3f(10, 10, 10);
    Vector3f boxOffset = Vector3f(0, 0, 0);
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.47451f, 0.0f);
    InstanceID bakedTexture = kInstanceIDNone;
    InstanceID customTexture = kInstanceIDNone;
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = true;
    bool boxProjection = false;
    bool occlusionCulling = true;

    // Kept by the manager.
    bool refreshScheduled = false;
    bool rendering = false;
    bool textureReady = false;
    int32_t requestFrame = -1;
    int32_t finishFrame = -1;
    int32_t index = -1;
    RenderTexture* realtimeTexture = nullptr;
    InstanceID targetTexture = kInstanceIDNone;
    ReflectionProbePoolEntry* poolEntry = nullptr;
};

// One refresh step: kind 0 renders the faces of faceMask (bit i = face i),
// 1 filters the first mip level, 2 filters the rest and finishes, 3 is a
// whole refresh (every step, once a bounce).
struct ReflectionProbeJob
{
    ReflectionProbeDesc* probe = nullptr;
    int32_t faceMask = 63;
    int32_t kind = 0;
};

// What a renderer without probes receives, in each of its two blend slots.
struct ReflectionProbeData
{
    Vector3f center;
    Vector3f extents;
    TextureID texture;
    Vector4f decodeValues;
    Vector4f zero;
};

// A published cube probe, at the probe's index.
struct ReflectionProbeShaderData
{
    TextureID texture;
    Vector4f decodeValues;
    Vector3f boxOffset;
    float blendDistance;
    Matrix4x4f localToWorld;
    int32_t importance;
    InstanceID textureInstanceID;
    uint8_t boxProjection;
    InstanceID probeInstanceID;
    uint8_t valid;
    // The scene culling mask of the probe's scene (all bits when none).
    uint64_t sceneCullingMask;
};

struct ReflectionProbeBounds
{
    Vector3f center;
    Vector3f halfExtents;
};

class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // Registration keeps probe (not owned) until it is unregistered; an
    // unregistered probe loses its queued jobs, its pool entry and its own
    // realtime texture.
    void RegisterProbe(ReflectionProbeDesc& probe);
    void UnregisterProbe(ReflectionProbeDesc& probe);
    bool IsRegistered(const ReflectionProbeDesc& probe) const;

    // The scene's default reflection cube (an instance id, 0 for none) and
    // its intensity; republishes.
    void SetDefaultReflection(InstanceID texture, float intensity);
    InstanceID GetDefaultReflectionTexture() const { return m_DefaultTexture; }

    // Rebuilds the published arrays and the default entries.
    void UpdateProbeData();

    Texture* GetProbeTexture(const ReflectionProbeDesc& probe) const;
    // texture, or the built-in black cube with usedFallback set.
    static Texture* GetTextureOrBlack(Texture* texture, bool& usedFallback);
    Vector4f GetDefaultDecodeValues(const Texture* texture) const;
    Vector4f GetProbeDecodeValues(const ReflectionProbeDesc& probe) const;
    static ReflectionProbeBounds GetProbeWorldBounds(const ReflectionProbeDesc& probe);
    static Vector3f GetBoxHalfExtents(const ReflectionProbeDesc& probe);

    // Queues a refresh and answers the frame it was asked in (the earlier
    // request's frame while one is scheduled and force is off).
    int32_t RefreshProbe(ReflectionProbeDesc& probe, int32_t timeSlicing, InstanceID target, bool force);
    void RefreshEveryFrameProbes();
    void RefreshAllProbes();
    void ScheduleJob(int32_t kind, ReflectionProbeDesc& probe, int32_t faceMask);
    // True when a finishing job ran.
    bool ProcessJobs();
    // The three steps that run after all cameras of a frame.
    void UpdateAfterCameras();

    // Releases every free pool entry with its textures.
    void ReleaseFreePoolEntries(bool destroyTextures);

    // A new render texture for probe (hide flags 61, named after the probe):
    // its resolution limited to 16..2048 with a warning, HDR when the probe
    // asks and the device can, a cube for cube probes and 2D for cards, with
    // mips when the device has them; null when it cannot be created. The
    // caller owns it.
    RenderTexture* CreateProbeTexture(const ReflectionProbeDesc& probe, bool& hdrOut);

    // The hidden "Reflection Probes Camera", made on first use.
    Camera* GetHiddenCamera();
    bool HasHiddenCamera() const;

    // Published data.
    const dynamic_array<ReflectionProbeBounds>& GetProbeBounds() const { return m_ProbeBounds; }
    const dynamic_array<ReflectionProbeShaderData>& GetProbeShaderData() const { return m_ProbeShaderData; }
    const ReflectionProbeData* GetDefaultProbeData() const { return m_DefaultProbeData; }
    // The culling snapshot of the published data.
    void FillContext(ReflectionProbeContext& context) const;

    size_t GetOrderedJobCount() const { return m_OrderedJobs.size(); }
    size_t GetStepJobCount() const { return m_StepQueue.size(); }
    const dynamic_array<ReflectionProbePoolEntry*>& GetPool() const { return m_TargetPool; }
    // Raised for every probe render; render code may ask whether one runs.
    uint32_t GetProbeRenderCount() const { return m_ProbeRenderCount; }
    uint32_t GetFinishCount() const { return m_FinishCount; }

    // Whether realtime GI has converged, which probes of refresh mode 0
    // wait for. Unset (or without a realtime GI module) it counts as
    // converged. Answers the test it replaces.
    typedef bool RealtimeGIConvergedTest();
    static RealtimeGIConvergedTest* SetRealtimeGIConvergedTest(RealtimeGIConvergedTest* test);

private:
    void ExecuteJob(const ReflectionProbeJob& job);
    void RenderFaces(ReflectionProbeDesc& probe, int32_t faceMask);
    void FilterMips(ReflectionProbeDesc& probe, bool firstLevel);
    void Finish(ReflectionProbeDesc& probe);
    ReflectionProbePoolEntry* AcquirePoolEntry(ReflectionProbeDesc& probe);
    void RenderCube(ReflectionProbeDesc& probe, RenderTexture& target, int32_t faceMask);
    void RenderCard(ReflectionProbeDesc& probe, RenderTexture& target);
    void FillProbeEntries(ReflectionProbeDesc& probe);
    void DropJobsOf(const ReflectionProbeDesc& probe);

    InstanceID m_DefaultTexture = kInstanceIDNone;
    float m_DefaultIntensity = 1.0f;
    InstanceID m_HiddenCamera = kInstanceIDNone;
    dynamic_array<ReflectionProbeDesc*> m_Probes;
    int32_t m_RealtimeProbesSetting = -1;
    dynamic_array<ReflectionProbePoolEntry*> m_TargetPool;
    dynamic_array<ReflectionProbeJob> m_OrderedJobs;
    std::deque<ReflectionProbeJob> m_StepQueue;
    dynamic_array<ReflectionProbeBounds> m_ProbeBounds;
    dynamic_array<ReflectionProbeShaderData> m_ProbeShaderData;
    ReflectionProbeData m_DefaultProbeData[2];
    bool m_JobsAllowed = true;
    bool m_DefaultIsFallback = true;
    uint32_t m_ProbeRenderCount = 0;
    uint32_t m_FinishCount = 0;
};

// The global manager, made by the render settings' class set-up and gone
// after its clean-up (null then); each does nothing when already done. Its
// creation installs the culling snapshot's source and the after-cameras
// step (Runtime/Camera/ReflectionProbeContext.h) and registers the pool's
// release on the active-scene change and RefreshAllProbes on the
// after-culling reflection-probe list of GlobalCallbacks (which the player
// never fires). Main thread.
void CreateReflectionProbes();
void DestroyReflectionProbes();
ReflectionProbes* GetReflectionProbes();
