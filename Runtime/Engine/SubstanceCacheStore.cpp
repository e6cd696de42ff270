/*
 * Adapts the output cache's store interface to the caching manager's current cache, converting
 * between standard and core strings on the way. Sizes reported by AddFile gather per folder in a
 * map under the mutex, until WriteFileList moves them into the cache's index or DeleteFolder drops
 * them. Each operation that needs the cache holds its own reference, and does nothing or answers
 * false when there is none.
 */
#include "Runtime/Engine/SubstanceCacheStore.h"

#include "Runtime/AssetBundles/CachingManager.h"

namespace
{
SubstanceCachingManagerStore g_SubstanceCachingManagerStore;

// The current cache, held for the length of one operation.
class HeldCurrentCache
{
public:
    HeldCurrentCache() : m_Cache(GetCachingManager().GetCurrentCache())
    {
        if (m_Cache != nullptr)
            m_Cache->AddRefThreadSafe();
    }
    ~HeldCurrentCache()
    {
        if (m_Cache != nullptr)
            m_Cache->ReleaseThreadSafe();
    }
    // A copy would release the same reference twice.
    HeldCurrentCache(const HeldCurrentCache&) = delete;
    HeldCurrentCache& operator=(const HeldCurrentCache&) = delete;
    Cache* operator->() const { return m_Cache; }
    // Must be tested before the arrow operator is used, which hands out the pointer even when it
    // is null.
    explicit operator bool() const { return m_Cache != nullptr; }

private:
    Cache* m_Cache;
};

core::string ToCoreString(const std::string& text)
{
    return core::string(text.c_str(), text.size(), kMemString);
}
} // namespace

bool SubstanceCachingManagerStore::GetFolder(const std::string& name, std::string& path)
{
    path.clear();
    HeldCurrentCache cache;
    if (!cache)
        return false;
    const core::string folder = cache->GetFolderPath(ToCoreString(name), true);
    path.assign(folder.c_str(), folder.size());
    // An empty folder path from the cache counts as failure, like having no cache.
    return !path.empty();
}

bool SubstanceCachingManagerStore::ReadFileList(const std::string& folder, std::vector<std::string>& files)
{
    files.clear();
    CacheFileList list;
    if (!ReadCacheEntryInfo(ToCoreString(folder), nullptr, &list))
        return false;
    for (const core::string& name : list)
        files.emplace_back(name.c_str(), name.size());
    return true;
}

void SubstanceCachingManagerStore::WriteFileList(const std::string& folder, const std::vector<std::string>& files,
                                                 int64_t time)
{
    CacheFileList list;
    for (const std::string& name : files)
        list.push_back(ToCoreString(name));
    const core::string path = ToCoreString(folder);
    const uint64_t listBytes = WriteCacheEntryInfo(path, list, time);
    // The lock covers only the map; the entry file is written before it and the index updated
    // after it. With files of 100 and 50 bytes pending and a 20-byte list, the entry is indexed
    // with 170.
    m_Mutex.Lock();
    auto pending = m_PendingBytes.find(folder);
    const bool added = pending != m_PendingBytes.end();
    const uint64_t fileBytes = added ? pending->second : 0;
    if (added)
        m_PendingBytes.erase(pending);
    m_Mutex.Unlock();
    // Indexed again with its whole size, so a folder written on a later run
    // is not counted twice.
    HeldCurrentCache cache;
    if (added && listBytes > 0 && cache)
        cache->AddEntry(path, fileBytes + listBytes);
}

void SubstanceCachingManagerStore::MarkUsed(const std::string& folder, int64_t time)
{
    HeldCurrentCache cache;
    if (cache)
        cache->UpdateEntryTime(ToCoreString(folder), time);
}

void SubstanceCachingManagerStore::AddFile(const std::string& folder, uint64_t size)
{
    m_Mutex.Lock();
    // A folder seen for the first time starts from zero.
    m_PendingBytes[folder] += size;
    m_Mutex.Unlock();
}

bool SubstanceCachingManagerStore::MakeRoom(uint64_t bytes)
{
    HeldCurrentCache cache;
    return cache && cache->MakeSpace(bytes);
}

void SubstanceCachingManagerStore::DeleteFolder(const std::string& folder)
{
    m_Mutex.Lock();
    // Forgotten first, so files added to the same folder later do not inherit the deleted files'
    // bytes.
    m_PendingBytes.erase(folder);
    m_Mutex.Unlock();
    HeldCurrentCache cache;
    if (cache)
        cache->DeleteEntryFolder(ToCoreString(folder));
}

void InstallSubstanceCacheStore()
{
    SetSubstanceCacheStore(&g_SubstanceCachingManagerStore);
}

void RemoveSubstanceCacheStore()
{
    // A different store installed in the meantime stays in place.
    if (GetSubstanceCacheStore() == &g_SubstanceCachingManagerStore)
        SetSubstanceCacheStore(nullptr);
}
