// LightmapSettings (ClassID 157): its registration, its place in the class
// tree, the references it holds and their remapping; the rest of its data and
// behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Vector4f.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"

class LightProbes;
class Texture2D;

// The textures of one lightmap.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;
};

// Where one renderer sits in the realtime lightmaps.
struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem;
    int32_t systemId = 0;
    Hash128 instanceHash;
};

struct EnlightenSceneMapping
{
    dynamic_array<EnlightenRendererInformation> m_Renderers;
};

struct GISettings
{
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;
};

// The lightmap data that copies of the settings share until one of them
// changes it (then it takes a copy of its own).
class SharedLightmapSettingsData : public SharedObject<SharedLightmapSettingsData, false>
{
public:
    explicit SharedLightmapSettingsData(MemLabel label);
    // A copy of other under label, with a count of 1.
    SharedLightmapSettingsData(MemLabel label, const SharedLightmapSettingsData& other);

    // Not stored: set from the stored mode when the data is prepared.
    int32_t secondLightmapsMode = 1;
    int32_t m_LightmapsMode = 1;
    dynamic_array<PPtr<Texture2D>> lightmapTextures;
    dynamic_array<Vector4f> lightmapDecodeValues;
};

class LightmapSettings : public LevelGameManager
{
    DOROD_DECLARE_OBJECT(LightmapSettings, LevelGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    LightmapSettings(MemLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    using Super::VirtualRedirectTransfer;
    // The references in order: each renderer of the scene mapping, the light
    // probes, then each lightmap's three textures; a remapper that writes
    // back first takes the shared data for this object alone. Ends with the
    // lightmaps-mode fix-up.
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override;

    // Copy-on-write: a shared record is copied (count 1) before a change.
    void UnshareData();
    // A further holder of the shared data (a copy of these settings).
    SharedLightmapSettingsData* AcquireSharedData();
    const SharedLightmapSettingsData* GetSharedData() const { return m_SharedData; }
    SharedLightmapSettingsData* GetSharedDataForChange();

    // The closing step of every transfer: a second lightmaps mode of 2 is
    // turned back into 1 with baked lightmaps on and realtime ones off.
    void FixUpLightmapsMode();

    EnlightenSceneMapping m_EnlightenSceneMapping;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    GISettings m_GISettings;

private:
    SharedLightmapSettingsData* m_SharedData;
};
