// LightmapSettings (ClassID 157): the scene's baked and realtime lightmaps,
// its light probes and the global-illumination switches. The current scene's
// settings (game-manager entry 26) give the render loops their lightmaps and
// decode values through the scene-lighting source the class installs. A
// scene without lightmaps or probes keeps the defaults: no lightmaps, mode 1
// (directional), shadowmask use on. The scene's light probes are the
// referenced LightProbes asset; the same source hands its arrays to the
// render loops and to the renderers' probe sampling.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/Math/Vector4f.h"

class Texture;
class Texture2D;
class LightProbes;
class Scene;
class BaseRenderer;
class IntegrationQueue;

// One lightmap: its colour, directional and shadow-mask textures.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The global-illumination switches and scales the runtime reads.
struct GISettings
{
    GISettings() = default;

    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Realtime lightmaps on, and the environment lit in realtime: mode 0, or
    // no baked lightmaps to take it from.
    bool UsesRealtimeEnvironmentLighting() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps);
    }
};

// How the baked lightmaps were made: colour only, or with a directional
// lightmap beside each.
enum LightmapsMode
{
    kNonDirectionalLightmaps = 0,
    kDirectionalLightmaps = 1
};

// The device textures of one lightmap slot.
struct LightmapTextureIDs
{
    TextureID color;
    TextureID directional;
    TextureID shadowMask;
};

// Where baked lightmap indices move after a scene's lightmaps are removed:
// indices of at least firstIndex move by delta (0: nothing moves).
struct LightmapIndexShift
{
    int32_t firstIndex = 0;
    int32_t delta = 0;
};

// The lightmap data that copies of the settings share until one of them
// changes it (then it takes a copy of its own).
class SharedLightmapSettingsData : public SharedObject<SharedLightmapSettingsData, false>
{
public:
    explicit SharedLightmapSettingsData(MemLabel label);
    // A copy of other under label, with a count of 1.
    SharedLightmapSettingsData(MemLabel label, const SharedLightmapSettingsData& other);

    // The record opens with four ints: 6, 1, then the two modes.
    int32_t m_StateVersion = 6;
    int32_t m_StateFlags = 1;
    // Not stored: set from the stored mode when the data is prepared.
    int32_t secondLightmapsMode = 1;
    int32_t m_LightmapsMode = 1;
    dynamic_array<PPtr<Texture2D>> lightmapTextures;
    dynamic_array<Vector4f> lightmapDecodeValues;
    // Some lightmap's shadow mask resolved at the last rebuild.
    bool hasShadowMask = false;
    // One row per lightmap (colour, directional, shadow mask), "DorodBlack"
    // where a texture does not resolve; and one per realtime GI atlas, as the
    // GI runtime hands them over.
    dynamic_array<LightmapTextureIDs> lightmapTextureIDs;
    dynamic_array<LightmapTextureIDs> dynamicLightmapTextureIDs;
};

class LightmapSettings : public LevelGameManager
{
    DOROD_DECLARE_OBJECT(LightmapSettings, LevelGameManager)
    DOROD_DECLARE_SERIALIZE(LightmapSettings)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    LightmapSettings(MemLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    // The GI settings take their defaults and the shadowmask flag comes on;
    // the lightmaps, the probes, the mapping and the mode stay.
    void Reset() override;
    // A lightmaps mode other than 0 (non-directional) or 1 (directional)
    // becomes 1.
    void CheckConsistency() override;

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps) { m_Lightmaps = lightmaps; }
    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    // The referenced light probes (loaded when needed); null for none or
    // when the reference does not resolve.
    LightProbes* GetLightProbes() const;
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettingsForWriting() { return m_GISettings; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }

    // The texture table of the shared record rebuilt from the lightmaps
    // (after loading, and after every append and removal); copy-on-write.
    void RebuildLightmapTextureIDs();
    // The realtime GI atlases' textures, one row each; copy-on-write.
    void SetDynamicLightmapTextureIDs(const LightmapTextureIDs* rows, size_t count);
    // Appends a merged scene's lightmaps and records their range. Nothing
    // (and no range) for none; refused with an error when the list would
    // reach 65534 lightmaps. Answers whether they were appended (true for
    // none).
    bool AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& source);
    // Erases the scene's range of lightmaps, moving later ranges down, and
    // answers how later baked indices move (delta 0 when the range was the
    // last one or there was none).
    LightmapIndexShift RemoveSceneLightmaps(int32_t sceneHandle);
    // The scene is the only one: the mapping's single range
    // (SetSingleSceneRange), and a single range over every lightmap (the
    // lightmap ranges left as they are without lightmaps).
    void ResetSceneRanges(int32_t sceneHandle);
    const dynamic_array<SceneRange>& GetLightmapRanges() const { return m_LightmapRanges; }
    // Merges an added scene's own settings (loaded) into these, the active
    // ones: warns when the lightmaps modes differ (ours stays), moves the
    // scene's renderers' baked indices past our lightmaps and their realtime
    // ones past our atlases (0xFFFE and 0xFFFF never move), appends its
    // lightmaps and mapping, and takes its light probes when they hold any.
    // Lightmaps the limit refuses are left out with the limit error, and the
    // scene's baked indices then become 0xFFFF (no lightmap) rather than
    // pointing past the list.
    void MergeLoadedScene(int32_t sceneHandle, const LightmapSettings& loaded,
                          const dynamic_array<BaseRenderer*>& loadedRenderers);
    // A scene is being unloaded (GlobalCallbacks::sceneUnloaded): its part of
    // the current settings is taken out again, its mapping range (the GI
    // runtime, when there is one, then reloads from what remains) and its
    // lightmaps, and every remaining scene renderer's indices are shifted
    // back (0xFFFE and 0xFFFF never move).
    static void OnSceneUnloaded(int32_t sceneHandle);
    // The same on these settings, shifting the renderers given.
    void OnSceneUnloaded(int32_t sceneHandle, const dynamic_array<BaseRenderer*>& renderers);
    // A scene's objects were integrated (the scene loader's lighting hook):
    // a scene that replaces the others makes the active settings its own
    // single ranges; an added one (load modes 1 and 5) is merged into the
    // active settings from its own settings object among queue's objects.
    // Then, for every mode, the GI runtime (when there is one) loads the
    // scene's realtime GI.
    static void OnSceneLoaded(int32_t sceneHandle, const IntegrationQueue& queue, int32_t loadMode);
    // The decode vector of the baked lightmaps: that of the first lightmap's
    // usage mode (decoded linear when the active colour space is linear and
    // the texture is flagged for it), else the plain one.
    Vector4f GetLightmapDecodeValues() const;
    // The decode vector of the realtime lightmaps: (1 for the GI runtime's
    // HDR output, RGB9e5, else 5 for RGBM; 1/2.2 in gamma space, else 1; 0,
    // 0). Without a GI runtime the output is not HDR.
    Vector4f GetDynamicLightmapDecodeValues() const;
    // The referenced probes resolve and hold positions / cells.
    bool HasLightProbePositions() const;
    bool HasLightProbeTetrahedra() const;
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    EnlightenSceneMapping& GetEnlightenSceneMappingForWriting() { return m_EnlightenSceneMapping; }
    // The active scene changed (GlobalCallbacks::activeSceneChanged): when
    // both scenes have lightmap settings, the merged store (probes,
    // lightmaps and their ranges, the whole mapping, the realtime atlases'
    // textures) moves from previous's settings to next's, which keeps its
    // own GI settings, mode and shadowmask flag.
    static void OnActiveSceneChanged(Scene* previous, Scene* next);
    // The same from previous's settings to these.
    void OnActiveSceneChanged(const LightmapSettings& previous);
    // Class hooks: the scene-unloaded and active-scene-changed callbacks.
    static void InitializeClass();
    static void CleanupClass();

    // The lightmaps as drawing reads them (texture ids of the textures that
    // exist now), kept in this object until the next call.
    LightmapRenderData BuildRenderData();

    // Copy-on-write: a shared record is copied (count 1, both texture
    // tables with it) before a change.
    void MakeSharedDataUnique();
    // Gives up these settings' reference to the shared data.
    void ReleaseSharedData();
    // A further holder of the shared data (a copy of these settings).
    SharedLightmapSettingsData* AcquireSharedData();
    const SharedLightmapSettingsData* GetSharedData() const { return m_SharedData; }
    SharedLightmapSettingsData* GetSharedDataForChange();

    // The closing step of every transfer: a second lightmaps mode of 2 is
    // turned back into 1 with baked lightmaps on and realtime ones off.
    void FixUpLightmapsMode();

    // A reference remapper sees each renderer of the scene mapping, the
    // light probes, then each lightmap's three textures; one that writes
    // back first takes the shared data for this object alone.
    EnlightenSceneMapping m_EnlightenSceneMapping;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    GISettings m_GISettings;

    void AwakeAfterLoad(int awakeMode) override;

private:
    int32_t m_LightmapsMode;
    bool m_UseShadowmask;
    dynamic_array<LightmapEntry> m_RenderEntries;
    dynamic_array<SceneRange> m_LightmapRanges;
    SharedLightmapSettingsData* m_SharedData;
};

// The texture's id, or that of the built-in "DorodBlack" without a texture.
TextureID GetTextureIDOrBlack(const Texture* texture);
// The first lightmap settings among a loaded scene's objects, or null.
const LightmapSettings* FindLoadedLightmapSettings(const IntegrationQueue& queue);

// The lightmap settings of the current scene (game-manager entry 26), or
// null. Main thread.
LightmapSettings* GetLightmapSettings();
// The GI settings of the current lightmap settings; the defaults when the
// scene has none. Main thread.
const GISettings& GetGISettings();
// Installs (or, with false, removes) the scene-lighting source that answers
// the current lightmap settings; the render settings' class set-up and
// clean-up call it. Main thread.
void InstallLightmapSettingsSource(bool install);
