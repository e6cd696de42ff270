// The two-way mapping between instance IDs and the objects of serialized
// files, {global file index, path ID}. Objects named by files take positive
// even IDs from a counter (2, 4, 6, ...); a file loaded as a scene takes a
// contiguous block instead when its path IDs are dense, whose IDs are
// computed and never entered in the maps. Used under the persistent
// manager's file mutex only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct FileObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t pathID = 0;

    friend bool operator<(const FileObjectIdentifier& a, const FileObjectIdentifier& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.pathID < b.pathID;
    }
    friend bool operator==(const FileObjectIdentifier& a, const FileObjectIdentifier& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.pathID == b.pathID;
    }
};

struct LocalFileObjectIdentifier
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};

class InstanceIDRemapper
{
public:
    struct Entry
    {
        InstanceID instanceID = kInstanceIDNone;
        FileObjectIdentifier fileObject;
    };

    InstanceIDRemapper() = default;

    // 0 for file index -1; the computed ID inside the active range; the
    // mapped ID; else a new one (counter + 2), entered in both maps.
    InstanceID FileObjectToInstanceID(const FileObjectIdentifier& fileObject);
    // False and {-1, 0} for an ID that maps to nothing.
    bool InstanceIDToFileObject(InstanceID id, FileObjectIdentifier& fileObject) const;
    void RemoveInstanceID(InstanceID id);
    // Removes every pair of the file; returns their IDs.
    std::vector<InstanceID> RemoveFile(int32_t serializedFileIndex);
    // Adds every mapped ID of the file whose object is registered.
    void CollectLoadedIDsOfFile(int32_t serializedFileIndex, std::set<InstanceID>& ids) const;
    // Fills each entry's file object ({-1, 0} and ID 0 when it maps to
    // nothing), then sorts by file object when asked.
    void ResolveAndSort(Entry* entries, size_t count, bool sort) const;

    // Starts the range of a file of objectCount objects whose highest path ID
    // is highestPathID. False (nothing started; IDs are then handed out one
    // by one) when the range would not fit in the positive IDs (first + 2 *
    // highestPathID must stay below 2^31), or when it is sparse: a range
    // spends an ID on every path ID from 0 to the highest, so it is taken
    // only while that span is at most kContiguousRangeDensity IDs per
    // object. Two objects at path IDs 1 and 2^30 would otherwise use up half
    // of all IDs.
    bool BeginContiguousRange(int32_t serializedFileIndex, int64_t highestPathID, size_t objectCount);
    static constexpr int64_t kContiguousRangeDensity = 4;
    void EndContiguousRange();
    // The ID of path ID p inside the active range (first + 2p); 0 for a path
    // ID outside [0, highest].
    InstanceID ContiguousRangeID(int64_t pathID) const;
    bool HasContiguousRange() const { return m_RangeFileIndex != -1; }

    InstanceID GetCounter() const { return m_Counter; }
    size_t GetMappedCount() const { return m_FileObjectToID.size(); }

private:
    std::map<FileObjectIdentifier, InstanceID> m_FileObjectToID;
    std::map<InstanceID, FileObjectIdentifier> m_IDToFileObject;
    InstanceID m_Counter = 0;
    InstanceID m_RangeFirst = 0;
    InstanceID m_RangeLast = 0;
    int32_t m_RangeFileIndex = -1;
};
