// The precomputed realtime-GI data of the loaded scenes: one RadiosityData
// record per system hash and one ProbeSetData record per probe-set hash,
// read through the GI data loaders, with the hashes split into those
// committed by earlier loads and those added by the load under way. The
// runtime manager owns one cache. Destroying it frees its sets and map
// nodes, not the records still in them (the owner unloads those first).
// Main thread.
#pragma once

#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/Enlighten/SortedHashArray.h"
#include "Runtime/Utilities/CoreString.h"

class GIDataCache
{
public:
    GIDataCache();

    // One kind each, stored in the record of the hash (made on first use;
    // its other fields kept). False, nothing changed, when the kind cannot be
    // read (the loader has reported it).
    bool LoadSystemInputWorkspace(const core::string& folder, const Hash128& hash);
    bool LoadSystemVisibility(const core::string& folder, const Hash128& hash);
    bool LoadSystemMaterialData(const core::string& folder, const Hash128& hash);
    // "rsc", then "rgb" and "ecm": when either of those fails the hash is
    // unloaded whole; on success the hash joins the new systems.
    bool LoadSystemCore(const core::string& folder, const Hash128& hash);
    // "rpc" then "pos" (a failed "pos" unloads the hash); the hash joins the
    // new probe sets.
    bool LoadProbeSet(const core::string& folder, const Hash128& hash);

    // Releases the record (if any) and takes the hash out of both sets.
    void UnloadSystem(const Hash128& hash);
    void UnloadProbeSet(const Hash128& hash);
    // The new hashes join the committed ones.
    void CommitNew();
    // Unloads every committed hash that wanted lacks, in key order.
    void UnloadSystemsNotIn(SortedHashKeyArray& wanted);
    void UnloadProbeSetsNotIn(SortedHashKeyArray& wanted);
    // Unloads every record whose hash inUse does not hold (all of them
    // without a predicate), collected before the first unload.
    typedef bool (*HashInUse)(const Hash128& hash, void* userData);
    void PurgeUnusedSystems(HashInUse inUse, void* userData);
    void PurgeUnusedProbeSets(HashInUse inUse, void* userData);
    // Called at the end of the owner's reset; there is nothing to trim.
    void Trim() {}

    RadiosityData* FindRadiosityData(const Hash128& hash);
    ProbeSetData* FindProbeSetData(const Hash128& hash);

    SortedHashKeyArray& GetCommittedSystems() { return m_CommittedSystems; }
    SortedHashKeyArray& GetNewSystems() { return m_NewSystems; }
    SortedHashKeyArray& GetCommittedProbeSets() { return m_CommittedProbeSets; }
    SortedHashKeyArray& GetNewProbeSets() { return m_NewProbeSets; }
    size_t GetRadiosityDataCount() const { return m_RadiosityData.size(); }
    size_t GetProbeSetDataCount() const { return m_ProbeSetData.size(); }

private:
    SortedHashKeyArray m_CommittedSystems;
    SortedHashKeyArray m_NewSystems;
    SortedHashMap<RadiosityData> m_RadiosityData;
    SortedHashKeyArray m_CommittedProbeSets;
    SortedHashKeyArray m_NewProbeSets;
    SortedHashMap<ProbeSetData> m_ProbeSetData;
};
