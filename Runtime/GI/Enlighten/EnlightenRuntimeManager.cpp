#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/RealtimeGI/GeoGpuTexture.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GI/Enlighten/GIInputs.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <thread>
#include <vector>

namespace
{
TextureFormat s_GIIrradianceOutputFormat = kTexFormatRGB9e5Float;
}

TextureFormat GetGIIrradianceOutputFormat()
{
    return s_GIIrradianceOutputFormat;
}

bool IsGIOutputRGB9e5()
{
    return s_GIIrradianceOutputFormat == kTexFormatRGB9e5Float;
}

int32_t GetGIIrradianceOutputFormatCode()
{
    return IsGIOutputRGB9e5() ? Enlighten::kIrradianceOutputRGB9E5 : Enlighten::kIrradianceOutputRGBM;
}

void UpdateGIOutputFormatFromGraphicsCaps()
{
    s_GIIrradianceOutputFormat = GetGraphicsCaps().hasRGB9e5Textures ? kTexFormatRGB9e5Float : kTexFormatRGBA32;
}

void SetGIIrradianceOutputFormat(TextureFormat format)
{
    s_GIIrradianceOutputFormat = format;
}

bool UpdateWorkerPropertiesRecord(Enlighten::UpdateManagerWorkerProperties& record, const GISettings* settings,
                                  bool force)
{
    const float bounceScale = settings != nullptr ? settings->m_BounceScale : 1.0f;
    const float indirectOutputScale = settings != nullptr ? settings->m_IndirectOutputScale : 1.0f;
    const float temporalCoherenceThreshold = settings != nullptr ? settings->m_TemporalCoherenceThreshold : 1.0f;
    const uint8_t kResetBit = 0x40;
    if (!force && bounceScale == record.m_BounceScale && indirectOutputScale == record.m_IndirectOutputScale &&
        temporalCoherenceThreshold == record.m_TemporalCoherenceThreshold && (record.m_Flags & kResetBit) == 0 &&
        record.m_Setting1 == 2)
        return false;
    record.m_Setting5 = 0.2f;
    record.m_Flags = uint8_t(record.m_Flags & ~kResetBit);
    record.m_BounceScale = bounceScale;
    record.m_IndirectOutputScale = indirectOutputScale;
    record.m_TemporalCoherenceThreshold = temporalCoherenceThreshold;
    record.m_Setting1 = 2;
    return true;
}

namespace
{
EnlightenRuntimeManager* s_EnlightenRuntime = nullptr;

constexpr float kFalloffTableDistances[13] = {0.68138516f, 0.5345225f,  0.44320264f, 0.37796447f, 0.32732683f,
                                              0.2857143f,  0.25f,       0.2182179f,  0.18898223f, 0.1611646f,
                                              0.13363062f, 0.10482848f, 0.071428575f};

int32_t ProcessorCountAtStart()
{
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? int32_t(count) : 1;
}

const LightmapSettings* CurrentLightmapSettings()
{
    return GetLightmapSettings();
}

int32_t CurrentLightmapsMode()
{
    const LightmapSettings* settings = CurrentLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

bool TextureResolves(InstanceID id)
{
    return id != 0 && dynamic_cast<Texture2D*>(ResolveInstanceID(id)) != nullptr;
}

void UpdateEnlightenRuntimeStep()
{
    if (s_EnlightenRuntime != nullptr)
        s_EnlightenRuntime->Update();
}

void DestroyEnlightenRuntimeCallback()
{
    DestroyEnlightenRuntime();
}
} // namespace

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_ProcessorCount(ProcessorCountAtStart()) {}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    if (LightProbes* probes = GetLightProbes())
        if (probes->GetRealtimeCoefficients() == &m_ProbeOutput)
            probes->SetRealtimeCoefficients(nullptr);
    ReleaseAll();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_EnvironmentBuffer != nullptr)
        Geo::GetMemoryAllocator().Free(m_EnvironmentBuffer, __FILE__, __LINE__, "environment buffer");
    m_EnvironmentBuffer = nullptr;
    if (m_FalloffTable != nullptr)
        SharedLightData::DorodInputLightFalloffTable::Release(m_FalloffTable);
    m_FalloffTable = nullptr;
}

void EnlightenRuntimeManager::InvalidateEnvironment()
{
    m_EnvironmentKey = Hash128(~0u, ~0u, ~0u, ~0u);
}

void EnlightenRuntimeManager::SetSceneLoadPending()
{
    m_SceneLoadPending = true;
}

void EnlightenRuntimeManager::RemoveAllSystemsAndProbeSets(bool releaseData)
{
    if (m_UpdateManager == nullptr)
        return;
    m_UpdateManager->Flush();
    std::vector<Enlighten::SystemSolutionSpace*> spaces;
    for (const auto& entry : m_Systems)
        if (entry.second->GetSolutionSpace() != nullptr)
            spaces.push_back(entry.second->GetSolutionSpace());
    m_UpdateManager->ReleaseSystemSolutionSpaces(spaces.data(), int32_t(spaces.size()), 1);
    const bool anything = !m_LoadedSystems.empty() || !m_LoadedProbeSets.empty();
    for (size_t i = 0; i < m_LoadedSystems.size(); ++i)
    {
        const SortedHashPairEntry& entry = m_LoadedSystems[i];
        Geo::GeoGuid guid;
        std::memcpy(&guid, &entry.value, sizeof guid);
        m_UpdateManager->RemoveSystem(guid, 0);
        m_GuidToDataHash.erase(guid);
        m_Systems.erase(guid);
        m_PendingAlbedoSystems.Erase(entry.key);
        if (releaseData)
            m_DataCache.UnloadSystem(entry.key);
    }
    for (size_t i = 0; i < m_LoadedProbeSets.size(); ++i)
    {
        const SortedHashPairEntry& entry = m_LoadedProbeSets[i];
        Geo::GeoGuid guid;
        std::memcpy(&guid, &entry.value, sizeof guid);
        m_UpdateManager->RemoveProbeSet(guid, 0);
        m_GuidToDataHash.erase(guid);
        m_ProbeSets.erase(guid);
        if (releaseData)
            m_DataCache.UnloadProbeSet(entry.key);
    }
    m_LoadedSystems.Clear();
    m_LoadedProbeSets.Clear();
    if (anything)
        m_UpdateManager->SetAllUpdateCounters(-1);
    // Whatever the worker retired goes now, so that the atlas references
    // its systems held are given back.
    m_UpdateManager->Flush();
    m_UpdateManager->ReleaseRetiredObjects();
}

void EnlightenRuntimeManager::CreateUpdateManager()
{
    RemoveAllSystemsAndProbeSets(false);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->ReleaseRetiredObjects();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    m_Lights.Clear();
    m_EnvironmentKey.Reset();
    m_CreatedOutputFormat = GetGIIrradianceOutputFormat();
    m_CreatedLightmapsMode = CurrentLightmapsMode();
    m_WorkerThreadCount = CalculateWorkerThreadCount(m_ProcessorCount);

    Enlighten::UpdateManagerProperties properties;
    properties.m_IrradianceOutputFormat = GetGIIrradianceOutputFormatCode();
    properties.m_SolveType = m_CreatedLightmapsMode;
    properties.m_ThreadGroup = new HLRTThreadGroup(m_WorkerThreadCount);
    m_UpdateManager = HLRTManager::Create(properties, m_WorkerThreadEnabled);
    if (m_UpdateManager == nullptr)
    {
        LogString("Failed to create the realtime GI update manager.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    m_WorkerProperties = Enlighten::UpdateManagerWorkerProperties();
    UpdateWorkerProperties(true);
}

bool EnlightenRuntimeManager::NeedsUpdateManagerRecreation() const
{
    return CalculateWorkerThreadCount(m_ProcessorCount) != m_WorkerThreadCount ||
           GetGIIrradianceOutputFormat() != m_CreatedOutputFormat || CurrentLightmapsMode() != m_CreatedLightmapsMode;
}

void EnlightenRuntimeManager::UpdateWorkerProperties(bool force)
{
    if (m_UpdateManager == nullptr)
        return;
    const LightmapSettings* settings = CurrentLightmapSettings();
    if (!UpdateWorkerPropertiesRecord(m_WorkerProperties, settings != nullptr ? &settings->GetGISettings() : nullptr,
                                      force))
        return;
    m_UpdateManager->SetWorkerProperties(m_WorkerProperties);
    m_UpdateManager->SetAllUpdateCounters(-1);
}

void EnlightenRuntimeManager::ReleaseAll()
{
    RemoveAllSystemsAndProbeSets(true);
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Update();
    m_DirtySystems.Clear();
    m_PendingAlbedoSystems.Clear();
    for (auto& entry : m_AtlasTextures)
    {
        ReleaseAtlasTextureSetTextures(*entry.second);
        delete entry.second;
    }
    m_AtlasTextures.clear();
    m_Lights.Clear();
    m_EnvironmentKey.Reset();
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const GISettings& settings = GetGISettings();
    const Hash128 key = settings.UsesRealtimeEnvironmentLighting() ? ComputeGIEnvironmentHash() : Hash128();
    if (key == m_EnvironmentKey)
        return;
    if (key.IsValid())
    {
        const int32_t size = 96 * m_EnvironmentResolution * m_EnvironmentResolution;
        if (size != m_EnvironmentBufferSize)
        {
            if (m_EnvironmentBuffer != nullptr)
                Geo::GetMemoryAllocator().Free(m_EnvironmentBuffer, __FILE__, __LINE__, "environment buffer");
            m_EnvironmentBuffer = static_cast<float*>(
                Geo::GetMemoryAllocator().Allocate(size_t(size), 16, __FILE__, __LINE__, "environment buffer"));
            m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? size : 0;
        }
        if (m_EnvironmentBuffer == nullptr)
        {
            // Nothing to capture into: the environment goes, and the key stays
            // so that the next frame tries again.
            m_UpdateManager->RemoveEnvironment(m_EnvironmentGuid);
            m_UpdateManager->MarkEverythingForUpdate();
            return;
        }
        if (CaptureGIEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer))
            m_UpdateManager->UpdateEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer);
        else
            m_UpdateManager->RemoveEnvironment(m_EnvironmentGuid);
    }
    else
    {
        m_UpdateManager->RemoveEnvironment(m_EnvironmentGuid);
    }
    m_UpdateManager->MarkEverythingForUpdate();
    m_EnvironmentKey = key;
}

void EnlightenRuntimeManager::Update()
{
    if (!GetGISettings().m_EnableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;
    if (NeedsUpdateManagerRecreation())
        CreateUpdateManager();
    if (m_UpdateManager == nullptr || m_SceneLoadPending || m_UpdateManager->IsFull())
        return;
    UpdateEnvironment();
    UpdateWorkerProperties(false);
    m_UpdateManager->Update();

    bool texturesChanged = false;
    for (auto& entry : m_AtlasTextures)
    {
        AtlasTextureSet& set = *entry.second;
        for (int output = 0; output < 3; ++output)
        {
            if (!set.dirty[output].exchange(false, std::memory_order_acq_rel))
                continue;
            if (Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(set.textures[output])))
                texture->Apply(false, false);
            texturesChanged = true;
        }
    }
    bool probesChanged = false;
    for (auto& entry : m_ProbeSets)
    {
        auto* set = dynamic_cast<Enlighten::CpuProbeSet*>(entry.second.probeSet);
        const int32_t count = set != nullptr ? set->GetUpdateCount() : 0;
        if (count != entry.second.lastUpdateCount)
            probesChanged = true;
        entry.second.lastUpdateCount = count;
    }
    if (texturesChanged)
        ++m_OutputUpdateCount;
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        AtlasTextureSet* set = it->second;
        if (set->refCount.load(std::memory_order_acquire) == 0 && set->pendingCount.load(std::memory_order_acquire) == 0)
        {
            ReleaseAtlasTextureSetTextures(*set);
            delete set;
            it = m_AtlasTextures.erase(it);
        }
        else
        {
            ++it;
        }
    }
    if (probesChanged)
        GlobalCallbacks::Get().lightProbesUpdated.Invoke();
}

SharedLightData::DorodInputLightFalloffTable* EnlightenRuntimeManager::GetInputLightFalloffTable()
{
    if (m_FalloffTable == nullptr)
    {
        float values[16] = {};
        for (int i = 0; i < 13; ++i)
            values[i + 2] = LightFalloff(kFalloffTableDistances[i] * kFalloffTableDistances[i]);
        values[15] = 1.0f;
        m_FalloffTable = new SharedLightData::DorodInputLightFalloffTable();
        m_FalloffTable->SetData(values);
    }
    return m_FalloffTable;
}

bool EnlightenRuntimeManager::AreOutputTexturesReady() const
{
    for (const auto& entry : m_Systems)
    {
        const AtlasedSystem* system = entry.second;
        if (!system->IsInputLightingBufferReady())
            return false;
        const AtlasTextureSet* set = system->atlasTextureSet;
        if (set == nullptr)
            continue;
        for (int output = 0; output < 3; ++output)
        {
            if (output == 1 && m_CreatedLightmapsMode == 0)
                continue;
            if (TextureResolves(set->textures[output]) &&
                (set->dirty[output].load(std::memory_order_acquire) || !set->written[output].load(std::memory_order_acquire)))
                return false;
        }
    }
    return true;
}

bool EnlightenRuntimeManager::FindKitSystem(const Hash128& hash)
{
    if (m_UpdateManager == nullptr)
        return false;
    m_LoadedSystems.Sort();
    const SortedHashPairEntry* entry = m_LoadedSystems.Find(hash);
    if (entry == nullptr)
        return false;
    Geo::GeoGuid guid;
    std::memcpy(&guid, &entry->value, sizeof guid);
    return m_UpdateManager->FindSystem(guid) != nullptr;
}

bool EnlightenRuntimeManager::FindKitProbeSet(const Hash128& hash)
{
    if (m_UpdateManager == nullptr)
        return false;
    m_LoadedProbeSets.Sort();
    const SortedHashPairEntry* entry = m_LoadedProbeSets.Find(hash);
    if (entry == nullptr)
        return false;
    Geo::GeoGuid guid;
    std::memcpy(&guid, &entry->value, sizeof guid);
    return m_UpdateManager->FindProbeSet(guid) != nullptr;
}

void ReleaseAtlasTextureSetTextures(AtlasTextureSet& set)
{
    if (set.refCount.load(std::memory_order_acquire) > 0)
    {
        LogString("Attempting to release atlas texture that is in use. Cannot release texture.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    for (InstanceID& id : set.textures)
    {
        if (Object* texture = ResolveInstanceID(id))
            DestroySingleObject(texture);
        id = 0;
    }
}

EnlightenRuntimeManager* GetEnlightenRuntime()
{
    return s_EnlightenRuntime;
}

void CreateEnlightenRuntime()
{
    if (s_EnlightenRuntime != nullptr)
        return;
    s_EnlightenRuntime = new EnlightenRuntimeManager();
    SetEnlightenRuntimeManager(s_EnlightenRuntime);
    GlobalCallbacks::Get().beforeObjectCleanup.Register(&DestroyEnlightenRuntimeCallback);
    GetPlayerLoopCallbacks().globalIlluminationUpdate = &UpdateEnlightenRuntimeStep;
    GlobalCallbacks::Get().didChangeGraphicsCaps.Register(&UpdateGIOutputFormatFromGraphicsCaps);
}

void DestroyEnlightenRuntime()
{
    if (s_EnlightenRuntime == nullptr)
        return;
    EnlightenRuntimeManager* manager = s_EnlightenRuntime;
    s_EnlightenRuntime = nullptr;
    if (GetEnlightenRuntimeManager() == manager)
        SetEnlightenRuntimeManager(nullptr);
    if (GetPlayerLoopCallbacks().globalIlluminationUpdate == &UpdateEnlightenRuntimeStep)
        GetPlayerLoopCallbacks().globalIlluminationUpdate = nullptr;
    delete manager;
    GlobalCallbacks::Get().didChangeGraphicsCaps.Unregister(&UpdateGIOutputFormatFromGraphicsCaps);
    GlobalCallbacks::Get().beforeObjectCleanup.Unregister(&DestroyEnlightenRuntimeCallback);
}
