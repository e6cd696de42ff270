// The realtime-GI runtime's process-wide choices that do not wait for the
// runtime itself: the irradiance output format (RGB9e5 where the device
// samples it, else RGBA32 holding RGBM), the kit's format code that follows
// it, and when the solver settings must be sent again. Main thread.
#pragma once

#include "Platform/RealtimeGI/GeoWorker.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GI/Enlighten/GIDataCache.h"
#include "Runtime/GI/Enlighten/SortedHashArray.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <atomic>
#include <map>
#include <vector>

struct GISettings;
struct AtlasTextureSet;
struct ColorRGBA32;
struct ProbeSetData;
struct ProbeSetOffsetMap;
struct RadiosityData;
class EnlightenSceneMapping;
class LightmapSettings;
class Light;
class Texture2D;
class AtlasedSystem;
class HLRTManager;
namespace Enlighten
{
class BaseProbeSet;
class IGpuTexture;
}

// The irradiance output format: 22 (RGB9e5) until the graphics capabilities
// say otherwise; directionality is always 4 (RGBA32).
TextureFormat GetGIIrradianceOutputFormat();
constexpr TextureFormat kGIDirectionalityOutputFormat = kTexFormatRGBA32;
bool IsGIOutputRGB9e5();
// The kit's irradiance output format for it: 5 with RGB9e5, else 6.
int32_t GetGIIrradianceOutputFormatCode();
// The output-format callback of the graphics capabilities: 22 when the
// device samples RGB9e5 textures, else 4. Recreates nothing itself.
void UpdateGIOutputFormatFromGraphicsCaps();
// For tests: sets the format as the callback would.
void SetGIIrradianceOutputFormat(TextureFormat format);

// Brings record up to date with settings (null: no lightmap settings, every
// scale 1): true when it must be sent to the update manager (with force,
// when a scale changed, bit 6 of the flags is set or the first setting is
// not yet 2), with setting 5 = 0.2, bit 6 cleared, the three scales and
// setting 1 = 2 stored; false, record unchanged, otherwise.
bool UpdateWorkerPropertiesRecord(Enlighten::UpdateManagerWorkerProperties& record, const GISettings* settings,
                                  bool force);

// The engine's realtime-GI runtime: the kit's update manager and the
// bookkeeping that ties its systems and probe sets to the scenes, the atlas
// textures and the light probes. One per process, made by the GI module's
// initialiser (CreateEnlightenRuntime) and reached through
// GetEnlightenRuntimeManager. Main thread, but for SetSceneLoadPending (the
// loading thread).
class EnlightenRuntimeManager : public IEnlighten
{
public:
    struct ProbeSetEntry
    {
        Enlighten::BaseProbeSet* probeSet = nullptr;
        int32_t lastUpdateCount = 0;
    };

    EnlightenRuntimeManager();
    // Unlinks the realtime probes, releases everything (ReleaseAll), the
    // update manager and the environment buffer.
    ~EnlightenRuntimeManager() override;

    void UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission) override;
    bool MarkRendererSystemDirty(int32_t rendererInstanceID) override;
    void MarkAllSystemsDirty() override;
    void InvalidateEnvironment() override;
    void SetSceneLoadPending() override;
    // The emission colour of a renderer (by instance ID) straight into its
    // system's material data: false when the mapping does not list it or its
    // system's data is not loaded.
    bool UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& emission);
    // The same for the renderer instance of a system (its data hash and
    // GUID), once no solver pass reads the system's buffers.
    bool UpdateSystemEmission(const Hash128& dataHash, const Hash128& systemGuid, const Hash128& instance,
                              const ColorRGBAf& emission);
    // The system's albedo and emissive buffers brought up to date and handed
    // to the kit; false, with an error, when its data or buffers are missing.
    bool ApplyAlbedo(const Geo::GeoGuid& guid);
    // Applies pending albedo within budgetMs (the frame update's 8 ms); a
    // system whose application fails is logged once, passed over for the
    // frame, and dropped after its third failure.
    void ApplyPendingAlbedo(int32_t budgetMs);
    // Re-renders the dirty systems' albedo and emission through the meta
    // pass, in key order, until the budget (milliseconds, tested after each
    // system) runs out; a rebuilt system waits in the pending list for its
    // application. True when no dirty system is left.
    bool ProcessDirtySystems(int32_t budgetMs, const EnlightenSceneMapping& mapping);
    // The system's renderers (from the mapping) drawn at twice its albedo
    // size into its albedo and emission textures, then its kit buffers
    // initialised from them; false when its data is missing or a step fails.
    bool RebuildSystemAlbedo(const Hash128& guid, const EnlightenSceneMapping& mapping);
    // A system's data for the GI debug view: the size of its
    // texture of a GI texture type (type 0 counts as 3), its 8-bit texels of
    // types 1, 2 and 7, its input workspace's lit points, and the texture.
    struct DebugPoint
    {
        uint32_t packed;
        ColorRGBAf lit;
        float position[4];
        int32_t values[2];
    };
    bool GetSystemTextureSize(const Hash128& guid, int32_t type, int32_t& width, int32_t& height);
    bool CopySystemTexels(const Hash128& guid, int32_t type, ColorRGBA32* out, int32_t count);
    bool GetInputWorkspaceDebugPoints(const Hash128& guid, std::vector<DebugPoint>& points);
    // A new texture (the caller owns it) or null when anything is missing.
    Texture2D* BuildRuntimeSystemTexture(const Hash128& guid, int32_t type);
    SortedHashVector& GetPendingAlbedoSystems() { return m_PendingAlbedoSystems; }
    SortedHashVector& GetDirtySystems() { return m_DirtySystems; }
    int32_t GetAlbedoUpdateCount() const { return m_AlbedoUpdateCount; }
    // A scene's objects were integrated: its GI data is loaded (additively
    // when the load mode without bit 2 is 1) from its GI folder.
    void LoadSceneGI(int32_t sceneHandle, int32_t loadMode) override;
    // Brings the kit in line with the current mapping (systems of the scene
    // alone when additive), reading what is not cached from folder.
    void LoadGIData(int32_t sceneHandle, bool additive, const core::string& folder) override;
    // Reads the GI files of settings' mapping within budgetMs; false when the
    // budget ran out (the next call goes on where this one stopped).
    bool PreloadSceneGIData(int32_t budgetMs, int32_t sceneHandle, const LightmapSettings& settings);

    // The GI folder of a scene: "<folder of its path>/GI/<its name>" (empty
    // for an unknown handle). The path is the build settings' level path for
    // a scene with a build index, else the scene file a loaded asset bundle
    // maps it to ("archive:/<archive>/BuildPlayer-<name>"), else its own.
    static core::string GetSceneGIDataFolder(int32_t sceneHandle);
    // Reads every system (probe set) of hashes not yet cached; the budget
    // left in whole milliseconds, or -1 when it ran out.
    int32_t LoadSystemData(const core::string& folder, SortedHashKeyArray& hashes, int32_t budgetMs);
    int32_t LoadProbeSetData(const core::string& folder, SortedHashKeyArray& hashes, int32_t budgetMs);
    // The probe output sized for the current light probes (after a flush);
    // the probes' offset map into offsets.
    void UpdateProbeOutput(ProbeSetOffsetMap& offsets);
    void ResizeProbeOutput(int32_t probeCount);
    void UpdateSystems(SortedHashKeyArray& wanted, bool releaseData, const EnlightenSceneMapping& mapping);
    void UpdateProbeSets(SortedHashKeyArray& wanted, bool releaseData, const ProbeSetOffsetMap& offsets);
    void AddRemoveSystems(const SortedHashDiffResult& diff, const EnlightenSceneMapping& mapping, bool addOnly);
    void AddRemoveProbeSets(const SortedHashDiffResult& diff, const ProbeSetOffsetMap& offsets);
    bool AddProbeSet(const Hash128& hash, ProbeSetData& record, const ProbeSetOffsetMap& offsets);
    // Makes the update manager when there is none, then adds every committed
    // system and probe set of the cache.
    void ReaddCachedData(const ProbeSetOffsetMap& offsets);
    // A loaded system's atlas texture of output 0 (irradiance), 1
    // (directionality) or 2 (normal), or null.
    Texture2D* GetAtlasTexture(const Hash128& hash, int output);
    // The atlases' textures into the lightmap settings' dynamic rows.
    void PublishDynamicLightmaps();
    // The frame's light input: lights that appeared (or changed, under a
    // new hash) are sent, those gone removed.
    void UpdateLights();
    // Sends one listed light: false without update manager, for a bounce
    // intensity of 0 and for area lights.
    bool EnqueueLightUpdate(const SortedHashWordEntry& element, const SharedLightData& light);
    // The lights as last sent: {light GI hash, instance ID}.
    SortedHashArray<SortedHashWordEntry>& GetLights() { return m_Lights; }
    // For tests: the clock the load budgets are measured with (nanoseconds).
    static void SetLoadClock(uint64_t (*clock)());

    // Rebuilds the kit's update manager with the current output format,
    // lightmaps mode and thread count; the cached GI data stays.
    void CreateUpdateManager();
    bool NeedsUpdateManagerRecreation() const;
    // Sends the solver settings of the current GI settings (every scale 1
    // without lightmap settings) when forced or when they changed.
    void UpdateWorkerProperties(bool force);
    // Removes every system and probe set from the kit (their cached data
    // unloaded when releaseData), after a flush.
    void RemoveAllSystemsAndProbeSets(bool releaseData);
    // The first step of destruction: the cache purged of what the kit does
    // not hold, everything removed, the texture sets released.
    void ReleaseAll();

    // The frame's realtime-GI step (the player loop's slot).
    void Update();

    // The shared light falloff table, made on first use.
    SharedLightData::DorodInputLightFalloffTable* GetInputLightFalloffTable();
    // Whether every system's input lighting is ready and its live output
    // textures hold uploaded output.
    bool AreOutputTexturesReady() const;
    // Whether the system (probe set) of a data hash is loaded and in the kit.
    bool FindKitSystem(const Hash128& hash);
    bool FindKitProbeSet(const Hash128& hash);

    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    int32_t GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    const Enlighten::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    GIDataCache& GetDataCache() { return m_DataCache; }
    std::map<Hash128, AtlasTextureSet*, Hash128Less>& GetAtlasTextures() { return m_AtlasTextures; }
    bool IsSceneLoadPending() const { return m_SceneLoadPending; }
    const Hash128& GetEnvironmentKey() const { return m_EnvironmentKey; }
    int32_t GetOutputUpdateCount() const { return m_OutputUpdateCount; }
    // The realtime coefficients as the light probes see them.
    const dynamic_array<SphericalHarmonicsL2>& GetProbeOutput() const { return m_ProbeOutput; }
    // For tests: the processor count the thread count is worked out from,
    // and whether the kit's worker gets its own thread (else each pass
    // completes inside Update; the player's "-fixed-step" runs that way).
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }
    void SetWorkerThreadEnabled(bool enabled) { m_WorkerThreadEnabled = enabled; }
    // Whether runtimes made from now on give the worker its own thread (the
    // player's "-fixed-step" runs turn it off, so that every frame shows
    // the passes of the frames before it and two runs draw the same).
    static void SetWorkerThreadByDefault(bool enabled);

private:
    void UpdateEnvironment();
    // Uploads the atlas textures the solver marked; whether any was marked.
    bool UploadAtlasTextures();
    // Copies the probe sets' solved coefficients to the linked output when a
    // pass changed them (no pass may run); whether any set changed.
    bool PublishProbeOutput();
    // The first texel of the system's output in its atlas texture (made when
    // missing), or null when the mapping does not place it.
    uint8_t* AcquireAtlasOutputTexture(const Geo::GeoGuid& guid, AtlasedSystem& system, int output,
                                       const EnlightenSceneMapping& mapping);
    // Whether the system's output rectangle (and its normal texture's) lies
    // inside its atlas; false, with an error naming hash, otherwise.
    bool SystemFitsItsAtlas(const Hash128& hash, const RadiosityData& data, const Geo::GeoGuid& guid,
                            const EnlightenSceneMapping& mapping);
    void ReleaseSystemTextures(const Geo::GeoGuid& guid);

    // The kit textures over each system's atlas rectangles (irradiance,
    // directionality), released once the system is out of the kit.
    std::map<Geo::GeoGuid, std::pair<Enlighten::IGpuTexture*, Enlighten::IGpuTexture*>> m_SystemTextures;
    // Failed albedo applications per system.
    std::map<Hash128, int32_t, Hash128Less> m_AlbedoFailures;

    SortedHashVector m_DirtySystems;
    SortedHashVector m_PendingAlbedoSystems;
    int32_t m_AlbedoUpdateCount = 0;
    int32_t m_OutputUpdateCount = 0;
    GIDataCache m_DataCache;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    std::map<Geo::GeoGuid, Hash128> m_GuidToDataHash;
    std::map<Geo::GeoGuid, AtlasedSystem*> m_Systems;
    std::map<Hash128, AtlasTextureSet*, Hash128Less> m_AtlasTextures;
    SortedHashArray<SortedHashWordEntry> m_Lights; // light GI hash, instance ID
    std::map<Geo::GeoGuid, ProbeSetEntry> m_ProbeSets;
    // The realtime coefficients the light probes link, which renderers read,
    // and the ones the kit's probe sets write while a pass solves: the frame
    // step copies the second into the first while no pass runs.
    dynamic_array<SphericalHarmonicsL2> m_ProbeOutput;
    dynamic_array<SphericalHarmonicsL2> m_ProbeSolveOutput;
    SortedHashArray<SortedHashPairEntry> m_LoadedSystems;
    SortedHashArray<SortedHashPairEntry> m_LoadedProbeSets;
    Hash128 m_EnvironmentKey;
    int32_t m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    int32_t m_EnvironmentBufferSize = 0;
    Geo::GeoGuid m_EnvironmentGuid = {0, 8};
    std::atomic<bool> m_SceneLoadPending{false}; // set from the loading thread
    int32_t m_ProcessorCount = 1;
    SharedLightData::DorodInputLightFalloffTable* m_FalloffTable = nullptr;
    int32_t m_CreatedOutputFormat = kTexFormatRGB9e5Float;
    int32_t m_CreatedLightmapsMode = 0;
    bool m_WorkerThreadEnabled;
};

// The module's runtime: made (and published through the module slot, its
// step put in the player loop, its destruction on the clean-up list, the
// output-format callback on the capabilities' list) by the GI module's
// initialiser; DestroyEnlightenRuntime undoes all of it. Main thread.
void CreateEnlightenRuntime();
void DestroyEnlightenRuntime();
EnlightenRuntimeManager* GetEnlightenRuntime();

// The light GI hash of a light: its GI light hash continued over its
// lightmapping mask.
Hash128 ComputeRealtimeGILightHash(Light& light);
// The colour a light hands the solver: its final colour x its bounce
// intensity with linear intensity, else the gamma-to-linear intensity x
// colour x bounce (alpha not converted).
ColorRGBAf GetLightEnlightenColor(const SharedLightData& light);
// The emission colour (linearised, alpha kept) of the clusters of a renderer
// instance in the system's material data, then its emissive buffer.
bool FastEmissiveUpdate(const Hash128& instance, RadiosityData* data, const ColorRGBAf& colour);

// The kit's records of a spot, point and directional light.
Enlighten::Spotlight MakeKitSpotlight(const SharedLightData& light, const float* falloff);
Enlighten::PointLight MakeKitPointLight(const SharedLightData& light, const float* falloff);
Enlighten::DirectionalLight MakeKitDirectionalLight(const SharedLightData& light);

// Releases the set's textures unless systems still hold it ("Attempting to
// release atlas texture that is in use. Cannot release texture." then).
void ReleaseAtlasTextureSetTextures(AtlasTextureSet& set);
