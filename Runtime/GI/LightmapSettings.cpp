/*
 * Holds the baked lightmaps, light probes and realtime GI mapping of the loaded scenes and turns
 * them into texture IDs and decode values for rendering. The IDs sit in a reference-counted record
 * that is copied before a change while someone else holds it, so a holder keeps a steady view.
 * Scenes share one list: an additive load appends its lightmaps and moves its renderers' indices
 * up, and an unload cuts its range out and moves later indices down. The list, the ranges, the ID
 * rows and the renderers' indices therefore have to change together. Scene callbacks act on the
 * settings returned by GetLightmapSettings, and Transfer upgrades older stored data before the IDs
 * are built on awake.
 */
#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <limits>
#include <type_traits>

DOROD_IMPLEMENT_OBJECT(LightmapSettings)

namespace
{
// Gives 0 for an unset or unresolved reference, unlike the rows of RebuildLightmapTextureIDs,
// which fall back to the black texture.
uint32_t TextureIDOf(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference.Get();
    return texture != nullptr ? texture->GetTextureID().m_ID : 0u;
}

// Fills the lighting data on request and returns false, with out untouched, when there are no
// settings. The lightmap pointers in the result point into the settings' own entry list, so the
// next BuildRenderData call can invalidate them.
bool CurrentSceneLightingData(SceneLightingData& out)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    out.lightmaps = settings->BuildRenderData();
    out.bakedDecode = settings->GetLightmapDecodeValues();
    out.realtimeDecode = settings->GetDynamicLightmapDecodeValues();
    out.useShadowmask = settings->GetUseShadowmask();
    // The referenced light probes, when they hold any; their realtime part
    // is scaled by the GI settings' indirect output scale.
    if (const LightProbes* probes = settings->GetLightProbes())
        out.probes = probes->GetProbeData();
    out.probes.indirectOutputScale = settings->GetGISettings().m_IndirectOutputScale;
    return true;
}
} // namespace

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_Lightmap);
    TRANSFER(m_DirLightmap);
    TRANSFER(m_ShadowMask);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Version 1 data holds this texture under the name m_IndirectLightmap, so it is read again
        // by that name into the same member.
        if (transfer.IsVersionAtMost(1))
            transfer.Transfer(m_DirLightmap, "m_IndirectLightmap");
    }
}

// The order of the fields is the stored layout, so both branches for the environment mode must put
// it at the same place and under the same name.
template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_BounceScale);
    TRANSFER(m_IndirectOutputScale);
    TRANSFER(m_AlbedoBoost);
    TRANSFER(m_TemporalCoherenceThreshold);
    if constexpr (TransferFunction::IsWriting())
    {
        // Baked environment lighting without baked lightmaps is stored as
        // realtime environment lighting; the object keeps its value.
        uint32_t mode = m_EnvironmentLightingMode == 1 && !m_EnableBakedLightmaps ? 0u : m_EnvironmentLightingMode;
        // The name is spelled out because the value comes from the local, not from the member that
        // TRANSFER would name.
        transfer.Transfer(mode, "m_EnvironmentLightingMode");
    }
    else
        TRANSFER(m_EnvironmentLightingMode);
    TRANSFER(m_EnableBakedLightmaps);
    TRANSFER(m_EnableRealtimeLightmaps);
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            // The old switch: dynamic (or absent) is realtime, else baked.
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = dynamicEnvironment ? 0u : 1u;
        }
    }
}

template<class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(renderer);
    TRANSFER(dynamicLightmapSTInSystem);
    TRANSFER(systemId);
    TRANSFER(instanceHash);
}

// The two signed members go through unsigned locals. When writing, the casts back restore the same
// values; when reading, they bring in the loaded ones. A -1 is stored as 4294967295 and comes back
// as -1.
template<class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    // Stored unsigned.
    uint32_t first = uint32_t(rendererIndex), size = uint32_t(rendererSize);
    transfer.Transfer(first, "rendererIndex");
    transfer.Transfer(size, "rendererSize");
    rendererIndex = int32_t(first);
    rendererSize = int32_t(size);
    TRANSFER(atlasIndex);
    TRANSFER(atlasOffsetX);
    TRANSFER(atlasOffsetY);
    TRANSFER(inputSystemHash);
    TRANSFER(radiositySystemHash);
}

template<class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(atlasSize);
    TRANSFER(atlasHash);
    TRANSFER(firstSystemId);
}

template<class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(firstSystemId);
    TRANSFER(numChunksInX);
    TRANSFER(numChunksInY);
}

// Each array is followed by an alignment step, which reader and writer must share. The renderer
// lookup is not stored, so it is rebuilt once the arrays have been read.
template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Renderers);
    transfer.Align();
    TRANSFER(m_Systems);
    transfer.Align();
    TRANSFER(m_Probesets);
    transfer.Align();
    TRANSFER(m_SystemAtlases);
    transfer.Align();
    TRANSFER(m_TerrainChunks);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        RebuildRendererLookup();
}

SharedLightmapSettingsData::SharedLightmapSettingsData(MemLabel label)
    : SharedObject(label), lightmapTextures(label), lightmapDecodeValues(label), lightmapTextureIDs(label),
      dynamicLightmapTextureIDs(label)
{
}

// Makes the private copy that MakeSharedDataUnique needs. The base receives only the label, so the
// reference count is not taken over from the other record. A field added to the record has to be
// copied here too, or it is lost the first time a shared record is changed.
SharedLightmapSettingsData::SharedLightmapSettingsData(MemLabel label, const SharedLightmapSettingsData& other)
    : SharedObject(label), secondLightmapsMode(other.secondLightmapsMode), m_LightmapsMode(other.m_LightmapsMode),
      lightmapTextures(label), lightmapDecodeValues(label), lightmapTextureIDs(label), dynamicLightmapTextureIDs(label)
{
    lightmapTextures.assign(other.lightmapTextures.begin(), other.lightmapTextures.end());
    lightmapDecodeValues.assign(other.lightmapDecodeValues.begin(), other.lightmapDecodeValues.end());
    hasShadowMask = other.hasShadowMask;
    lightmapTextureIDs.assign(other.lightmapTextureIDs.begin(), other.lightmapTextureIDs.end());
    dynamicLightmapTextureIDs.assign(other.dynamicLightmapTextureIDs.begin(), other.dynamicLightmapTextureIDs.end());
}

LightmapSettings::LightmapSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Lightmaps(label), m_LightmapsMode(1), m_RenderEntries(label), m_LightmapRanges(label),
      m_SharedData(NewSharedObject<SharedLightmapSettingsData>(label))
{
    Reset();
}

LightmapSettings::~LightmapSettings()
{
    ReleaseSharedData();
}

// Drops only this object's reference; a holder that called AcquireSharedData keeps the record
// alive. The pointer is cleared so that a second call does nothing.
void LightmapSettings::ReleaseSharedData()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
}

// Copy on write: a record with one reference is changed in place, one with more is copied first.
// With a render job holding it the count is 2; the copy becomes ours, the old record drops to 1
// and the job goes on reading its old rows. A raw pointer taken before this call may no longer be
// the current record.
void LightmapSettings::MakeSharedDataUnique()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedLightmapSettingsData* copy =
        NewSharedObject<SharedLightmapSettingsData>(m_SharedData->GetMemoryLabel(), *m_SharedData);
    if (copy == nullptr)
        return; // reported by the memory manager; the settings keep the shared record
    // Released only after the copy exists, since the copy is made from this record.
    m_SharedData->Release();
    m_SharedData = copy;
}

// Adds a reference that the caller must give back with Release. While it is held, later changes
// see a count above 1 and work on a copy. The result can be null.
SharedLightmapSettingsData* LightmapSettings::AcquireSharedData()
{
    if (m_SharedData != nullptr)
        m_SharedData->AddRef();
    return m_SharedData;
}

// Adds no reference, so the caller must not release the result, and it has to accept null.
SharedLightmapSettingsData* LightmapSettings::GetSharedDataForChange()
{
    MakeSharedDataUnique();
    return m_SharedData;
}

// Turns a secondLightmapsMode of 2 into 1 and sets the GI switches to baked only. A second call
// finds 1 and returns at once, so running it at the end of every transfer does no harm.
void LightmapSettings::FixUpLightmapsMode()
{
    if (m_SharedData == nullptr || m_SharedData->secondLightmapsMode != 2)
        return;
    // Changing the mode is a change of the record: it is ours alone first.
    MakeSharedDataUnique();
    m_SharedData->secondLightmapsMode = 1;
    m_GISettings.m_EnableBakedLightmaps = true;
    m_GISettings.m_EnableRealtimeLightmaps = false;
}

// Restores the GI settings and the shadowmask switch only; lightmaps, probes, scene ranges and the
// mapping stay as they are.
void LightmapSettings::Reset()
{
    m_GISettings = GISettings();
    m_UseShadowmask = true;
}

// The ID rows are not part of the stored data, so they are built here from the references that
// were loaded.
void LightmapSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    RebuildLightmapTextureIDs();
}

// Gives a missing texture the built-in black one, so that a row still names a real texture.
TextureID GetTextureIDOrBlack(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBuiltinBlackTextureID();
}

namespace
{
// The resolved flag tells a real texture from the black substitute, which the returned ID alone
// does not show.
TextureID TextureIDOrBlack(const PPtr<Texture2D>& reference, bool& resolved)
{
    const Texture2D* texture = reference.Get();
    resolved = texture != nullptr;
    return GetTextureIDOrBlack(texture);
}

// With 65533 entries the highest index is 65532 (0xFFFC), so no valid index can reach 0xFFFE or
// 0xFFFF, the values that index shifts leave alone.
constexpr size_t kLightmapLimit = 65533;
} // namespace

// Rebuilds the baked rows so that row i belongs to m_Lightmaps[i]. It has to run after each change
// to that list, or the rows keep the old order and length. The realtime rows in the same record
// are not touched.
void LightmapSettings::RebuildLightmapTextureIDs()
{
    MakeSharedDataUnique();
    if (m_SharedData == nullptr)
        return;
    dynamic_array<LightmapTextureIDs>& rows = m_SharedData->lightmapTextureIDs;
    rows.clear_dealloc();
    rows.resize_initialized(m_Lightmaps.size());
    bool anyShadowMask = false;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        bool resolved = false;
        rows[i].color = TextureIDOrBlack(m_Lightmaps[i].m_Lightmap, resolved);
        rows[i].directional = TextureIDOrBlack(m_Lightmaps[i].m_DirLightmap, resolved);
        rows[i].shadowMask = TextureIDOrBlack(m_Lightmaps[i].m_ShadowMask, resolved);
        // Each call above overwrites resolved, so at this point it speaks for the shadow mask
        // alone. One entry with a real mask is enough to set the flag for the record.
        anyShadowMask = anyShadowMask || resolved;
    }
    m_SharedData->hasShadowMask = anyShadowMask;
}

// Replaces the realtime rows as a whole; a count of 0 or a null pointer leaves them empty. The
// rows passed in must not lie in this object's own record, because its array is cleared before
// they are copied.
void LightmapSettings::SetDynamicLightmapTextureIDs(const LightmapTextureIDs* rows, size_t count)
{
    MakeSharedDataUnique();
    if (m_SharedData == nullptr)
        return;
    m_SharedData->dynamicLightmapTextureIDs.clear_dealloc();
    if (count != 0 && rows != nullptr)
        m_SharedData->dynamicLightmapTextureIDs.assign(rows, rows + count);
}

// Adds a scene's lightmaps at the end of the list and notes which part is theirs. An empty source
// succeeds without recording a range, so such a scene has nothing to remove later. On refusal the
// list and the ranges stay unchanged.
bool LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& source)
{
    const size_t n = source.size();
    if (n < 1)
        return true;
    // The limit itself is allowed: 65530 held plus 3 new makes 65533 and passes, while 4 new ones
    // are refused.
    if (n + m_Lightmaps.size() > kLightmapLimit)
    {
        LogString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", int(n),
                         int(kLightmapLimit))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    SceneRange range;
    range.sceneHandle = sceneHandle;
    // Taken before the new entries are added. With 3 lightmaps held and 2 appended, the range
    // starts at 3 and counts 2.
    range.firstIndex = int32_t(m_Lightmaps.size());
    range.count = int32_t(n);
    m_Lightmaps.reserve(m_Lightmaps.size() + n);
    for (const LightmapData& data : source)
        m_Lightmaps.push_back(data);
    m_LightmapRanges.push_back(range);
    RebuildLightmapTextureIDs();
    return true;
}

// Cuts a scene's lightmaps out and tells the caller how to correct renderer indices. With scenes
// of 3, 2 and 4 lightmaps, removing the middle one erases entries 3 and 4, moves the last range's
// start from 5 to 3, and returns first index 5 with delta -2. A scene without a range yields a
// shift that moves nothing.
LightmapIndexShift LightmapSettings::RemoveSceneLightmaps(int32_t sceneHandle)
{
    LightmapIndexShift shift;
    const int found = FindSceneRange(m_LightmapRanges, sceneHandle);
    if (found < 0)
        return shift;
    const size_t k = size_t(found);
    const SceneRange range = m_LightmapRanges[k];
    // Ranges are ours, but stay inside the list whatever happened to it.
    const size_t start = std::min(size_t(std::max(range.firstIndex, 0)), m_Lightmaps.size());
    const size_t end = std::min(start + size_t(std::max(range.count, 0)), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + start, m_Lightmaps.begin() + end);
    m_LightmapRanges.erase(m_LightmapRanges.begin() + k);
    // After the erase, position k holds the range that followed the removed one. Ranges are
    // appended in list order, so the ones from k on are those whose entries moved down.
    for (size_t later = k; later < m_LightmapRanges.size(); ++later)
        m_LightmapRanges[later].firstIndex -= int32_t(end - start);
    RebuildLightmapTextureIDs();
    // The removed range was the last, so no remaining lightmap changed its place and no renderer
    // needs correcting.
    if (k == m_LightmapRanges.size())
        return shift;
    // Given in the old numbering, the first index after the removed block, because the renderers
    // still hold their old indices when the shift is applied.
    shift.firstIndex = int32_t(end);
    shift.delta = -int32_t(end - start);
    return shift;
}

// Puts the current contents down to a single scene in both the baked ranges and the mapping, so
// that a later unload of that scene finds them.
void LightmapSettings::ResetSceneRanges(int32_t sceneHandle)
{
    m_EnlightenSceneMapping.SetSingleSceneRange(sceneHandle);
    SetSingleSceneRange(m_LightmapRanges, sceneHandle, int32_t(m_Lightmaps.size()), 0);
}

namespace
{
const char* LightmapsModeName(int32_t mode)
{
    if (mode == kNonDirectionalLightmaps)
        return "Non-Directional";
    return mode == kDirectionalLightmaps ? "Directional" : "Unknown";
}

// A 16-bit lightmap index below the reserved 0xFFFE moved by delta.
uint16_t MovedLightmapIndex(uint16_t index, int32_t delta)
{
    return index < 0xFFFE ? uint16_t(index + delta) : index;
}
} // namespace

// Adds another scene's lighting to ours. The loaded renderers index their own scene's lists from
// 0, so they are moved past the entries already here before the lists are joined. Only renderers
// of the loaded scene may be passed, as others would be moved as well.
void LightmapSettings::MergeLoadedScene(int32_t sceneHandle, const LightmapSettings& loaded,
                                        const dynamic_array<BaseRenderer*>& loadedRenderers)
{
    const EnlightenSceneMapping& other = loaded.m_EnlightenSceneMapping;
    const bool hasGI = !other.m_Systems.empty() || !other.m_Probesets.empty();
    if (!loaded.m_Lightmaps.empty() || hasGI)
    {
        // A difference is only reported; the mode held here stays in force for the added lightmaps
        // too.
        if (m_LightmapsMode != loaded.m_LightmapsMode)
        {
            const core::string warning =
                Format("The loaded level has a different lightmaps mode than the current one. Current: %s. "
                       "Loaded: %s. Will use: %s.",
                       LightmapsModeName(m_LightmapsMode), LightmapsModeName(loaded.m_LightmapsMode),
                       LightmapsModeName(m_LightmapsMode));
            LogString(warning.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        }
        // Both sizes must be read before anything is appended, since they are the distances the
        // new indices move. With 3 lightmaps here, the loaded scene's index 0 becomes 3.
        const size_t lightmaps = m_Lightmaps.size();
        const size_t atlases = m_EnlightenSceneMapping.m_SystemAtlases.size();
        // The limit is tested before the indices move, so that refused
        // lightmaps leave no index past the end of the list.
        const bool fits = loaded.m_Lightmaps.size() + lightmaps <= kLightmapLimit;
        // When both lists here are empty and the lightmaps fit, the loaded indices are already
        // right and the loop can be skipped.
        if (lightmaps != 0 || atlases != 0 || !fits)
            for (BaseRenderer* renderer : loadedRenderers)
            {
                if (renderer == nullptr)
                    continue;
                const uint16_t baked = renderer->GetLightmapIndex();
                // Lightmaps that will be refused must not stay referenced, so ordinary indices
                // become 0xFFFF, while 0xFFFE and 0xFFFF are kept.
                if (!fits)
                    renderer->SetLightmapIndex(baked < 0xFFFE ? uint16_t(0xFFFF) : baked);
                else
                    renderer->SetLightmapIndex(MovedLightmapIndex(baked, int32_t(lightmaps)));
                // Realtime indices count system atlases, which the lightmap limit does not
                // concern, so they move even when the baked lightmaps are refused.
                renderer->SetDynamicLightmapIndex(
                    MovedLightmapIndex(renderer->GetDynamicLightmapIndex(), int32_t(atlases)));
            }
        // In the refused case this call only logs the error; the renderers have been dealt with
        // above.
        AppendLightmaps(sceneHandle, loaded.m_Lightmaps);
        if (hasGI)
            m_EnlightenSceneMapping.AppendScene(sceneHandle, other);
    }
    // The added scene's probes replace ours; they are not combined.
    if (const LightProbes* probes = loaded.GetLightProbes())
        if (!probes->GetPositions().empty())
            m_LightProbes = loaded.m_LightProbes;
}

// Callback form: collects the scene renderers and passes them on, because removing one scene's
// lightmaps can shift the indices held by renderers of other scenes.
void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectSceneRenderers(objects);
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    for (Object* object : objects)
        if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(object))
            renderers.push_back(renderer);
    settings->OnSceneUnloaded(sceneHandle, renderers);
}

// Removes the scene's realtime mapping and baked lightmaps first, then uses the two returned
// shifts to correct the given renderers. Each renderer must go through this once per removal, or
// its index would move twice.
void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle, const dynamic_array<BaseRenderer*>& renderers)
{
    std::pair<int, int> realtime(-1, 0);
    const int range = m_EnlightenSceneMapping.FindSceneRange(sceneHandle);
    if (range >= 0)
    {
        realtime = m_EnlightenSceneMapping.RemoveScene(range);
        // The GI runtime is told to drop the scene's data only if the scene had a part in the
        // mapping.
        if (IEnlighten* gi = GetEnlightenRuntimeManager())
            gi->LoadGIData(sceneHandle, false, core::string());
    }
    const LightmapIndexShift baked = RemoveSceneLightmaps(sceneHandle);
    if (baked.delta == 0 && realtime.second == 0)
        return;
    for (BaseRenderer* renderer : renderers)
    {
        if (renderer == nullptr)
            continue;
        const uint16_t index = renderer->GetLightmapIndex();
        // Indices before the removed block stay, and so do 0xFFFE and 0xFFFF. With first index 5
        // and delta -2, index 6 becomes 4 and index 2 is unchanged.
        if (baked.delta != 0 && index >= baked.firstIndex && index <= 0xFFFD)
            renderer->SetLightmapIndex(uint16_t(index + baked.delta));
        renderer->SetDynamicLightmapIndex(ShiftRealtimeLightmapIndex(renderer->GetDynamicLightmapIndex(),
                                                                     realtime.first, realtime.second));
    }
}

// The first lightmap's encoding stands for the whole list, so lightmaps with mixed encodings would
// be decoded with the same values. With an empty list or an unresolved first texture, the values
// for usage mode 0 are returned.
Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    const Texture2D* lightmap = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Get();
    if (lightmap == nullptr)
        return GetTextureDecodeValues(0, false);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && lightmap->GetStoredColorSpace() != 0;
    return GetTextureDecodeValues(lightmap->GetUsageMode(), linear);
}

Vector4f LightmapSettings::GetDynamicLightmapDecodeValues() const
{
    // The realtime output is HDR with a GI runtime writing RGB9e5.
    const bool hdrOutput = GetEnlightenRuntimeManager() != nullptr && IsGIOutputRGB9e5();
    return Vector4f(hdrOutput ? 1.0f : 5.0f, GetActiveColorSpace() == kGammaColorSpace ? 0.45454547f : 1.0f, 0.0f,
                    0.0f);
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Get();
}

bool LightmapSettings::HasLightProbePositions() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && !probes->GetPositions().empty();
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && !probes->GetTetrahedra().empty();
}

// Callback form: does nothing unless both scenes exist and each has lightmap settings. The type is
// checked before the casts because the scene returns a general manager pointer.
void LightmapSettings::OnActiveSceneChanged(Scene* previous, Scene* next)
{
    if (previous == nullptr || next == nullptr)
        return;
    LevelGameManager* from = previous->GetLevelGameManager(kLightmapSettings);
    LevelGameManager* to = next->GetLevelGameManager(kLightmapSettings);
    if (from == nullptr || to == nullptr || !from->Is<LightmapSettings>() || !to->Is<LightmapSettings>())
        return;
    static_cast<LightmapSettings*>(to)->OnActiveSceneChanged(*static_cast<LightmapSettings*>(from));
}

// Carries the combined lists over to the newly active settings. Renderers keep their indices
// across the switch, so lightmaps, ranges and mapping must arrive in the same order. The lightmaps
// mode, GI settings and shadowmask switch remain those of this object.
void LightmapSettings::OnActiveSceneChanged(const LightmapSettings& previous)
{
    if (&previous == this)
        return;
    m_LightProbes = previous.m_LightProbes;
    m_Lightmaps = previous.m_Lightmaps;
    m_LightmapRanges = previous.m_LightmapRanges;
    m_EnlightenSceneMapping = previous.m_EnlightenSceneMapping;
    RebuildLightmapTextureIDs();
    // A copy: the previous record may be held by a render job.
    dynamic_array<LightmapTextureIDs> rows(kMemTempAlloc);
    if (const SharedLightmapSettingsData* shared = previous.GetSharedData())
        rows.assign(shared->dynamicLightmapTextureIDs.begin(), shared->dynamicLightmapTextureIDs.end());
    SetDynamicLightmapTextureIDs(rows.data(), rows.size());
}

// Returns the first lightmap settings found in the queue's lists, or null. The object is only
// borrowed from the queue.
const LightmapSettings* FindLoadedLightmapSettings(const IntegrationQueue& queue)
{
    for (int list = 0; list < IntegrationQueue::kListCount; ++list)
        for (const IntegrationQueue::Item& item : queue.List(list))
            if (item.object != nullptr && item.object->Is<LightmapSettings>())
                return static_cast<const LightmapSettings*>(item.object);
    return nullptr;
}

// Modes 0 and 2 assign the current contents to the loaded scene, modes 1 and 5 merge the loaded
// settings into the active ones, and other modes leave the active settings alone.
void LightmapSettings::OnSceneLoaded(int32_t sceneHandle, const IntegrationQueue& queue, int32_t loadMode)
{
    LightmapSettings* active = GetLightmapSettings();
    if (active != nullptr)
    {
        if (loadMode == 0 || loadMode == 2)
            active->ResetSceneRanges(sceneHandle);
        else if (loadMode == 1 || loadMode == 5)
        {
            const LightmapSettings* loaded = FindLoadedLightmapSettings(queue);
            // If the queued object is the active one, merging would append its lists to
            // themselves.
            if (loaded != nullptr && loaded != active)
            {
                dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
                // Only renderers still in the queue are gathered: they are the ones whose indices
                // start from 0. The cast gives null for other objects and for empty items.
                for (int list = 0; list < IntegrationQueue::kListCount; ++list)
                    for (const IntegrationQueue::Item& item : queue.List(list))
                        if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(item.object))
                            renderers.push_back(renderer);
                active->MergeLoadedScene(sceneHandle, *loaded, renderers);
            }
        }
    }
    // Comes after the merge, so the mapping already contains the new scene when the GI runtime
    // loads its data. It also runs when there are no active settings.
    if (IEnlighten* gi = GetEnlightenRuntimeManager())
        gi->LoadSceneGI(sceneHandle, loadMode);
}

namespace
{
// The static callback forms (the members of the same names take explicit
// settings).
void (*const kOnSceneUnloaded)(int32_t) = &LightmapSettings::OnSceneUnloaded;
void (*const kOnActiveSceneChanged)(Scene*, Scene*) = &LightmapSettings::OnActiveSceneChanged;
} // namespace

void LightmapSettings::InitializeClass()
{
    GlobalCallbacks::Get().sceneUnloaded.Register(kOnSceneUnloaded);
    GlobalCallbacks::Get().activeSceneChanged.Register(kOnActiveSceneChanged);
}

// Must pass the same function pointers that InitializeClass registered, which is why both use the
// shared constants.
void LightmapSettings::CleanupClass()
{
    GlobalCallbacks::Get().sceneUnloaded.Unregister(kOnSceneUnloaded);
    GlobalCallbacks::Get().activeSceneChanged.Unregister(kOnActiveSceneChanged);
}

// Any value other than the two known modes becomes directional.
void LightmapSettings::CheckConsistency()
{
    if (m_LightmapsMode != kNonDirectionalLightmaps && m_LightmapsMode != kDirectionalLightmaps)
        m_LightmapsMode = kDirectionalLightmaps;
}

// Rebuilds the flat entry list and returns pointers into it, valid only until the list is next
// resized. With 3 baked and 2 realtime entries the list has 5, and the realtime pointer starts at
// entry 3. An empty part gets a null pointer and a count of 0.
LightmapRenderData LightmapSettings::BuildRenderData()
{
    // The baked entries, then the realtime atlases' (the textures the GI
    // runtime published), in one list.
    const size_t baked = m_Lightmaps.size();
    const size_t realtime = m_SharedData != nullptr ? m_SharedData->dynamicLightmapTextureIDs.size() : 0;
    // The new entries need no initial values, because the two loops below write every field of
    // each one.
    m_RenderEntries.resize_uninitialized(baked + realtime);
    for (size_t i = 0; i < baked; ++i)
    {
        m_RenderEntries[i].color = TextureIDOf(m_Lightmaps[i].m_Lightmap);
        m_RenderEntries[i].directional = TextureIDOf(m_Lightmaps[i].m_DirLightmap);
        m_RenderEntries[i].shadowMask = TextureIDOf(m_Lightmaps[i].m_ShadowMask);
    }
    for (size_t i = 0; i < realtime; ++i)
    {
        const LightmapTextureIDs& row = m_SharedData->dynamicLightmapTextureIDs[i];
        m_RenderEntries[baked + i].color = row.color.m_ID;
        m_RenderEntries[baked + i].directional = row.directional.m_ID;
        m_RenderEntries[baked + i].shadowMask = row.shadowMask.m_ID;
    }
    LightmapRenderData data;
    data.lightmapMode = m_LightmapsMode;
    data.directional = m_LightmapsMode == kDirectionalLightmaps ? 1 : 0;
    data.baked = baked == 0 ? nullptr : m_RenderEntries.data();
    data.bakedCount = uint32_t(baked);
    data.realtime = realtime == 0 ? nullptr : m_RenderEntries.data() + baked;
    data.realtimeCount = uint32_t(realtime);
    return data;
}

// Handles reading, writing and reference remapping in one body. The order of the fields is the
// stored layout. Upgrades from older versions come after the normal fields, because they overwrite
// what those reads left behind.
template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    constexpr bool remapping = std::is_same_v<TransferFunction, PPtrRemapper>;
    if constexpr (remapping)
    {
        // A remapper that writes back changes this object just as reading does, so the record is
        // made ours first; a pass that only looks leaves it shared.
        if (transfer.IsWritingBack())
            MakeSharedDataUnique();
    }
    if constexpr (TransferFunction::IsReading())
        MakeSharedDataUnique();
    Super::Transfer(transfer);
    transfer.SetVersion(11);
    if constexpr (remapping)
    {
        // For remapping, only the renderer references of the mapping are handed over, not the
        // mapping as a whole.
        for (EnlightenRendererInformation& info : m_EnlightenSceneMapping.m_Renderers)
            transfer.Transfer(info.renderer, "renderer");
    }
    else
        TRANSFER(m_EnlightenSceneMapping);
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    transfer.Align();
    TRANSFER(m_LightmapsMode);
    transfer.Align();
    TRANSFER(m_GISettings);
    TRANSFER(m_UseShadowmask);
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionAtMost(3))
            m_LightmapsMode = 1;
        if (transfer.IsVersionAtMost(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
        // Runs after the version 3 step above, which has already set the mode to 1 for the oldest
        // data.
        if (transfer.IsVersionAtMost(8) && m_LightmapsMode >= 2)
            m_LightmapsMode = 1;
        if (transfer.IsVersionAtMost(9))
        {
            // The lowest integer marks a field that was not found, since a missing field leaves
            // the variable alone. Absent, 0 and negative values switch the shadowmask off; 1
            // switches it on.
            int32_t shadowMaskMode = std::numeric_limits<int32_t>::min();
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
            m_UseShadowmask = shadowMaskMode != std::numeric_limits<int32_t>::min() && shadowMaskMode > 0;
        }
        // Data up to version 10 spells the name with a capital M in Mask. If that field is missing
        // too, the value chosen just above remains.
        if (transfer.IsVersionAtMost(10))
            transfer.Transfer(m_UseShadowmask, "m_UseShadowMask");
    }
    if constexpr (TransferFunction::IsReading())
    {
        // The mapping's indices come from the file: one outside its array
        // would be followed by the GI runtime and the debug views.
        core::string problem;
        if (!m_EnlightenSceneMapping.CheckIndices(problem))
        {
            LogString(Format("The realtime GI mapping of the lightmap settings '%s' is corrupt (%s); the scene "
                             "has no realtime GI.",
                             GetName(), problem.c_str())
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError, GetInstanceID());
            // Only the realtime mapping is dropped; the baked lightmaps and probes that were read
            // stay in use.
            m_EnlightenSceneMapping.Clear();
        }
    }
    // Has to follow the fields and upgrades above, because it may overwrite the GI switches they
    // have just set.
    FixUpLightmapsMode();
}
DOROD_IMPLEMENT_SERIALIZE(LightmapSettings)

void InstallLightmapSettingsSource(bool install)
{
    // Passing null takes the source out again.
    SetSceneLightingDataSource(install ? &CurrentSceneLightingData : nullptr);
}

// Null when the manager does not exist or is of another type, so callers have to test the result.
LightmapSettings* GetLightmapSettings()
{
    GameManager* manager = GetGameManager(kLightmapSettings);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

// Falls back to a static default, so callers get a valid reference even without settings.
// Otherwise the reference points into the settings object and must not be kept beyond its life.
const GISettings& GetGISettings()
{
    static const GISettings kDefaultGISettings;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetGISettings() : kDefaultGISettings;
}

// Passes the two class hooks along with the type, which is how the scene callbacks get registered
// and removed.
void RegisterClass_LightmapSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LightmapSettings>(157, "LightmapSettings", "");
    desc.initializeClass = &LightmapSettings::InitializeClass;
    desc.cleanupClass = &LightmapSettings::CleanupClass;
    RegisterEngineClass(desc);
}
