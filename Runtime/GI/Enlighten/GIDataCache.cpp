/*
 * Holds GI data in two maps keyed by hash, for systems and for probe sets, beside arrays of new
 * and committed hashes. A load reads one file into a temporary pointer and stores it in its record
 * on success; once the core and its companions are in, the hash is noted as new. CommitNew must
 * follow a round of loads before the NotIn calls can see its hashes, because they compare
 * committed keys only. UnloadSystem and UnloadProbeSet keep the maps and arrays in step.
 */
#include "Runtime/GI/Enlighten/GIDataCache.h"

#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

namespace
{
// What a field held before a kind is loaded again is released, not lost.
void ReleaseGIDataCacheObject(Enlighten::PrecomputedData* data)
{
    Enlighten::ReleasePrecomputedData(data);
}
void ReleaseGIDataCacheObject(Enlighten::VisibilityData* data)
{
    Enlighten::ReleaseVisibilityData(data);
}
void ReleaseGIDataCacheObject(Geo::GeoRGBXTexture* texture)
{
    if (texture != nullptr)
        texture->Release();
}
void ReleaseGIDataCacheObject(ChartIndexMap* map)
{
    ChartIndexMap::Destroy(map);
}
void ReleaseGIDataCacheObject(ProbeSetPositions* positions)
{
    ProbeSetPositions::Destroy(positions);
}

// Reads one kind and stores it in the record's field; false (nothing made)
// when the read fails.
template <class Record, class T, class Load>
bool LoadGIDataCacheKind(SortedHashMap<Record>& map, const core::string& folder, const Hash128& hash,
                         T* Record::*field, Load load)
{
    T* object = nullptr;
    // Flags 0 make the loader report failures. The record is made only after this test, so a
    // failed read leaves no empty one behind.
    if (!load(&object, folder, hash, -1, 0) || object == nullptr)
        return false;
    Record& record = map[hash];
    // The old object goes only once its replacement has been read, so a failed reload keeps it.
    ReleaseGIDataCacheObject(record.*field);
    record.*field = object;
    return true;
}

void MoveGIDataCacheKeys(SortedHashKeyArray& from, SortedHashKeyArray& to)
{
    from.Sort();
    for (const Hash128& key : from)
        to.Add(key);
    from.Clear();
}
} // namespace

GIDataCache::GIDataCache()
    : m_CommittedSystems(kMemDefault), m_NewSystems(kMemDefault), m_CommittedProbeSets(kMemDefault),
      m_NewProbeSets(kMemDefault)
{
}

// Adds the hash to neither array, like the next two loaders; LoadSystemCore does that.
// UnloadSystemsNotIn cannot see a record filled by these three alone, but PurgeUnusedSystems walks
// the map and can.
bool GIDataCache::LoadSystemInputWorkspace(const core::string& folder, const Hash128& hash)
{
    return LoadGIDataCacheKind(m_RadiosityData, folder, hash, &RadiosityData::inputWorkspace, &LoadInputWorkspace);
}

bool GIDataCache::LoadSystemVisibility(const core::string& folder, const Hash128& hash)
{
    return LoadGIDataCacheKind(m_RadiosityData, folder, hash, &RadiosityData::visibilityData, &LoadVisibilityData);
}

bool GIDataCache::LoadSystemMaterialData(const core::string& folder, const Hash128& hash)
{
    return LoadGIDataCacheKind(m_RadiosityData, folder, hash, &RadiosityData::materialData,
                               &LoadClusterAlbedoWorkspaceMaterialData);
}

bool GIDataCache::LoadSystemCore(const core::string& folder, const Hash128& hash)
{
    if (!LoadGIDataCacheKind(m_RadiosityData, folder, hash, &RadiosityData::systemCore, &LoadRadSystemCore))
        return false;
    if (!LoadGIDataCacheKind(m_RadiosityData, folder, hash, &RadiosityData::rgbxTexture, &LoadRGBXTexture) ||
        !LoadGIDataCacheKind(m_RadiosityData, folder, hash, &RadiosityData::chartIndexMap, &LoadChartIndexMap))
    {
        // The record may now pair the new core with an older or absent texture or chart map, so
        // all of it goes, input workspace, visibility and material data included.
        UnloadSystem(hash);
        return false;
    }
    m_NewSystems.Add(hash);
    return true;
}

bool GIDataCache::LoadProbeSet(const core::string& folder, const Hash128& hash)
{
    if (!LoadGIDataCacheKind(m_ProbeSetData, folder, hash, &ProbeSetData::probeSetCore, &LoadRadProbeSetCore))
        return false;
    if (!LoadGIDataCacheKind(m_ProbeSetData, folder, hash, &ProbeSetData::positions, &LoadProbeSetPositions))
    {
        UnloadProbeSet(hash);
        return false;
    }
    m_NewProbeSets.Add(hash);
    return true;
}

// The hash is read again after the erase, so it must not refer to the key inside the map. Both
// arrays are searched because a reloaded hash can sit in both: LoadSystemCore adds it without
// checking the committed ones.
void GIDataCache::UnloadSystem(const Hash128& hash)
{
    auto found = m_RadiosityData.find(hash);
    if (found != m_RadiosityData.end())
    {
        found->second.Release();
        m_RadiosityData.erase(found);
    }
    m_CommittedSystems.Remove(hash);
    m_NewSystems.Remove(hash);
}

void GIDataCache::UnloadProbeSet(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    if (found != m_ProbeSetData.end())
    {
        found->second.Release();
        m_ProbeSetData.erase(found);
    }
    m_CommittedProbeSets.Remove(hash);
    m_NewProbeSets.Remove(hash);
}

void GIDataCache::CommitNew()
{
    MoveGIDataCacheKeys(m_NewSystems, m_CommittedSystems);
    MoveGIDataCacheKeys(m_NewProbeSets, m_CommittedProbeSets);
}

void GIDataCache::UnloadSystemsNotIn(SortedHashKeyArray& wanted)
{
    SortedHashDiffResult difference;
    // With A and B committed and B and C wanted, A is unloaded and C is left for the caller to
    // load.
    if (SortedHashDiff(m_CommittedSystems, wanted, difference) == 0)
        return;
    for (const Hash128& key : difference.removed)
        UnloadSystem(key);
}

void GIDataCache::UnloadProbeSetsNotIn(SortedHashKeyArray& wanted)
{
    SortedHashDiffResult difference;
    if (SortedHashDiff(m_CommittedProbeSets, wanted, difference) == 0)
        return;
    for (const Hash128& key : difference.removed)
        UnloadProbeSet(key);
}

void GIDataCache::PurgeUnusedSystems(HashInUse inUse, void* userData)
{
    SortedHashKeyArray unused(kMemTempAlloc);
    // Gathered first, because UnloadSystem erases from the map walked here.
    for (const auto& entry : m_RadiosityData)
        if (inUse == nullptr || !inUse(entry.first, userData))
            unused.Add(entry.first);
    unused.Sort();
    for (const Hash128& key : unused)
        UnloadSystem(key);
}

void GIDataCache::PurgeUnusedProbeSets(HashInUse inUse, void* userData)
{
    SortedHashKeyArray unused(kMemTempAlloc);
    for (const auto& entry : m_ProbeSetData)
        if (inUse == nullptr || !inUse(entry.first, userData))
            unused.Add(entry.first);
    unused.Sort();
    for (const Hash128& key : unused)
        UnloadProbeSet(key);
}

// The pointer leads into the map and ends with the record. Finding one does not prove the core is
// loaded, as the other kinds can make a record too.
RadiosityData* GIDataCache::FindRadiosityData(const Hash128& hash)
{
    auto found = m_RadiosityData.find(hash);
    return found != m_RadiosityData.end() ? &found->second : nullptr;
}

ProbeSetData* GIDataCache::FindProbeSetData(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    return found != m_ProbeSetData.end() ? &found->second : nullptr;
}
