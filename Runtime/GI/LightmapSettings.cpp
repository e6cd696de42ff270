#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/TransferPPtr.h"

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

DOROD_IMPLEMENT_OBJECT(LightmapSettings)

LightmapSettings::LightmapSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Lightmaps(label), m_SharedData(NewSharedObject<SharedLightmapSettingsData>(label))
{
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

void LightmapSettings::VirtualRedirectTransfer(PPtrRemapper& transfer)
{
    if (transfer.IsWritingBack())
        UnshareData();
    Super::VirtualRedirectTransfer(transfer);
    for (EnlightenRendererInformation& info : m_EnlightenSceneMapping.m_Renderers)
        transfer.Transfer(info.renderer, "renderer");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    for (LightmapData& lightmap : m_Lightmaps)
    {
        transfer.Transfer(lightmap.m_Lightmap, "m_Lightmap");
        transfer.Transfer(lightmap.m_DirLightmap, "m_DirLightmap");
        transfer.Transfer(lightmap.m_ShadowMask, "m_ShadowMask");
    }
    FixUpLightmapsMode();
}

void RegisterClass_LightmapSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LightmapSettings>(157, "LightmapSettings", "");
    RegisterEngineClass(desc);
}
