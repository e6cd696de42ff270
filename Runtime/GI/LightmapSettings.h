// LightmapSettings (ClassID 157): the scene's baked and realtime lightmaps,
// its light probes and the global-illumination switches. The current scene's
// settings (game-manager entry 26) give the render loops their lightmaps and
// decode values through the scene-lighting source the class installs. A
// scene without lightmaps or probes keeps the defaults: no lightmaps, mode 1
// (non-directional), shadowmask use on. The scene's light probes are the
// referenced LightProbes asset, which holds no data in this system.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Utilities/DynamicArray.h"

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
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    int32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightmapSettings : public LevelGameManager
{
    DOROD_DECLARE_OBJECT(LightmapSettings, LevelGameManager)
    DOROD_DECLARE_SERIALIZE(LightmapSettings)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    LightmapSettings(MemLabel label, ObjectCreationMode mode);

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

private:
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode;
    GISettings m_GISettings;
    int32_t m_RuntimeCPUUsage;
    bool m_UseShadowmask;
    dynamic_array<LightmapEntry> m_RenderEntries;
};

// The lightmap settings of the current scene (game-manager entry 26), or
// null. Main thread.
LightmapSettings* GetLightmapSettings();
// Installs (or, with false, removes) the scene-lighting source that answers
// the current lightmap settings; the render settings' class set-up and
// clean-up call it. Main thread.
void InstallLightmapSettingsSource(bool install);
