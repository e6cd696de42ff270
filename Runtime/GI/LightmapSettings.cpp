#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"

#include <type_traits>

DOROD_IMPLEMENT_OBJECT(LightmapSettings)

namespace
{
uint32_t TextureIDOf(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference.Get();
    return texture != nullptr ? texture->GetTextureID().m_ID : 0u;
}

bool CurrentSceneLightingData(SceneLightingData& out)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    out.lightmaps = settings->BuildRenderData();
    out.useShadowmask = settings->GetUseShadowmask();
    // The referenced light probes, when they hold any; their realtime part
    // is scaled by the GI settings' indirect output scale.
    if (const LightProbes* probes = settings->m_LightProbes.Get())
        out.probes = probes->GetProbeData();
    out.probes.indirectOutputScale = settings->GetGISettings().m_IndirectOutputScale;
    return true;
}
} // namespace

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Lightmap);
    TRANSFER(m_DirLightmap);
    TRANSFER(m_ShadowMask);
}

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_BounceScale);
    TRANSFER(m_IndirectOutputScale);
    TRANSFER(m_AlbedoBoost);
    TRANSFER(m_TemporalCoherenceThreshold);
    TRANSFER(m_EnvironmentLightingMode);
    TRANSFER(m_EnableBakedLightmaps);
    TRANSFER(m_EnableRealtimeLightmaps);
    transfer.Align();
}

SharedLightmapSettingsData::SharedLightmapSettingsData(MemLabel label)
    : SharedObject(label), lightmapTextures(label), lightmapDecodeValues(label)
{
}

SharedLightmapSettingsData::SharedLightmapSettingsData(MemLabel label, const SharedLightmapSettingsData& other)
    : SharedObject(label), secondLightmapsMode(other.secondLightmapsMode), m_LightmapsMode(other.m_LightmapsMode),
      lightmapTextures(label), lightmapDecodeValues(label)
{
    lightmapTextures.assign(other.lightmapTextures.begin(), other.lightmapTextures.end());
    lightmapDecodeValues.assign(other.lightmapDecodeValues.begin(), other.lightmapDecodeValues.end());
}

LightmapSettings::LightmapSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Lightmaps(label), m_RenderEntries(label),
      m_SharedData(NewSharedObject<SharedLightmapSettingsData>(label))
{
    Reset();
}

LightmapSettings::~LightmapSettings()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

void LightmapSettings::UnshareData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedLightmapSettingsData* copy =
        NewSharedObject<SharedLightmapSettingsData>(m_SharedData->GetMemoryLabel(), *m_SharedData);
    if (copy == nullptr)
        return; // reported by the memory manager; the settings keep the shared record
    m_SharedData->Release();
    m_SharedData = copy;
}

SharedLightmapSettingsData* LightmapSettings::AcquireSharedData()
{
    if (m_SharedData != nullptr)
        m_SharedData->AddRef();
    return m_SharedData;
}

SharedLightmapSettingsData* LightmapSettings::GetSharedDataForChange()
{
    UnshareData();
    return m_SharedData;
}

void LightmapSettings::FixUpLightmapsMode()
{
    if (m_SharedData == nullptr || m_SharedData->secondLightmapsMode != 2)
        return;
    // Changing the mode is a change of the record: it is ours alone first.
    UnshareData();
    m_SharedData->secondLightmapsMode = 1;
    m_GISettings.m_EnableBakedLightmaps = true;
    m_GISettings.m_EnableRealtimeLightmaps = false;
}

void LightmapSettings::Reset()
{
    m_LightProbes = PPtr<LightProbes>();
    m_Lightmaps.clear();
    m_LightmapsMode = 1;
    m_GISettings = GISettings();
    m_RuntimeCPUUsage = 25;
    m_UseShadowmask = true;
}

void LightmapSettings::CheckConsistency()
{
    if (m_LightmapsMode != 0 && m_LightmapsMode != 1)
        m_LightmapsMode = 1;
}

LightmapRenderData LightmapSettings::BuildRenderData()
{
    m_RenderEntries.resize_uninitialized(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_RenderEntries[i].color = TextureIDOf(m_Lightmaps[i].m_Lightmap);
        m_RenderEntries[i].directional = TextureIDOf(m_Lightmaps[i].m_DirLightmap);
        m_RenderEntries[i].shadowMask = TextureIDOf(m_Lightmaps[i].m_ShadowMask);
    }
    LightmapRenderData data;
    data.lightmapMode = m_LightmapsMode;
    data.directional = m_LightmapsMode == 1 ? 1 : 0;
    data.baked = m_RenderEntries.empty() ? nullptr : m_RenderEntries.data();
    data.bakedCount = uint32_t(m_RenderEntries.size());
    return data;
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    constexpr bool remapping = std::is_same_v<TransferFunction, PPtrRemapper>;
    if constexpr (remapping)
    {
        if (transfer.IsWritingBack())
            UnshareData();
    }
    Super::Transfer(transfer);
    transfer.SetVersion(11);
    if constexpr (remapping)
    {
        for (EnlightenRendererInformation& info : m_EnlightenSceneMapping.m_Renderers)
            transfer.Transfer(info.renderer, "renderer");
    }
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    TRANSFER(m_GISettings);
    TRANSFER(m_RuntimeCPUUsage);
    TRANSFER(m_UseShadowmask);
    transfer.Align();
    FixUpLightmapsMode();
}
DOROD_IMPLEMENT_SERIALIZE(LightmapSettings)

void InstallLightmapSettingsSource(bool install)
{
    SetSceneLightingDataSource(install ? &CurrentSceneLightingData : nullptr);
}

LightmapSettings* GetLightmapSettings()
{
    GameManager* manager = GetGameManager(kLightmapSettings);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

const GISettings& GetGISettings()
{
    static const GISettings kDefaultGISettings;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetGISettings() : kDefaultGISettings;
}

void RegisterClass_LightmapSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LightmapSettings>(157, "LightmapSettings", "");
    RegisterEngineClass(desc);
}
