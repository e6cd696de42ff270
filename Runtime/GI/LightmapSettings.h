// LightmapSettings (ClassID 157): the scene's baked and realtime lightmaps,
// its light probes and the global-illumination switches. The current scene's
// settings (game-manager entry 26) give the render loops their lightmaps and
// decode values through the scene-lighting source the class installs. A
// scene without lightmaps or probes keeps the defaults: no lightmaps, mode 1
// (non-directional), shadowmask use on. The scene's light probes are the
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

class Texture2D;
class LightProbes;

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
    PPtr<LightProbes> GetLightProbes() const { return m_LightProbes; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }

    // The lightmaps as drawing reads them (texture ids of the textures that
    // exist now), kept in this object until the next call.
    LightmapRenderData BuildRenderData();

    // Copy-on-write: a shared record is copied (count 1) before a change.
    void UnshareData();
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

private:
    int32_t m_LightmapsMode;
    bool m_UseShadowmask;
    dynamic_array<LightmapEntry> m_RenderEntries;
    SharedLightmapSettingsData* m_SharedData;
};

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
