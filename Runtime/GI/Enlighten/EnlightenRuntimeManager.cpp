/*
 * Runs realtime global illumination at runtime: it loads precomputed radiosity data, keeps an
 * Enlighten update manager in line with it, feeds that manager lights, environment and material
 * colours, and hands the solved atlases and probe coefficients to the renderer. LoadGIData fills
 * the data cache, then adds and removes systems and probe sets by comparing sorted lists of
 * hashes. Each frame Update rebuilds dirty albedo, sends changed inputs, queues or runs a solver
 * pass and publishes its output. A system goes by two keys: the hash of its data, used by the
 * cache and m_LoadedSystems, and its guid, used by the kit, m_Systems and the dirty and pending
 * lists; m_GuidToDataHash leads from guid to data. Anything the solver may be reading or writing
 * must be flushed before it is changed or freed.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/RealtimeGI/GeoGpuTexture.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/GI/Enlighten/DorodGPUTexture.h"
#include "Runtime/GI/Enlighten/EnlightenCommands.h"
#include "Runtime/GI/Enlighten/GIDebugSystemStepper.h"
#include "Runtime/GI/Enlighten/GIInputs.h"
#include "Runtime/GI/Enlighten/GISystemTextures.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/Enlighten/MetaPass.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/ReflectionProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Output textures, GPU texture codes and the solver's output code are all derived from this one
// value. A runtime remembers the format it was built with, so a change here makes its next Update
// rebuild the update manager.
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
    // There are just two answers: a format other than RGB9e5 gives the RGBM code, so RGBA32
    // textures are solved as RGBM.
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

// Compares the wanted settings with the record last sent and rewrites the record only on a
// difference. The result tells the caller whether to send it again, which keeps the per-frame call
// cheap. Without settings each of the three scales counts as 1.
bool UpdateWorkerPropertiesRecord(Enlighten::UpdateManagerWorkerProperties& record, const GISettings* settings,
                                  bool force)
{
    const float bounceScale = settings != nullptr ? settings->m_BounceScale : 1.0f;
    const float indirectOutputScale = settings != nullptr ? settings->m_IndirectOutputScale : 1.0f;
    const float temporalCoherenceThreshold = settings != nullptr ? settings->m_TemporalCoherenceThreshold : 1.0f;
    // A set reset bit counts as a difference even when the values match, and the rewrite clears
    // only that bit: flags 0x41 become 0x01. If it were left set, each later call would report a
    // change.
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
Geo::GeoGuid GuidOfPair(const SortedHashPairEntry& entry);
Hash128 HashOfGuid(const Geo::GeoGuid& guid);
void LogGIError(const core::string& message);
int64_t ElapsedMilliseconds(uint64_t start);

// Normalised distances, farthest first, at which the light falloff is sampled.
// GetInputLightFalloffTable places the thirteen samples at entries 2 to 14 of its sixteen, so the
// length here and the loop there must change together.
constexpr float kFalloffTableDistances[13] = {0.68138516f, 0.5345225f,  0.44320264f, 0.37796447f, 0.32732683f,
                                              0.2857143f,  0.25f,       0.2182179f,  0.18898223f, 0.1611646f,
                                              0.13363062f, 0.10482848f, 0.071428575f};

int32_t ProcessorCountAtStart()
{
    // The standard lets hardware_concurrency return 0 when the count is unknown; one processor is
    // then assumed, so the thread count calculation never starts from zero.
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
    // False for id 0, for an object that no longer exists and for one that is not a Texture2D.
    // Callers use it to decide whether an atlas texture must be built again.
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

Texture* BuildDebugSystemTexture(const Hash128& systemGuid, int32_t type)
{
    return s_EnlightenRuntime != nullptr ? s_EnlightenRuntime->BuildRuntimeSystemTexture(systemGuid, type) : nullptr;
}

// Realtime reflection probes wait for the GI output.
bool RealtimeGIOutputsReady()
{
    // Without a runtime there is no output to wait for, so the answer is true; false would keep
    // the reflection probes waiting.
    return s_EnlightenRuntime == nullptr || s_EnlightenRuntime->AreOutputTexturesReady();
}

uint32_t DebugAlbedoUpdateCount()
{
    return s_EnlightenRuntime != nullptr ? uint32_t(s_EnlightenRuntime->GetAlbedoUpdateCount()) : 0;
}

uint32_t DebugOutputUpdateCount()
{
    return s_EnlightenRuntime != nullptr ? uint32_t(s_EnlightenRuntime->GetOutputUpdateCount()) : 0;
}
} // namespace

namespace
{
std::atomic<bool> s_GIWorkerThreadByDefault{true};
}

void EnlightenRuntimeManager::SetWorkerThreadByDefault(bool enabled)
{
    s_GIWorkerThreadByDefault.store(enabled);
    // A runtime made already takes it for its next update manager.
    if (EnlightenRuntimeManager* runtime = GetEnlightenRuntime())
        runtime->SetWorkerThreadEnabled(enabled);
}

EnlightenRuntimeManager::EnlightenRuntimeManager()
    : m_ProcessorCount(ProcessorCountAtStart()), m_WorkerThreadEnabled(s_GIWorkerThreadByDefault.load())
{
}

// Teardown goes from the readers to the memory they read. The light probes let go of the
// coefficient array first, then the systems go, then the update manager is flushed and released,
// and only after that the textures, the environment buffer and the falloff table that were handed
// to it. Freeing one of these earlier would leave the solver with a dangling pointer.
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
    // The release erases the entry it is given, so the loop always takes the first one and ends
    // when the map is empty. It catches textures that were not released along with their systems.
    while (!m_SystemTextures.empty())
        ReleaseSystemTextures(m_SystemTextures.begin()->first);
    if (m_EnvironmentBuffer != nullptr)
        Geo::GetMemoryAllocator().Free(m_EnvironmentBuffer, __FILE__, __LINE__, "environment buffer");
    m_EnvironmentBuffer = nullptr;
    if (m_FalloffTable != nullptr)
        SharedLightData::DorodInputLightFalloffTable::Release(m_FalloffTable);
    m_FalloffTable = nullptr;
}

void EnlightenRuntimeManager::InvalidateEnvironment()
{
    // An empty key will not do here: Hash128() is what UpdateEnvironment computes when realtime
    // environment lighting is off, and it would compare equal and skip the update. All ones stands
    // apart from that, so the next call does the work in either case.
    m_EnvironmentKey = Hash128(~0u, ~0u, ~0u, ~0u);
}

void EnlightenRuntimeManager::SetSceneLoadPending()
{
    // Update returns early while this is set, so no pass runs on a half loaded scene.
    // PreloadSceneGIData clears it once both its systems and its probe sets are in the cache.
    m_SceneLoadPending = true;
}

// Compares the loaded lists with an empty wanted list, so that each loaded hash lands in the
// removed part. The mapping and the offsets matter only for additions and may be empty. With
// releaseData false the cached data stay, which is what lets CreateUpdateManager add everything
// again afterwards.
void EnlightenRuntimeManager::RemoveAllSystemsAndProbeSets(bool releaseData)
{
    static const EnlightenSceneMapping kNoMapping;
    SortedHashKeyArray none;
    UpdateSystems(none, releaseData, kNoMapping);
    ProbeSetOffsetMap noOffsets;
    UpdateProbeSets(none, releaseData, noOffsets);
}

// Replaces the update manager and moves the content over to the new one. Systems and probe sets
// leave the old manager first but stay in the data cache, and the final ReaddCachedData adds the
// committed ones to the new manager. On failure m_UpdateManager stays null, Update then does
// nothing, and the next LoadGIData that has data tries again.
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
    // The new manager knows no lights. Forgetting the listed ones makes the next UpdateLights see
    // each light as added and send it again; the environment key is reset for the same reason.
    m_Lights.Clear();
    m_EnvironmentKey.Reset();
    // Format, lightmaps mode and thread count are noted as they are now, because
    // NeedsUpdateManagerRecreation compares the current values with these. A setting that feeds
    // the manager's creation must be recorded here and compared there.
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
    // Forced, because the record was just reset to its defaults and the new manager has not been
    // sent any. An ordinary comparison could find the defaults equal to the settings and send
    // nothing.
    UpdateWorkerProperties(true);
    ProbeSetOffsetMap offsets;
    if (LightProbes* probes = GetLightProbes())
        ProbeSetOffsetMap::Rebuild(*probes, offsets);
    ReaddCachedData(offsets);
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
    // Most frames end here: with force false and unchanged settings neither the properties nor the
    // update counters are touched.
    if (!UpdateWorkerPropertiesRecord(m_WorkerProperties, settings != nullptr ? &settings->GetGISettings() : nullptr,
                                      force))
        return;
    m_UpdateManager->SetWorkerProperties(m_WorkerProperties);
    m_UpdateManager->SetAllUpdateCounters(-1);
}

// Empties the runtime but keeps the update manager object, so that it can be filled again. The
// lambdas passed to the cache carry no captures; the runtime travels through the void pointer and
// is cast back inside them.
void EnlightenRuntimeManager::ReleaseAll()
{
    // Records the kit does not hold go first; the others with their systems.
    m_DataCache.PurgeUnusedSystems(
        [](const Hash128& hash, void* self) { return static_cast<EnlightenRuntimeManager*>(self)->FindKitSystem(hash); },
        this);
    m_DataCache.PurgeUnusedProbeSets(
        [](const Hash128& hash, void* self) {
            return static_cast<EnlightenRuntimeManager*>(self)->FindKitProbeSet(hash);
        },
        this);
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

// Sends the sky lighting to the solver when its hash differs from the one last handled. An
// unchanged key costs one comparison; a changed one leads to a capture or a removal, after which
// everything is marked for update, since the environment can light each system and probe set.
void EnlightenRuntimeManager::UpdateEnvironment()
{
    const GISettings& settings = GetGISettings();
    const Hash128 key = settings.UsesRealtimeEnvironmentLighting() ? ComputeGIEnvironmentHash() : Hash128();
    if (key == m_EnvironmentKey)
        return;
    if (key.IsValid())
    {
        // The size is in bytes and grows with the square of the resolution: at resolution 8 it is
        // 96 * 64 = 6144 bytes, or 1536 floats. The buffer is kept between captures and
        // reallocated only when this size changes.
        const int32_t size = 96 * m_EnvironmentResolution * m_EnvironmentResolution;
        if (size != m_EnvironmentBufferSize)
        {
            if (m_EnvironmentBuffer != nullptr)
                Geo::GetMemoryAllocator().Free(m_EnvironmentBuffer, __FILE__, __LINE__, "environment buffer");
            m_EnvironmentBuffer = static_cast<float*>(
                Geo::GetMemoryAllocator().Allocate(size_t(size), 16, __FILE__, __LINE__, "environment buffer"));
            // A failed allocation records size 0, so the next attempt sees a different size and
            // allocates again instead of taking the null buffer for a fitting one.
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
        // A failed capture removes the environment but still stores the key below, so it is not
        // repeated each frame. The next try comes when the key changes or InvalidateEnvironment is
        // called.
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

// Uploads the atlas images whose dirty flag is up and tells whether there were any. Several
// systems share one atlas, so the flags belong to the atlas set and one upload serves all the
// systems placed in it.
bool EnlightenRuntimeManager::UploadAtlasTextures()
{
    bool texturesChanged = false;
    for (auto& entry : m_AtlasTextures)
    {
        AtlasTextureSet& set = *entry.second;
        for (int output = 0; output < 3; ++output)
        {
            // The flag is taken and cleared in one step before the upload. If it were cleared
            // after Apply, a write that raised it during the upload would be lost; this way it
            // stays up for the next frame.
            if (!set.dirty[output].exchange(false, std::memory_order_acq_rel))
                continue;
            if (Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(set.textures[output])))
                texture->Apply(false, false);
            texturesChanged = true;
        }
    }
    return texturesChanged;
}

// One frame of realtime GI. The order matters: the material buffers of dirty systems are rebuilt
// first, then environment, lights, worker properties and albedo are sent, so that the pass started
// by the manager's Update sees them all. A frame is skipped while a scene load is pending or the
// worker is still full.
void EnlightenRuntimeManager::Update()
{
    if (!GetGISettings().m_EnableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;
    if (NeedsUpdateManagerRecreation())
        CreateUpdateManager();
    // Checked a second time because CreateUpdateManager may just have failed and left the pointer
    // null.
    if (m_UpdateManager == nullptr || m_SceneLoadPending || m_UpdateManager->IsFull())
        return;
    if (const LightmapSettings* settings = GetLightmapSettings())
        if (!ProcessDirtySystems(8, settings->GetEnlightenSceneMapping()))
            return;
    UpdateEnvironment();
    UpdateLights();
    UpdateWorkerProperties(false);
    ApplyPendingAlbedo(8);
    // The upload reads the atlas images the solver writes, and the probes'
    // hand-over the coefficients. With the solver on the kit's worker thread
    // both run while no pass does (the worker is not full here), before the
    // next pass is queued; with the solver in Update, after it, so that a
    // frame shows its own pass.
    const bool workerQueues = m_UpdateManager->GetWorker().ShouldQueueCommands();
    bool texturesChanged = false;
    bool probesChanged = false;
    if (workerQueues)
    {
        texturesChanged = UploadAtlasTextures();
        probesChanged = PublishProbeOutput();
    }
    m_UpdateManager->Update();
    if (!workerQueues)
    {
        texturesChanged = UploadAtlasTextures();
        probesChanged = PublishProbeOutput();
    }
    if (texturesChanged)
        ++m_OutputUpdateCount;
    for (auto it = m_AtlasTextures.begin(); it != m_AtlasTextures.end();)
    {
        AtlasTextureSet* set = it->second;
        // A set goes only when no system refers to it and no write to it is pending. Looking at
        // the reference count alone could free the images under a write still on its way.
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
    // Invoked last, when the coefficients are already in the published array, so that listeners
    // read this frame's values.
    if (probesChanged)
        GlobalCallbacks::Get().lightProbesUpdated.Invoke();
}

// The probe sets write into m_ProbeSolveOutput while the light probes read m_ProbeOutput. This
// compares each set's update count with the one last seen and, if any moved, copies the whole
// array over. The copy must not overlap a pass, which is why Update picks its place by where the
// solver runs.
bool EnlightenRuntimeManager::PublishProbeOutput()
{
    bool changed = false;
    for (auto& entry : m_ProbeSets)
    {
        auto* set = dynamic_cast<Enlighten::CpuProbeSet*>(entry.second.probeSet);
        const int32_t count = set != nullptr ? set->GetUpdateCount() : 0;
        if (count != entry.second.lastUpdateCount)
            changed = true;
        // Stored whether or not it changed. A set that is not a CpuProbeSet counts as 0 each time
        // and so never reports a change of its own.
        entry.second.lastUpdateCount = count;
    }
    // Both arrays are sized together (ResizeProbeOutput).
    if (changed && m_ProbeOutput.size() == m_ProbeSolveOutput.size() && !m_ProbeOutput.empty())
        std::memcpy(static_cast<void*>(m_ProbeOutput.data()), m_ProbeSolveOutput.data(),
                    m_ProbeOutput.size() * sizeof(SphericalHarmonicsL2));
    return changed;
}

// Built on first use and then shared by the spot and point lights. The lights hold a bare pointer
// to its data, so the table must live as long as the update manager does; the destructor releases
// it after the manager.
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

// True when each system has its input lighting and each existing atlas texture has been both
// solved and uploaded. The written flag says that there is content at all, the dirty flag that the
// newest content still waits for UploadAtlasTextures. With no systems the answer is true.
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
            // In lightmaps mode 0 the directionality output is not waited for; its flags could
            // otherwise hold the reflection probes back.
            if (output == 1 && m_CreatedLightmapsMode == 0)
                continue;
            if (TextureResolves(set->textures[output]) &&
                (set->dirty[output].load(std::memory_order_acquire) || !set->written[output].load(std::memory_order_acquire)))
                return false;
        }
    }
    return true;
}

// Goes from the data hash through the loaded list to the guid, because the kit knows systems by
// guid only. ReleaseAll uses the answer to tell cached data in use from data that can go at once.
bool EnlightenRuntimeManager::FindKitSystem(const Hash128& hash)
{
    if (m_UpdateManager == nullptr)
        return false;
    const SortedHashPairEntry* entry = m_LoadedSystems.Find(hash);
    if (entry == m_LoadedSystems.end())
        return false;
    return m_UpdateManager->FindSystem(GuidOfPair(*entry)) != nullptr;
}

bool EnlightenRuntimeManager::FindKitProbeSet(const Hash128& hash)
{
    if (m_UpdateManager == nullptr)
        return false;
    const SortedHashPairEntry* entry = m_LoadedProbeSets.Find(hash);
    if (entry == m_LoadedProbeSets.end())
        return false;
    return m_UpdateManager->FindProbeSet(GuidOfPair(*entry)) != nullptr;
}

void ReleaseAtlasTextureSetTextures(AtlasTextureSet& set)
{
    // The textures are destroyed only when no reference is left, as a system's output pointer
    // leads straight into the image memory. With references left, the ids stay as they are and an
    // error is logged.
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
        // The id is cleared so that a later TextureResolves fails and a new texture is built for
        // the slot.
        id = 0;
    }
}

EnlightenRuntimeManager* GetEnlightenRuntime()
{
    return s_EnlightenRuntime;
}

// Makes the one runtime and hooks it into the player loop, the cleanup and graphics caps
// callbacks, the debug view and the reflection probes. A second call does nothing. The update
// manager, and with it the solver threads, is not started here but by the first load that finds GI
// data.
void CreateEnlightenRuntime()
{
    if (s_EnlightenRuntime != nullptr)
        return;
    s_EnlightenRuntime = new EnlightenRuntimeManager();
    SetEnlightenRuntimeManager(s_EnlightenRuntime);
    GlobalCallbacks::Get().beforeObjectCleanup.Register(&DestroyEnlightenRuntimeCallback);
    GetPlayerLoopCallbacks().globalIlluminationUpdate = &UpdateEnlightenRuntimeStep;
    GlobalCallbacks::Get().didChangeGraphicsCaps.Register(&UpdateGIOutputFormatFromGraphicsCaps);
    GIDebugSystemTextures textures;
    textures.build = &BuildDebugSystemTexture;
    textures.albedoUpdateCount = &DebugAlbedoUpdateCount;
    textures.outputUpdateCount = &DebugOutputUpdateCount;
    SetGIDebugSystemTextures(textures);
    ReflectionProbes::SetRealtimeGIConvergedTest(&RealtimeGIOutputsReady);
}

// Undoes CreateEnlightenRuntime. The hooks that may have been replaced since are cleared only
// while they still hold this runtime's own entries.
void DestroyEnlightenRuntime()
{
    if (s_EnlightenRuntime == nullptr)
        return;
    EnlightenRuntimeManager* manager = s_EnlightenRuntime;
    // Cleared before the delete, so that the callbacks above, which test this pointer, take the
    // no-runtime path while the destructor runs instead of entering a half destroyed object.
    s_EnlightenRuntime = nullptr;
    if (GetEnlightenRuntimeManager() == manager)
        SetEnlightenRuntimeManager(nullptr);
    if (GetPlayerLoopCallbacks().globalIlluminationUpdate == &UpdateEnlightenRuntimeStep)
        GetPlayerLoopCallbacks().globalIlluminationUpdate = nullptr;
    SetGIDebugSystemTextures(GIDebugSystemTextures());
    // Only our own test goes; another one installed since stays.
    ReflectionProbes::RealtimeGIConvergedTest* previous = ReflectionProbes::SetRealtimeGIConvergedTest(nullptr);
    if (previous != &RealtimeGIOutputsReady)
        ReflectionProbes::SetRealtimeGIConvergedTest(previous);
    delete manager;
    GlobalCallbacks::Get().didChangeGraphicsCaps.Unregister(&UpdateGIOutputFormatFromGraphicsCaps);
    GlobalCallbacks::Get().beforeObjectCleanup.Unregister(&DestroyEnlightenRuntimeCallback);
}

namespace
{
uint64_t SteadyClockNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count());
}

// Source of time for the millisecond budgets of loading and albedo work, in nanoseconds. It is a
// pointer so that SetLoadClock can put in another clock; passing null there brings the steady
// clock back.
uint64_t (*s_GILoadClock)() = &SteadyClockNanoseconds;

int64_t ElapsedMilliseconds(uint64_t start)
{
    // Rounds down: 7,999,999 ns counts as 7 ms, still inside a budget of 8.
    return int64_t((s_GILoadClock() - start) / 1000000u);
}

// The value of a loaded entry holds the guid as two 64-bit halves, while its key is the data hash.
// HashOfGuid is the exact inverse, so a guid can be stored in the containers keyed by Hash128.
Geo::GeoGuid GuidOfPair(const SortedHashPairEntry& entry)
{
    return Geo::GeoGuid{entry.value.hashData.u64[0], entry.value.hashData.u64[1]};
}

Hash128 HashOfGuid(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    hash.hashData.u64[0] = guid.a;
    hash.hashData.u64[1] = guid.b;
    return hash;
}

// Copies the keys out, so that a comparison can be made against a snapshot while the loaded list
// itself is edited afterwards.
void CollectKeys(SortedHashArray<SortedHashPairEntry>& loaded, SortedHashKeyArray& keys)
{
    std::vector<Hash128> list;
    for (size_t i = 0; i < loaded.size(); ++i)
        list.push_back(loaded[i].key);
    keys.Assign(list.data(), list.size());
}

void LogGIError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The bytes from the atlas image's start to texel (x, y), or -1 when the
// image does not hold it.
int64_t AtlasTexelOffset(int32_t atlasSize, TextureFormat format, int32_t x, int32_t y)
{
    const int32_t rowBytes = GetRowBytesFromWidthAndFormat(atlasSize, format);
    const int32_t texelBytes = atlasSize > 0 ? rowBytes / atlasSize : 0;
    if (x < 0 || y < 0 || x >= atlasSize || y >= atlasSize || texelBytes <= 0)
        return -1;
    // Worked in 64 bits so that a large atlas does not overflow. In an atlas 64 texels wide with 4
    // bytes per texel a row has 256 bytes, and texel (3, 2) lies at 2 * 256 + 3 * 4 = 524.
    return int64_t(y) * rowBytes + int64_t(x) * texelBytes;
}
} // namespace

void EnlightenRuntimeManager::SetLoadClock(uint64_t (*clock)())
{
    s_GILoadClock = clock != nullptr ? clock : &SteadyClockNanoseconds;
}

// Works out where a scene's GI data lie: a folder named GI beside the scene file, with a subfolder
// named after the scene. "Assets/Levels/Cave.unity" gives "Assets/Levels/GI/Cave". A scene in the
// build prefers the path from the build settings, and one outside it is looked up in the loaded
// bundles. An unknown handle gives an empty string.
core::string EnlightenRuntimeManager::GetSceneGIDataFolder(int32_t sceneHandle)
{
    const Scene* scene = GetRuntimeSceneManager().GetSceneByHandle(sceneHandle);
    if (scene == nullptr)
        return core::string();
    core::string path = scene->GetPath();
    if (scene->GetBuildIndex() >= 0)
        if (const BuildSettings* build = GetBuildSettings())
        {
            const core::string levelPath = build->GetScenePath(scene->GetBuildIndex());
            if (!levelPath.empty())
                path = levelPath;
        }
    if (scene->GetBuildIndex() < 0 && !path.empty())
    {
        // A scene of an asset bundle: its data sits in the bundle's archive
        // beside the scene file the bundle maps it to.
        BundleSceneInfo bundled;
        if (FindSceneInLoadedBundles(path, bundled) && !bundled.sceneFile.empty())
            path = bundled.sceneFile;
    }
    const size_t slash = path.rfind('/');
    const core::string folder = slash == core::string::npos ? core::string() : path.substr(0, slash);
    core::string name = slash == core::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != core::string::npos)
        name = name.substr(0, dot);
    return AppendPathName(AppendPathName(folder, "GI"), name);
}

void EnlightenRuntimeManager::LoadSceneGI(int32_t sceneHandle, int32_t loadMode)
{
    // Bit 4 of the load mode is masked out before the test, so modes 1 and 5 are additive while 0
    // and 4 replace the loaded set.
    LoadGIData(sceneHandle, (loadMode & ~4) == 1, GetSceneGIDataFolder(sceneHandle));
}

// Loads the missing systems until the time is used up. Returns the milliseconds left, or -1 when
// the budget ran out, even if that happened on the last system. Systems already in the cache are
// skipped without a time check, so repeated calls get further each time. With a budget of 10 and
// three systems of 4 ms each, the first call loads all three and returns -1, and the next returns
// what is left of its budget.
int32_t EnlightenRuntimeManager::LoadSystemData(const core::string& folder, SortedHashKeyArray& hashes,
                                                int32_t budgetMs)
{
    const uint64_t start = s_GILoadClock();
    for (size_t i = 0; i < hashes.size(); ++i)
    {
        const Hash128& hash = hashes[i];
        if (m_DataCache.FindRadiosityData(hash) != nullptr)
            continue;
        bool ok = m_DataCache.LoadSystemInputWorkspace(folder, hash);
        // The load stands on the left of && so that it runs even after an earlier part has failed;
        // the other way round, the first failure would skip the remaining parts.
        ok = m_DataCache.LoadSystemVisibility(folder, hash) && ok;
        ok = m_DataCache.LoadSystemCore(folder, hash) && ok;
        ok = m_DataCache.LoadSystemMaterialData(folder, hash) && ok;
        if (ElapsedMilliseconds(start) >= budgetMs)
            return -1;
        if (!ok)
            LogGIError(Format("Failed loading Enlighten system data for hash: 0x%s", Hash128ToString(hash).c_str()));
    }
    return int32_t(budgetMs - ElapsedMilliseconds(start));
}

// Same contract as LoadSystemData: the milliseconds left, or -1 when time is up. Here the clock is
// checked after each entry, including those already cached.
int32_t EnlightenRuntimeManager::LoadProbeSetData(const core::string& folder, SortedHashKeyArray& hashes,
                                                  int32_t budgetMs)
{
    const uint64_t start = s_GILoadClock();
    for (size_t i = 0; i < hashes.size(); ++i)
    {
        if (m_DataCache.FindProbeSetData(hashes[i]) == nullptr)
            m_DataCache.LoadProbeSet(folder, hashes[i]);
        if (ElapsedMilliseconds(start) >= budgetMs)
            return -1;
    }
    return int32_t(budgetMs - ElapsedMilliseconds(start));
}

// Loads a scene's data into the cache in slices and is meant to be called again until it answers
// true. It touches neither the update manager nor the loaded lists; LoadGIData does that later and
// then finds the data in place. Systems come first, and probe sets get only the time they leave
// over.
bool EnlightenRuntimeManager::PreloadSceneGIData(int32_t budgetMs, int32_t sceneHandle, const LightmapSettings& settings)
{
    // A budget below a millisecond would never answer true, and the scene
    // would never be integrated: it counts as one.
    budgetMs = std::max(budgetMs, 1);
    const core::string folder = GetSceneGIDataFolder(sceneHandle);
    const EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    dynamic_array<Hash128> list(kMemTempAlloc);
    mapping.GetRadiositySystemHashes(list);
    SortedHashKeyArray systems;
    systems.Assign(list.begin(), list.size());
    systems.Sort();
    SortedHashKeyArray probeSets;
    probeSets.Assign(mapping.m_Probesets.begin(), mapping.m_Probesets.size());
    probeSets.Sort();
    const int32_t left = LoadSystemData(folder, systems, budgetMs);
    if (left > 0 && LoadProbeSetData(folder, probeSets, left) > 0)
    {
        // Lets Update run again, now that both loads ended inside the budget.
        m_SceneLoadPending = false;
        return true;
    }
    return false;
}

// Brings the runtime in line with a scene. A normal load wants all the systems in the mapping and
// drops the others; an additive load wants only the range of its own scene and removes no systems.
// The steps depend on each other: the data must be cached before systems are added, and the probe
// arrays sized before probe sets receive pointers into them.
void EnlightenRuntimeManager::LoadGIData(int32_t sceneHandle, bool additive, const core::string& folder)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    LightmapSettings* settings = GetLightmapSettings();
    static const EnlightenSceneMapping kNoMapping;
    const EnlightenSceneMapping& mapping = settings != nullptr ? settings->GetEnlightenSceneMapping() : kNoMapping;
    SortedHashKeyArray wantedSystems;
    {
        std::vector<Hash128> list;
        int first = 0, count = int(mapping.m_Systems.size());
        if (additive)
        {
            const int range = mapping.FindSceneRange(sceneHandle);
            // A scene without a range in the mapping wants no systems; first and count stay 0 and
            // the loop below does not run.
            first = count = 0;
            if (range >= 0)
            {
                first = mapping.m_SceneRanges[size_t(range)].firstIndex;
                count = mapping.m_SceneRanges[size_t(range)].count;
            }
        }
        // The range is read from the mapping, so both ends are checked: a negative first index
        // ends the loop at once, and a range that reaches too far stops at the last system.
        for (int i = first; i < first + count && i >= 0 && size_t(i) < mapping.m_Systems.size(); ++i)
            list.push_back(mapping.m_Systems[size_t(i)].radiositySystemHash);
        wantedSystems.Assign(list.data(), list.size());
        wantedSystems.Sort();
    }
    SortedHashKeyArray wantedProbeSets;
    wantedProbeSets.Assign(mapping.m_Probesets.begin(), mapping.m_Probesets.size());
    wantedProbeSets.Sort();

    // A scene without GI data, and no runtime yet: nothing to bring in line,
    // and no solver threads are started for it.
    if (m_UpdateManager == nullptr && wantedSystems.empty() && wantedProbeSets.empty())
        return;
    // The largest int as budget, about 24 days, so that in effect this loads until done. After a
    // finished preload most of the work is just finding the data in the cache.
    LoadSystemData(folder, wantedSystems, 2147483647);
    LoadProbeSetData(folder, wantedProbeSets, 2147483647);
    ProbeSetOffsetMap offsets;
    UpdateProbeOutput(offsets);
    if (m_UpdateManager == nullptr)
        CreateUpdateManager();
    if (!additive)
    {
        UpdateSystems(wantedSystems, true, mapping);
    }
    else
    {
        SortedHashKeyArray loaded;
        CollectKeys(m_LoadedSystems, loaded);
        SortedHashDiffResult diff;
        // The comparison also lists the systems of other scenes as removed, as they are not in
        // this scene's range. The add-only flag makes AddRemoveSystems ignore that part.
        if (SortedHashDiff(loaded, wantedSystems, diff) > 0)
            AddRemoveSystems(diff, mapping, true);
    }
    UpdateProbeSets(wantedProbeSets, !additive, offsets);
    // Must come before ReaddCachedData, which takes the committed lists as the wanted ones:
    // systems added above but not yet committed would be taken out again there.
    m_DataCache.CommitNew();
    if (!additive)
    {
        m_DataCache.UnloadSystemsNotIn(wantedSystems);
        m_DataCache.UnloadProbeSetsNotIn(wantedProbeSets);
    }
    ReaddCachedData(offsets);
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeCoefficients(&m_ProbeOutput);
    PublishDynamicLightmaps();
}

// Flushes first, because the solver writes through bare pointers into the solve array and a resize
// may move it. Both arrays get the same size, which PublishProbeOutput requires for its copy, and
// start at zero. A probe set still in the kit would keep its old pointer, so callers take the sets
// out beforehand.
void EnlightenRuntimeManager::ResizeProbeOutput(int32_t probeCount)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    for (dynamic_array<SphericalHarmonicsL2>* output : {&m_ProbeOutput, &m_ProbeSolveOutput})
    {
        output->resize_uninitialized(size_t(std::max(probeCount, 0)));
        if (!output->empty())
            std::memset(static_cast<void*>(output->data()), 0, output->size() * sizeof(SphericalHarmonicsL2));
    }
}

// Fills in the offset of each probe set and sizes the coefficient arrays before sets are added.
// The offsets are an output, which LoadGIData passes on to the steps that follow.
void EnlightenRuntimeManager::UpdateProbeOutput(ProbeSetOffsetMap& offsets)
{
    LightProbes* probes = GetLightProbes();
    int32_t probeCount = 0;
    SortedHashKeyArray wanted;
    if (probes != nullptr)
    {
        ProbeSetOffsetMap::Rebuild(*probes, offsets);
        probeCount = probes->GetProbeCount();
        std::vector<Hash128> list;
        for (const auto& entry : offsets.entries)
            list.push_back(entry.first);
        wanted.Assign(list.data(), list.size());
        wanted.Sort();
    }
    SortedHashKeyArray loaded;
    CollectKeys(m_LoadedProbeSets, loaded);
    SortedHashDiffResult diff;
    if (SortedHashDiff(loaded, wanted, diff) > 0)
    {
        if (!diff.removed.empty())
        {
            SortedHashKeyArray none;
            // When one set leaves, all of them are taken out of the kit: the offsets of the
            // remaining sets may shift and the arrays may move, so their old output pointers
            // cannot stay in use. Their data remain cached, and the load adds the wanted ones
            // again with the new offsets.
            UpdateProbeSets(none, false, offsets);
            ResizeProbeOutput(probeCount);
        }
        else if (m_ProbeOutput.empty() || m_LoadedProbeSets.empty())
        {
            ResizeProbeOutput(probeCount);
        }
    }
    else if (wanted.empty())
    {
        ResizeProbeOutput(probeCount);
    }
}

// Makes the loaded systems match the wanted list. Cached data of removed systems are unloaded only
// after AddRemoveSystems has taken them out of the kit and a flush has let the worker finish,
// since a running pass may still read them.
void EnlightenRuntimeManager::UpdateSystems(SortedHashKeyArray& wanted, bool releaseData,
                                            const EnlightenSceneMapping& mapping)
{
    SortedHashKeyArray loaded;
    CollectKeys(m_LoadedSystems, loaded);
    SortedHashDiffResult diff;
    if (SortedHashDiff(loaded, wanted, diff) == 0)
        return;
    AddRemoveSystems(diff, mapping, false);
    if (releaseData)
        for (const Hash128& hash : diff.removed)
        {
            if (m_UpdateManager != nullptr)
                m_UpdateManager->Flush();
            m_DataCache.UnloadSystem(hash);
        }
}

// The counterpart of UpdateSystems for probe sets, with the same order: out of the kit, flush,
// then unload the data. The offsets are used only for the sets being added.
void EnlightenRuntimeManager::UpdateProbeSets(SortedHashKeyArray& wanted, bool releaseData,
                                              const ProbeSetOffsetMap& offsets)
{
    SortedHashKeyArray loaded;
    CollectKeys(m_LoadedProbeSets, loaded);
    SortedHashDiffResult diff;
    if (SortedHashDiff(loaded, wanted, diff) == 0)
        return;
    AddRemoveProbeSets(diff, offsets);
    if (releaseData)
        for (const Hash128& hash : diff.removed)
        {
            if (m_UpdateManager != nullptr)
                m_UpdateManager->Flush();
            m_DataCache.UnloadProbeSet(hash);
        }
}

void EnlightenRuntimeManager::ReleaseSystemTextures(const Geo::GeoGuid& guid)
{
    auto it = m_SystemTextures.find(guid);
    if (it == m_SystemTextures.end())
        return;
    // Either half of the pair may be null, as a texture is created only when the system has a
    // place in an atlas image to write to.
    if (it->second.first != nullptr)
        it->second.first->Release();
    if (it->second.second != nullptr)
        it->second.second->Release();
    m_SystemTextures.erase(it);
}

// Checks, before anything is allocated, that the system's output rectangle and its rgbx texture
// lie inside the atlas. The solver later writes there through a bare pointer, so a system that
// does not fit must not be added. With an atlas of 512, a system at x offset 500 and 16 wide would
// end at 516 and is refused.
bool EnlightenRuntimeManager::SystemFitsItsAtlas(const Hash128& hash, const RadiosityData& data,
                                                 const Geo::GeoGuid& guid, const EnlightenSceneMapping& mapping)
{
    const EnlightenSystemInformation* info = mapping.GetSystemInformation(HashOfGuid(guid));
    const EnlightenSystemAtlasInformation* atlas = info != nullptr ? mapping.GetAtlasInformation(info) : nullptr;
    if (info == nullptr || atlas == nullptr)
        return true; // not placed: no output texture, nothing written
    int32_t width = 0, height = 0;
    Enlighten::GetTextureSize(data.systemCore, 0, width, height);
    auto fits = [&](int64_t w, int64_t h) {
        // The sums are made in 64 bits so that a large offset in the mapping cannot wrap round and
        // pass the test.
        return info->atlasOffsetX >= 0 && info->atlasOffsetY >= 0 && w >= 0 && h >= 0 &&
               int64_t(info->atlasOffsetX) + w <= atlas->atlasSize && int64_t(info->atlasOffsetY) + h <= atlas->atlasSize;
    };
    bool ok = atlas->atlasSize > 0 && width > 0 && height > 0 && fits(width, height);
    if (ok && data.rgbxTexture != nullptr)
        ok = fits(int64_t(data.rgbxTexture->GetWidth()), int64_t(data.rgbxTexture->GetHeight()));
    if (!ok)
        LogGIError(Format("Error adding Enlighten system %s: Its output does not fit its atlas.",
                          Hash128ToString(hash).c_str()));
    return ok;
}

// Finds or creates the shared atlas texture for one output and returns the address of this
// system's first texel in its image, so that the solver writes straight into the atlas. Null means
// that there is nowhere to write, and the caller then makes no GPU texture for that output. Called
// once per output, 0 and 1, for each system added.
uint8_t* EnlightenRuntimeManager::AcquireAtlasOutputTexture(const Geo::GeoGuid& guid, AtlasedSystem& system,
                                                            int output, const EnlightenSceneMapping& mapping)
{
    const EnlightenSystemInformation* info = mapping.GetSystemInformation(HashOfGuid(guid));
    const EnlightenSystemAtlasInformation* atlas = info != nullptr ? mapping.GetAtlasInformation(info) : nullptr;
    if (info == nullptr || atlas == nullptr)
    {
        system.atlasTextureSet = nullptr;
        return nullptr;
    }
    // A reference to the map slot, so that a new set is stored by the assignment itself. A set
    // that exists already is counted up on each call.
    AtlasTextureSet*& slot = m_AtlasTextures[atlas->atlasHash];
    if (slot == nullptr)
        slot = new AtlasTextureSet();
    else
        slot->refCount.fetch_add(1, std::memory_order_acq_rel);
    AtlasTextureSet& set = *slot;
    const GITextureType types[2] = {kGITextureTypeIrradiance, kGITextureTypeDirectionality};
    // A texture that still resolves is left alone, since other systems of the same atlas have
    // their output in it. A new one starts as not written, which makes AreOutputTexturesReady wait
    // for the solver's first result.
    if (!TextureResolves(set.textures[output]))
    {
        Texture2D* texture = BuildSystemTexture(atlas->atlasSize, atlas->atlasSize, types[output]);
        set.textures[output] = texture != nullptr ? texture->GetInstanceID() : 0;
        set.dirty[output] = true;
        set.written[output] = false;
    }
    // The third texture is filled here together with output 1. It comes from the system's
    // precomputed rgbx texels rather than from the solver, so it is copied in once and counts as
    // written straight away.
    if (output == 1)
    {
        if (!TextureResolves(set.textures[2]))
        {
            Texture2D* normal = BuildSystemTexture(atlas->atlasSize, atlas->atlasSize, kGITextureTypeDirectionality);
            set.textures[2] = normal != nullptr ? normal->GetInstanceID() : 0;
        }
        Texture2D* normal = dynamic_cast<Texture2D*>(ResolveInstanceID(set.textures[2]));
        const RadiosityData* data = nullptr;
        if (const auto it = m_GuidToDataHash.find(guid); it != m_GuidToDataHash.end())
            data = m_DataCache.FindRadiosityData(it->second);
        TextureImageData* image = normal != nullptr ? normal->GetImageDataForWriting() : nullptr;
        if (image != nullptr && data != nullptr && data->rgbxTexture != nullptr && data->rgbxTexture->GetTexels() != nullptr)
        {
            const TextureFormat format = normal->GetTextureFormat();
            const int32_t sourceRow = GetRowBytesFromWidthAndFormat(int(data->rgbxTexture->GetWidth()), format);
            const int64_t first = AtlasTexelOffset(atlas->atlasSize, format, info->atlasOffsetX, info->atlasOffsetY);
            const int32_t atlasRow = GetRowBytesFromWidthAndFormat(atlas->atlasSize, format);
            uint8_t* pixels = image->GetImageData(0);
            const size_t imageBytes = image->data.size();
            // Checked when the system was added; checked again against the
            // image so that nothing is written outside it.
            for (uint32_t y = 0; first >= 0 && pixels != nullptr && y < data->rgbxTexture->GetHeight(); ++y)
            {
                const int64_t at = first + int64_t(y) * atlasRow;
                // The first test keeps the row inside the atlas image, the second inside the
                // source, which holds width * height * 4 bytes. For a 16 by 16 source with 4-byte
                // texels that is 1024 bytes, and the last row, y = 15, ends exactly at 16 * 64 =
                // 1024.
                if (at < 0 || uint64_t(at) + uint64_t(sourceRow) > imageBytes ||
                    uint64_t(y + 1) * uint64_t(sourceRow) >
                        uint64_t(data->rgbxTexture->GetWidth()) * data->rgbxTexture->GetHeight() * 4u)
                    break;
                std::memcpy(pixels + at, data->rgbxTexture->GetTexels() + size_t(y) * size_t(sourceRow),
                            size_t(sourceRow));
            }
        }
        set.dirty[2] = true;
        set.written[2] = true;
    }
    system.atlasTextureSet = &set;
    Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(set.textures[output]));
    TextureImageData* image = texture != nullptr ? texture->GetImageDataForWriting() : nullptr;
    if (image == nullptr || image->GetImageData(0) == nullptr)
        return nullptr;
    const TextureFormat format = texture->GetTextureFormat();
    const int64_t offset = AtlasTexelOffset(atlas->atlasSize, format, info->atlasOffsetX, info->atlasOffsetY);
    if (offset < 0 || uint64_t(offset) >= image->data.size())
        return nullptr;
    return image->GetImageData(0) + offset;
}

// Applies a comparison result to the kit and to the runtime's own tables. Removals come first,
// then additions; a system that fails to be added is logged and skipped, and the others go on.
// m_LoadedSystems, m_Systems and the dirty list are filled only when a system has passed all its
// steps, so a missing one is tried again by the next comparison.
void EnlightenRuntimeManager::AddRemoveSystems(const SortedHashDiffResult& diff, const EnlightenSceneMapping& mapping,
                                               bool addOnly)
{
    if (m_UpdateManager == nullptr)
        return;
    if (!addOnly && !diff.removed.empty())
    {
        std::vector<Enlighten::SystemSolutionSpace*> spaces;
        std::vector<Geo::GeoGuid> removed;
        // Find needs a sorted list, and the list is sorted again after the additions at the end.
        m_LoadedSystems.Sort();
        for (const Hash128& hash : diff.removed)
        {
            const SortedHashPairEntry* entry = m_LoadedSystems.Find(hash);
            if (entry == m_LoadedSystems.end())
                continue;
            const Geo::GeoGuid guid = GuidOfPair(*entry);
            // The solution spaces are gathered while the system pointers can still be looked up;
            // the tables lose them in the next loop.
            if (auto it = m_Systems.find(guid); it != m_Systems.end() && it->second->GetSolutionSpace() != nullptr)
                spaces.push_back(it->second->GetSolutionSpace());
            removed.push_back(guid);
            // A removed system must not stay in the pending list, or ApplyPendingAlbedo would look
            // for its data and report a failure.
            m_PendingAlbedoSystems.Erase(HashOfGuid(guid));
        }
        m_UpdateManager->ReleaseSystemSolutionSpaces(spaces.data(), int32_t(spaces.size()), 1);
        for (const Geo::GeoGuid& guid : removed)
        {
            m_UpdateManager->RemoveSystem(guid, 0);
            m_GuidToDataHash.erase(guid);
            m_Systems.erase(guid);
        }
        for (const Hash128& hash : diff.removed)
            m_LoadedSystems.Remove(hash);
        // The output textures go once the worker no longer writes through
        // them.
        m_UpdateManager->Flush();
        for (const Geo::GeoGuid& guid : removed)
            ReleaseSystemTextures(guid);
    }
    const int32_t colorSpace = GetActiveColorSpace();
    for (const Hash128& hash : diff.added)
    {
        const core::string hex = Hash128ToString(hash);
        RadiosityData* data = m_DataCache.FindRadiosityData(hash);
        if (data == nullptr || data->systemCore == nullptr)
        {
            LogGIError(Format("Error adding Enlighten system data: %s. RadiosityData is missing.", hex.c_str()));
            continue;
        }
        const Geo::GeoGuid guid = data->systemCore->GetGuid();
        if (!SystemFitsItsAtlas(hash, *data, guid, mapping))
            continue;
        auto* system = static_cast<AtlasedSystem*>(
            m_UpdateManager->AllocateSystem(data->inputWorkspace, data->visibilityData, 1));
        if (system == nullptr)
        {
            LogGIError(Format("Error adding Enlighten system %s: Failed to allocate system.", hex.c_str()));
            continue;
        }
        if (!m_UpdateManager->AddSystem(system))
        {
            m_UpdateManager->RemoveSystem(guid, 0);
            m_UpdateManager->ReleaseSystem(system);
            LogGIError(Format("Error adding Enlighten system %s: Failed to add system to manager.", hex.c_str()));
            continue;
        }
        // Set before the output textures are acquired: for output 1, AcquireAtlasOutputTexture
        // finds the rgbx texels through this map.
        m_GuidToDataHash[guid] = hash;
        int32_t width = 0, height = 0;
        Enlighten::GetTextureSize(data->systemCore, 0, width, height);
        const EnlightenSystemAtlasInformation* atlas = mapping.GetAtlasInformation(HashOfGuid(guid));
        Enlighten::IGpuTexture* slots[kGIOutputSlotCount] = {};
        for (int output = 0; output < 2; ++output)
        {
            const TextureFormat format = output == 0 ? GetGIIrradianceOutputFormat() : kGIDirectionalityOutputFormat;
            const int32_t rowPitch =
                atlas != nullptr ? GetRowBytesFromWidthAndFormat(atlas->atlasSize, format) : 0;
            uint8_t* texels = AcquireAtlasOutputTexture(guid, *system, output, mapping);
            const int32_t code = output == 0 ? (IsGIOutputRGB9e5() ? Enlighten::kGpuTextureFormatRGB9E5
                                                                    : Enlighten::kGpuTextureFormatRGBA8)
                                             : Enlighten::kGpuTextureFormatRGBA8;
            if (texels != nullptr)
                slots[output] = DorodGPUTexture::Create(
                    DorodGPUTextureUpdater::Create(code, rowPitch, texels, width, height, colorSpace, output));
        }
        m_SystemTextures[guid] = {slots[0], slots[1]};
        // A null slot tells the kit that there is no texture for that output, which is the case
        // for a system without a place in an atlas.
        Enlighten::SystemSolutionSpace* space =
            Enlighten::AllocateSystemSolutionSpace(data->systemCore, slots, GetGIIrradianceOutputFormatCode());
        if (space == nullptr || !m_UpdateManager->SetSystemSolutionSpace(system, space, data->systemCore))
        {
            Enlighten::ReleaseSystemSolutionSpace(space);
            ReleaseSystemTextures(guid);
            LogGIError(Format("Error adding Enlighten system %s: Failed to allocate system solution space.", hex.c_str()));
            continue;
        }
        // Ties the system to the runtime's environment by guid only. The content comes later, when
        // UpdateEnvironment sends or removes the environment under the same guid.
        IssueSetSystemEnvironmentGuid(m_UpdateManager->GetWorker(), guid, m_EnvironmentGuid);
        m_LoadedSystems.Add(hash).value = HashOfGuid(guid);
        m_Systems[guid] = system;
        // A new system has no rendered material colours yet; as dirty it gets its albedo and
        // emission in the next Update, before the first pass that uses it.
        m_DirtySystems.Insert(HashOfGuid(guid));
    }
    m_LoadedSystems.Sort();
    if (!diff.added.empty() || !diff.removed.empty())
        m_UpdateManager->SetAllUpdateCounters(-1);
}

// Creates a probe set that writes straight into m_ProbeSolveOutput at its offset. A set that the
// current light probes do not list has no offset and is passed over without an error, as nothing
// would read its output.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash, ProbeSetData& record, const ProbeSetOffsetMap& offsets)
{
    const int32_t offset = ProbeSetOffsetMap::FindOffset(offsets, hash);
    if (offset < 0 || record.probeSetCore == nullptr)
        return false;
    const core::string hex = Hash128ToString(hash);
    uint32_t probes = 0;
    // The probe count is the four bytes from offset 16 of the fixed block, so the block needs at
    // least 20 bytes. A shorter one counts as having no probes.
    if (record.probeSetCore->fixedLength >= 20)
        std::memcpy(&probes, record.probeSetCore->fixed + 16, 4);
    // The probe set writes n records from its offset: they must lie in the
    // output array.
    const bool fits = uint64_t(offset) + probes <= m_ProbeSolveOutput.size();
    Enlighten::CpuProbeSet* set =
        fits ? m_UpdateManager->AllocateProbeSet(record.probeSetCore, 0, nullptr, 9,
                                                 probes > 0 ? static_cast<void*>(&m_ProbeSolveOutput[size_t(offset)])
                                                            : nullptr,
                                                 int32_t(probes * sizeof(SphericalHarmonicsL2)))
             : nullptr;
    if (set == nullptr)
    {
        LogGIError(Format("Error adding Enlighten probe set: Failed to allocate probe set %s.", hex.c_str()));
        return false;
    }
    if (!m_UpdateManager->AddProbeSet(set))
    {
        m_UpdateManager->ReleaseProbeSet(set);
        LogGIError(Format("Error adding Enlighten probe set: Failed to add probe set %s to update manager.", hex.c_str()));
        return false;
    }
    IssueSetProbeSetEnvironmentGuid(m_UpdateManager->GetWorker(), set->GetId(), m_EnvironmentGuid);
    // The count last seen starts at 0, so the set's first finished update differs from it and
    // makes PublishProbeOutput copy the coefficients.
    m_ProbeSets.emplace(set->GetId(), ProbeSetEntry{set, 0});
    m_GuidToDataHash[set->GetId()] = hash;
    return true;
}

// Removes, then adds, the probe sets named in the comparison. A set enters m_LoadedProbeSets only
// when AddProbeSet succeeded, so one without data or without an offset stays unlisted and is tried
// again by a later comparison.
void EnlightenRuntimeManager::AddRemoveProbeSets(const SortedHashDiffResult& diff, const ProbeSetOffsetMap& offsets)
{
    if (m_UpdateManager == nullptr)
        return;
    m_LoadedProbeSets.Sort();
    for (const Hash128& hash : diff.removed)
    {
        const SortedHashPairEntry* entry = m_LoadedProbeSets.Find(hash);
        if (entry == m_LoadedProbeSets.end())
            continue;
        const Geo::GeoGuid guid = GuidOfPair(*entry);
        m_UpdateManager->RemoveProbeSet(guid, 0);
        m_GuidToDataHash.erase(guid);
        m_ProbeSets.erase(guid);
        m_LoadedProbeSets.Remove(hash);
    }
    for (const Hash128& hash : diff.added)
    {
        ProbeSetData* record = m_DataCache.FindProbeSetData(hash);
        if (record == nullptr || record->probeSetCore == nullptr)
        {
            LogGIError(Format("Error adding Enlighten probeset %s: Data not available.", Hash128ToString(hash).c_str()));
            continue;
        }
        if (AddProbeSet(hash, *record, offsets))
        {
            m_LoadedProbeSets.Add(hash).value = HashOfGuid(record->probeSetCore->GetGuid());
        }
    }
    m_LoadedProbeSets.Sort();
    if (!diff.added.empty() || !diff.removed.empty())
        m_UpdateManager->SetAllUpdateCounters(-1);
}

// Adds whatever the cache has committed but the kit lacks, and drops what is loaded without being
// committed. When both agree the comparisons find nothing and the call costs little. The call into
// CreateUpdateManager does not go round in circles, because that function comes back here only
// with a manager in place.
void EnlightenRuntimeManager::ReaddCachedData(const ProbeSetOffsetMap& offsets)
{
    if (m_UpdateManager == nullptr)
    {
        CreateUpdateManager(); // ends by re-adding
        return;
    }
    static const EnlightenSceneMapping kNoMapping;
    const LightmapSettings* settings = GetLightmapSettings();
    UpdateSystems(m_DataCache.GetCommittedSystems(), true,
                  settings != nullptr ? settings->GetEnlightenSceneMapping() : kNoMapping);
    UpdateProbeSets(m_DataCache.GetCommittedProbeSets(), true, offsets);
}

// Looks up an atlas texture by data hash: output 0 is irradiance, 1 directionality and 2 the
// texture made from the rgbx texels. The result is shared by all systems in the atlas, so a caller
// who wants one system must use its atlas offset.
Texture2D* EnlightenRuntimeManager::GetAtlasTexture(const Hash128& hash, int output)
{
    const SortedHashPairEntry* entry = m_LoadedSystems.Find(hash);
    if (entry == m_LoadedSystems.end() || output < 0 || output > 2)
        return nullptr;
    auto it = m_Systems.find(GuidOfPair(*entry));
    if (it == m_Systems.end() || it->second->atlasTextureSet == nullptr)
        return nullptr;
    return dynamic_cast<Texture2D*>(ResolveInstanceID(it->second->atlasTextureSet->textures[output]));
}

// Tells the lightmap settings which textures hold the realtime output, one row per atlas in the
// order of the mapping. The set is found through the first system of each atlas, as its systems
// share one set. LoadGIData calls it last, when the textures exist.
void EnlightenRuntimeManager::PublishDynamicLightmaps()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    std::vector<LightmapTextureIDs> rows;
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        // A row is pushed even when the atlas has no valid first system; skipping it would shift
        // the rows after it to the wrong atlas.
        LightmapTextureIDs row = {};
        if (atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size())
        {
            const EnlightenSystemInformation& system = mapping.m_Systems[size_t(atlas.firstSystemId)];
            Texture2D* irradiance = GetAtlasTexture(system.radiositySystemHash, 0);
            if (irradiance == nullptr)
                LogString(Format("GI output for inputsystem: %s (%s) is missing.",
                                 Hash128ToString(system.inputSystemHash).c_str(),
                                 Hash128ToString(system.radiositySystemHash).c_str())
                              .c_str(),
                          __FILE__, __LINE__, kLogModeWarning);
            row.color = GetTextureIDOrBlack(irradiance);
            row.directional = GetTextureIDOrBlack(GetAtlasTexture(system.radiositySystemHash, 1));
            row.shadowMask = GetTextureIDOrBlack(GetAtlasTexture(system.radiositySystemHash, 2));
        }
        rows.push_back(row);
    }
    settings->SetDynamicLightmapTextureIDs(rows.data(), rows.size());
}

// Adds the lightmapping mask to the light's GI hash, with the hash so far as the seed. A change of
// the mask alone thus gives a new key, which UpdateLights sees as one light gone and another one
// come.
Hash128 ComputeRealtimeGILightHash(Light& light)
{
    Hash128 hash = ComputeGILightHash(light);
    const uint32_t mask = light.GetData().GetLightmappingMask();
    SpookyHash::Hash128(&mask, sizeof mask, &hash.hashData.u64[0], &hash.hashData.u64[1]);
    return hash;
}

// Bounce colour of a light in linear space. With linear intensities the final colour is simply
// scaled. Otherwise intensity and bounce are multiplied in before the gamma conversion: intensity
// 2, bounce 1 and a red of 0.5 convert the value 1.0. Alpha is scaled but not converted.
ColorRGBAf GetLightEnlightenColor(const SharedLightData& light)
{
    const GraphicsSettings* graphics = GetGraphicsSettings();
    const float bounce = light.m_BounceIntensity;
    if (graphics != nullptr && graphics->GetLightsUseLinearIntensity())
        return ColorRGBAf(light.finalColor.r * bounce, light.finalColor.g * bounce, light.finalColor.b * bounce,
                          light.finalColor.a * bounce);
    const float scale = light.m_Intensity * bounce;
    return ColorRGBAf(LightGammaToLinear(scale * light.m_Color.r), LightGammaToLinear(scale * light.m_Color.g),
                      LightGammaToLinear(scale * light.m_Color.b), scale * light.m_Color.a);
}

namespace
{
void CopyLightColor(const SharedLightData& light, float* color)
{
    const ColorRGBAf c = GetLightEnlightenColor(light);
    color[0] = c.r;
    color[1] = c.g;
    color[2] = c.b;
}

void CopyVector(const Vector3f& v, float* out)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
} // namespace

Enlighten::Spotlight MakeKitSpotlight(const SharedLightData& light, const float* falloff)
{
    Enlighten::Spotlight kit;
    CopyVector(light.lightToWorld.GetPosition(), kit.position);
    CopyVector(light.lightToWorld.GetAxisZ(), kit.direction);
    CopyLightColor(light, kit.color);
    kit.range = light.m_Range;
    // Half the spot angle in radians. The inner cone shrinks by its tangent, not by the angle
    // itself: for 90 degrees the half angle is 45, its tangent 1, and the inner angle 2 *
    // atan(0.71875), about 71.4 degrees.
    const double half = double(light.m_SpotAngle) * 0.5 / 360.0 * 2.0 * 3.14159265358979323846;
    kit.angle = float(double(light.m_SpotAngle) / 360.0 * 2.0 * 3.14159265358979323846);
    kit.innerAngle = float(2.0 * std::atan(std::tan(half) * 0.71875));
    kit.falloffTable = falloff;
    return kit;
}

Enlighten::PointLight MakeKitPointLight(const SharedLightData& light, const float* falloff)
{
    Enlighten::PointLight kit;
    CopyVector(light.lightToWorld.GetPosition(), kit.position);
    CopyLightColor(light, kit.color);
    kit.range = light.m_Range;
    kit.falloffTable = falloff;
    return kit;
}

Enlighten::DirectionalLight MakeKitDirectionalLight(const SharedLightData& light)
{
    Enlighten::DirectionalLight kit;
    CopyVector(light.lightToWorld.GetAxisZ(), kit.direction);
    CopyLightColor(light, kit.color);
    return kit;
}

// Sends one light to the solver under its hash as id, the same id UpdateLights later uses to
// remove it. Returns false when nothing is sent: without a manager, for a light with no bounce and
// for types other than spot, directional and point.
bool EnlightenRuntimeManager::EnqueueLightUpdate(const SortedHashWordEntry& element, const SharedLightData& light)
{
    if (m_UpdateManager == nullptr || light.m_BounceIntensity == 0.0f)
        return false;
    const Geo::GeoGuid id{element.key.hashData.u64[0], element.key.hashData.u64[1]};
    Enlighten::BaseWorker& worker = m_UpdateManager->GetWorker();
    // The lights share the runtime's falloff table.
    const float* falloff = GetInputLightFalloffTable()->GetData();
    switch (light.m_Type)
    {
    case kLightSpot:
        IssueLightUpdate(worker, MakeKitSpotlight(light, falloff), id, 0, 1, 0, 1);
        return true;
    case kLightDirectional:
        IssueLightUpdate(worker, MakeKitDirectionalLight(light), id, 0, 1, 1, 1);
        return true;
    case kLightPoint:
        IssueLightUpdate(worker, MakeKitPointLight(light, falloff), id, 0, 1, 0, 1);
        return true;
    default:
        return false;
    }
}

// Keeps the solver's lights in step with the scene by comparing hashes. A light is never changed
// in place: a different hash removes the old entry and adds a new one, and unchanged lights cost
// no command. Removals go first.
void EnlightenRuntimeManager::UpdateLights()
{
    dynamic_array<Light*> collected(kMemTempAlloc);
    CollectGILights(collected, GetGISettings().m_EnableRealtimeLightmaps ? 0x10000u : 0u);
    std::vector<SortedHashWordEntry> current;
    std::vector<Hash128> keys;
    for (Light* light : collected)
    {
        SortedHashWordEntry entry;
        entry.key = ComputeRealtimeGILightHash(*light);
        // Through uint32_t so that a negative id is not sign extended: -2 is stored as 4294967294
        // and comes back as -2 in the additions below.
        entry.value = uint64_t(uint32_t(light->GetInstanceID()));
        current.push_back(entry);
        keys.push_back(entry.key);
    }
    SortedHashKeyArray wanted;
    wanted.Assign(keys.data(), keys.size());
    SortedHashKeyArray listed;
    {
        std::vector<Hash128> list;
        for (size_t i = 0; i < m_Lights.size(); ++i)
            list.push_back(m_Lights[i].key);
        listed.Assign(list.data(), list.size());
    }
    SortedHashDiffResult diff;
    if (SortedHashDiff(listed, wanted, diff) == 0)
        return;
    for (const Hash128& key : diff.removed)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->RemoveLight(Geo::GeoGuid{key.hashData.u64[0], key.hashData.u64[1]});
        m_Lights.Remove(key);
    }
    for (const Hash128& key : diff.added)
    {
        const auto it = std::find_if(current.begin(), current.end(),
                                     [&](const SortedHashWordEntry& e) { return e.key == key; });
        if (it == current.end())
            continue;
        // Listed before it is sent, and also when EnqueueLightUpdate refuses it. A light without
        // bounce is therefore not tried again each frame, only when its hash changes.
        SortedHashWordEntry& element = m_Lights.Add(key);
        element.value = it->value;
        Light* light = FindLightByInstanceID(InstanceID(int32_t(uint32_t(it->value))));
        if (light == nullptr)
            continue;
        light->SyncTransform();
        EnqueueLightUpdate(element, light->GetData());
    }
    m_Lights.Sort();
}

// Gives one instance a uniform emission colour without rendering its materials. It makes the
// instance's emission dynamic in the material workspace, sets the colour in linear space and
// refills the emissive buffer. The solver learns of it only when ApplyAlbedo runs for the system.
// False means that a buffer was missing or a kit call failed.
bool FastEmissiveUpdate(const Hash128& instance, RadiosityData* data, const ColorRGBAf& colour)
{
    if (data == nullptr || data->materialData == nullptr)
        return false;
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    uint8_t* emissiveTexels = data->GetEmissiveTextureData();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    if (workspace == nullptr || emissiveTexels == nullptr || emissive == nullptr)
        return false;
    const float linear[4] = {LightGammaToLinear(colour.r), LightGammaToLinear(colour.g), LightGammaToLinear(colour.b),
                             colour.a};
    const int32_t scratchSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->materialData);
    void* scratch = scratchSize > 0 ? Geo::GetMemoryAllocator().Allocate(
                                          size_t(scratchSize), 16, "Runtime/GI/Enlighten/FastAlbedoUpdates", __LINE__,
                                          "Enlighten::CalcMaterialGuidsLookupWorkspaceSize(radData->materialData) 16")
                                    : nullptr;
    const Geo::GeoGuid any{~uint64_t(0), ~uint64_t(0)};
    const Geo::GeoGuid id{instance.hashData.u64[0], instance.hashData.u64[1]};
    const bool made = Enlighten::InitialiseMaterialEmissiveAsDynamic(workspace, data->materialData, id, any, any, scratch);
    const bool set = Enlighten::SetMaterialEmissiveColour(workspace, data->materialData, id, any, any, linear, scratch);
    // Freed before the results are looked at, so that the early return below does not leak it.
    Geo::GetMemoryAllocator().Free(scratch, "Runtime/GI/Enlighten/FastAlbedoUpdates", __LINE__, "emissiveWorkspaceMemory");
    if (!made || !set)
        return false;
    int32_t width = 0, height = 0;
    if (!data->GetAlbedoTextureSize(width, height))
        return false;
    // A row takes 8 bytes per texel, since emission texels are four half floats: 256 bytes at a
    // width of 32.
    const Enlighten::InputTextureSamplePointer texture{emissiveTexels, nullptr, width, height, 8 * width};
    return Enlighten::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, texture, 1, emissive);
}

void EnlightenRuntimeManager::UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission)
{
    UpdateRendererEmission(int32_t(renderer.GetOwnerInstanceID()), emission);
}

// Finds the renderer's system in the mapping and passes on both of its keys, the data hash for the
// cache and the input system hash as guid. False for a renderer that the mapping does not place in
// a valid system.
bool EnlightenRuntimeManager::UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& emission)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenRendererInformation* info = mapping.GetRendererInformation(rendererInstanceID);
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping.m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping.m_Systems[size_t(info->systemId)];
    return UpdateSystemEmission(system.radiositySystemHash, system.inputSystemHash, info->instanceHash, emission);
}

bool EnlightenRuntimeManager::UpdateSystemEmission(const Hash128& dataHash, const Hash128& systemGuid,
                                                   const Hash128& instance, const ColorRGBAf& emission)
{
    // The solver reads the emissive buffer during a pass: none may run while
    // it changes.
    if (m_UpdateManager != nullptr && m_UpdateManager->GetWorker().ShouldQueueCommands())
        m_UpdateManager->Flush();
    if (!FastEmissiveUpdate(instance, m_DataCache.FindRadiosityData(dataHash), emission))
        return false;
    // Straight to the pending list and not to the dirty one: the emissive buffer is already up to
    // date, and a rebuild from the meta pass would overwrite the colour just set.
    m_PendingAlbedoSystems.Insert(systemGuid);
    return true;
}

// Only notes the system; the rendering happens in the next Update through ProcessDirtySystems.
// False when the renderer belongs to no system.
bool EnlightenRuntimeManager::MarkRendererSystemDirty(int32_t rendererInstanceID)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    const Hash128 system = settings->GetEnlightenSceneMapping().GetInputSystemHash(rendererInstanceID);
    if (!system.IsValid())
        return false;
    m_DirtySystems.Insert(system);
    return true;
}

void EnlightenRuntimeManager::MarkAllSystemsDirty()
{
    for (const auto& entry : m_Systems)
        m_DirtySystems.Insert(HashOfGuid(entry.first));
}

// Brings the albedo and emissive buffers up to date with the material workspace and sends them to
// the worker. The buffers must have been filled before, by RebuildSystemAlbedo or
// FastEmissiveUpdate. Without an update manager the buffers are still refreshed, but nothing is
// sent.
bool EnlightenRuntimeManager::ApplyAlbedo(const Geo::GeoGuid& guid)
{
    const auto hash = m_GuidToDataHash.find(guid);
    const Hash128 dataHash = hash != m_GuidToDataHash.end() ? hash->second : Hash128();
    RadiosityData* data = m_DataCache.FindRadiosityData(dataHash);
    if (data == nullptr)
    {
        LogGIError(Format("Failed to apply albedo. SystemCoreData %s not found.", Hash128ToString(dataHash).c_str()));
        return false;
    }
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || data->materialData == nullptr)
    {
        LogGIError(Format("ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p materialData:%p.",
                          static_cast<void*>(albedo), static_cast<void*>(emissive), static_cast<void*>(workspace),
                          static_cast<void*>(data->materialData)));
        return false;
    }
    Enlighten::UpdateAlbedoBuffer(workspace, data->materialData, albedo);
    Enlighten::UpdateEmissiveBuffer(workspace, data->materialData, emissive);
    if (m_UpdateManager != nullptr)
        IssueSystemAlbedoData(m_UpdateManager->GetWorker(), guid, *data);
    return true;
}

// Sends waiting material changes within a time budget. The clock is read after each system, so at
// least one is handled per call however small the budget. Systems not reached stay in the list for
// the next frame.
void EnlightenRuntimeManager::ApplyPendingAlbedo(int32_t budgetMs)
{
    if (m_PendingAlbedoSystems.size() == 0 || m_UpdateManager == nullptr)
        return;
    const uint64_t start = s_GILoadClock();
    // One attempt per system and frame, in key order: a failure no longer
    // holds the head of the list (and the budget) every frame.
    std::vector<Hash128> snapshot(m_PendingAlbedoSystems.begin(), m_PendingAlbedoSystems.end());
    for (const Hash128& key : snapshot)
    {
        const Geo::GeoGuid guid{key.hashData.u64[0], key.hashData.u64[1]};
        if (ApplyAlbedo(guid))
        {
            m_PendingAlbedoSystems.Erase(key);
            m_AlbedoFailures.erase(key);
        }
        else
        {
            int32_t& failures = m_AlbedoFailures[key];
            // Only the first failure in a row is logged here, and the third drops the system from
            // the list. A success erases the count, so the failures must follow one another to add
            // up.
            if (++failures == 1)
                LogGIError("Failed to issue albedo update.");
            if (failures >= 3)
            {
                m_PendingAlbedoSystems.Erase(key);
                m_AlbedoFailures.erase(key);
            }
        }
        if (ElapsedMilliseconds(start) >= budgetMs)
            break;
    }
    // Everything is marked for update only when the last pending system is done, so a change
    // spread over several frames triggers one full update and not one per frame.
    if (m_PendingAlbedoSystems.size() == 0)
        m_UpdateManager->MarkEverythingForUpdate();
    ++m_AlbedoUpdateCount;
}

// Rebuilds dirty systems until the list is empty or the time is up, at least one per call. True
// means that none is left, which Update needs before it goes on to the solver. A rebuilt system
// moves to the pending list and is sent by ApplyPendingAlbedo.
bool EnlightenRuntimeManager::ProcessDirtySystems(int32_t budgetMs, const EnlightenSceneMapping& mapping)
{
    const uint64_t start = s_GILoadClock();
    while (m_DirtySystems.size() != 0)
    {
        // Taken by value: the erase below would leave a reference into the list dangling.
        const Hash128 guid = *m_DirtySystems.begin();
        if (RebuildSystemAlbedo(guid, mapping))
            m_PendingAlbedoSystems.Insert(guid);
        // A failed system keeps its previous buffers and leaves the list.
        m_DirtySystems.Erase(guid);
        if (ElapsedMilliseconds(start) >= budgetMs)
            return m_DirtySystems.size() == 0;
    }
    return true;
}

// Renders the albedo and emission of a system's renderers into its textures and fills the solver's
// buffers from them. Each image is rendered into a temporary buffer first, so a failed render
// leaves the texels of that kind as they were. Returns false when data are missing or a step
// fails.
bool EnlightenRuntimeManager::RebuildSystemAlbedo(const Hash128& guid, const EnlightenSceneMapping& mapping)
{
    const auto hash = m_GuidToDataHash.find(Geo::GeoGuid{guid.hashData.u64[0], guid.hashData.u64[1]});
    RadiosityData* data = m_DataCache.FindRadiosityData(hash != m_GuidToDataHash.end() ? hash->second : Hash128());
    if (data == nullptr)
        return false;
    uint8_t* albedoTexels = data->GetAlbedoTextureData();
    uint8_t* emissiveTexels = data->GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    int32_t width = 0, height = 0;
    if (albedoTexels == nullptr || emissiveTexels == nullptr || albedo == nullptr || emissive == nullptr ||
        workspace == nullptr || data->materialData == nullptr || !data->GetAlbedoTextureSize(width, height) ||
        width < 1 || height < 1)
        return false;

    MetaPassRendererList renderers;
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
    {
        // The loop goes on after a match, so renderers from several mapping entries with the same
        // input system are all collected.
        if (system.inputSystemHash != guid)
            continue;
        for (int32_t i = 0; i < system.rendererSize; ++i)
        {
            const int64_t index = int64_t(system.rendererIndex) + i;
            if (index < 0 || size_t(index) >= mapping.m_Renderers.size())
                break;
            const EnlightenRendererInformation& info = mapping.m_Renderers[size_t(index)];
            MetaPassRenderer entry;
            entry.instanceID = int32_t(info.renderer.GetInstanceID());
            entry.lightmapST = info.dynamicLightmapSTInSystem;
            entry.textureScale = Vector2f(1, 1);
            entry.textureOffset = Vector2f(0, 0);
            renderers.push_back(entry);
        }
    }

    // The solver reads these buffers during a pass: none may run while they
    // change.
    if (m_UpdateManager != nullptr && m_UpdateManager->GetWorker().ShouldQueueCommands())
        m_UpdateManager->Flush();
    // The pass renders at twice the texture size; the filters halve it.
    const size_t texels = size_t(width) * size_t(height);
    // Albedo takes 4 bytes per texel and emission 8. A system of 32 by 32 is rendered at 64 by 64
    // and ends up as 4096 bytes of albedo and 8192 of emission.
    std::vector<uint8_t> buffer(texels * 4);
    if (!RenderGIAlbedo(2 * width, 2 * height, renderers, buffer.data(), 1, 1, kMetaPassAlbedo, true,
                        data->chartIndexMap))
        return false;
    std::memcpy(albedoTexels, buffer.data(), texels * 4);
    buffer.assign(texels * 8, 0);
    if (!RenderGIEmission(2 * width, 2 * height, renderers, buffer.data(), 1, 1, kMetaPassEmissionA, true,
                          data->chartIndexMap))
        return false;
    std::memcpy(emissiveTexels, buffer.data(), texels * 8);

    const Enlighten::InputTextureSamplePointer albedoTexture{albedoTexels, nullptr, width, height, 4 * width};
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(workspace, data->materialData, albedoTexture, 1, albedo))
        return false;
    const Enlighten::InputTextureSamplePointer emissiveTexture{emissiveTexels, nullptr, width, height, 8 * width};
    return Enlighten::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, emissiveTexture, 1, emissive);
}

// Gives the size of one kind of debug texture for a system; type 0 stands for irradiance. The
// sizes are those of the system alone, not of its atlas or its terrain chunks. False when the data
// behind that kind are not there, which BuildRuntimeSystemTexture takes as nothing to show.
bool EnlightenRuntimeManager::GetSystemTextureSize(const Hash128& guid, int32_t type, int32_t& width, int32_t& height)
{
    if (type == 0)
        type = kGITextureTypeIrradiance;
    const Geo::GeoGuid id{guid.hashData.u64[0], guid.hashData.u64[1]};
    const auto hash = m_GuidToDataHash.find(id);
    RadiosityData* data = hash != m_GuidToDataHash.end() ? m_DataCache.FindRadiosityData(hash->second) : nullptr;
    if (data == nullptr)
        return false;
    switch (type)
    {
    case kGITextureTypeAlbedo:
    case kGITextureTypeEmissive:
        if (data->systemCore == nullptr ||
            (type == kGITextureTypeAlbedo ? data->PeekAlbedoTextureData() : data->PeekEmissiveTextureData()) == nullptr)
            return false;
        return data->GetAlbedoTextureSize(width, height);
    case kGITextureTypeIrradiance:
    case kGITextureTypeDirectionality:
        return data->systemCore != nullptr && Enlighten::GetTextureSize(data->systemCore, 0, width, height);
    case kGITextureTypeInputWorkspace:
        return GIInputWorkspaceTextureSize(Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace), width,
                                           height);
    default:
        return false;
    }
}

// Collects the sample points of a system with their current input lighting, for display. The
// lighting is copied into a private buffer first, so that the points are read from finished values
// and not from memory the worker writes.
bool EnlightenRuntimeManager::GetInputWorkspaceDebugPoints(const Hash128& guid, std::vector<DebugPoint>& points)
{
    const Geo::GeoGuid id{guid.hashData.u64[0], guid.hashData.u64[1]};
    const auto hash = m_GuidToDataHash.find(id);
    RadiosityData* data = hash != m_GuidToDataHash.end() ? m_DataCache.FindRadiosityData(hash->second) : nullptr;
    if (data == nullptr || m_UpdateManager == nullptr || data->inputWorkspace == nullptr)
        return false;
    const int32_t count = Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
    if (count < 0)
        return false;
    constexpr const char* kSource = "Runtime/GI/Enlighten/EnlightenRuntimeManager";
    const size_t floats = size_t(count) * 4;
    // Four floats per point. A system with no points still gets four bytes, so that a null result
    // means only that the allocation failed.
    float* inputBuffer = static_cast<float*>(
        Geo::GetMemoryAllocator().Allocate(std::max<size_t>(floats, 1) * 4, 16, kSource, __LINE__, "inputBuffer"));
    if (inputBuffer == nullptr)
        return false;
    std::fill(inputBuffer, inputBuffer + floats, 0.0f);
    // The copy command, then a flush so that the copy is complete.
    CopySystemInputLighting(m_UpdateManager->GetWorker(), id, inputBuffer, int32_t(floats));
    points.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Enlighten::InputWorkspaceDebugPoint point;
        float lit[3] = {0, 0, 0};
        // A point that cannot be read is left out, so positions in the result may differ from
        // point numbers; values[1] keeps the point's own index.
        if (!Enlighten::GetInputWorkspaceDebugPoint(data->inputWorkspace, i, point) ||
            !Enlighten::GetInputWorkspaceLitDebugPoint(data->inputWorkspace, i, inputBuffer, lit))
            continue;
        DebugPoint out;
        // Keeps the low 24 bits of the cluster and adds one above them, so the result is never 0:
        // cluster 0 gives 0x1000000 and cluster 5 gives 0x1000005.
        out.packed = (uint32_t(point.cluster) & 0xFFFFFFu) + 0x1000000u;
        out.lit = ColorRGBAf(lit[0], lit[1], lit[2], 1.0f);
        std::copy(point.position, point.position + 4, out.position);
        out.values[0] = point.cluster;
        out.values[1] = point.index;
        points.push_back(out);
    }
    Geo::GetMemoryAllocator().Free(inputBuffer, kSource, __LINE__, "inputBuffer");
    return true;
}

// Writes one of a system's input textures as 8-bit colours into a caller's array of count entries.
// Input lighting fills as many entries as there are points, and the rest become transparent black;
// albedo and emission need room for the whole texture and fail otherwise. The solved outputs are
// not served here, as they lie in the atlases.
bool EnlightenRuntimeManager::CopySystemTexels(const Hash128& guid, int32_t type, ColorRGBA32* out, int32_t count)
{
    if (out == nullptr || count < 0)
        return false;
    if (type == kGITextureTypeInputWorkspace)
    {
        std::vector<DebugPoint> points;
        if (!GetInputWorkspaceDebugPoints(guid, points))
            return false;
        std::fill(out, out + count, ColorRGBA32(0, 0, 0, 0));
        for (size_t i = 0; i < points.size() && i < size_t(count); ++i)
        {
            const ColorRGBAf& c = points[i].lit;
            // Clamps and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
            // 255.
            const auto to8 = [](float v) { return uint8_t(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f); };
            out[i] = ColorRGBA32(to8(c.r), to8(c.g), to8(c.b), 255);
        }
        return true;
    }
    if (type != kGITextureTypeAlbedo && type != kGITextureTypeEmissive)
        return false;
    const Geo::GeoGuid id{guid.hashData.u64[0], guid.hashData.u64[1]};
    const auto hash = m_GuidToDataHash.find(id);
    RadiosityData* data = hash != m_GuidToDataHash.end() ? m_DataCache.FindRadiosityData(hash->second) : nullptr;
    int32_t width = 0, height = 0;
    if (data == nullptr || data->systemCore == nullptr || !data->GetAlbedoTextureSize(width, height) ||
        int64_t(width) * height > count)
        return false;
    if (type == kGITextureTypeAlbedo)
    {
        const uint8_t* texels = data->PeekAlbedoTextureData();
        if (texels == nullptr)
            return false;
        std::memcpy(out, texels, size_t(width) * size_t(height) * 4);
        return true;
    }
    // Emission texels hold four half floats: shown as clamped 8-bit colours.
    const uint8_t* texels = data->PeekEmissiveTextureData();
    if (texels == nullptr)
        return false;
    GIDebugHalfTexelsToColor32(reinterpret_cast<const uint16_t*>(texels), size_t(width) * size_t(height), out);
    return true;
}

// Builds a separate texture with one system's data for the debug view, a new one on each call.
// Irradiance and directionality are cut out of the shared atlas at the system's offset; the other
// types come from the system's own data. Null when the system, its data or its atlas texture is
// missing.
Texture2D* EnlightenRuntimeManager::BuildRuntimeSystemTexture(const Hash128& guid, int32_t type)
{
    int32_t width = 0, height = 0;
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr || !GetSystemTextureSize(guid, type, width, height))
        return nullptr;
    if (type == 0)
        type = kGITextureTypeIrradiance;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenSystemInformation* system = mapping.GetSystemInformation(guid);
    if (system == nullptr)
        return nullptr;
    int chunksX = 0, chunksY = 0;
    const bool chunked = mapping.GetTerrainChunkCounts(guid, chunksX, chunksY) && chunksX > 0 && chunksY > 0;
    const bool atlasType = type == kGITextureTypeIrradiance || type == kGITextureTypeDirectionality;
    if (atlasType && chunked)
    {
        // Neighbouring terrain chunks share their border texels, so each chunk adds one less than
        // its width: four chunks of 33 texels give 4 * 32 + 1 = 129.
        width = chunksX * (width - 1) + 1;
        height = chunksY * (height - 1) + 1;
    }
    // Emission and irradiance go through float colours when the output is RGB9e5, because 8-bit
    // colours would cut off values above 1. In the other format, and for the other types, 32-bit
    // colours are used.
    const bool floatPath = (type == kGITextureTypeEmissive || type == kGITextureTypeIrradiance) && IsGIOutputRGB9e5();
    const size_t count = size_t(width) * size_t(height);
    if (floatPath)
    {
        std::vector<ColorRGBAf> colours(count);
        if (type == kGITextureTypeIrradiance)
        {
            Texture2D* atlas = GetAtlasTexture(system->radiositySystemHash, 0);
            if (atlas == nullptr || !atlas->GetPixels(system->atlasOffsetX, system->atlasOffsetY, width, height, 0,
                                                      colours.data()))
                return nullptr;
        }
        else
        {
            const auto hash = m_GuidToDataHash.find(Geo::GeoGuid{guid.hashData.u64[0], guid.hashData.u64[1]});
            RadiosityData* data = hash != m_GuidToDataHash.end() ? m_DataCache.FindRadiosityData(hash->second) : nullptr;
            const uint8_t* texels = data != nullptr ? data->PeekEmissiveTextureData() : nullptr;
            if (texels == nullptr || data->systemCore == nullptr)
                return nullptr;
            const uint16_t* halves = reinterpret_cast<const uint16_t*>(texels);
            for (size_t i = 0; i < count; ++i)
                colours[i] = ColorRGBAf(HalfToFloat(halves[i * 4]), HalfToFloat(halves[i * 4 + 1]),
                                        HalfToFloat(halves[i * 4 + 2]), HalfToFloat(halves[i * 4 + 3]));
        }
        Texture2D* texture = BuildSystemTexture(width, height, GITextureType(type));
        if (texture != nullptr)
        {
            texture->SetPixels(0, 0, width, height, int64_t(count), colours.data());
            texture->Apply(false, false);
        }
        return texture;
    }
    std::vector<ColorRGBA32> colours(count);
    if (atlasType)
    {
        Texture2D* atlas = GetAtlasTexture(system->radiositySystemHash, type == kGITextureTypeIrradiance ? 0 : 1);
        if (atlas == nullptr ||
            !atlas->GetPixels32(system->atlasOffsetX, system->atlasOffsetY, width, height, 0, colours.data()))
            return nullptr;
    }
    else if (chunked)
    {
        return nullptr; // chunk grids of terrain systems are not shown in these types
    }
    else if (!CopySystemTexels(guid, type, colours.data(), int32_t(count)))
    {
        return nullptr;
    }
    Texture2D* texture = BuildSystemTexture(width, height, GITextureType(type));
    if (texture != nullptr)
    {
        texture->SetPixels32(0, colours.data(), int64_t(count));
        texture->Apply(false, false);
    }
    return texture;
}
