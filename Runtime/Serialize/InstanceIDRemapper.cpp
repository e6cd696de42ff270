/*
 * Hands out instance IDs for file objects and turns them back, from two maps that mirror each
 * other or, for the file holding the active range, by arithmetic. Pairs are added and removed in
 * both maps together. m_Counter only rises, so an ID that was removed, or that belonged to an
 * ended range, is not handed out again.
 */
#include "Runtime/Serialize/InstanceIDRemapper.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <limits>

InstanceID InstanceIDRemapper::FileObjectToInstanceID(const FileObjectIdentifier& fileObject)
{
    if (fileObject.serializedFileIndex == -1)
        return kInstanceIDNone;
    if (fileObject.serializedFileIndex == m_RangeFileIndex)
    {
        InstanceID id = ContiguousRangeID(fileObject.pathID);
        if (id != kInstanceIDNone)
            return id;
        // A path ID beyond the range (a reference into the file to an object
        // it does not list) falls through to an ordinary ID.
    }
    auto found = m_FileObjectToID.find(fileObject);
    if (found != m_FileObjectToID.end())
        return found->second;
    // Tested before the addition, which would otherwise overflow a signed integer; the last ID
    // given out is 2147483646.
    if (m_Counter > std::numeric_limits<InstanceID>::max() - 2)
    {
        LogString("Out of instance IDs for serialized objects", __FILE__, __LINE__, kLogModeError);
        return kInstanceIDNone;
    }
    m_Counter += 2;
    m_FileObjectToID.emplace(fileObject, m_Counter);
    m_IDToFileObject.emplace(m_Counter, fileObject);
    return m_Counter;
}

bool InstanceIDRemapper::InstanceIDToFileObject(InstanceID id, FileObjectIdentifier& fileObject) const
{
    if (m_RangeFileIndex != -1 && id >= m_RangeFirst && id <= m_RangeLast)
    {
        fileObject.serializedFileIndex = m_RangeFileIndex;
        // The inverse of ContiguousRangeID: with m_RangeFirst 12, ID 20 gives path ID 4.
        fileObject.pathID = (static_cast<int64_t>(id) - m_RangeFirst) / 2;
        return true;
    }
    auto found = m_IDToFileObject.find(id);
    if (found == m_IDToFileObject.end())
    {
        fileObject = FileObjectIdentifier();
        return false;
    }
    fileObject = found->second;
    return true;
}

void InstanceIDRemapper::RemoveInstanceID(InstanceID id)
{
    auto found = m_IDToFileObject.find(id);
    if (found == m_IDToFileObject.end())
        return;
    // The file object is read through found, so this erase must come before the one that
    // invalidates found. Range IDs have no pair and never get this far.
    m_FileObjectToID.erase(found->second);
    m_IDToFileObject.erase(found);
}

std::vector<InstanceID> InstanceIDRemapper::RemoveFile(int32_t serializedFileIndex)
{
    std::vector<InstanceID> removed;
    FileObjectIdentifier low;
    low.serializedFileIndex = serializedFileIndex;
    // Pairs are ordered by file, then path ID, so the lowest path ID finds the file's first pair,
    // negative path IDs included.
    low.pathID = std::numeric_limits<int64_t>::min();
    auto begin = m_FileObjectToID.lower_bound(low);
    auto end = begin;
    while (end != m_FileObjectToID.end() && end->first.serializedFileIndex <= serializedFileIndex)
    {
        if (end->first.serializedFileIndex != serializedFileIndex)
            LogString("i->first.serializedFileIndex != serializedFileIndex", __FILE__, __LINE__, kLogModeError);
        m_IDToFileObject.erase(end->second);
        removed.push_back(end->second);
        ++end;
    }
    // Erased in one go after the loop, because begin has to stay valid until here. The returned
    // IDs are in path ID order.
    m_FileObjectToID.erase(begin, end);
    return removed;
}

void InstanceIDRemapper::CollectLoadedIDsOfFile(int32_t serializedFileIndex, std::set<InstanceID>& ids) const
{
    FileObjectIdentifier low;
    low.serializedFileIndex = serializedFileIndex;
    low.pathID = std::numeric_limits<int64_t>::min();
    // Held across the whole loop; an early exit added below would have to unlock first. IDs
    // computed from a range are not in the map and so are not reported.
    LockObjectRegistry();
    for (auto i = m_FileObjectToID.lower_bound(low);
         i != m_FileObjectToID.end() && i->first.serializedFileIndex == serializedFileIndex; ++i)
    {
        if (FindObjectInRegistry(i->second) != nullptr)
            ids.insert(i->second);
    }
    UnlockObjectRegistry();
}

void InstanceIDRemapper::ResolveAndSort(Entry* entries, size_t count, bool sort) const
{
    for (size_t i = 0; i < count; ++i)
    {
        if (!InstanceIDToFileObject(entries[i].instanceID, entries[i].fileObject))
            entries[i].instanceID = kInstanceIDNone;
    }
    if (sort)
    {
        // Entries that resolved to nothing carry file index -1 and sort ahead of files numbered
        // from 0; being equal, they keep their given order.
        std::stable_sort(entries, entries + count,
                         [](const Entry& a, const Entry& b) { return a.fileObject < b.fileObject; });
    }
}

bool InstanceIDRemapper::BeginContiguousRange(int32_t serializedFileIndex, int64_t highestPathID,
                                              size_t objectCount)
{
    // The range is worked out in 64 bits: a file's path IDs are 64-bit and a
    // range that does not fit in the positive 32-bit IDs would run into the
    // run-time (negative) IDs.
    if (highestPathID < 0)
        highestPathID = 0;
    const int64_t first = static_cast<int64_t>(m_Counter) + 2;
    // Also keeps the doubling below within 64 bits.
    if (highestPathID > std::numeric_limits<InstanceID>::max())
        return false;
    // The span covers path IDs 0 to the highest.
    if (objectCount == 0 ||
        static_cast<uint64_t>(highestPathID) + 1 >
            static_cast<uint64_t>(kContiguousRangeDensity) * static_cast<uint64_t>(objectCount))
        return false;
    // With m_Counter 10, highest path ID 7 and two objects, the span of 8 just meets the density
    // limit, and the block runs from 12 to 26.
    const int64_t last = first + 2 * highestPathID;
    if (last > std::numeric_limits<InstanceID>::max() - 2)
        return false;
    // Members change only once every test has passed, so a refused call leaves an earlier range
    // active.
    m_RangeFirst = static_cast<InstanceID>(first);
    m_RangeLast = static_cast<InstanceID>(last);
    m_RangeFileIndex = serializedFileIndex;
    // Ordinary IDs continue after the block and cannot land inside it.
    m_Counter = m_RangeLast;
    return true;
}

// From here the block's IDs resolve to nothing, and the file's objects get ordinary IDs when next
// asked for.
void InstanceIDRemapper::EndContiguousRange()
{
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFileIndex = -1;
}

InstanceID InstanceIDRemapper::ContiguousRangeID(int64_t pathID) const
{
    // Half the distance between the ends is the highest path ID; checking against it first keeps
    // the result within the block.
    if (m_RangeFileIndex == -1 || pathID < 0 || pathID > (static_cast<int64_t>(m_RangeLast) - m_RangeFirst) / 2)
        return kInstanceIDNone;
    return static_cast<InstanceID>(static_cast<int64_t>(m_RangeFirst) + 2 * pathID);
}
